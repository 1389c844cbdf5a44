#pragma once

// The domain records, their value parsers and the display formatters in one include.
#include "models/account.h"
#include "models/booking.h"
#include "models/formatting.h"
#include "models/ledger.h"
#include "models/value_parsers.h"
