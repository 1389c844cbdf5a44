#pragma once

#include "support/fake_platform.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace brevanta::testing {

inline QCoro::Task<> noLoad()
{
    co_return;
}

// The administrators' dashboard in a shown window over the fake service, on one tab. The store's error
// texts are taken and cleared at each notification, as the home layout does, so screens find them gone
// after a failed action and show their own fallbacks. The tabs follow the store's notifications
// themselves; rebuild() shows what a test put into the store by hand.
struct AdminDashboardHost
{
    AdminStoreFixture f;
    FakePlatform platform;
    QWidget window;
    AdminDashboard *dashboard = nullptr;
    QList<int> reported;
    QStringList errorBar;

    // With the store's loaders, or with loaders that load nothing (the test fills the store itself).
    enum class Loading { Store, None };

    // `script` prepares the fake's replies before the dashboard starts its first load; `prepare` then
    // brings the store to the state the dashboard opens on (its loaders, or a test's own fields).
    explicit AdminDashboardHost(int tab, QSize size = QSize(1280, 900), Loading loading = Loading::None,
                                const std::function<void(FakeService &)> &script = {},
                                const std::function<void(LibraryStore &)> &prepare = {})
    {
        if (script)
            script(f.fake);
        applyTheme();
        SnackBar::clearHistory();
        QObject::connect(f.store.get(), &LibraryStore::changed, &window, [this]() {
            if (const auto error = f.store->takeErrorMessage())
                errorBar << *error;
        });
        QList<DashboardFrame::Loader> loaders;
        if (loading == Loading::Store) {
            loaders = AdminDashboard::defaultLoaders(f.store.get());
        } else {
            for (int i = 0; i < AdminDashboard::tabTotal; ++i)
                loaders.append(&noLoad);
            // The test owns the store's lists: no screen loads them over what it puts there.
            markListsLoaded(*f.store);
        }
        if (prepare)
            prepare(*f.store);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        dashboard = new AdminDashboard(
            f.store.get(), tab, [this](int index) { reported.append(index); }, loaders, &window);
        layout->addWidget(dashboard);
        showWindow(&window, size);
    }

    LibraryStore *store() const { return f.store.get(); }
    DashboardTab *tab() const { return dashboard->currentTab(); }
    // Brings the shown tab up to date, as a store notification would, and lets layouts settle.
    void rebuild()
    {
        dashboard->rebuild();
        settle();
    }
    void settle() { waitUntilStill(&window); }
    void resize(QSize size)
    {
        window.resize(size);
        settle();
    }
    void shot(QWidget *widget, const QString &name)
    {
        settle();
        saveScreenshot(widget, name);
    }
};

// A student as the service sends it, with the keys the screens read.
inline QJsonObject studentJson(int id, const QString &name, const QString &mobile, QJsonObject extra = {})
{
    QJsonObject json {{"id", id}, {"name", name}, {"mobile", mobile}, {"status", "active"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

inline QJsonArray toArray(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

inline void scriptStudents(FakeService &fake, const QList<QJsonObject> &students, int delayMs = 0)
{
    fake.script("GET", "/admin/students",
                FakeReply::json(200, QJsonObject {{"students", toArray(students)}}, delayMs));
}

// The administrators' dashboard on a scripted fake service, shown on one tab at a window size.
struct AdminScreen
{
    AdminStoreFixture f;
    FakePlatform platform;
    std::unique_ptr<AdminDashboard> dashboard;
    QList<int> reported;

    // Scripts the tab's own data first, through `script`, then shows the dashboard on `tab`.
    template<typename Script> AdminScreen(int tab, QSize size, Script script)
    {
        applyTheme();
        f.fake.clearScripts();
        script(f.fake);
        dashboard = std::make_unique<AdminDashboard>(f.store.get(), tab,
                                                     [this](int index) { reported.append(index); });
        showWindow(dashboard.get(), size);
        dashboard->activateWindow();
    }

    template<typename T> T *tab() const { return qobject_cast<T *>(dashboard->currentTab()); }

    // The open overlay (dialog, question, picker) of a type, the last opened first.
    template<typename T> T *overlay() const { return topOverlay<T>(dashboard.get()); }

    void shot(const QString &name) const
    {
        waitUntilStill(dashboard.get());
        saveScreenshot(dashboard.get(), name);
    }
};

// The titles of a list's shown rows, in order.
inline QStringList shownTitles(const RecordList *list)
{
    QStringList titles;
    const RecordFilterProxy *proxy = list->proxy();
    for (int i = 0; i < proxy->rowCount(); ++i)
        titles.append(list->model()->row(proxy->sourceRow(i)).title);
    return titles;
}

inline const RecordRow *rowOfKey(const RecordList *list, const QString &key)
{
    const int row = list->model()->rowOfKey(key);
    return row < 0 ? nullptr : &list->model()->row(row);
}

// Clicks a button of a shown row, as the user would.
inline bool clickRowAction(RecordList *list, const QString &key, const QString &actionId)
{
    const int source = list->model()->rowOfKey(key);
    if (source < 0)
        return false;
    const RecordRow &row = list->model()->row(source);
    int action = -1;
    for (int i = 0; i < row.actions.size(); ++i) {
        if (row.actions.at(i).id == actionId)
            action = i;
    }
    if (action < 0)
        return false;
    RecordListView *view = list->view();
    const QModelIndex index = list->proxy()->mapFromSource(list->model()->index(source, 0));
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    const QRect rect = view->actionRect(index, action);
    if (rect.isNull())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

} // namespace brevanta::testing
