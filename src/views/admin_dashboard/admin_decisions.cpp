/*
 * Keeps at most one running action per row key, and signals only when a row is really added or
 * removed.
 */
#include "views/admin_dashboard/admin_decisions.h"

namespace brevanta {

bool AdminDecisions::begin(const QString &rowKey, const QString &actionId)
{
    if (m_running.contains(rowKey))
        return false;
    m_running.insert(rowKey, actionId);
    emit changed();
    return true;
}

void AdminDecisions::end(const QString &rowKey)
{
    if (m_running.remove(rowKey) > 0)
        emit changed();
}

} // namespace brevanta
