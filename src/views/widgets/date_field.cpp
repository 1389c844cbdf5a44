/*
 * Turns a read-only line edit into a button for a picker: a click, a key press or the trailing
 * icon leads to startPick(), which starts the coroutine that awaits the dialog and writes the
 * result back as text. The text is the stored value, and date() parses it anew on each call.
 * m_picking is raised while a dialog is open, so a second trigger does nothing.
 */
#include "views/widgets/date_field.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/date_time_picker.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <exception>

namespace brevanta {

DateField::DateField(const QString &name, const QString &caption, Mode mode, QWidget *parent)
    : LabelledField(name, caption, parent)
    , m_mode(mode)
{
    lineEdit()->setReadOnly(true);
    lineEdit()->setCursor(Qt::PointingHandCursor);
    // The filter sees the line edit's clicks and keys before the line edit does, so eventFilter()
    // can turn them into picks.
    lineEdit()->installEventFilter(this);
    auto *open = new QAction(
        Icons::icon(mode == Mode::Date ? QStringLiteral("calendar_today") : QStringLiteral("event"),
                    AppTheme::mutedText(), 20),
        mode == Mode::Date ? tr("Pick a date") : tr("Pick a date and time"), this);
    lineEdit()->addAction(open, QLineEdit::TrailingPosition);
    connect(open, &QAction::triggered, this, &DateField::startPick);
    lineEdit()->setAccessibleDescription(open->text());
}

void DateField::setRange(QDate first, QDate last)
{
    m_first = first;
    m_last = last;
}

std::optional<QDate> DateField::date() const
{
    // Ten characters cover the day part, so "2024-03-05 14:30" gives 5 March 2024; empty or
    // malformed text gives none.
    const QDate date = QDate::fromString(text().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void DateField::setDate(QDate date)
{
    setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void DateField::startPick()
{
    if (!m_picking)
        pickDetached();
}

QCoro::Task<> DateField::pickDetached()
{
    // Nobody awaits this task, so nothing may escape it.
    try {
        co_await pick();
    } catch (const std::exception &e) {
        qWarning("Date pick failed: %s", e.what());
    }
}

QCoro::Task<> DateField::pick()
{
    if (m_picking)
        co_return;
    // The field may be destroyed while the dialog is open, so self is tested after each await
    // before a member is touched.
    QPointer<DateField> self(this);
    m_picking = true;
    if (m_mode == Mode::DateTime) {
        const std::optional<QDateTime> when = co_await showDateTimePicker(this);
        if (!self)
            co_return;
        m_picking = false;
        if (when) {
            setText(when->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
            emit picked();
        }
        co_return;
    }
    // Text that holds no date opens the picker at today.
    const QDate initial = date().value_or(QDate::currentDate());
    const std::optional<QDate> day = co_await showDatePicker(this, initial, m_first, m_last);
    if (!self)
        co_return;
    m_picking = false;
    if (day) {
        setDate(*day);
        emit picked();
    }
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && isEnabled()) {
        // Returning true keeps a handled event from the line edit; a disabled field starts no pick
        // from here.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            startPick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space
                || key->key() == Qt::Key_F4 || altDown) {
                startPick();
                return true;
            }
        }
    }
    return LabelledField::eventFilter(watched, event);
}

} // namespace brevanta
