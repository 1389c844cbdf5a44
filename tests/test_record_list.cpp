#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "core/off_thread_job.h"
#include "theme/app_theme.h"
#include "views/dashboard_frame.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_delegate.h"
#include "views/widgets/record_list.h"
#include "views/widgets/record_table.h"
#include "views/widgets/spinner.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <numeric>

#include <chrono>
#include <memory>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

QString statusOf(int i)
{
    static const QString statuses[]
        = {QStringLiteral("active"), QStringLiteral("inactive"), QStringLiteral("expired")};
    return statuses[i % 3];
}

// A row as the students tab draws one: name and code, status badge, contact lines, two tags, a fee and
// three buttons.
RecordRow studentRow(int i)
{
    RecordRow row;
    row.key = QString::number(i);
    row.title = QStringLiteral("Student %1").arg(i);
    const QString status = statusOf(i);
    row.badges = {{status.toUpper(),
                   status == QLatin1String("inactive") ? AppTheme::errorColor() : AppTheme::successColor()}};
    row.avatarText = QStringLiteral("S");
    row.subtitles = {RecordLine(QStringLiteral("student%1@example.in").arg(i), QStringLiteral("mail")),
                     RecordLine(QStringLiteral("Mobile: 9%1 • Central").arg(i, 9, 10, QLatin1Char('0')),
                                QStringLiteral("phone"))};
    row.tags = {{QStringLiteral("Valid till 2024-06-30"), AppTheme::successColor(), QStringLiteral("event")},
                {QStringLiteral("Seat: A-%1 (Monthly)").arg(i % 300), AppTheme::primary(),
                 QStringLiteral("event_seat")}};
    row.trailingText = QStringLiteral("₹%1.00").arg(i % 50 * 10);
    row.trailingColor = AppTheme::successColor();
    row.actions = {{QStringLiteral("pay"),
                    {},
                    QStringLiteral("payments"),
                    QStringLiteral("Manual Fee Payment"),
                    AppTheme::secondary(),
                    RecordAction::Style::Icon},
                   {QStringLiteral("edit"), QStringLiteral("Edit"), {}, {}, AppTheme::warning()},
                   {QStringLiteral("delete"),
                    QStringLiteral("Delete"),
                    QStringLiteral("delete"),
                    {},
                    AppTheme::errorColor(),
                    RecordAction::Style::Filled}};
    row.searchText = row.title + QLatin1Char('\n') + QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'));
    row.filterKey = status;
    return row;
}

QList<RecordRow> studentRows(int count, int first = 1)
{
    QList<RecordRow> rows;
    rows.reserve(count);
    for (int i = first; i < first + count; ++i)
        rows.append(studentRow(i));
    return rows;
}

// A filter by status as the screens set it: "all" filters nothing.
void filterByStatus(RecordList *list, const QString &status)
{
    list->proxy()->setFilterKey(status == QLatin1String("all") ? std::nullopt
                                                               : std::optional<QString>(status));
}

QStringList keysOf(const RecordListModel &model)
{
    QStringList keys;
    for (int i = 0; i < model.rowCount(); ++i)
        keys << model.row(i).key;
    return keys;
}

QList<RecordRow> rowsWithKeys(const QStringList &keys)
{
    QList<RecordRow> rows;
    for (const QString &key : keys) {
        RecordRow row;
        row.key = key;
        row.title = key;
        rows.append(row);
    }
    return rows;
}

void sendWheel(QWidget *target, int dy)
{
    const QPoint p(target->width() / 2, 40);
    QWheelEvent e(p, target->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
}

void drag(QWidget *target, int dy)
{
    const QPoint start(target->width() / 2, 60);
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(target, start + QPoint(0, dy * step / 4));
    QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(0, dy));
}

// A list in a page of a pull-to-refresh area that counts its refreshes, shown.
struct ListInArea
{
    PullToRefreshArea area;
    RecordList *list = nullptr;
    int refreshes = 0;

    ListInArea(int rows, bool fitsRows)
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        list = new RecordList(page);
        list->setFitsRows(fitsRows);
        list->setRows(studentRows(rows));
        layout->addWidget(list);
        area.setWidget(page);
        area.setRefreshHandler([this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        });
        showWindow(&area, QSize(600, 600));
    }
};

// A list in a window of its own, shown.
struct ListWindow
{
    QWidget window;
    RecordList *list = nullptr;
    QPushButton *after = nullptr;

    explicit ListWindow(QSize size, QList<RecordRow> rows = {})
    {
        applyTheme();
        auto *layout = new QVBoxLayout(&window);
        list = new RecordList(&window);
        layout->addWidget(list);
        after = new QPushButton(QStringLiteral("After"), &window);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(after);
        list->setRows(std::move(rows));
        showWindow(&window, size);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    RecordListView *view() const { return list->view(); }
    QModelIndex indexOf(const QString &key) const
    {
        return list->proxy()->mapFromSource(list->model()->indexOfKey(key));
    }
    void clickAction(const QString &key, int action) const
    {
        const QModelIndex index = indexOf(key);
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->actionRect(index, action).center());
    }
};

// A dashboard frame with one tab: a list that fills the viewport.
class ListTab : public DashboardTab
{
public:
    explicit ListTab(int rows)
        : DashboardTab(nullptr)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        list = new RecordList(this);
        list->setRows(studentRows(rows));
        layout->addWidget(list);
    }
    bool fillsViewport() const override { return true; }
    RecordList *list;
};

class ListFrame : public DashboardFrame
{
public:
    ListFrame(LibraryStore *store, int rows, int *loads)
        : DashboardFrame(store, 0, {}, {[loads]() { return countedLoad(loads); }}, nullptr)
        , m_rows(rows)
    {
        start(0);
    }
    void setSelectedIndex(int) override { }
    ListTab *listTab() const { return static_cast<ListTab *>(currentTab()); }

protected:
    void _onTabChanged() override { }
    DashboardTab *buildTab(int) override { return new ListTab(m_rows); }

private:
    static QCoro::Task<> countedLoad(int *loads)
    {
        ++*loads;
        co_await QCoro::sleepFor(60ms);
    }
    int m_rows;
};

// Building or preparing ten thousand rows takes seconds in a debug build on a loaded machine.
constexpr int longListWaitMs = 30000;

QCoro::Task<bool> finishLater(bool *finished)
{
    co_await QCoro::sleepFor(50ms);
    *finished = true;
    co_return true;
}

} // namespace

class RecordListTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyTheme(); }

    // --- the model ---

    void setRowsChangesOnlyWhatChanged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<bool>("reset");
        const QStringList abcde {"a", "b", "c", "d", "e"};
        QTest::newRow("same") << abcde << abcde << 0 << 0 << false;
        QTest::newRow("appended") << abcde << QStringList {"a", "b", "c", "d", "e", "f", "g"} << 1 << 0
                                  << false;
        QTest::newRow("prepended") << abcde << QStringList {"z", "a", "b", "c", "d", "e"} << 1 << 0 << false;
        QTest::newRow("removed runs") << abcde << QStringList {"a", "d"} << 0 << 2 << false;
        QTest::newRow("replaced middle") << abcde << QStringList {"a", "x", "y", "e"} << 1 << 1 << false;
        QTest::newRow("emptied") << abcde << QStringList {} << 0 << 1 << false;
        QTest::newRow("filled") << QStringList {} << abcde << 1 << 0 << false;
        QTest::newRow("reordered") << abcde << QStringList {"b", "a", "c", "d", "e"} << 0 << 0 << true;
        QTest::newRow("duplicate keys") << abcde << QStringList {"a", "a", "b"} << 0 << 0 << true;
    }
    void setRowsChangesOnlyWhatChanged()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(bool, reset);
        RecordListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        model.setRows(rowsWithKeys(before));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsWithKeys(after));
        QCOMPARE(keysOf(model), after);
        QCOMPARE(proxy.rowCount(), after.size());
        QCOMPARE(inserted.size(), inserts);
        QCOMPARE(removed.size(), removes);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        QCOMPARE(changed.size(), 0);
        for (int i = 0; i < after.size(); ++i) {
            if (after.count(after.at(i)) == 1)
                QCOMPARE(model.rowOfKey(after.at(i)), i);
        }
    }

    void changedRowsAreReportedAndRefiltered()
    {
        RecordListModel model;
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        model.setRows(studentRows(6));
        proxy.setFilterKey(QStringLiteral("active"));
        QCOMPARE(proxy.rowCount(), 2); // students 3 and 6
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<RecordRow> rows = studentRows(6);
        rows[1].filterKey = QStringLiteral("active");
        rows[1].title = QStringLiteral("Renamed");
        model.setRows(rows);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(model.row(1).title, QString("Renamed"));
        QCOMPARE(proxy.rowCount(), 3);
    }

    void unchangedListIsNotMappedAgain()
    {
        RecordListModel model;
        int mapped = 0;
        auto toRow = [&mapped](int i) {
            ++mapped;
            return studentRow(i);
        };
        QList<int> records {1, 2, 3};
        model.setRecords(records, toRow, RecordListModel::Remap::WhenListChanged);
        model.setRecords(records, toRow, RecordListModel::Remap::WhenListChanged);
        QCOMPARE(mapped, 3);
        // Changed in place, as a store edits its list: mapped again.
        records[1] = 7;
        model.setRecords(records, toRow, RecordListModel::Remap::WhenListChanged);
        QCOMPARE(mapped, 6);
        QCOMPARE(model.row(1).key, QString("7"));
        model.setRecords(records, toRow);
        QCOMPARE(mapped, 9);
    }

    // --- search, chips, count, empty states ---

    void filtersTenThousandRows_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("staysCurrent"); // a current row that passes the filter stays current
        QTest::newRow("everything") << ""
                                    << "all" << 10000 << "5000";
        // Student 12, 120..129, 1200..1299.
        QTest::newRow("name, any case") << "sTuDeNt 12"
                                        << "all" << 111 << "1212";
        QTest::newRow("blanks around the search") << "  student 12  "
                                                  << "all" << 111 << "125";
        QTest::newRow("a run of mobile digits") << "000000999"
                                                << "all" << 1 << "999";
        QTest::newRow("status filter") << ""
                                       << "active" << 3333 << "3";
        QTest::newRow("status filter and search") << "student 12"
                                                  << "expired" << 36 << "1202";
        QTest::newRow("e-mail is not searched") << "example.in"
                                                << "all" << 0 << "";
    }
    void filtersTenThousandRows()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(int, shown);
        QFETCH(QString, staysCurrent);
        ListWindow w(QSize(1000, 700), studentRows(10000));
        w.list->setCountFormatter(&RecordList::recordCount);
        if (!staysCurrent.isEmpty())
            QVERIFY(w.list->setCurrentKey(staysCurrent));
        w.list->proxy()->setSearchText(search);
        filterByStatus(w.list, status);
        QCOMPARE(w.list->proxy()->rowCount(), shown);
        QCOMPARE(w.list->shownCount(), shown);
        QCOMPARE(w.list->totalCount(), 10000);
        QCOMPARE(w.list->isShowingEmptyState(), shown == 0);
        QCOMPARE(w.list->countText(),
                 shown == 10000 ? QStringLiteral("10000 records") : QStringLiteral("%1 of 10000").arg(shown));
        QCOMPARE(w.list->currentKey(), staysCurrent);
        // The rows shown are the ones asked for, in the model's order.
        int previous = 0;
        for (int row = 0; row < w.list->proxy()->rowCount(); ++row) {
            const int key = w.list->proxy()->index(row, 0).data(RecordListModel::KeyRole).toInt();
            QVERIFY(key > previous);
            QVERIFY(status == "all" || statusOf(key) == status);
            previous = key;
        }
    }

    void emptyStatesTellNoRecordsFromNoMatch()
    {
        ListWindow w(QSize(500, 600));
        w.list->setEmptyText({QStringLiteral("group"), QStringLiteral("No students yet."), QString()},
                             {QStringLiteral("person_search"), QStringLiteral("No matching students found."),
                              QStringLiteral("Try adjusting your search criteria or filter options.")});
        QVERIFY(w.list->isShowingEmptyState());
        QCOMPARE(w.list->emptyState()->title(), QString("No students yet."));
        BREVANTA_FIND(hint, QLabel, w.list->emptyState(), "emptyHint");
        QVERIFY(!hint->isVisible());
        saveScreenshot(&w.window, "record_list_empty");

        w.list->setRows(studentRows(4));
        QVERIFY(!w.list->isShowingEmptyState());
        w.list->proxy()->setSearchText(QStringLiteral("nobody"));
        QVERIFY(w.list->isShowingEmptyState());
        QCOMPARE(w.list->emptyState()->title(), QString("No matching students found."));
        QVERIFY(hint->isVisible());
        saveScreenshot(&w.window, "record_list_no_match");
        w.list->proxy()->setSearchText(QString());
        QVERIFY(!w.list->isShowingEmptyState());
        // A filter nobody matches is a "no match" too; the records coming back bring the list back.
        w.list->setRows(studentRows(1));
        filterByStatus(w.list, QStringLiteral("expired"));
        QCOMPARE(w.list->emptyState()->title(), QString("No matching students found."));
        w.list->setRows(studentRows(3));
        QVERIFY(!w.list->isShowingEmptyState());
        QCOMPARE(w.list->shownCount(), 1);
        w.list->setRows({});
        QCOMPARE(w.list->emptyState()->title(), QString("No students yet."));
    }

    // A list that fits its rows is as tall as its rows: the hidden empty state, taller than one row,
    // leaves no band under it; with no rows it is as tall as the empty state, which shows whole.
    void fittedListIsAsTallAsWhatItShows()
    {
        ListWindow w(QSize(700, 600));
        w.list->setEmptyText({QStringLiteral("badge"), QStringLiteral("No requests."),
                              QStringLiteral("Requests that students send will appear here.")},
                             {});
        w.list->setCountFormatter({});
        w.list->setFitsRows(true);
        // In a page: what is left of the window's height goes below the list.
        static_cast<QVBoxLayout *>(w.window.layout())->addStretch(1);
        w.list->setRows(studentRows(1));
        waitUntilStill(&w.window);
        QVERIFY(!w.list->isShowingEmptyState());
        QVERIFY(w.list->emptyState()->sizeHint().height() > w.view()->height());
        const QMargins margins = w.list->layout()->contentsMargins();
        QCOMPARE(w.list->height(), w.view()->height() + margins.top() + margins.bottom());
        QCOMPARE(w.view()->height(),
                 w.view()->visualRect(w.indexOf(studentRows(1).first().key)).height()
                     + 2 * w.view()->frameWidth());
        QCOMPARE(w.after->geometry().top() - w.list->geometry().bottom() - 1, w.window.layout()->spacing());

        w.list->setRows({});
        waitUntilStill(&w.window);
        QVERIFY(w.list->isShowingEmptyState());
        EmptyState *empty = w.list->emptyState();
        QVERIFY(empty->height() >= (empty->hasHeightForWidth() ? empty->heightForWidth(empty->width())
                                                               : empty->sizeHint().height()));
    }

    // --- actions ---

    void busyRowDisablesOnlyItsOwnActions()
    {
        ListWindow w(QSize(1000, 700), studentRows(5));
        QSignalSpy triggered(w.list, &RecordList::actionTriggered);
        QSignalSpy activated(w.list, &RecordList::rowActivated);
        w.list->setRowBusy(QStringLiteral("2"), true, QStringLiteral("delete"));
        QVERIFY(w.list->isRowBusy(QStringLiteral("2")));
        BREVANTA_FIND(view, RecordListView, w.list, "recordListView");
        saveScreenshot(&w.window, "record_list_busy_row");

        for (int action : {0, 1, 2})
            w.clickAction(QStringLiteral("2"), action);
        QCOMPARE(triggered.size(), 0);
        QCOMPARE(activated.size(), 0); // a click on a button is never a click on the row
        w.clickAction(QStringLiteral("3"), 2);
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.at(0), (QVariantList {QString("3"), QString("delete")}));

        // The keyboard cannot reach the busy row's buttons either, nor its menu entries.
        view->setFocus();
        view->setCurrentIndex(w.indexOf(QStringLiteral("2")));
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->focusedAction(), -1);
        QVERIFY(view->openActionsMenu());
        auto *menu = view->findChild<QMenu *>("recordActionsMenu");
        QVERIFY(menu);
        for (QAction *item : menu->actions())
            QVERIFY(!item->isEnabled());
        menu->close();

        // Once the request ends the row works again; a row busy through a reload stays busy.
        w.list->setRows(studentRows(5));
        QVERIFY(w.list->isRowBusy(QStringLiteral("2")));
        w.list->setRowBusy(QStringLiteral("2"), false);
        w.clickAction(QStringLiteral("2"), 1);
        QCOMPARE(triggered.size(), 2);
        QCOMPARE(triggered.at(1), (QVariantList {QString("2"), QString("edit")}));

        // whileBusy holds the row for as long as the task runs.
        bool finished = false;
        auto task = w.list->whileBusy(QStringLiteral("4"), QStringLiteral("edit"), finishLater(&finished));
        QVERIFY(w.list->isRowBusy(QStringLiteral("4")));
        w.clickAction(QStringLiteral("4"), 1);
        QCOMPARE(triggered.size(), 2);
        QTRY_VERIFY(finished);
        QTRY_VERIFY(!w.list->isRowBusy(QStringLiteral("4")));
    }

    // A tinted row's ground takes the tint; the row beside it keeps the plain card.
    void tintedRowPaintsItsGround()
    {
        QList<RecordRow> rows {RecordRow {}, RecordRow {}};
        rows[0].key = QStringLiteral("plain");
        rows[1].key = QStringLiteral("tinted");
        for (RecordRow &row : rows)
            row.body = QStringLiteral("Your fee is due.");
        rows[1].tint = AppTheme::primary();
        ListWindow w(QSize(600, 400), rows);
        const QImage shot = w.view()->viewport()->grab().toImage();
        // The mean colour of a row's card, weighed towards blue against red.
        const auto blueness = [&](const QString &key) {
            const QRect rect = w.view()->visualRect(w.indexOf(key)).adjusted(8, 8, -8, -8);
            double blue = 0;
            for (int x = rect.left(); x < rect.right(); x += 3)
                for (int y = rect.top(); y < rect.bottom(); y += 3)
                    blue += shot.pixelColor(x, y).blue() - shot.pixelColor(x, y).red();
            return blue / (rect.width() * rect.height() / 9.0);
        };
        QVERIFY2(blueness("tinted") > blueness("plain") + 4,
                 qPrintable(QStringLiteral("%1 against %2").arg(blueness("tinted")).arg(blueness("plain"))));
    }

    void disabledActionDoesNothing()
    {
        QList<RecordRow> rows = studentRows(2);
        rows[0].actions[1].enabled = false;
        ListWindow w(QSize(1000, 500), rows);
        QSignalSpy triggered(w.list, &RecordList::actionTriggered);
        w.clickAction(QStringLiteral("1"), 1);
        QCOMPARE(triggered.size(), 0);
        w.clickAction(QStringLiteral("1"), 2);
        QCOMPARE(triggered.size(), 1);
    }

    // A double click acts once, whatever the first click left under the pointer: the row below moved up
    // into the place of a row that went (a restore or an approval answered at once), or the same button
    // again after its request ended.
    void doubleClickActsOnce_data()
    {
        QTest::addColumn<int>("action"); // -1: the row's body
        QTest::addColumn<bool>("rowLeaves");
        QTest::newRow("button, row leaves") << 2 << true;
        QTest::newRow("button, row stays") << 1 << false;
        QTest::newRow("row body") << -1 << false;
    }
    void doubleClickActsOnce()
    {
        QFETCH(int, action);
        QFETCH(bool, rowLeaves);
        ListWindow w(QSize(1000, 700), studentRows(4));
        QSignalSpy triggered(w.list, &RecordList::actionTriggered);
        QSignalSpy activated(w.list, &RecordList::rowActivated);
        QObject::connect(w.list, &RecordList::actionTriggered, w.list, [&](const QString &key) {
            if (rowLeaves)
                w.list->setRows(studentRows(3, key.toInt() + 1));
        });
        const QModelIndex first = w.indexOf(QStringLiteral("1"));
        const QRect rowRect = w.view()->visualRect(first);
        const QPoint at = action < 0 ? rowRect.topLeft() + QPoint(rowRect.width() / 3, 12)
                                     : w.view()->actionRect(first, action).center();
        QWidget *viewport = w.view()->viewport();
        // The events a window system sends for a double click: its second press comes as a double click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        if (rowLeaves) {
            QCOMPARE(w.list->model()->row(0).key, QString("2"));
            QCOMPARE(w.view()->actionRect(w.indexOf(QStringLiteral("2")), action).center(), at);
        }
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QCOMPARE(triggered.size() + activated.size(), 1);
        if (action >= 0)
            QCOMPARE(triggered.at(0).at(0).toString(), QString("1"));

        // A click after it is a click again.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QCOMPARE(triggered.size() + activated.size(), 2);
    }

    void keyboardReachesRowsAndTheirActions()
    {
        ListWindow w(QSize(1000, 700), studentRows(20));
        RecordListView *view = w.view();
        QSignalSpy triggered(w.list, &RecordList::actionTriggered);
        QSignalSpy activated(w.list, &RecordList::rowActivated);
        w.after->setFocus();
        QTRY_VERIFY(w.after->hasFocus());
        const QImage unfocused = view->grab().toImage();
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QVERIFY2(view->grab().toImage() != unfocused, "the current row shows no focus ring");
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(w.list->currentKey(), QString("1"));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(w.list->currentKey(), QString("3"));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QString("3"));
        saveScreenshot(&w.window, "record_list_focus_row");

        // Right and Tab step onto the row's buttons; Enter and Space press the one with the ring.
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->focusedAction(), 0);
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedAction(), 1);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->accessibleDescription(), QString("Edit, button"));
        saveScreenshot(&w.window, "record_list_focus_action");
        QTest::keyClick(view, Qt::Key_Enter);
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(triggered.size(), 2);
        QCOMPARE(triggered.at(0), (QVariantList {QString("3"), QString("edit")}));
        QCOMPARE(activated.size(), 1);
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->focusedAction(), -1);
        // Moving to another row puts the ring back on the row.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->focusedAction(), -1);
        QCOMPARE(w.list->currentKey(), QString("4"));

        // Tab past the last button leaves the list: no keyboard trap.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedAction(), 2);
        QTest::keyClick(view, Qt::Key_Tab);
        QTRY_VERIFY(w.after->hasFocus());

        // Shift+F10 lists the actions of the current row.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = view->findChild<QMenu *>("recordActionsMenu");
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList names;
        for (QAction *item : menu->actions())
            names << item->text();
        QCOMPARE(names, (QStringList {"Manual Fee Payment", "Edit", "Delete"}));
        menu->actions().at(0)->trigger();
        QCOMPARE(triggered.size(), 3);
        QCOMPARE(triggered.at(2), (QVariantList {QString("4"), QString("pay")}));
        menu->close();

        // A click on the row (not on a button) activates it.
        const QModelIndex shown = view->indexAt(QPoint(100, 40));
        const QRect row = view->visualRect(shown);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 80, row.top() + 20));
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.at(1).at(0).toString(), view->keyOf(shown));
    }

    void textsArePlainAndNamed()
    {
        QList<RecordRow> rows = studentRows(1);
        rows[0].title = QStringLiteral("<b>Asha</b> & co");
        rows[0].actions[0].toolTip = QStringLiteral("<i>Pay</i> & more");
        ListWindow w(QSize(1000, 400), rows);
        RecordListView *view = w.view();
        const QModelIndex index = w.indexOf(QStringLiteral("1"));
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.startsWith(QStringLiteral("<b>Asha</b> & co, INACTIVE")), qPrintable(spoken));
        QVERIFY(
            index.data(Qt::AccessibleDescriptionRole).toString().contains(QStringLiteral("Edit, Delete")));

        const QPoint at = view->actionRect(index, 0).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // Shown as the text it is, never as markup.
        QCOMPARE(QToolTip::text(),
                 Qt::convertFromPlainText(QStringLiteral("<i>Pay</i> & more"), Qt::WhiteSpaceNormal));
        QToolTip::hideText();
    }

    // A service text of megabytes in a row (a review, a message) is laid out only as far as the kit's
    // labels go: the list shows at once, its head ends in an ellipsis, and the search still finds its end.
    void aHugeTextIsLaidOutOnlyAsFarAsItShows()
    {
        QList<RecordRow> rows = studentRows(1);
        const QString huge
            = QStringLiteral("Refused ").repeated(10 * 1024 * 1024 / 8) + QStringLiteral("end");
        rows[0].title = huge;
        rows[0].titleLines = RecordRow::allLines;
        rows[0].body = huge;
        rows[0].bodyLines = RecordRow::allLines;
        rows[0].searchText = huge;
        QElapsedTimer shown;
        shown.start();
        ListWindow w(QSize(360, 640), rows);
        (void)w.window.grab();
        // Well within a frame without the sanitizers; they slow text layout down some tenfold.
        QVERIFY2(shown.elapsed() < 1500,
                 qPrintable(QString::number(shown.elapsed()) + QStringLiteral(" ms")));
        const RecordRow &row = w.list->model()->row(0);
        QCOMPARE(row.title, ElidedLabel::laidOutText(huge));
        QVERIFY(row.body.size() <= ElidedLabel::laidOutLength + 1 && row.body.endsWith(QChar(0x2026)));
        QVERIFY(w.view()->viewport()->width() <= 360);
        w.list->proxy()->setSearchText(QStringLiteral("end"));
        QCOMPARE(w.list->proxy()->rowCount(), 1);
    }

    // --- layout ---

    void rowsHoldTheirButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("compact") << 360 << true;
        QTest::newRow("wide") << 1000 << false;
    }
    void rowsHoldTheirButtons()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        QList<RecordRow> rows = studentRows(4);
        rows[1].title = QStringLiteral("A name long enough to leave no room for its badges beside it at all");
        rows[1].badges.append({QStringLiteral("PENDING ADMIN APPROVAL"), AppTheme::warning()});
        rows[2].body
            = QStringLiteral("A review that runs on for a while, so that it has to wrap over several "
                             "lines of the card before it ends, and is cut after three of them "
                             "with an ellipsis because nobody wants a wall of text in a list.");
        for (int i = 0; i < 4; ++i)
            rows[3].actions.append(
                {QStringLiteral("more%1").arg(i), QStringLiteral("Another action %1").arg(i)});
        ListWindow w(QSize(width, 900), rows);
        w.list->setActionsAlignment(Qt::AlignRight);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        RecordListView *view = w.view();
        QCOMPARE(view->isCompact(), compact);
        QRect previous;
        for (int r = 0; r < rows.size(); ++r) {
            const QModelIndex index = w.list->proxy()->index(r, 0);
            const QRect rect = view->visualRect(index);
            QVERIFY(rect.width() <= view->viewport()->width());
            QVERIFY(!rect.intersects(previous));
            for (int a = 0; a < rows.at(r).actions.size(); ++a) {
                const QRect button = view->actionRect(index, a);
                QVERIFY2(rect.contains(button), qPrintable(QStringLiteral("row %1 button %2").arg(r).arg(a)));
                for (int b = 0; b < a; ++b)
                    QVERIFY(!button.intersects(view->actionRect(index, b)));
            }
            previous = rect;
        }
        saveScreenshot(&w.window, compact ? "record_list_compact" : "record_list_wide");
    }

    // A narrow row shows its texts whole where the row lets them wrap: a title too long to share its line
    // with the badges gets the line and the badges go under it, and a line allowed two lines takes them;
    // a one-line text that does not fit is cut with an ellipsis (and reported so).
    void narrowRowsShowWhatWraps_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lineLines");
        QTest::addColumn<QStringList>("cut");
        const QString line = QStringLiteral("06:00 AM - 12:30 PM (6 hrs 30 min) and the grace period");
        QTest::newRow("title beside its badges") << QStringLiteral("#2") << 2 << QStringList();
        QTest::newRow("title over its badges") << QStringLiteral("#2  2024-03-03") << 2 << QStringList();
        QTest::newRow("one-line text cut") << QStringLiteral("#2") << 1 << QStringList {line};
    }
    void narrowRowsShowWhatWraps()
    {
        QFETCH(QString, title);
        QFETCH(int, lineLines);
        QFETCH(QStringList, cut);
        RecordRow row = studentRow(1);
        row.title = title;
        row.badges = {{QStringLiteral("WIFI"), AppTheme::cyan()},
                      {QStringLiteral("PRESENT"), AppTheme::successColor()}};
        RecordLine timing(QStringLiteral("06:00 AM - 12:30 PM (6 hrs 30 min) and the grace period"),
                          QStringLiteral("schedule"));
        timing.lines = lineLines;
        row.subtitles = {timing};
        ListWindow w(QSize(360, 600), {row});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QModelIndex index = w.list->proxy()->index(0, 0);
        QCOMPARE(w.view()->cutTexts(index), cut);
        saveScreenshot(
            &w.window,
            QStringLiteral("record_list_narrow_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    }

    // A row's height follows the width (a wrapped title, badges under it): a narrower list lays its rows
    // out again, so none runs into the next.
    void narrowerListLaysItsRowsOutAgain()
    {
        QList<RecordRow> rows = studentRows(2);
        rows[0].title
            = QStringLiteral("Four new AC cabins are open on the first floor. Ask at the desk to move.");
        rows[0].titleLines = RecordRow::allLines;
        ListWindow w(QSize(1400, 600), rows);
        RecordListView *view = w.view();
        const QModelIndex first = w.list->proxy()->index(0, 0);
        const QModelIndex second = w.list->proxy()->index(1, 0);
        const int wideHeight = view->visualRect(first).height();

        w.window.resize(800, 600);
        QTRY_VERIFY(view->visualRect(first).height() > wideHeight);
        QVERIFY(!view->isCompact());
        QTRY_VERIFY(!view->visualRect(first).intersects(view->visualRect(second)));
    }

    // --- reloads ---

    void reloadKeepsCurrentRowAndScroll_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("same rows") << "same";
        QTest::newRow("rows changed, added and removed elsewhere") << "edited";
        QTest::newRow("new order") << "reordered";
    }
    void reloadKeepsCurrentRowAndScroll()
    {
        QFETCH(QString, change);
        ListWindow w(QSize(800, 700), studentRows(10000));
        RecordListView *view = w.view();
        view->setFocus();
        QVERIFY(w.list->setCurrentKey(QStringLiteral("5000")));
        view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtTop);
        const int scroll = view->verticalScrollBar()->value();
        QVERIFY(scroll > 0);

        QList<RecordRow> rows = studentRows(10000);
        if (change == "edited") {
            rows[4999].title = QStringLiteral("Student 5000 (renamed)");
            rows.removeAt(9000);
            rows.append(studentRow(10001));
        } else if (change == "reordered") {
            std::swap(rows[9998], rows[9999]);
        }
        QSignalSpy structural(w.list->model(), &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy changed(w.list->model(), &QAbstractItemModel::dataChanged);
        w.list->setRows(rows);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(w.list->currentKey(), QString("5000"));
        QCOMPARE(view->verticalScrollBar()->value(), scroll);
        if (change == "same") {
            QCOMPARE(structural.size(), 0);
            QCOMPARE(changed.size(), 0);
        }
    }

    // A long list is mapped on the worker thread. Once its rows are in, a reload keeps the current row,
    // the scroll position and the filter as a reload by setRows does; rows set meanwhile win over a
    // preparation still running.
    void longListsArePreparedOffTheUiThread()
    {
        ListWindow w(QSize(800, 700));
        RecordListModel *model = w.list->model();
        QList<int> records(10000);
        std::iota(records.begin(), records.end(), 1);
        model->setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(model->isPreparing());
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 10000, longListWaitMs);
        QCOMPARE(model->row(4999).title, QString("Student 5000"));
        w.list->proxy()->setSearchText(QStringLiteral("student 50"));
        const int filtered = w.list->proxy()->rowCount();
        QVERIFY(filtered > 1 && filtered < 10000);

        RecordListView *view = w.view();
        QVERIFY(w.list->setCurrentKey(QStringLiteral("5000")));
        view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtTop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int scroll = view->verticalScrollBar()->value();
        QVERIFY(scroll > 0);

        QList<int> reloaded = records;
        reloaded.removeAt(9000);
        reloaded.append(10001);
        QSignalSpy done(model, &RecordListModel::prepared);
        model->setRecords(reloaded, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(done.wait(longListWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(model->rowCount(), 10000);
        QCOMPARE(w.list->currentKey(), QString("5000"));
        QCOMPARE(view->verticalScrollBar()->value(), scroll);
        QCOMPARE(w.list->proxy()->rowCount(), filtered);

        // A preparation overtaken by rows set directly is dropped: the worker frees the rows set aside
        // and their key index, and then the prepared ones. The worker frees in order, so once a marker
        // is freed, so are the rows the reload replaced.
        QCoreApplication::processEvents();
        const quint64 beforeMarker = OffThreadJob::releasedCount();
        OffThreadJob::release([] {});
        QTRY_VERIFY_WITH_TIMEOUT(OffThreadJob::releasedCount() > beforeMarker, longListWaitMs);
        const quint64 released = OffThreadJob::releasedCount();
        model->setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        model->setRows(studentRows(3));
        QVERIFY(!model->isPreparing());
        QTRY_COMPARE_WITH_TIMEOUT(OffThreadJob::releasedCount(), released + 3, longListWaitMs);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(done.size(), 1);
    }

    // The key index of a list emptied (a branch switch) or dropped (a logout) is gone at once and freed
    // on the worker: its keys would otherwise be freed one by one on the UI thread. The worker frees
    // the rows and the index, two values.
    void keyIndexIsFreedOnTheWorker_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("emptied") << false;
        QTest::newRow("dropped") << true;
    }
    void keyIndexIsFreedOnTheWorker()
    {
        QFETCH(bool, dropped);
        auto model = std::make_unique<RecordListModel>();
        const int rows = int(OffThreadJob::releaseListRecords);
        model->setRows(studentRows(rows));
        QCOMPARE(model->rowOfKey(QStringLiteral("1")), 0);
        // What earlier tests left to the event loop is handed to the worker and freed first; the count
        // of what this list frees is then read without the loop turning, so nothing else gets in.
        quint64 released = 0;
        do {
            released = OffThreadJob::releasedCount();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            OffThreadJob::waitForWorkers();
        } while (OffThreadJob::releasedCount() != released);
        if (dropped) {
            model.reset();
        } else {
            model->setRows({});
            QCOMPARE(model->rowOfKey(QStringLiteral("1")), -1);
        }
        OffThreadJob::waitForWorkers();
        QCOMPARE(OffThreadJob::releasedCount() - released, quint64(2)); // the rows and the index
        if (!dropped) {
            model->setRows(studentRows(3));
            QCOMPARE(model->rowOfKey(QStringLiteral("3")), 2);
        }
    }

    // Where a list's rows are prepared follows what they cost: a list that would hold the UI thread
    // past its budget goes to the worker, whatever its length; a few cheap rows stay here.
    void listsThatWouldHoldAFrameArePreparedOnTheWorker()
    {
        RecordListModel model;
        QList<int> records(1000);
        std::iota(records.begin(), records.end(), 1);
        model.setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(model.isPreparing());
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1000, longListWaitMs);

        QList<int> few(20);
        std::iota(few.begin(), few.end(), 1);
        model.setRecords(few, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(!model.isPreparing());
        QCOMPARE(model.rowCount(), 20);

        // Rows that take the worker 100 us each to measure: a hundred of them would cost 10 ms here.
        model.setRowMeasurer([] {
            RecordListModel::RowMeasurer measurer;
            measurer.measure = [](const RecordRow &, RecordListModel::HeightCache *) {
                QElapsedTimer clock;
                clock.start();
                while (clock.nsecsElapsed() < 100'000) { }
            };
            return measurer;
        });
        model.setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPreparing(), longListWaitMs);
        QList<int> hundred(100);
        std::iota(hundred.begin(), hundred.end(), 2001);
        model.setRecords(hundred, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(model.isPreparing());
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 100, longListWaitMs);
    }

    // A preparation whose rows nobody will take (the list was reset, given other rows or deleted)
    // stops at its next row.
    void unwantedPreparationStopsAtItsNextRow_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"reset", "rows set", "other records", "deleted"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void unwantedPreparationStopsAtItsNextRow()
    {
        QFETCH(QString, change);
        auto model = std::make_unique<RecordListModel>();
        // The first row measured holds the worker until the list has changed; only the first records'
        // rows are counted.
        auto measured = std::make_shared<std::atomic<int>>(0);
        auto gate = std::make_shared<QSemaphore>();
        model->setRowMeasurer([measured, gate] {
            RecordListModel::RowMeasurer measurer;
            measurer.measure = [measured, gate](const RecordRow &row, RecordListModel::HeightCache *) {
                if (row.key.toInt() <= 10000 && measured->fetch_add(1) == 0)
                    gate->acquire();
            };
            return measurer;
        });
        QList<int> records(10000);
        std::iota(records.begin(), records.end(), 1);
        model->setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QTRY_COMPARE(measured->load(), 1);

        if (change == QLatin1String("reset")) {
            model->setRows({});
        } else if (change == QLatin1String("rows set")) {
            model->setRows(studentRows(3));
        } else if (change == QLatin1String("other records")) {
            QList<int> others(10000);
            std::iota(others.begin(), others.end(), 20001);
            model->setRecords(others, &studentRow, RecordListModel::Remap::WhenListChanged);
        } else {
            model.reset();
        }
        gate->release();
        OffThreadJob::waitForWorkers();
        QCOMPARE(measured->load(), 1);
        if (model && change == QLatin1String("other records")) {
            QTRY_VERIFY(!model->isPreparing());
            QCOMPARE(model->row(0).key, QString("20001"));
        }
    }

    // A long list's first fill, prepared on the worker while the empty state is shown, comes measured
    // at the widths its rows are laid out at before and once its scroll bar (its own, or the page's when
    // the list is as tall as its rows) is shown: laying them out then measures no text.
    void longListsArePreparedAtTheirLaidOutWidth_data()
    {
        QTest::addColumn<bool>("fitsRows");
        QTest::newRow("own scroll bar") << false;
        QTest::newRow("the page's scroll bar") << true;
    }
    void longListsArePreparedAtTheirLaidOutWidth()
    {
        QFETCH(bool, fitsRows);
        ListInArea w(0, fitsRows);
        QVERIFY(w.list->isShowingEmptyState());
        RecordListModel *model = w.list->model();
        QList<int> records(3000);
        std::iota(records.begin(), records.end(), 1);
        int preparedAt = 0;
        int preparedWithoutBar = 0;
        connect(model, &RecordListModel::prepared, this, [&] {
            preparedAt = model->heightCache(0, 0).widthFor;
            preparedWithoutBar = model->heightCache(0, 0).otherWidthFor;
        });
        QSignalSpy done(model, &RecordListModel::prepared);
        model->setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(done.wait(longListWaitMs));
        QTRY_VERIFY(w.list->view()->verticalScrollBar()->isVisible()
                    || w.area.verticalScrollBar()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(preparedAt, w.list->view()->viewport()->width());
        const QScrollBar *bar = fitsRows ? w.area.verticalScrollBar() : w.list->view()->verticalScrollBar();
        QCOMPARE(preparedWithoutBar, preparedAt + bar->sizeHint().width());
    }

    // A long list settles within its first frames: no relayout is left for a later frame to pay (a
    // switch or a logout would pay it), a new width is laid out a bounded slice per turn of the event
    // loop until every row has its place, and a reset measures no row.
    void longListsLeaveNoLayoutPending_data()
    {
        QTest::addColumn<bool>("fitsRows");
        QTest::newRow("own scroll bar") << false;
        QTest::newRow("the page's scroll bar") << true;
    }
    void longListsLeaveNoLayoutPending()
    {
        QFETCH(bool, fitsRows);
        ListInArea w(0, fitsRows);
        RecordListModel *model = w.list->model();
        RecordListView *view = w.list->view();
        const RecordDelegate *delegate = view->recordDelegate();
        constexpr int rows = 6000;
        // What one turn may measure: a slice (up to a thousand rows) and the rows in sight; all at once it
        // would be every row.
        constexpr quint64 turnBound = rows / 2;
        QList<int> records(rows);
        std::iota(records.begin(), records.end(), 1);
        QSignalSpy done(model, &RecordListModel::prepared);
        model->setRecords(records, &studentRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(done.wait(longListWaitMs));
        QTRY_VERIFY(view->isLaidOut());

        // Longer than a list view waits before it lays its rows out again after a resize.
        const quint64 settled = delegate->rowsMeasured();
        QTest::qWait(250);
        QCOMPARE_LT(delegate->rowsMeasured() - settled, turnBound);

        const QModelIndex last = view->model()->index(rows - 1, 0);
        w.area.resize(w.area.width() + 80, w.area.height());
        quint64 largestTurn = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400 || !view->isLaidOut()) {
            QVERIFY(clock.elapsed() < longListWaitMs);
            const quint64 before = delegate->rowsMeasured();
            QCoreApplication::processEvents();
            largestTurn = std::max(largestTurn, delegate->rowsMeasured() - before);
        }
        QCOMPARE_LT(largestTurn, turnBound);
        QVERIFY(view->visualRect(last).isValid());
        QCOMPARE(view->visualRect(last).width(), view->viewport()->width());

        const quint64 beforeReset = delegate->rowsMeasured();
        model->setRows({});
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(150);
        QCOMPARE(delegate->rowsMeasured(), beforeReset);
    }

    // A prepared reload with the same keys in the same order changes only the rows that changed: one
    // row's change is one dataChanged, the current row and the scroll position stay, and the rows under
    // a row that grew move down by what it grew.
    void preparedReloadChangesOnlyItsRows_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("nothing changed") << 0 << 0;
        QTest::newRow("one row renamed") << 1 << 1;
        QTest::newRow("one row grew a line") << 2 << 1;
    }
    void preparedReloadChangesOnlyItsRows()
    {
        QFETCH(int, variant);
        QFETCH(int, changedRows);
        using Record = std::pair<int, int>; // id, variant
        const auto toRow = [](const Record &record) {
            RecordRow row = studentRow(record.first);
            if (record.second == 1)
                row.title += QStringLiteral(" (renamed)");
            if (record.second == 2)
                row.subtitles.append(RecordLine(QStringLiteral("A line more")));
            return row;
        };
        ListWindow w(QSize(800, 700));
        RecordListModel *model = w.list->model();
        QList<Record> records;
        for (int i = 1; i <= 10000; ++i)
            records.append({i, 0});
        model->setRecords(records, toRow, RecordListModel::Remap::WhenListChanged);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 10000, longListWaitMs);
        RecordListView *view = w.view();
        QVERIFY(w.list->setCurrentKey(QStringLiteral("5000")));
        view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        const int scroll = view->verticalScrollBar()->value();
        const int height = view->visualRect(w.indexOf(QStringLiteral("5000"))).height();
        const int below = view->visualRect(w.indexOf(QStringLiteral("5001"))).top();
        QVERIFY(scroll > 0);

        QList<Record> reloaded = records;
        reloaded[4999].second = variant;
        QSignalSpy done(model, &RecordListModel::prepared);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        model->setRecords(reloaded, toRow, RecordListModel::Remap::WhenListChanged);
        QVERIFY(done.wait(longListWaitMs));
        QCOMPARE(inserted.size() + removed.size() + reset.size(), 0);
        QCOMPARE(changed.size(), changedRows);
        if (changedRows > 0) {
            QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 4999);
            QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 4999);
        }
        QCOMPARE(model->row(4999).title, toRow(reloaded.at(4999)).title);
        const int grown = view->visualRect(w.indexOf(QStringLiteral("5000"))).height() - height;
        QCOMPARE(grown > 0, variant == 2);
        QTRY_COMPARE(view->visualRect(w.indexOf(QStringLiteral("5001"))).top(), below + grown);
        QCOMPARE(w.list->currentKey(), QString("5000"));
        QCOMPARE(view->verticalScrollBar()->value(), scroll);
    }

    // --- pull-to-refresh over the list ---

    void pullToRefreshOverTheList()
    {
        StoreFixture f;
        int loads = 0;
        ListFrame frame(f.store.get(), 10000, &loads);
        QVERIFY(showWindow(&frame, QSize(420, 640)));
        QTRY_VERIFY_WITH_TIMEOUT(frame.isTabLoaded(0), longListWaitMs);
        QCOMPARE(loads, 1);
        PullToRefreshArea *area = frame.refreshArea();
        auto current = [&frame] { return frame.listTab()->list->view(); };
        // The tab is held to the visible height: the list scrolls itself, the area does not.
        QTRY_VERIFY_WITH_TIMEOUT(current()->verticalScrollBar()->maximum() > 100000, longListWaitMs);
        QVERIFY(frame.listTab()->height() <= area->viewport()->height());
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        saveScreenshot(&frame, "record_list_in_dashboard");

        // Wheel: turned up at the top, three notches refresh; the spinner shows, one refresh at a time.
        sendWheel(current()->viewport(), 120);
        sendWheel(current()->viewport(), 120);
        QVERIFY(!area->isRefreshing());
        sendWheel(current()->viewport(), 120);
        QVERIFY(area->isRefreshing());
        BREVANTA_FIND(spinner, Spinner, area, "refreshSpinner");
        QVERIFY(spinner->isVisible());
        saveScreenshot(&frame, "record_list_refreshing");
        QTRY_VERIFY_WITH_TIMEOUT(!area->isRefreshing(), longListWaitMs);
        QCOMPARE(loads, 2);
        QTRY_VERIFY_WITH_TIMEOUT(frame.listTab(), longListWaitMs);

        // Scrolled down, the wheel scrolls the list and refreshes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(current()->verticalScrollBar()->maximum() > 5000, longListWaitMs);
        current()->verticalScrollBar()->setValue(5000);
        for (int i = 0; i < 4; ++i)
            sendWheel(current()->viewport(), 120);
        QVERIFY(current()->verticalScrollBar()->value() < 5000);
        QVERIFY(!area->isRefreshing());

        // Drag: up scrolls the list; down at the top pulls; down from further in scrolls back first.
        current()->verticalScrollBar()->setValue(0);
        drag(current()->viewport(), -200);
        QCOMPARE(current()->verticalScrollBar()->value(), 200);
        QVERIFY(!area->isRefreshing());
        drag(current()->viewport(), 150);
        QCOMPARE(current()->verticalScrollBar()->value(), 50);
        QVERIFY(!area->isRefreshing());
        drag(current()->viewport(), PullToRefreshArea::pullThreshold + 100);
        QVERIFY(area->isRefreshing());
        QCOMPARE(loads, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!area->isRefreshing(), longListWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(frame.listTab(), longListWaitMs);

        // F5 in the list; a second one during the refresh does nothing.
        QPointer<RecordListView> view = current();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_F5);
        QVERIFY(area->isRefreshing());
        if (view)
            QTest::keyClick(view, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(!area->isRefreshing(), longListWaitMs);
        QCOMPARE(loads, 4);
    }

    void dragOnTheListIsNotAClick()
    {
        // A list in a plain area: a drag that starts on a button scrolls and presses nothing.
        ListInArea w(100, false);
        RecordList *list = w.list;
        RecordListView *view = list->view();
        QVERIFY(view->isVisible());
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 1000);
        QSignalSpy triggered(list, &RecordList::actionTriggered);
        QSignalSpy activated(list, &RecordList::rowActivated);
        const QPoint start = view->actionRect(list->proxy()->index(1, 0), 1).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(view->viewport(), start - QPoint(0, 30 * step));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start - QPoint(0, 120));
        QCOMPARE(view->verticalScrollBar()->value(), 120);
        QCOMPARE(triggered.size(), 0);
        QCOMPARE(activated.size(), 0);
        QCOMPARE(w.refreshes, 0);
        // The same button clicked is pressed.
        const QPoint again = view->actionRect(list->proxy()->index(1, 0), 1).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, again);
        QCOMPARE(triggered.size(), 1);
    }

    // A list as tall as its rows in a page that scrolls as a whole (the students' cards): the list takes
    // the mouse's press, yet a drag on it moves the page, and at the page's top a drag down or the wheel
    // refreshes, once per wheel gesture.
    void pullOverAListAsTallAsItsRows()
    {
        ListInArea w(60, true);
        RecordListView *view = w.list->view();
        QVERIFY(view->isVisible());
        QTRY_VERIFY(w.area.verticalScrollBar()->maximum() > 1000);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        BREVANTA_FIND(indicator, QWidget, &w.area, "refreshIndicator");

        drag(view->viewport(), 200);
        QCOMPARE(w.refreshes, 1);
        QVERIFY(!indicator->isVisible());

        for (int notch = 0; notch < 4; ++notch)
            sendWheel(view->viewport(), 120);
        QCOMPARE(w.refreshes, 2);
        // The notch after the refresh belongs to the same gesture: no new pull starts.
        QVERIFY(!indicator->isVisible());

        drag(view->viewport(), -200);
        QVERIFY(w.area.verticalScrollBar()->value() > 0);
        QCOMPARE(w.refreshes, 2);
    }

    // --- the table ---

    void tableShowsRowsOrItsEmptyState()
    {
        applyTheme();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new RecordTable(&window);
        layout->addWidget(table);
        table->setColumns({"#", "Student Name", "Type", "Amount", "UTR / Note"});
        table->setEmptyText(
            {QStringLiteral("history"), QStringLiteral("No transaction history registered yet."), QString()});
        QVERIFY(showWindow(&window, QSize(700, 500)));
        QVERIFY(table->isShowingEmptyState());
        QCOMPARE(table->emptyState()->title(), QString("No transaction history registered yet."));

        QList<TableRow> rows;
        for (int i = 1; i <= 3000; ++i) {
            const bool credit = i % 2;
            rows.append(
                {QString::number(i),
                 {{QStringLiteral("#%1").arg(i), AppTheme::mutedText(), true},
                  {i == 1 ? QStringLiteral("<b>Asha</b>") : QStringLiteral("Student %1").arg(i), {}, true},
                  {credit ? QStringLiteral("CREDIT") : QStringLiteral("DEBIT"),
                   credit ? AppTheme::successColor() : AppTheme::errorColor(), false, true},
                  {(credit ? QStringLiteral("+₹%1.00") : QStringLiteral("-₹%1.00")).arg(i),
                   credit ? AppTheme::successColor() : AppTheme::errorColor(), true},
                  {QStringLiteral("UTR%1").arg(i, 12, 10, QLatin1Char('0')), {}, false, false, true}}});
        }
        table->setRows(rows);
        QVERIFY(!table->isShowingEmptyState());
        QCOMPARE(table->model()->rowCount(), 3000);
        QCOMPARE(table->model()->index(0, 1).data().toString(), QString("<b>Asha</b>"));

        RecordTableView *view = table->view();
        QSignalSpy activated(table, &RecordTable::rowActivated);
        view->setFocus();
        view->setCurrentIndex(table->model()->index(41, 1));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QString("43"));
        // Tab leaves the table instead of walking its 15,000 cells.
        QVERIFY(!view->tabKeyNavigation());
        saveScreenshot(&window, "record_table");

        // A reload keeps the current cell with its row.
        rows.removeFirst();
        table->setRows(rows);
        QCOMPARE(view->currentIndex().data(RecordTableModel::KeyRole).toString(), QString("43"));
        QCOMPARE(view->currentIndex().column(), 1);
    }

    // A service text of any length in a cell: the column fits it only up to a width, and what is measured
    // and drawn of it is its head, so the other columns stay in the window and nothing stalls.
    void tableCellsHoldLongServiceText()
    {
        applyTheme();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new RecordTable(&window);
        layout->addWidget(table);
        table->setColumns({"#", "Student Name", "Amount"});
        QVERIFY(showWindow(&window, QSize(700, 400)));
        const QString huge = QString(1 << 20, QLatin1Char('W'));
        table->setRows(
            {{QStringLiteral("1"), {{QStringLiteral("#1")}, {huge, {}, true}, {QStringLiteral("₹5")}}}});
        const QString shown = table->model()->index(0, 1).data().toString();
        QVERIFY(shown.size() <= ElidedLabel::laidOutLength + 1);
        QVERIFY(shown.startsWith(QStringLiteral("WWW")));
        RecordTableView *view = table->view();
        QVERIFY2(view->columnWidth(1) <= 420, qPrintable(QString::number(view->columnWidth(1))));
        QVERIFY(view->columnViewportPosition(2) + view->columnWidth(2) <= view->viewport()->width());
        saveScreenshot(&window, "record_table_long_text");
    }
};

QTEST_MAIN(RecordListTest)
#include "test_record_list.moc"
