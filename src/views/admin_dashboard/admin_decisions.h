#pragma once

#include <QString>

#include <optional>

namespace brevanta {

// The row keys of AdminDashboard::_beginDecision, one kind per list whose rows it guards.
inline QString shiftRequestKey(int id)
{
    return QStringLiteral("shift:") + QString::number(id);
}
inline QString rechargeKey(int id)
{
    return QStringLiteral("recharge:") + QString::number(id);
}
inline QString registrationKey(int id)
{
    return QStringLiteral("registration:") + QString::number(id);
}
inline QString noticeKey(int id)
{
    return QStringLiteral("notice:") + QString::number(id);
}

// What a failed request shows: the store's text when it says something, else the screen's own. An empty
// text from the service counts as none, so no empty red bar shows.
inline QString failureTextOr(const std::optional<QString> &stored, const QString &fallback)
{
    return stored && !stored->trimmed().isEmpty() ? *stored : fallback;
}

} // namespace brevanta
