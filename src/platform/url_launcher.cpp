/*
 * Hands addresses to the system's handler once they have passed a fixed list of schemes. The text
 * form of openExternally parses and passes on to the QUrl form, which asks the shared launcher
 * first canLaunch, then launch. That launcher sits in a function-local static, which
 * setUrlLauncher can replace.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace brevanta {

namespace {
std::shared_ptr<UrlLauncher> &installedLauncher()
{
    static std::shared_ptr<UrlLauncher> launcher;
    return launcher;
}
} // namespace

bool isLaunchableUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // These schemes keep the number or mailbox in the path; a bare "tel:" is refused.
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url) const
{
    return isLaunchableUrl(url);
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return isLaunchableUrl(url) && QDesktopServices::openUrl(url);
}

bool DesktopUrlLauncher::runsAsSuperuser() const
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

std::shared_ptr<UrlLauncher> urlLauncher()
{
    auto &launcher = installedLauncher();
    if (!launcher)
        launcher = std::make_shared<DesktopUrlLauncher>();
    return launcher;
}

void setUrlLauncher(std::shared_ptr<UrlLauncher> launcher)
{
    // Installing null makes the next urlLauncher() call create a desktop launcher again.
    installedLauncher() = std::move(launcher);
}

bool openExternally(const QString &address)
{
    return openExternally(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool openExternally(const QUrl &url)
{
    const std::shared_ptr<UrlLauncher> launcher = urlLauncher();
    return launcher->canLaunch(url) && launcher->launch(url);
}

} // namespace brevanta
