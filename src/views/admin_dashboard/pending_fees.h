#pragma once

#include "views/widgets/card.h"

#include <QColor>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QLabel;

namespace brevanta {

class AdminDashboard;
class KeyedWidgetList;
class LibraryStore;
class StatusBadge;
class StoreReader;

// One student whose fee is due, as the overview's fee lists give it.
struct PendingFeeEntry
{
    QString name;
    QString mobile;
    QString studentCode;
    QString seat; // already through formatSeatName
    QString plan;
    double amount = 0.0;
    QString dueDate;
    std::optional<int> daysLeft;
    int studentId = 0;

    static PendingFeeEntry fromJson(const QJsonValue &value);
    // The amount with exactly two decimals.
    QString amountText() const;
};

// The status chip of an entry: its text and colour, and whether the colour fills the chip.
struct FeeStatus
{
    QString text;
    QColor color;
};
FeeStatus feeStatusFor(std::optional<int> daysLeft);

// The fee reminder sent through the chat link, and the links of the row's Call and WhatsApp buttons.
QString feeReminderMessage(const PendingFeeEntry &entry);
QUrl feeReminderChatUrl(const PendingFeeEntry &entry);
QUrl feeCallUrl(const PendingFeeEntry &entry);

// The overview's card of students whose fee is due, with Call, WhatsApp and Collect Fee for each;
// hidden when there is none. It shows the expiring students when the store has any, otherwise the
// students with pending fees.
class PendingFeesCard : public Card
{
    Q_OBJECT
public:
    PendingFeesCard(AdminDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild(const StoreReader &store);

private:
    QPointer<AdminDashboard> m_dashboard;
    QLabel *m_title;
    StatusBadge *m_count;
    KeyedWidgetList *m_rows;
};

} // namespace brevanta
