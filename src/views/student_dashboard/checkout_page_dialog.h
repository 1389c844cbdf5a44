#pragma once

#include "views/widgets/dialog_frame.h"

#include <QUrl>

namespace brevanta {

class LabelledField;
class Spinner;

// The online checkout's hand-off to the browser, open from the click that pays until a browser has the
// page. It first shows that the page is being opened (a spinner and Cancel); when no browser opened it,
// it turns in place into the page's address to open by hand (selectable, with a copy button) and
// Cancel, saying why (and that browsers refuse to run for root, when the program runs as root). A click
// outside leaves it open; Cancel and Escape are the student giving up, reported as cancelled().
// dismiss() closes it without cancelling, once a browser fetched the page or the payment ended.
class CheckoutPageDialog : public DialogFrame
{
    Q_OBJECT
public:
    enum class Reason { BrowserFailed, NotFetched };

    explicit CheckoutPageDialog(QWidget *anyWidgetInWindow);

    // The page is served at this address (still being opened in the browser).
    void setPage(const QUrl &pageUrl);
    bool hasPage() const { return m_hasPage; }
    // No browser opened the page: the address to open by hand.
    void showFallback(Reason reason);
    bool showsFallback() const { return m_fallback; }
    QString address() const;
    // Closes without cancelling the payment.
    void dismiss();

signals:
    void cancelled();

private:
    QWidget *m_opening;
    Spinner *m_spinner;
    QLabel *m_message;
    QLabel *m_rootHint;
    LabelledField *m_address;
    BusyButton *m_copy;
    BusyButton *m_cancel;
    bool m_hasPage = false;
    bool m_fallback = false;
};

} // namespace brevanta
