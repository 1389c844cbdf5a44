/*
 * Builds the screens of the catalogue in a 1280 by 800 window and compares what their buttons show
 * with a table of expected captions. The table is keyed by screen name, and initTestCase holds
 * those keys against the catalogue before the rows run. A row first looks for caption faults in
 * the whole window, then for the captions listed for its screen.
 */
#include "support/button_captions.h"
#include "support/screen_catalogue.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include <QHash>
#include <QtTest>

using namespace brevanta::testing;

namespace {

// Captions each screen must show exactly as written, ampersands included. Screens not listed are still
// checked for shortcut marks.
const QHash<QString, QStringList> &writtenCaptions()
{
    // Built on the first call and returned by reference, so callers share one hash. The loop in
    // initTestCase takes cbegin() and cend() from two separate calls, which works only because
    // both belong to the same hash.
    static const QHash<QString, QStringList> captions {
        {"auth_register", {"Create Account & Sign In"}},
        {"auth_staff_email", {"Staff & Admin"}},
        {"auth_staff_otp", {"Verify & Login"}},
        {"student_home",
         {"Attendance Log", "My Bookings", "Fee Receipts", "My Seat", "Attendance",
          "Pay Fee via Direct QR Code Now", "Upgrade / Change Plan", "Request Seat Shift", "Pay Fee (₹750)",
          "View Fee Receipts", "View All →", "View History →"}},
        {"student_bookings", {"Select New Seat / Shift", "Cancel Reservation"}},
        {"student_reserved_seat",
         {"Pay Fee Online / QR Code", "Request Seat / Shift Change", "View All Bookings & Receipts"}},
        {"student_guided_booking",
         {"Full Day / All Shifts (24 Hours)", "Pay Online via Razorpay Gateway (Instant & Default)",
          "Pay via UPI QR Code", "Cash Request to Admin", "Direct UPI ID / Transfer",
          "Proceed to Razorpay Checkout"}},
        {"student_receipts", {"Print Receipt", "Download PDF", "Pay / UTR"}},
        {"student_ratings", {"Update Rating & Review"}},
        {"student_notifications", {"Mark All Read"}},
        {"student_profile",
         {"Print / View Digital ID Card", "Print", "Choose Image", "Save Profile Changes"}},
        {"student_plan_change_sheet", {"Confirm & Change Plan"}},
        {"student_seat_change_sheet", {"Submit Shift Request"}},
        {"student_recharge_dialog",
         {"Cancel", "Pay Online (Razorpay)", "Manual UPI QR", "1 Month (₹1000)", "3 Months (₹3000)",
          "6 Months (₹6000)", "1 Year (₹12000)"}},
        {"student_direct_qr_dialog", {"Pay Online via Razorpay (Instant)", "Cancel", "Submit Verification"}},
        {"student_cancel_booking_dialog", {"Keep Booking", "Yes, Cancel Seat"}},
        {"student_id_card_dialog", {"Click Here to Print ID Card"}},
        {"student_photo_source_sheet", {"Take Photo with Camera", "Choose from Gallery / Files"}},
        {"admin_dashboard", {"Branch & Wi-Fi"}},
        {"admin_collect_fee_dialog", {"Record & Approve"}},
    };
    return captions;
}

} // namespace

class ScreenCaptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        applyTheme();
        // A misspelt screen in the table would check nothing.
        QStringList names;
        for (const CatalogueEntry &entry : screenCatalogue())
            names << entry.name;
        // A failure here makes Qt Test skip the rows, so a wrong key is reported once, by its
        // name, and not as a missing caption.
        for (auto it = writtenCaptions().cbegin(); it != writtenCaptions().cend(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
    }

    // Every caption shows as written: no "&" turns into a shortcut mark, none is lost from what a screen
    // reader announces, and the captions of the screen's buttons are the texts it was given.
    void captionsShowAsWritten_data() { addCatalogueRows(); }
    void captionsShowAsWritten()
    {
        QFETCH(QString, screen);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(1280, 800));
        QVERIFY(built);
        // Checked before the table, so a stray shortcut mark is reported as such and not as a
        // caption that no button shows.
        const QStringList faults = captionFaults(built->window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QStringList shown = shownCaptions(built->window());
        // value() gives an empty list for a screen without an entry, and the loop then checks
        // nothing. contains() compares whole strings, case included, so "Print Receipt" does not
        // stand in for "Print".
        for (const QString &caption : writtenCaptions().value(screen))
            QVERIFY2(shown.contains(caption),
                     qPrintable(QStringLiteral("no button shows \"%1\"; shown: %2")
                                    .arg(caption, shown.join(QStringLiteral(" | ")))));
    }
};

QTEST_MAIN(ScreenCaptionsTest)
#include "test_screen_captions.moc"
