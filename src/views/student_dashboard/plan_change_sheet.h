#pragma once

#include "models/models.h"
#include "views/widgets/bottom_sheet.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;

namespace brevanta {

class BusyButton;
class StoreReader;
class StudentDashboard;
class TintBox;

// The bottom sheet in which a student moves the current booking to another plan: the current plan and
// fee, the target plan, and the price difference as an upgrade charge, a downgrade refund or an even
// switch. Confirming closes the sheet and hands the change to the dashboard.
class PlanChangeSheet : public BottomSheet
{
    Q_OBJECT
public:
    enum class Difference { Upgrade, Downgrade, Even };

    // The plans offered are the store's when it opens (at least one), fixed while it is open.
    PlanChangeSheet(StudentDashboard *dashboard, Booking booking);

    // The plan picked at opening: the first offered one other than the booking's own plan.
    static int initialChoice(const Booking &booking, const QList<LibraryPlan> &plans);

    const LibraryPlan &chosenPlan() const;
    double currentFee() const { return m_currentFee; }
    // The chosen plan's price less the current fee, to the paisa.
    double difference() const;
    Difference differenceKind() const;

    void confirm();

private:
    void refresh();
    void fillPlanBox();

    QPointer<StudentDashboard> m_dashboard;
    StoreReader *m_read;
    Booking m_booking;
    QList<LibraryPlan> m_plans;
    int m_chosen = 0;
    double m_currentFee = 0;
    bool m_confirmed = false;

    QComboBox *m_planBox;
    TintBox *m_differenceBox;
    QLabel *m_differenceLabel;
    QLabel *m_differenceAmount;
    QLabel *m_differenceNote;
    BusyButton *m_confirm;
};

} // namespace brevanta
