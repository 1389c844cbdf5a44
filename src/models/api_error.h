#pragma once

#include <QString>

#include <exception>

namespace brevanta {

// A failed service operation. Service failures carry one user-facing message and read as
// "Exception: <message>"; transport and decoding failures carry their own text unchanged. The store
// turns either into the text it shows.
class ApiError : public std::exception
{
public:
    static ApiError service(const QString &message) { return ApiError(message, true); }
    static ApiError transport(const QString &text) { return ApiError(text, false); }

    const QString &message() const { return m_message; }
    bool isServiceFailure() const { return m_service; }
    // The text form the store's friendly-message table reads.
    QString textForm() const { return m_service ? QStringLiteral("Exception: ") + m_message : m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    ApiError(const QString &message, bool service)
        : m_message(message)
        , m_service(service)
        , m_utf8(textForm().toUtf8())
    {
    }

    QString m_message;
    bool m_service;
    QByteArray m_utf8;
};

} // namespace brevanta
