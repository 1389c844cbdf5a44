#include "brevanta_config.h"
#include "platform/online_checkout.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/root_view.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/image_file_dialog.h"

#include <QApplication>
#include <QMainWindow>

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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevanta"));
    QApplication::setOrganizationName(QStringLiteral("Brevanta"));
    // The window's class on X11 is the application's name ("Brevanta", the entry's StartupWMClass); on
    // Wayland its id is the desktop entry's name. Either way the desktop finds the entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("brevanta"));
    QApplication::setWindowIcon(brevanta::Icons::applicationIcon());

    brevanta::AppTheme::setTextScale(brevanta::clampTextScale(platformTextScale()));
    brevanta::AppTheme::apply(app);
    brevanta::AccessibleRole::installInterfaces();
    brevanta::installDesktopImagePicker();
    brevanta::setCheckoutScriptUrlSetting(QUrl(QStringLiteral(BREVANTA_CHECKOUT_SCRIPT_URL)));

    auto *store = new brevanta::LibraryStore(&app);
    QMainWindow *window = brevanta::startMainWindow(store);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return app.exec();
}
