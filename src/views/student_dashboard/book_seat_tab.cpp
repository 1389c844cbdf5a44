/*
 * Shows either the booking form or the status card, depending on whether the store holds an active
 * booking, and carries out the submission of a new booking. The submission takes the seat, plan
 * and payment choices from the dashboard, reserves the seat first and deals with payment only once
 * that has succeeded. One busy flag spans the whole run, with a rebuild after it is set and
 * another after it is cleared. The dashboard can be destroyed during a wait, so a guarded pointer
 * is tested after each one before members are touched again.
 */
#include "views/student_dashboard/book_seat_tab.h"

#include "models/api_error.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/snack_bar.h"

#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace brevanta {

namespace {

// The pointer is taken by value, so the coroutine keeps its own guarded copy, and a dashboard that
// is gone turns the jump into a no-op.
QCoro::Task<> jumpToHomeTab(QPointer<StudentDashboard> dashboard)
{
    if (dashboard)
        dashboard->jumpToTab(0);
    co_return;
}

// What a new booking costs: the chosen plan's price, else the booking's own fee.
std::optional<double> amountToPay(const StoreReader &store, int planId, const Booking &booking)
{
    // The plan list wins over the booking: with the chosen plan listed at 500 and a booking price
    // of 450, the result is 500.
    for (const LibraryPlan &plan : store.studentData().plans)
        if (plan.id == planId)
            return plan.price;
    if (booking.planPrice)
        return booking.planPrice;
    if (booking.libraryPlan)
        return booking.libraryPlan->price;
    // An unknown price stays distinct from a price of 0, and the caller stops before payment on
    // it.
    return std::nullopt;
}

} // namespace

BookSeatTab::BookSeatTab(StudentDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(24, 24, 24, 120);
    m_layout->setSpacing(0);
    // The card or the form stands at the top; a taller window leaves its room below them.
    m_layout->addStretch(1);
    // Views are inserted at index 0, so the stretch added above stays last.
    rebuild();
}

void BookSeatTab::rebuild()
{
    if (!m_dashboard)
        return;
    const bool booked = read().studentData().activeBooking.has_value();
    // Each view is built the first time it is needed and kept, so switching back keeps its widgets.
    if (booked && !m_card) {
        m_card = new BookingStatusCard(m_dashboard, read(), this);
        m_layout->insertWidget(0, m_card);
    } else if (!booked && !m_form) {
        // Built before the tab's first frame: each of its many widgets is matched by the style sheet
        // once, when shown.
        const AppTheme::PolishLater polishLater;
        m_form = new GuidedBookingForm(m_dashboard, read(), this);
        m_layout->insertWidget(0, m_form);
    }
    // Both views can exist by now, so visibility is set on each, but only the shown one is
    // refreshed.
    if (m_card) {
        m_card->setVisible(booked);
        if (booked)
            m_card->rebuild();
    }
    if (m_form) {
        m_form->setVisible(!booked);
        if (!booked)
            m_form->rebuild();
    }
}

DashboardTab *StudentDashboard::_buildBookSeatTab()
{
    return new BookSeatTab(this);
}

QCoro::Task<> StudentDashboard::_submitGuidedSeatBooking()
{
    // The busy flag is raised before the first wait, so a second call during a running submission
    // ends here.
    if (!_selectedSeatId || !_selectedPlanId || _isSubmittingBooking)
        co_return;
    _isSubmittingBooking = true;
    rebuild();
    QPointer<StudentDashboard> self(this);
    LibraryStore *store = this->store();
    // Copied before the wait, so the price lookup uses the plan that was booked even if the
    // selection changes meanwhile.
    const int planId = *_selectedPlanId;
    try {
        const auto result = co_await store->createStudentBooking(*_selectedSeatId, planId, _selectedGender);
        if (!self)
            co_return;
        if (!result) {
            const QString text = store->errorMessage().value_or(QString());
            SnackBar::show(this, text.isEmpty() ? QStringLiteral("Failed to submit seat booking.") : text,
                           SnackKind::Failure);
        } else {
            const std::optional<double> amount = amountToPay(read(), planId, result->booking);
            // Caught by the std::exception handler below, which shows the text and lets the busy
            // flag be cleared.
            if (!amount)
                throw std::runtime_error("The seat is reserved, but its fee could not be found. Pay it from "
                                         "\"My Reserved Seat\".");
            const int bookingId = result->booking.id;
            if (_paymentMode == QLatin1String("razorpay")) {
                SnackBar::show(this, QStringLiteral("Seat Reserved! Opening Razorpay Gateway..."),
                               SnackKind::Info);
                // Named, not a temporary of the co_await's expression: GCC 12 destroys a capturing
                // lambda there twice.
                std::function<QCoro::Task<>()> toHome = [self]() { return jumpToHomeTab(self); };
                auto launching = _launchRazorpayCheckout(*amount, bookingId, std::move(toHome));
                co_await launching;
                if (!self)
                    co_return;
            } else {
                const QString utr = _utrText.trimmed();
                // A blank reference skips the payment call and counts as submitted: "  " trims to
                // empty and leads to the success message.
                bool submitted = true;
                if (!utr.isEmpty()) {
                    submitted = co_await store->submitQrPayment(utr, *amount);
                    if (!self)
                        co_return;
                }
                if (submitted)
                    SnackBar::show(
                        this, QStringLiteral("Seat Booking Submitted Successfully! Awaiting Admin Approval."),
                        SnackKind::Success);
                else
                    SnackBar::show(
                        this,
                        QStringLiteral("Your seat is reserved, but the transaction reference was not "
                                       "submitted. You can pay from \"My Reserved Seat\"."),
                        SnackKind::Failure);
                jumpToTab(0);
            }
        }
    } catch (const ApiError &error) {
        if (self)
            SnackBar::show(this, QStringLiteral("Error: ") + error.textForm(), SnackKind::Failure);
    } catch (const std::exception &error) {
        if (self)
            SnackBar::show(this, QStringLiteral("Error: ") + QString::fromUtf8(error.what()),
                           SnackKind::Failure);
    }
    // Success, refusal and exceptions all meet here, so the form is released on each of these
    // paths.
    if (!self)
        co_return;
    _isSubmittingBooking = false;
    rebuild();
}

} // namespace brevanta
