#pragma once

// The domain records, their value parsers and the display formatters in one include.
#include "models/account.h"
#include "models/value_parsers.h"
