#pragma once

#include "platform/forms/forms.h"
