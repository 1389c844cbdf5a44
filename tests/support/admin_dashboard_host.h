#pragma once

#include "support/admin_store_env.h"
#include "support/fake_platform.h"
#include "support/widget_helpers.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/snack_bar.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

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

    // `script` prepares the fake's replies before the dashboard starts its first load.
    explicit AdminDashboardHost(int tab, QSize size = QSize(1280, 900), Loading loading = Loading::None,
                                const std::function<void(FakeService &)> &script = {})
    {
        if (script)
            script(f.fake);
        applyTheme();
        SnackBar::clearHistory();
        QObject::connect(f.store.get(), &LibraryStore::changed, &window, [this]() {
            if (const auto error = f.store->errorMessage()) {
                errorBar << *error;
                f.store->setErrorMessage(std::nullopt);
            }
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
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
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

} // namespace brevanta::testing
