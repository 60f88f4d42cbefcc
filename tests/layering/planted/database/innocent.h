#pragma once

// A database file may include the model and the text conventions, and a
// mention of <QString> or "ui/main/layout.h" in a comment is no include.
#include <queue>

#include "model/unifac.h"
#include "platform/text/codepage.h"
