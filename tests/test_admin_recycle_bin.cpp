/*
 * Checks the recycle bin tab: searching, row contents, refreshing, restoring and purging deleted
 * students, all against a scripted fake service. BinScreen scripts the first bin reply, opens the
 * tab and waits until loading has ended, so the tests start from a filled or empty list. An action
 * on a row sends its request, reports through the snack bar and, when it succeeds, leads to a list
 * without that student. Restoring acts at once, while purging has to be confirmed first.
 */
#include "support/admin_dashboard_host.h"

#include "services/library_store.h"
#include "views/admin_dashboard/panels/recycle_bin_panel.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/snack_bar.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Position of the recycle bin tab in the dashboard.
constexpr int kRecycleBinTab = 16;

// Three students chosen for their gaps: 11 has all details, 12 has neither e-mail nor code, and 13
// has no name but a code with a blank in it. Tests cut this list by index, so the order matters.
QList<QJsonObject> deleted()
{
    return {studentJson(11, "Asha Verma", "9876543210",
                        {{"email", "Asha.V@Example.in"}, {"student_code", "STU-011"}}),
            studentJson(12, "Kabir Singh", "7012345678"),
            studentJson(13, "", "9000000013", {{"student_code", "old code"}})};
}

// A delay keeps the reply back long enough for a test to see the loading state.
FakeReply binReply(const QList<QJsonObject> &students, int delayMs = 0)
{
    return FakeReply::json(200, QJsonObject {{"deleted_students", toArray(students)}}, delayMs);
}

// Opens the tab with the given students and gives short access to its widgets. The accessors look
// the panel up on each call instead of storing it.
struct BinScreen : AdminScreen
{
    explicit BinScreen(QList<QJsonObject> students = deleted(), QSize size = QSize(1000, 720))
        : AdminScreen(kRecycleBinTab, size, [&](FakeService &fake) {
            // The lambda refers to the constructor's parameter, so it may run only while the
            // screen is being built.
            fake.script("GET", "/admin/recycle-bin", binReply(students));
        })
    {
        // The panel has to exist before it can be asked whether it is loading, so the two waits
        // cannot be swapped.
        QTRY_VERIFY(tab<RecycleBinPanel>() != nullptr);
        QTRY_VERIFY(!panel()->isLoading());
    }
    RecycleBinPanel *panel() const { return tab<RecycleBinPanel>(); }
    RecordList *list() const { return panel()->list(); }
    QLineEdit *search() const { return panel()->findChild<QLineEdit *>("recycleBinSearch"); }
    ConfirmDialog *question() const
    {
        ConfirmDialog *dialog = nullptr;
        // On failure QTRY_VERIFY leaves with a plain return, which a function returning a pointer
        // cannot contain. The lambda takes that return, and the caller then gets null.
        [&] { QTRY_VERIFY((dialog = overlay<ConfirmDialog>()) != nullptr); }();
        return dialog;
    }
};

} // namespace

class AdminRecycleBinTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { SnackBar::clearHistory(); }

    void searchMatchesNameMobileEmailAndCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << "" << QStringList {"Asha Verma", "Kabir Singh", ""};
        QTest::newRow("name in capitals") << "KABIR" << QStringList {"Kabir Singh"};
        // "0123" occurs inside 7012345678 and in neither of the other two numbers.
        QTest::newRow("part of a mobile") << "0123" << QStringList {"Kabir Singh"};
        QTest::newRow("e-mail ignoring case") << "asha.v@example" << QStringList {"Asha Verma"};
        QTest::newRow("code ignoring case") << "stu-011" << QStringList {"Asha Verma"};
        QTest::newRow("a leading blank is kept") << " code" << QStringList {""};
        // The search text is not trimmed: " asha" finds nobody, although "asha" would match the
        // first student.
        QTest::newRow("a blank nobody has") << " asha" << QStringList {};
        QTest::newRow("nobody") << "zzz" << QStringList {};
    }
    void searchMatchesNameMobileEmailAndCode()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        BinScreen s;
        typeInto(s.search(), typed);
        QCOMPARE(shownTitles(s.list()), shown);
        // A search without a match shows the same text as a bin that is really empty.
        if (shown.isEmpty()) {
            QVERIFY(s.list()->isShowingEmptyState());
            QCOMPARE(s.list()->emptyState()->title(), QString("No deleted students found in Recycle Bin."));
        }
    }

    void rowsShowCodeMobileAndEmail()
    {
        // At a width of 560 the list switches to its compact form, which is checked at the end.
        BinScreen s(deleted(), QSize(560, 720));
        const RecordRow *asha = rowOfKey(s.list(), "11");
        QCOMPARE(asha->avatarText, QString("A"));
        QCOMPARE(asha->subtitles.at(0).text, QString("Code: STU-011  •  Mobile: 9876543210"));
        QCOMPARE(asha->subtitles.at(1).text, QString("Email: Asha.V@Example.in"));
        const RecordRow *kabir = rowOfKey(s.list(), "12");
        // Without an e-mail the second line is left out altogether, while a missing code is
        // spelled out as N/A.
        QCOMPARE(kabir->subtitles.size(), 1);
        QCOMPARE(kabir->subtitles.at(0).text, QString("Code: N/A  •  Mobile: 7012345678"));
        // A student without a name gets the letter S, though the row's title stays empty.
        QCOMPARE(rowOfKey(s.list(), "13")->avatarText, QString("S"));
        QStringList buttons;
        for (const auto &action : asha->actions)
            buttons << action.text;
        QCOMPARE(buttons, (QStringList {"Restore", "Purge"}));
        QVERIFY(s.list()->view()->isCompact());
        s.shot("admin_recycle_bin_560");
    }

    void emptyBinAndTheRefreshButton()
    {
        BinScreen s({}, QSize(1280, 720));
        QVERIFY(s.list()->isShowingEmptyState());
        QCOMPARE(s.list()->emptyState()->title(), QString("No deleted students found in Recycle Bin."));
        s.shot("admin_recycle_bin_empty_1280");
        // The bin was empty at first, so the three students can come only from this second reply.
        // Its 150 ms delay leaves time to check the loading page.
        s.f.fake.script("GET", "/admin/recycle-bin", binReply(deleted(), 150));
        BREVANTA_FIND(refresh, QToolButton, s.panel(), "recycleBinRefresh");
        QCOMPARE(refresh->toolTip(), QString("Refresh"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        // Checked right after the click without waiting, so loading has to begin within the click.
        // Page 0 of the stack is the one shown meanwhile.
        QVERIFY(s.panel()->isLoading());
        QCOMPARE(s.panel()->findChild<QStackedWidget *>("recycleBinBody")->currentIndex(), 0);
        s.shot("admin_recycle_bin_loading_1280");
        QTRY_VERIFY(!s.panel()->isLoading());
        QCOMPARE(s.list()->totalCount(), 3);
    }

    void restoreActsAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("success");
        QTest::newRow("restored") << 200 << "Student restored successfully." << true;
        QTest::newRow("failed") << 500 << "Failed to restore student." << false;
    }
    void restoreActsAtOnce()
    {
        QFETCH(int, status);
        QFETCH(QString, snack);
        QFETCH(bool, success);
        BinScreen s;
        // The 100 ms delay keeps the row busy long enough to be observed.
        s.f.fake.script("POST", "/admin/recycle-bin/restore-student/12",
                        FakeReply::json(status, QJsonObject(), 100));
        // After a success the bin lacks Kabir, who stands at index 1: the first student is joined
        // with those from index 2 on.
        s.f.fake.script("GET", "/admin/recycle-bin",
                        binReply(success ? deleted().mid(0, 1) + deleted().mid(2) : deleted()));
        scriptStudents(s.f.fake, {});
        typeInto(s.search(), "kab");
        QVERIFY(clickRowAction(s.list(), "12", "restore"));
        // Restoring can be undone by deleting again, so no question may appear.
        QVERIFY(s.overlay<ConfirmDialog>() == nullptr);
        QTRY_VERIFY(s.list()->isRowBusy("12"));
        QTRY_VERIFY(SnackBar::last().has_value());
        QCOMPARE(SnackBar::last()->text, snack);
        QCOMPARE(SnackBar::last()->kind, success ? SnackKind::Success : SnackKind::Failure);
        QCOMPARE(s.f.fake.requestsTo("POST", "/admin/recycle-bin/restore-student/12").size(), 1);
        QCOMPARE(s.search()->text(), QString("kab"));
        // The filter "kab" still applies after the action. It shows nobody once Kabir is restored,
        // and just him if the restore failed.
        QCOMPARE(s.list()->shownCount(), success ? 0 : 1);
    }

    void purgeAsksFirst()
    {
        BinScreen s;
        // Two replies for the same path are used in order: the first confirmed purge gets the 500
        // and the second the 200.
        s.f.fake.script("DELETE", "/admin/recycle-bin/force-delete-student/11",
                        FakeReply::json(500, QJsonObject()));
        s.f.fake.script("DELETE", "/admin/recycle-bin/force-delete-student/11",
                        FakeReply::json(200, QJsonObject()));
        s.f.fake.script("GET", "/admin/recycle-bin", binReply(deleted().mid(1)));

        QVERIFY(clickRowAction(s.list(), "11", "purge"));
        ConfirmDialog *question = s.question();
        QCOMPARE(question->title(), QString("Permanent Delete"));
        QCOMPARE(
            question->messageLabel()->text(),
            QString("Are you sure you want to permanently delete Asha Verma? This action cannot be undone."));
        QCOMPARE(question->neutralButton()->text(), QString("Cancel"));
        QCOMPARE(question->confirmButton()->text(), QString("Delete Permanently"));
        s.shot("admin_recycle_bin_purge_question_1000");
        QTest::mouseClick(question->neutralButton(), Qt::LeftButton);
        // The old question must be gone before the next click, or question() could return the
        // closing dialog.
        QTRY_VERIFY(s.overlay<ConfirmDialog>() == nullptr);
        QVERIFY(clickRowAction(s.list(), "11", "purge"));
        QTest::keyClick(s.question(), Qt::Key_Escape);
        QTRY_VERIFY(s.overlay<ConfirmDialog>() == nullptr);

        QVERIFY(clickRowAction(s.list(), "11", "purge"));
        QTest::mouseClick(s.question()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::last().has_value());
        QCOMPARE(SnackBar::last()->text, QString("Failed to delete student."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);
        // A failed purge leaves all three students in the bin.
        QCOMPARE(s.list()->totalCount(), 3);

        QVERIFY(clickRowAction(s.list(), "11", "purge"));
        QTest::mouseClick(s.question()->confirmButton(), Qt::LeftButton);
        // A message from the failed attempt is already there, so the test waits for a second one
        // instead of for any.
        QTRY_COMPARE(SnackBar::history().size(), 2);
        QCOMPARE(SnackBar::last()->text, QString("Student permanently deleted."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        // The shorter list may arrive after the message, so the count is polled.
        QTRY_COMPARE(s.list()->totalCount(), 2);
        // Neither the cancelled nor the dismissed question sent anything.
        QCOMPARE(s.f.fake.requestsTo("DELETE", "/admin/recycle-bin/force-delete-student/11").size(), 2);
    }
};

QTEST_MAIN(AdminRecycleBinTest)
#include "test_admin_recycle_bin.moc"
