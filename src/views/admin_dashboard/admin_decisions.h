#pragma once

#include <QString>

namespace brevanta {

// The row keys of AdminDashboard::_beginDecision, one kind per list the decisions act on.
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

} // namespace brevanta
