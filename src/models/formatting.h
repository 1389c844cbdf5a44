#pragma once

#include <QString>

#include <optional>

namespace brevanta {

// A seat label as the service gives it ("Seat 12", "seat #12", "#12" ...) reduced to its bare
// number or name; "N/A" when nothing is left. Never empty.
QString formatSeatName(const std::optional<QString> &label);

namespace NumFormatting {
// An amount without decimals when it is whole, otherwise with exactly two.
QString toSmartString(double value);
} // namespace NumFormatting

} // namespace brevanta
