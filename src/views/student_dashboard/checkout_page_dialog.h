#pragma once

#include "views/widgets/dialog_frame.h"

#include <QUrl>

namespace brevanta {

class LabelledField;

// Offers the online checkout's page to open by hand when no browser opened it: why, the page's address
// (selectable, with a copy button) and Cancel. It closes by itself (dismiss) once a browser has fetched
// the page or the payment has ended; any other close (Cancel, Escape, a click outside) is the student
// giving up, reported as cancelled().
class CheckoutPageDialog : public DialogFrame
{
    Q_OBJECT
public:
    enum class Reason { BrowserFailed, NotFetched };

    CheckoutPageDialog(QWidget *anyWidgetInWindow, Reason reason, const QUrl &pageUrl);

    void setReason(Reason reason);
    QString address() const;
    // Closes without cancelling the payment.
    void dismiss();

signals:
    void cancelled();

private:
    QLabel *m_message;
    LabelledField *m_address;
    BusyButton *m_copy;
};

} // namespace brevanta
