#pragma once

#include "database/groupspec.h"
