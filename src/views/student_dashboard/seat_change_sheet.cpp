/*
 * Works out which seats a booking may move to, lets the student pick one in a bottom sheet and
 * sends the request to the store. seatChangeOffers filters the store's seats once, while the
 * constructor's initialisers run, and the widgets and the submission then work from that fixed
 * list. A row of the combo box and a position in the list are the same number, which is how the
 * choice is turned back into a seat. Submitting closes the sheet first; a coroutine that holds
 * nothing of the sheet waits for the answer and reports it over the opener.
 */
#include "views/student_dashboard/seat_change_sheet.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The comparison is exact, so callers pass the type in lower case: "ALL" would not match.
bool isAnyType(const QString &type)
{
    return type.isEmpty() || type == QLatin1String("all") || type == QLatin1String("both")
        || type == QLatin1String("any");
}

bool isFree(const Seat &seat, int currentSeatId)
{
    // Tested first, because the booking's own seat could otherwise pass one of the tests below.
    if (seat.id == currentSeatId)
        return false;
    const QString status = seat.status.toLower();
    return status == QLatin1String("available") || status == QLatin1String("vacant") || status.isEmpty()
        || seat.isAvailable();
}

// planType must already be in lower case; only the seat's type is lowered here. Plan "ac" takes a
// seat typed "AC", "Regular" or with no type, but not one typed "non-ac".
bool fitsPlan(const Seat &seat, const QString &planType)
{
    if (isAnyType(planType) || planType == QLatin1String("general"))
        return true;
    const QString type = seat.type.toLower();
    return isAnyType(type) || type == planType || type == QLatin1String("general")
        || type == QLatin1String("regular");
}

// The opener is held by a QPointer taken by value, so it reads as null if the widget is destroyed
// during the wait; the outcome is then dropped without a message.
QCoro::Task<> requestSeatShift(QPointer<QWidget> opener, LibraryStore *store, int seatId)
{
    const bool requested = co_await store->requestSeatShift(seatId);
    if (!opener)
        co_return;
    if (requested) {
        SnackBar::show(opener, QStringLiteral("Seat shift request submitted successfully!"),
                       SnackKind::Success);
        co_return;
    }
    // Read only after the failed request; a missing and an empty message both lead to the fallback
    // text.
    const QString text = store->errorMessage().value_or(QString());
    SnackBar::show(opener, text.isEmpty() ? QStringLiteral("Shift request failed.") : text,
                   SnackKind::Failure);
}

} // namespace

QList<Seat> seatChangeOffers(const QList<Seat> &seats, const Booking &booking)
{
    // Without a seat on the booking the id is 0, so only a seat with id 0 would be ruled out as
    // its own.
    const int currentSeatId = booking.seat ? booking.seat->id : 0;
    const QString planType = booking.planSeatType.toLower();
    QList<Seat> free;
    QList<Seat> fitting;
    for (const Seat &seat : seats) {
        if (!isFree(seat, currentSeatId))
            continue;
        free.append(seat);
        if (fitsPlan(seat, planType))
            fitting.append(seat);
    }
    // With plan "ac" and free seats typed "ac" and "non-ac", only the first is offered; once that
    // one is taken, nothing fits and the "non-ac" seat is offered instead.
    return fitting.isEmpty() ? free : fitting;
}

// m_offered is computed through m_read, so m_read must stay declared before it in the class:
// members are initialised in declaration order.
SeatChangeSheet::SeatChangeSheet(QWidget *opener, LibraryStore *store, const Booking &booking)
    : BottomSheet(opener, 24)
    , m_opener(opener)
    , m_store(store)
    , m_read(new StoreReader(store, this))
    , m_booking(booking)
    , m_offered(seatChangeOffers(m_read->studentData().seats, booking))
{
    setObjectName(QStringLiteral("seatChangeSheet"));
    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(AppTheme::spaceM);

    auto *title = new QLabel(QStringLiteral("Request Seat Change / Shift"), content());
    title->setObjectName(QStringLiteral("seatChangeTitle"));
    title->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::TitleLarge);
    layout->addWidget(title);

    ElidedLabel *current = serviceTextLabel(content(), QStringLiteral("seatChangeCurrent"), 3);
    current->setText(QStringLiteral("Current Seat: Seat ")
                     + booking.seatNumber.value_or(QStringLiteral("N/A")));
    AppTheme::setStyleProperty(current, "tone", QStringLiteral("muted"));
    layout->addWidget(current);

    QLabel *caption = plainLabel(QStringLiteral("Select New Seat"), content(),
                                 QStringLiteral("seatChangeSeatsLabel"), false, {.fieldCaption = true});
    layout->addWidget(caption);
    m_seats = new ElidingComboBox(content());
    // Seat names come from the service: the box keeps to the sheet's width and cuts a long one.
    m_seats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under this size policy the width hint comes from these 8 characters, not from the longest
    // item.
    m_seats->setMinimumContentsLength(8);
    m_seats->setObjectName(QStringLiteral("seatChangeSeats"));
    m_seats->setAccessibleName(caption->text());
    caption->setBuddy(m_seats);
    layout->addWidget(m_seats);

    m_none = new QLabel(QStringLiteral("⚠️ No other available seats found in your branch."), content());
    m_none->setObjectName(QStringLiteral("seatChangeNone"));
    m_none->setTextFormat(Qt::PlainText);
    m_none->setWordWrap(true);
    AppTheme::setTextColor(m_none, AppTheme::amberDark());
    layout->addWidget(m_none);

    m_submit = new BusyButton(QStringLiteral("Submit Shift Request"), content());
    m_submit->setObjectName(QStringLiteral("seatChangeSubmit"));
    m_submit->setMinimumHeight(48);
    setPrimaryButton(m_submit);
    connect(m_submit, &QPushButton::clicked, this, &SeatChangeSheet::submit);
    layout->addSpacing(AppTheme::spaceS);
    layout->addWidget(m_submit);

    // The seats offered are those of the opening: a seat taken or freed elsewhere meanwhile never
    // replaces the one the student chose; the service says so if it is taken by now.
    offerSeats();
    setInitialFocus(m_offered.isEmpty() ? static_cast<QWidget *>(m_submit) : m_seats);
}

// Adds one row per offered seat in list order and must not sort or skip any, since chosenSeat()
// uses the row as an index into m_offered.
void SeatChangeSheet::offerSeats()
{
    for (const Seat &seat : std::as_const(m_offered)) {
        // Both values go into a single arg() call, so a seat name that contains "%2" is not itself
        // substituted.
        m_seats->addItem(
            QStringLiteral("Seat %1 (%2)").arg(formatSeatName(seat.seatNumber), seat.type.toUpper()));
    }
    m_seats->setCurrentIndex(m_offered.isEmpty() ? -1 : 0);
    m_seats->setEnabled(!m_offered.isEmpty());
    m_none->setVisible(m_offered.isEmpty());
    m_submit->setEnabled(!m_offered.isEmpty());
}

std::optional<Seat> SeatChangeSheet::chosenSeat() const
{
    const int index = m_seats->currentIndex();
    // An empty box reports index -1, which gives no seat.
    if (index < 0 || index >= m_offered.size())
        return std::nullopt;
    return m_offered.at(index);
}

void SeatChangeSheet::submit()
{
    const std::optional<Seat> seat = chosenSeat();
    if (!seat || !isOpen())
        return;
    // The sheet closes before the request starts, so the outcome appears over the opener. m_opener
    // and m_store are read after this call, so the sheet object must still exist when reject()
    // returns.
    reject();
    requestSeatShift(m_opener, m_store, seat->id);
}

} // namespace brevanta
