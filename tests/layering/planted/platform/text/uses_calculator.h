#pragma once

#include "app/calc/calculator.h"
