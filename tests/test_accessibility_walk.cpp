// Every screen as a screen reader meets it while the screen changes under it: the platform's bridge is on,
// every interface an update names is read at once (as the bridge does), and the whole accessible tree is
// walked again after each tab switch, scroll, reload and row change, together with every interface an
// update ever named that is still there. Under the sanitizers an interface that outlives its object, or a
// row read after it went, stops the test.

#include "support/accessibility_bridge.h"
#include "support/screen_catalogue.h"
#include "support/store_seed.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "views/dashboard_frame.h"
#include "views/widgets/overlay.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QtTest>

#include <utility>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Reads what a screen reader reads of one interface: its role, texts, state, place and actions, its
// value and the start of its text, and where it stands in its parent.
void readOne(QAccessibleInterface *face)
{
    (void)face->role();
    (void)face->object();
    for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        (void)face->text(text);
    (void)face->state();
    (void)face->rect();
    if (QAccessibleActionInterface *actions = face->actionInterface())
        (void)actions->actionNames();
    if (QAccessibleValueInterface *value = face->valueInterface())
        (void)value->currentValue();
    if (QAccessibleTextInterface *text = face->textInterface())
        (void)text->text(0, std::min(text->characterCount(), 200));
    if (QAccessibleInterface *parent = face->parent())
        (void)parent->indexOfChild(face);
}

// The child counts a client read in its last walk, by interface: it asks for children by those indexes
// later, when the tree may have changed (a scroll bar gone, a row removed).
QHash<QAccessible::Id, int> g_childCounts;

// Reads an interface and everything under it, at most `budget` interfaces in all.
void readTree(QAccessibleInterface *face, int &budget)
{
    if (!face || !face->isValid() || --budget < 0)
        return;
    readOne(face);
    const int count = face->childCount();
    g_childCounts.insert(QAccessible::uniqueId(face), count);
    for (int i = 0; i < count && budget > 0; ++i)
        readTree(face->child(i), budget);
}

// Asks every interface of the last walk that is still there for its children by the indexes it had.
void readByOldIndexes()
{
    const QHash<QAccessible::Id, int> counts = std::exchange(g_childCounts, {});
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        QAccessibleInterface *face = QAccessible::accessibleInterface(it.key());
        if (!face || !face->isValid())
            continue;
        for (int i = 0; i < it.value(); ++i) {
            if (QAccessibleInterface *child = face->child(i); child && child->isValid())
                readOne(child);
        }
    }
}

// Stands in for the platform's bridge with a client listening: every update's interface is read as it
// arrives, and its id kept, as a client keeps the paths it was told.
struct ScreenReader
{
    static inline QSet<QAccessible::Id> told;
    static inline int heard = 0;
    const AccessibilityBridgeOn bridge {&ScreenReader::hear};

    ScreenReader() { told.clear(); }

    static void hear(QAccessibleEvent *event)
    {
        ++heard;
        QAccessibleInterface *face = event->accessibleInterface();
        if (!face || !face->isValid())
            return;
        told.insert(QAccessible::uniqueId(face));
        readOne(face);
        const int count = face->childCount();
        for (int i = 0; i < count; ++i) {
            if (QAccessibleInterface *child = face->child(i); child && child->isValid())
                readOne(child);
        }
    }

    // What the last walk saw asked for again by its old indexes, the window's tree from its top, and
    // every interface named before that Qt still knows.
    static void walk(QWidget *window)
    {
        QCoreApplication::processEvents();
        readByOldIndexes();
        int budget = 20000;
        readTree(QAccessible::queryAccessibleInterface(window), budget);
        for (const QAccessible::Id id : std::as_const(told)) {
            int one = 200;
            readTree(QAccessible::accessibleInterface(id), one);
        }
    }
};

bool opensAnOverlay(const QString &screen)
{
    return screen.endsWith(QLatin1String("_dialog")) || screen.endsWith(QLatin1String("_sheet"));
}

