#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brevanta {

// A seat label as the service gives it ("Seat 12", "seat #12", "#12" ...) reduced to its bare
// number or name; "N/A" when nothing is left. Never empty.
QString formatSeatName(const std::optional<QString> &label);

// A time the service sent as ISO-8601 text, read as written: a text without a zone designator gives its
// own date and time, one with "Z" or an offset gives the instant in UTC. Date-only texts give midnight.
// The result's spec is UTC, so date() and time() are the fields to show. None when the text is not such
// a time (or names a day or hour that does not exist).
std::optional<QDateTime> parseServiceTime(const QString &text);
// The English abbreviation of a month, "Jan" to "Dec"; empty outside 1 to 12.
QString monthAbbreviation(int month);

namespace NumFormatting {
// The largest amount written out digit by digit. Past it an amount is written in a bounded form such as
// "1.00e+300": no real figure comes near it, and a wild one from the service cannot widen a screen.
constexpr double largestPlainAmount = 1e15;
// An amount without decimals when it is whole, otherwise with exactly two; bounded as above.
QString toSmartString(double value);
// An amount with exactly `decimals` decimals ("1500.00"), bounded as above.
QString fixedAmount(double value, int decimals);
// An amount rounded to whole rupees, halves away from zero ("1501"), bounded as above.
QString wholeAmount(double value);
} // namespace NumFormatting

// Amounts of money: "₹" and the amount, whole amounts without decimals and others with two ("₹1500",
// "₹120.50"); with exactly two decimals; or rounded to whole rupees. Bounded as above.
QString rupees(double amount);
QString rupeesTwoDecimals(double amount);
QString wholeRupeesText(double amount);

// A time the service sent, read as written (see parseServiceTime); the raw text when unreadable.
// 12-hour: "05 Mar 2025, 3:07 PM"; 24-hour: "05 Mar 2025, 15:07".
QString paymentTime12(const QString &createdAt);
QString paymentTime24(const QString &createdAt);

} // namespace brevanta
