/*
 * Builds a modal-style time dialog from two wrapping number boxes with arrow buttons, and delivers
 * its result through a coroutine. The free function forwards to the static one, which creates the
 * dialog and waits on it; OK and Enter accept, and the time is read from the boxes only then. The
 * boxes are the sole store of the chosen time, so typing, arrow buttons and keys need no syncing.
 */
#include "views/widgets/time_picker.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Hours and minutes always show two digits, as a clock does.
class TwoDigitSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override
    {
        // Pads the shown text only: 7 appears as "07", while value() stays 7.
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }
};

} // namespace

QCoro::Task<std::optional<QTime>> showTimePicker(QWidget *context, QTime initial)
{
    co_return co_await TimePicker::pick(context, initial);
}

TimePicker::TimePicker(QWidget *context, QTime initial)
    : DialogFrame(context, tr("Select time"), DialogPreset::Basic)
{
    setObjectName(QStringLiteral("timePicker"));
    setBasicWidth(300);
    // An invalid time would give -1 for hour and minute, so the current time stands in for it.
    if (!initial.isValid())
        initial = QTime::currentTime();

    auto *clock = new QWidget(body());
    auto *grid = new QGridLayout(clock);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(AppTheme::spaceS);
    grid->setVerticalSpacing(AppTheme::spaceXs);

    // Builds one column of the grid: up arrow in row 0, box in row 1, down arrow in row 2, caption
    // in row 3. The name is also the prefix for the object names, as in "hourBoxUp", "hourBoxDown"
    // and "hourBoxLabel".
    auto makeBox = [&](const QString &name, int maximum, int value, int column, const QString &caption,
                       const QString &unit) {
        auto *box = new TwoDigitSpinBox(clock);
        box->setObjectName(name);
        box->setRange(0, maximum);
        // Stepping up from the maximum gives 0 and down from 0 gives the maximum. Nothing carries
        // over: minute 59 steps to 00 and leaves the hour as it is.
        box->setWrapping(true);
        box->setValue(value);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedSize(96, 72);
        box->setAccessibleName(caption);
        AppTheme::setStyleProperty(box, "timeBox", true);
        // Capturing by reference works because this helper is called only while the enclosing one
        // runs.
        auto step = [&](const QString &icon, int delta, int row, const QString &label) {
            auto *button = new QToolButton(clock);
            button->setObjectName(name + (delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
            button->setIcon(Icons::icon(icon, AppTheme::mutedText(), 24));
            button->setIconSize(QSize(24, 24));
            button->setAccessibleName(label);
            button->setToolTip(label);
            // The box's own Up and Down keys do this for keyboard users.
            button->setFocusPolicy(Qt::NoFocus);
            // Holding the button down emits clicked repeatedly, so the value keeps stepping.
            button->setAutoRepeat(true);
            // The slot outlives this constructor's locals, so it copies the box pointer and the
            // delta. The box as context ends the connection with it.
            connect(button, &QToolButton::clicked, box, [box, delta] { box->stepBy(delta); });
            grid->addWidget(button, row, column, Qt::AlignHCenter);
        };
        step(QStringLiteral("expand_less"), 1, 0, tr("Next %1").arg(unit));
        grid->addWidget(box, 1, column, Qt::AlignHCenter);
        step(QStringLiteral("expand_more"), -1, 2, tr("Previous %1").arg(unit));
        auto *label = new QLabel(caption, clock);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(box);
        // The font before the style property: a later polish keeps only a font set before it.
        label->setFont(AppTheme::customFont(12));
        AppTheme::setStyleProperty(label, "tone", QStringLiteral("muted"));
        grid->addWidget(label, 3, column, Qt::AlignHCenter);
        return box;
    };
    m_hour = makeBox(QStringLiteral("hourBox"), 23, initial.hour(), 0, tr("Hour"), tr("hour"));
    auto *colon = new QLabel(QStringLiteral(":"), clock);
    colon->setFont(AppTheme::customFont(40, QFont::Bold));
    grid->addWidget(colon, 1, 1, Qt::AlignCenter);
    m_minute = makeBox(QStringLiteral("minuteBox"), 59, initial.minute(), 2, tr("Minute"), tr("minute"));
    // Equal stretch on the outer columns shares spare width between them and leaves the colon's
    // column at its natural width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    bodyLayout()->addWidget(clock);

    auto *cancel = addButton(tr("Cancel"), ButtonRole::Text, QStringLiteral("cancelButton"));
    auto *ok = addButton(tr("OK"), ButtonRole::Text, QStringLiteral("okButton"));
    connect(cancel, &QPushButton::clicked, this, &Overlay::reject);
    connect(ok, &QPushButton::clicked, this, &Overlay::accept);
    // The box has to exist by now, so this follows the makeBox calls.
    setInitialFocus(m_hour);
    // Typing replaces the hour at once.
    connect(this, &Overlay::opened, m_hour, &QSpinBox::selectAll);
}

QTime TimePicker::selectedTime() const
{
    return QTime(m_hour->value(), m_minute->value(), 0);
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    // A box has taken in what was typed before it lets Enter pass up to here.
    if (isOpen() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Accepting the event keeps Enter from travelling on to the parent widgets. When the
        // dialog is not open, the key goes to the base class instead.
        event->accept();
        accept();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

QCoro::Task<std::optional<QTime>> TimePicker::pick(QWidget *context, QTime initial)
{
    // Not a coroutine itself: it hands back the task from awaitAccepted, with a reader that turns
    // the accepted dialog into its time.
    return awaitAccepted<QTime>(new TimePicker(context, initial),
                                [](TimePicker *picker) { return picker->selectedTime(); });
}

} // namespace brevanta
