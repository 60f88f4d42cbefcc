#pragma once

#include "ui/main/layout.h"