void wheel(QWidget *target, int notches)
{
    const QPoint at = target->rect().center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Takes the first row out of every list the screens show, and puts the lists back as they were.
class FirstRowsAside
{
public:
    explicit FirstRowsAside(LibraryStore &store)
        : m_store(store)
    {
        visit([](auto &list, auto &saved) {
            saved = list;
            if (!list.isEmpty())
                list.removeFirst();
        });
    }
    void restore()
    {
        visit([](auto &list, auto &saved) { list = saved; });
    }

private:
    template<typename Visit> void visit(Visit visit)
    {
        StoreSeed s = seed(m_store);
        visit(s.studentData().bookings, m_bookings);
        visit(s.studentData().walletTransactions, m_walletTransactions);
        visit(s.notifications().studentNotifications, m_studentNotifications);
        visit(s.studentData().attendanceHistory, m_attendanceHistory);
        visit(s.students().adminStudents, m_adminStudents);
        visit(s.bookings().adminBookings, m_adminBookings);
        visit(s.catalogue().adminSeats, m_adminSeats);
        visit(s.money().pendingRecharges, m_pendingRecharges);
        visit(s.money().allWalletTransactions, m_allWalletTransactions);
        visit(s.notifications().adminNotices, m_adminNotices);
        visit(s.students().registrationRequests, m_registrationRequests);
        visit(s.money().expenses, m_expenses);
        visit(s.overview().studentsWithPendingFees, m_studentsWithPendingFees);
        visit(s.students().attendanceRecords, m_attendanceRecords);
        visit(s.students().recycleBinStudents, m_recycleBinStudents);
        visit(s.staffMedia().galleryPhotos, m_galleryPhotos);
        visit(s.staffMedia().adminRatings, m_adminRatings);
        visit(s.staffMedia().staffList, m_staffList);
        visit(s.catalogue().shiftList, m_shiftList);
        visit(s.catalogue().libraryPlanList, m_libraryPlanList);
        visit(s.bookings().pendingShiftRequests, m_pendingShiftRequests);
    }

    LibraryStore &m_store;
    QList<Booking> m_bookings;
    QList<WalletTransaction> m_walletTransactions;
    QList<QJsonObject> m_studentNotifications;
    QList<QJsonValue> m_attendanceHistory;
    QList<StudentModel> m_adminStudents;
    QList<Booking> m_adminBookings;
    QList<Seat> m_adminSeats;
    QList<WalletTransaction> m_pendingRecharges;
    QList<WalletTransaction> m_allWalletTransactions;
    QList<Notice> m_adminNotices;
    QList<QJsonObject> m_registrationRequests;
    QList<ExpenseEntry> m_expenses;
    QList<QJsonValue> m_studentsWithPendingFees;
    QList<AdminAttendanceRecord> m_attendanceRecords;
    QList<StudentModel> m_recycleBinStudents;
    QList<QJsonObject> m_galleryPhotos;
    QList<QJsonObject> m_adminRatings;
    QList<QJsonObject> m_staffList;
    QList<QJsonObject> m_shiftList;
    QList<QJsonObject> m_libraryPlanList;
    QList<SeatShiftRequest> m_pendingShiftRequests;
};

// Every area handed out to be written is marked: the next notification reaches every screen.
void notifyEveryArea(LibraryStore &store)
{
    StoreSeed s = seed(store);
    s.app(), s.session(), s.busy(), s.studentData(), s.notifications(), s.students(), s.bookings();
    s.catalogue(), s.money(), s.overview(), s.branch(), s.staffMedia();
    seed(store).notify();
}

} // namespace

class AccessibilityWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        applyTheme();
        QVERIFY2(AccessibilityBridgeOn::available(),
                 "the platform offers no accessibility bridge to switch on");
    }

    void aScreenReaderWalksEveryScreenAsItChanges_data() { addCatalogueRows(); }
    void aScreenReaderWalksEveryScreenAsItChanges()
    {
        QFETCH(QString, screen);
        ScreenReader reader;
        std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(360, 640));
        QVERIFY(built);
        QWidget *window = built->window();
        QVERIFY(QAccessible::isActive());
        waitUntilStill(window);
        ScreenReader::walk(window);

        // Every tab of a dashboard in turn, each walked while the one it replaced waits for deletion and
        // after it is gone.
        auto *frame = window->findChild<DashboardFrame *>();
        if (frame && !opensAnOverlay(screen)) {
            const int start = frame->currentIndex();
            for (int i = 0; i < frame->tabCount(); ++i) {
                frame->setSelectedIndex(i);
                ScreenReader::walk(window);
                QTest::qWait(1);
                ScreenReader::walk(window);
            }
            frame->setSelectedIndex(start);
            waitUntilStill(window);
            ScreenReader::walk(window);
        }

        // Every shown scroll area wheeled down and back up (at the top, up again pulls to refresh).
        // A pull reloads the tab, which may replace the areas further down the list.
        const auto areas = window->findChildren<QAbstractScrollArea *>();
        const QList<QPointer<QAbstractScrollArea>> held(areas.cbegin(), areas.cend());
        for (const QPointer<QAbstractScrollArea> &area : held) {
            for (const int notches : {-3, 3, 1}) {
                if (!area || !area->isVisible())
                    break;
                wheel(area->viewport(), notches);
                ScreenReader::walk(window);
            }
        }
        waitUntilStill(window);
        ScreenReader::walk(window);

        // A reload: every area notified, as after the service's answers.
        LibraryStore &store = *built->store();
        notifyEveryArea(store);
        ScreenReader::walk(window);

        // Rows going and coming back.
        FirstRowsAside aside(store);
        notifyEveryArea(store);
        ScreenReader::walk(window);
        QTest::qWait(1);
        ScreenReader::walk(window);
        aside.restore();
        notifyEveryArea(store);
        ScreenReader::walk(window);
        waitUntilStill(window);
        ScreenReader::walk(window);

        // And the screen going while the reader still holds what it was told.
        built.reset();
        QTest::qWait(1);
        for (const QAccessible::Id id : std::as_const(ScreenReader::told)) {
            int one = 200;
            readTree(QAccessible::accessibleInterface(id), one);
        }
        QVERIFY(ScreenReader::heard > 0);
    }
};

QTEST_MAIN(AccessibilityWalkTest)
#include "test_accessibility_walk.moc"
