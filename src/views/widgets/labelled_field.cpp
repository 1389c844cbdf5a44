/*
 * Wraps a line edit in a form field with optional prefix and suffix texts, a leading icon and a
 * password toggle. The edit is a private subclass: it reserves margins for the affixes, then
 * paints them in that space, so they never become part of text(). Edits and Enter are forwarded as
 * the field's own signals. Password state lives in m_password and the edit's echo mode, from which
 * updateToggle() derives the toggle's look. validate() runs the field's own check before the
 * optional validator.
 */
#include "views/widgets/labelled_field.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/line_edit_icon.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <functional>

namespace brevanta {

namespace {

// A line edit that draws a prefix and a suffix text inside its frame, beside the typed text.
class AffixLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    QString prefix;
    QString suffix;
    // Whether Enter here runs something of the field's own (its submitted() is connected).
    std::function<bool()> handlesEnter;

    // Keeps typed text clear of the affixes and icons: a 20 px prefix beside 24 px of icon room
    // gives a left margin of 44. It has to run after a change of prefix, suffix or font, as the
    // affix widths are measured only here.
    void updateMargins()
    {
        const QFontMetrics metrics(font());
        const int left = (prefix.isEmpty() ? 0 : metrics.horizontalAdvance(prefix))
            + LineEditIcon::room(this, QLineEdit::LeadingPosition);
        const int right = (suffix.isEmpty() ? 0 : metrics.horizontalAdvance(suffix))
            + LineEditIcon::room(this, QLineEdit::TrailingPosition);
        setTextMargins(left, 0, right, 0);
        update();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base goes first: it emits returnPressed and then leaves Enter ignored, which would
        // undo an earlier accept().
        QLineEdit::keyPressEvent(event);
        // QLineEdit passes Enter on to its parents; once the field has used it, a dialog around it must
        // not run its primary button as well.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && handlesEnter
            && handlesEnter())
            event->accept();
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        if (prefix.isEmpty() && suffix.isEmpty())
            return;
        QStyleOptionFrame option;
        initStyleOption(&option);
        // This rectangle does not take off the text margins, so it still holds the space that
        // updateMargins() kept free for the affixes.
        QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        // Icons of actions stand at the ends; the texts go between them and what is typed.
        for (const QToolButton *button : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            if (!button->isVisible())
                continue;
            const QRect g = button->geometry();
            // The side is judged by the button's centre: in a field 200 px wide, a button from x
            // 170 to 189 moves the right edge to 169.
            if (g.center().x() < width() / 2)
                area.setLeft(std::max(area.left(), g.right() + 1));
            else
                area.setRight(std::min(area.right(), g.left() - 1));
        }
        area.setLeft(area.left() + LineEditIcon::room(this, QLineEdit::LeadingPosition));
        area.setRight(area.right() - LineEditIcon::room(this, QLineEdit::TrailingPosition));
        QPainter painter(this);
        QColor color = AppTheme::mutedText();
        if (!isEnabled())
            color.setAlphaF(0.38);
        painter.setPen(color);
        painter.setFont(font());
        if (!prefix.isEmpty())
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, prefix);
        if (!suffix.isEmpty())
            painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, suffix);
    }

    void changeEvent(QEvent *event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            updateMargins();
    }
};

AffixLineEdit *affixEdit(QLineEdit *edit)
{
    // Valid only for the edit the constructor makes, which is an AffixLineEdit; the cast itself
    // checks nothing.
    return static_cast<AffixLineEdit *>(edit);
}

} // namespace

LabelledField::LabelledField(const QString &name, const QString &caption, QWidget *parent)
    : FormField(name, caption, parent)
{
    m_edit = new AffixLineEdit(this);
    setControl(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &LabelledField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &FormField::submitted);
    // Asked at each Enter, so a connection made later counts too; with none, Enter goes on to the
    // parents.
    affixEdit(m_edit)->handlesEnter
        = [this] { return isSignalConnected(QMetaMethod::fromSignal(&FormField::submitted)); };
}

void LabelledField::setPlaceholder(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void LabelledField::setPrefixIcon(const QString &iconName)
{
    // Removing first makes a second call replace the icon.
    LineEditIcon::remove(m_edit, QLineEdit::LeadingPosition);
    LineEditIcon::add(m_edit, iconName, QLineEdit::LeadingPosition);
}

void LabelledField::setPrefixText(const QString &text)
{
    affixEdit(m_edit)->prefix = text;
    affixEdit(m_edit)->updateMargins();
}

void LabelledField::setSuffixText(const QString &text)
{
    affixEdit(m_edit)->suffix = text;
    affixEdit(m_edit)->updateMargins();
}

QString LabelledField::prefixText() const
{
    return affixEdit(m_edit)->prefix;
}

QString LabelledField::suffixText() const
{
    return affixEdit(m_edit)->suffix;
}

void LabelledField::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void LabelledField::setPasswordMode(bool password)
{
    m_password = password;
    if (!password) {
        if (m_toggle) {
            m_edit->removeAction(m_toggle);
            delete m_toggle;
            m_toggle = nullptr;
        }
        m_edit->setEchoMode(QLineEdit::Normal);
        return;
    }
    // Repeating the call hides a shown password but keeps the toggle already there.
    m_edit->setEchoMode(QLineEdit::Password);
    if (!m_toggle) {
        m_toggle = new QAction(this);
        // Must come before the loop below, which finds the button that this call creates.
        m_edit->addAction(m_toggle, QLineEdit::TrailingPosition);
        connect(m_toggle, &QAction::triggered, this, [this] { setPasswordVisible(!isPasswordVisible()); });
        // The line edit makes a tool button for the action; name it for tests and screen readers.
        for (QObject *object : m_toggle->associatedObjects()) {
            if (auto *button = qobject_cast<QToolButton *>(object)) {
                button->setObjectName(name() + QStringLiteral("Toggle"));
                // A tab stop right after its field; a click leaves the focus in the field.
                button->setFocusPolicy(Qt::TabFocus);
            }
        }
    }
    updateToggle();
}

bool LabelledField::isPasswordVisible() const
{
    // An ordinary field has the Normal echo mode too, hence the test of m_password.
    return m_password && m_edit->echoMode() == QLineEdit::Normal;
}

void LabelledField::setPasswordVisible(bool visible)
{
    if (!m_password)
        return;
    m_edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    updateToggle();
}

void LabelledField::updateToggle()
{
    if (!m_toggle)
        return;
    const bool visible = isPasswordVisible();
    const QString label = visible ? tr("Hide password") : tr("Show password");
    // The icon shows the present state while the label names what a click will do.
    m_toggle->setIcon(Icons::icon(visible ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                  AppTheme::mutedText(), 20));
    m_toggle->setText(label);
    m_toggle->setToolTip(label);
    for (QObject *object : m_toggle->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object))
            button->setAccessibleName(label);
    }
}

QString LabelledField::text() const
{
    return m_edit->text();
}

void LabelledField::setText(const QString &text)
{
    m_edit->setText(text);
    // setText() leaves the cursor at the end, so a long value would show its tail; an unfocused
    // field goes back to its start.
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(0);
}

QString LabelledField::trimmedText() const
{
    return m_edit->text().trimmed();
}

bool LabelledField::validate()
{
    const QString value = m_edit->text();
    // No value means valid. The validator is asked only when the own check passes, and both see
    // the text untrimmed.
    std::optional<QString> error = ownCheck(value);
    if (!error && m_validator)
        error = m_validator(value);
    setErrorText(error.value_or(QString()));
    return !error.has_value();
}

} // namespace brevanta
