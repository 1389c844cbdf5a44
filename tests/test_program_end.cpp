// The program's end as main ends it (endProgram once the event loop has returned, then the application
// object): with work still running on the workers and the notification socket open, the process exits
// 0 and the sanitizers report nothing. Each case runs in a child process of this test, started with
// --program <case> <delay in ms>: a process's end is what is tested.

#include "core/off_thread_job.h"
#include "models/service_config.h"
#include "services/library_store.h"
#include "support/fake_service.h"
#include "support/memory_stores.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/root_view.h"
#include "views/widgets/record_list.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace brevanta;
using testing::FakeReply;
using testing::FakeService;

namespace {

constexpr char programFlag[] = "--program";
constexpr int studentCount = 20'000;
constexpr int studentsTabIndex = 5;

// {"students":[...]}; `name` tells the first load's rows from a reload's.
QByteArray studentsBody(const QString &name)
{
    QByteArray body = R"({"students":[)";
    for (int i = 1; i <= studentCount; ++i) {
        if (i > 1)
            body += ',';
        body += QStringLiteral(
                    R"({"id":%1,"name":"%2 %1","mobile":"9%1","email":"s%1@example.in",)"
                    R"("status":"active","wallet_balance":%3,"active_booking":{"seat_number":"A-%1",)"
                    R"("plan_name":"Monthly","end_date":"2024-06-30"}})")
                    .arg(i)
                    .arg(name)
                    .arg(i % 50)
                    .toUtf8();
    }
    return body + "]}";
}

// The service of a large branch on a thread of its own, so that writing its replies costs the program's
// UI thread nothing; the notification socket's endpoint never answers, so the socket is still
// connecting when the program ends.
struct BranchService
{
    QThread thread;
    BranchService()
    {
        auto *service = new FakeService;
        service->script("GET", "/admin/students",
                        FakeReply::raw(200, studentsBody("Student"), "application/json"));
        service->script("GET", "/admin/students",
                        FakeReply::raw(200, studentsBody("Reader"), "application/json"));
        for (const char *list : {"bookings", "shift_requests"}) {
            const QString path = QStringLiteral("/admin/") + QString::fromLatin1(list).replace('_', '-');
            service->script("GET", path,
                            FakeReply::raw(200, "{\"" + QByteArray(list) + "\":[]}", "application/json"));
        }
        service->scriptRoot("GET", "/socket.io/", FakeReply::silent());
        setBaseUrlSetting(service->baseUrl());
        service->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, service, &QObject::deleteLater);
        thread.start();
    }
    ~BranchService()
    {
        thread.quit();
        thread.wait();
    }
};

// Drives the window of a signed-in administrator to the end the case asks for, then closes it.
class Quitter : public QObject
{
public:
    Quitter(QMainWindow *window, LibraryStore *store, QString scenario, int delayMs)
        : m_window(window)
        , m_store(store)
        , m_scenario(std::move(scenario))
        , m_delayMs(delayMs)
    {
        connect(&m_poll, &QTimer::timeout, this, &Quitter::step);
        m_poll.start(5);
        // A case that never gets where it goes fails rather than hangs.
        QTimer::singleShot(120'000, this, [] {
            std::fputs("the program never reached the state to end in\n", stderr);
            std::_Exit(3);
        });
    }

