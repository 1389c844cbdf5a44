#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace brevanta {

// The row keys of AdminDecisions, one kind per list the decisions act on.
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

// What the administrators' tabs share about rows being decided, kept by the dashboard while it lives:
// a decision (approve, reject, deny) keeps that row's buttons disabled until the answer on every tab
// that shows the row, and the UTR typed into a pending payment's card survives tab changes.
//
//     if (!dashboard->decisions()->begin(rechargeKey(id), QStringLiteral("approve")))
//         co_return;                                  // already deciding
//     ... co_await the store's action ...
//     dashboard->decisions()->end(rechargeKey(id));
class AdminDecisions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Refuses a row already deciding. The value names the action that runs.
    bool begin(const QString &rowKey, const QString &actionId);
    void end(const QString &rowKey);
    bool isDeciding(const QString &rowKey) const { return m_running.contains(rowKey); }
    QString action(const QString &rowKey) const { return m_running.value(rowKey); }

    // The UTR typed into each pending payment's card, by transaction id, until it is no longer pending.
    QHash<int, QString> utrDrafts;

signals:
    // A decision began or ended: the rows showing it repaint their buttons.
    void changed();

private:
    QHash<QString, QString> m_running;
};

} // namespace brevanta
