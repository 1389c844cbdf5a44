/*
 * Builds the addresses of the service's web pages and of chat and phone links. Page addresses join
 * a path to the service root, while link addresses percent-encode their values first and are then
 * parsed as already encoded text.
 */
#include "platform/service_pages.h"

#include "brevanta_config.h"
#include "models/service_config.h"

namespace brevanta {

namespace {
QString &chatHostStorage()
{
    static QString host = QStringLiteral(BREVANTA_CHAT_HOST);
    return host;
}
} // namespace

QUrl servicePageUrl(const QString &path)
{
    // Strict parsing yields an invalid URL instead of repairing a malformed one, so the path must
    // arrive already encoded.
    const QString tail = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    return QUrl(serviceRootUrl() + tail, QUrl::StrictMode);
}

QUrl receiptPageUrl(qint64 bookingId, ReceiptPage page)
{
    const QString last
        = page == ReceiptPage::Print ? QStringLiteral("print") : QStringLiteral("download-pdf");
    return servicePageUrl(QStringLiteral("/student/receipt/%1/%2").arg(bookingId).arg(last));
}

QUrl studentVerificationUrl(qint64 studentId)
{
    return servicePageUrl(QStringLiteral("/verify-student/%1").arg(studentId));
}

QUrl studentsExportUrl()
{
    return servicePageUrl(QStringLiteral("/admin/students-export"));
}

QString encodeUriComponent(const QString &text)
{
    // toPercentEncoding keeps A-Z a-z 0-9 - . _ ~ by itself.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

QUrl chatLinkUrl(const QString &number, const QString &message)
{
    // All three values go in with one arg call, so a %20 inside an encoded value is not mistaken
    // for a placeholder, as it could be in chained calls.
    const QString address
        = QStringLiteral("https://%1/%2?text=%3")
              .arg(chatHostSetting(), encodeUriComponent(number), encodeUriComponent(message));
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}

QUrl telLinkUrl(const QString &number)
{
    // The plus of an international number is put back after encoding: +91 98 becomes %2B91%2098,
    // then +91%2098.
    const QString encoded = encodeUriComponent(number).replace(QLatin1String("%2B"), QLatin1String("+"));
    return QUrl::fromEncoded(QByteArrayLiteral("tel:") + encoded.toLatin1(), QUrl::StrictMode);
}

QString chatHostSetting()
{
    return chatHostStorage();
}

void setChatHostSetting(const QString &host)
{
    chatHostStorage() = host;
}

} // namespace brevanta