private:
    RecordList *studentList() const
    {
        const auto *dashboard = m_window ? m_window->findChild<AdminDashboard *>() : nullptr;
        return dashboard && dashboard->currentIndex() == studentsTabIndex && dashboard->currentTab()
            ? dashboard->currentTab()->findChild<RecordList *>()
            : nullptr;
    }

    void closeIn(int ms)
    {
        m_poll.stop();
        QTimer::singleShot(ms, m_window, &QWidget::close);
    }

    void step()
    {
        auto *dashboard = m_window->findChild<AdminDashboard *>();
        if (!dashboard)
            return;
        if (m_scenario == QLatin1String("signed-in")) {
            closeIn(m_delayMs);
            return;
        }
        if (dashboard->currentIndex() != studentsTabIndex) {
            dashboard->_navigateToTab(studentsTabIndex);
            return;
        }
        RecordList *list = studentList();
        if (!list || list->model()->rowCount() != studentCount || list->model()->isPreparing())
            return;
        // Filled: the reload, and the end once its rows reached the store (the list then prepares them on
        // the worker).
        m_poll.stop();
        m_first = m_store->students().adminStudents;
        connect(m_store, &LibraryStore::changed, this, [this] {
            const auto &students = m_store->students().adminStudents;
            if (m_closing || students.size() != studentCount || students.isSharedWith(m_first))
                return;
            m_closing = true;
            if (m_scenario == QLatin1String("resize")) {
                // Each width measures the rows again.
                for (int width = 700; width <= 1300; width += 100) {
                    m_window->resize(width, 800);
                    QCoreApplication::processEvents();
                }
            }
            closeIn(m_delayMs);
        });
        m_reload.emplace(m_store->loadAdminStudents());
    }

    QPointer<QMainWindow> m_window;
    LibraryStore *m_store;
    QString m_scenario;
    int m_delayMs;
    QTimer m_poll;
    QList<StudentModel> m_first;
    bool m_closing = false;
    std::optional<QCoro::Task<void>> m_reload;
};

// The program as main runs it, over the fake branch, with a saved administrator's session.
int runProgram(int argc, char *argv[])
{
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        AppTheme::apply(app);
        const BranchService service;
        const testing::MemoryStores stores;
        stores.credentials->values.insert("auth_token", "admin-token");
        stores.keyValues->values.insert("active_role", "admin");

        auto *store = new LibraryStore;
        const QPointer<QMainWindow> window = startMainWindow(store);
        window->setAttribute(Qt::WA_DeleteOnClose);
        Quitter quitter(window, store, QString::fromLatin1(argv[2]), std::atoi(argv[3]));
        exitCode = app.exec();
        endProgram(window, store);
    }
    // As main returns: the fonts, the style and the store are gone, and nothing may still use them.
    if (OffThreadJob::unfinishedCount() != 0) {
        std::fputs("work still ran on the workers once the application had gone\n", stderr);
        return 4;
    }
    return exitCode;
}

} // namespace

// The cases, each a child process: all run at once, and each row of the test waits for its own.
struct Case
{
    const char *name;
    const char *scenario;
    int delayMs;
};
const Case cases[] = {
    // After a reload of the students tab reached the store, while its rows are prepared.
    {"reload, at once", "reload", 0},
    {"reload, 100 ms later", "reload", 100},
    {"reload, 300 ms later", "reload", 300},
    {"reload, then a resize storm", "resize", 0},
    {"reload, then a resize storm, 300 ms later", "resize", 300},
    // Signed in, the notification socket still connecting.
    {"signed in", "signed-in", 0},
};

class ProgramEndTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const Case &c : cases) {
            auto &program = m_programs[QString::fromLatin1(c.name)];
            program = std::make_unique<QProcess>();
            program->start(QCoreApplication::applicationFilePath(),
                           {QString::fromLatin1(programFlag), QString::fromLatin1(c.scenario),
                            QString::number(c.delayMs)});
        }
    }

    void endsCleanly_data()
    {
        QTest::addColumn<QString>("name");
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
    }
    void endsCleanly()
    {
        QFETCH(QString, name);
        QProcess &program = *m_programs.at(name);
        QVERIFY(program.waitForFinished(300'000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(errors));
        QVERIFY2(!errors.contains(QLatin1String("Sanitizer"))
                     && !errors.contains(QLatin1String("runtime error")),
                 qPrintable(errors));
    }

private:
    std::map<QString, std::unique_ptr<QProcess>> m_programs;
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], programFlag) == 0)
        return runProgram(argc, argv);
    QCoreApplication app(argc, argv);
    ProgramEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_end.moc"
