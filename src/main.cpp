#include "brevanta_config.h"
#include "platform/online_checkout.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/root_view.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/image_file_dialog.h"
#include "views/widgets/wheel_guard.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// The platform's text scale: its UI font against the size the platform normally uses.
std::optional<double> platformTextScale()
{
#ifdef Q_OS_WIN
    const double normalPointSize = 9.0;
#else
    const double normalPointSize = 10.0;
#endif
    const double pointSize = QApplication::font().pointSizeF();
    if (pointSize <= 0)
        return std::nullopt;
    return pointSize / normalPointSize;
}

// Runs `work` once the window's first frame has been drawn: its first exposure is painted before the
// event loop takes the next posted event.
void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    class Watcher : public QObject
    {
    public:
        explicit Watcher(std::function<void()> work)
            : m_work(std::move(work))
        { }
        void post()
        {
            QTimer::singleShot(0, qApp, std::move(m_work));
            deleteLater();
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Expose && m_work)
                post();
            return false;
        }

    private:
        std::function<void()> m_work;
    };
    QWindow *handle = window->windowHandle();
    auto *watcher = new Watcher(std::move(work));
    if (!handle || handle->isExposed()) {
        watcher->post();
        return;
    }
    watcher->setParent(handle);
    handle->installEventFilter(watcher);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevanta"));
    QApplication::setOrganizationName(QStringLiteral("Brevanta"));
    // The window's class on X11 is the application's name ("Brevanta", the entry's StartupWMClass); on
    // Wayland its id is the desktop entry's name. Either way the desktop finds the entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("brevanta"));

    brevanta::AppTheme::setTextScale(brevanta::clampTextScale(platformTextScale()));
    brevanta::AppTheme::apply(app);
    brevanta::AccessibleRole::installInterfaces();
    brevanta::WheelGuard::install(app);
    brevanta::installDesktopImagePicker();
    brevanta::setCheckoutScriptUrlSetting(QUrl(QStringLiteral(BREVANTA_CHECKOUT_SCRIPT_URL)));

    auto *store = new brevanta::LibraryStore;
    const QPointer<QMainWindow> window = brevanta::startMainWindow(store);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Decoding the icon's pictures and handing them to the window system took a tenth of the start:
    // the window takes its icon once its first frame is out.
    afterFirstFrame(window, [] { QApplication::setWindowIcon(brevanta::Icons::applicationIcon()); });
    const int exitCode = app.exec();
    brevanta::endProgram(window, store);
    return exitCode;
}
