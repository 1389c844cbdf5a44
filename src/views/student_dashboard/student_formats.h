#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace brevanta {

class NetworkImage;

// Display texts shared by the student's notifications, profile and ID card.

// "Jan" to "Dec" for 1 to 12; below 1 gives "Jan", above 12 "Dec".
QString _monthAbbr(int month);

// A date-time text as "05 Mar 2024 14:07" (day and time as written, no time-zone change); "Recently"
// for none or empty; any text not of the form "<y>-<m>-<d> <h>:<min>..." comes back unchanged.
QString _formatNotifDate(const std::optional<QString> &text);

// The day a student joined as "05 Mar 2024": from `createdAt`, else the booking's `startDate` (each
// skipped when missing, empty, "null" or "N/A"), else today. A chosen text that is not a hyphenated
// date comes back unchanged.
QString _formatJoinedDate(const std::optional<QString> &createdAt, const std::optional<QString> &startDate);

// The student's card number: "STU-" and the id padded with "0" to at least five digits.
QString studentCardNumber(int studentId);

// An image of a file on this computer, cropped to fill; an empty box when the file cannot be read.
NetworkImage *_localFileImageWidget(const QString &path, QWidget *parent = nullptr);

} // namespace brevanta
