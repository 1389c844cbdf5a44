#pragma once

#include <QString>
#include <QUrl>

namespace brevanta {

// Addresses of the service's own pages that open in the system browser, and the chat link. They are
// built from serviceRootUrl() and carry no token, query or session of any kind. Usage:
//   openExternally(receiptPageUrl(booking.id, ReceiptPage::Print));
//   qrView->setText(studentVerificationUrl(student.id).toString());
//   openExternally(chatLinkUrl(QStringLiteral("91") + mobile, reminder));
//   openExternally(telLinkUrl(mobile));

// serviceRootUrl() followed by the path ("/admin/students-export"); a missing leading "/" is added.
QUrl servicePageUrl(const QString &path);

enum class ReceiptPage { Print, DownloadPdf };
// "/student/receipt/<id>/print" or "/download-pdf".
QUrl receiptPageUrl(qint64 bookingId, ReceiptPage page);
// "/verify-student/<id>", the address the student's ID card carries in its QR code.
QUrl studentVerificationUrl(qint64 studentId);
// "/admin/students-export".
QUrl studentsExportUrl();

// The click-to-chat address: https://<chat host>/<number>?text=<message>, the message percent-encoded
// as a URI component (letters, digits and - _ . ! ~ * ' ( ) stay, everything else is %XX).
QUrl chatLinkUrl(const QString &number, const QString &message);

// The "tel:" address of a phone number as stored: the number percent-encoded as a URI component, "+"
// (the international prefix) excepted, so blanks, "?" or "#" in it stay part of the number.
QUrl telLinkUrl(const QString &number);

// The host of the click-to-chat service; fixed at build time, tests may change it.
QString chatHostSetting();
void setChatHostSetting(const QString &host);

// The text percent-encoded as a URI component, as above.
QString encodeUriComponent(const QString &text);

} // namespace brevanta
