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
    // A request of a session's data while no session is held: it was never sent, and the store drops
    // it without a word (a screen reloading as it goes after a logout, say).
    static ApiError noSession()
    {
        ApiError error(QStringLiteral("Not signed in"), false);
        error.m_noSession = true;
        return error;
    }

    const QString &message() const { return m_message; }
    bool isServiceFailure() const { return m_service; }
    bool isNoSession() const { return m_noSession; }
    // The text form the store's friendly-message table reads.
    QString textForm() const { return m_service ? QStringLiteral("Exception: ") + m_message : m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    ApiError(const QString &message, bool service)
        : m_message(message)
        , m_service(service)
        , m_utf8(textForm().toUtf8())
    { }

    QString m_message;
    bool m_service;
    bool m_noSession = false;
    QByteArray m_utf8;
};

} // namespace brevanta
