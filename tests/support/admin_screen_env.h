#pragma once

#include "support/admin_store_env.h"
#include "support/fake_platform.h"
#include "support/widget_helpers.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/overlay.h"
#include "views/widgets/record_list.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace brevanta::testing {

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
    template<typename T> T *overlay() const
    {
        const QList<Overlay *> open = Overlay::openOverlays(dashboard.get());
        for (auto it = open.crbegin(); it != open.crend(); ++it) {
            if (auto *typed = qobject_cast<T *>(*it))
                return typed;
        }
        return nullptr;
    }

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
