#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace brevanta {

// Opens addresses in the system's browser or handler. Usage:
//   if (urlLauncher()->canLaunch(url)) urlLauncher()->launch(url);
// or, where the outcome is not looked at, openExternally(text). Only http, https, tel and mailto
// addresses pass; javascript:, file:, data: and every other scheme or a relative address are refused.
// Service pages are built with servicePageUrl (platform/service_pages.h), which never adds the token.
// Tests install a fake with setUrlLauncher (tests/support/fake_platform.h).
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl &url) const = 0;
    // Opens the address; false when it is refused or the system could not open it.
    virtual bool launch(const QUrl &url) = 0;
    // Whether the program runs as root, for whom browsers refuse to start: an address handed over may
    // then never open, though launch() said it would.
    virtual bool runsAsSuperuser() const { return false; }
};

// The allow-list every launcher applies.
bool isLaunchableUrl(const QUrl &url);

// QDesktopServices::openUrl behind the allow-list.
class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override;
    bool launch(const QUrl &url) override;
    bool runsAsSuperuser() const override;
};

// The instance the program uses, created on first use; tests install a fake.
std::shared_ptr<UrlLauncher> urlLauncher();
void setUrlLauncher(std::shared_ptr<UrlLauncher> launcher);

// Parses the text strictly, asks whether it can be opened and opens it; nothing is reported to the user
// either way. Returns whether it was opened.
bool openExternally(const QString &address);
bool openExternally(const QUrl &url);

} // namespace brevanta
