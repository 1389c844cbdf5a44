/*
 * Keeps a list of chosen values and a set of chips that mirrors it. Clicks, setValues() and
 * setItems() change m_selected first, then syncChecks() copies it onto the chips, and only after
 * that does selectionChanged() go out, so listeners see matching state. m_items and m_buttons run
 * in parallel and are replaced together, which keeps the index held by each chip's click handler
 * valid.
 */
#include "views/widgets/choice_chips_field.h"

#include "theme/app_theme.h"
#include "views/widgets/card.h"
#include "views/widgets/flow_layout.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace brevanta {

ChoiceChipsField::ChoiceChipsField(const QString &name, const QString &caption, Mode mode, QWidget *parent)
    : FormField(name, caption, parent)
    , m_mode(mode)
{
    m_box = new QWidget(this);
    m_box->setAccessibleName(caption);
    new FlowLayout(m_box, AppTheme::spaceS, AppTheme::spaceS);
    setControl(m_box);
    // The chips' height follows the width; a height limited to the one-line hint would cut lines off.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ChoiceChipsField::setItems(const QList<Item> &items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new brevanta::Chip(items.at(i).label, m_box, true);
        button->setObjectName(name() + QStringLiteral("Chip%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(items.at(i).label);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { onChipClicked(i); });
        m_box->layout()->addWidget(button);
        m_buttons.append(button);
    }
    // Focus given to the box goes on to the first chip.
    m_box->setFocusProxy(m_buttons.isEmpty() ? nullptr : m_buttons.first());
    // Chosen values that are no longer offered are dropped.
    const qsizetype before = m_selected.size();
    m_selected.removeIf([this](const QVariant &value) {
        return std::none_of(m_items.cbegin(), m_items.cend(),
                            [&](const Item &c) { return c.value == value; });
    });
    syncChecks();
    if (before != m_selected.size())
        emit selectionChanged();
}

void ChoiceChipsField::addItem(const QVariant &value, const QString &label)
{
    // One more item rebuilds all chips, so pointers taken from chipButtons() before the call no
    // longer hold.
    QList<Item> items = m_items;
    items.append({value, label});
    setItems(items);
}

QVariant ChoiceChipsField::value() const
{
    return m_selected.isEmpty() ? QVariant() : m_selected.first();
}

void ChoiceChipsField::setValue(const QVariant &value)
{
    setValues(value.isValid() ? QVariantList {value} : QVariantList {});
}

// Duplicates are dropped and single mode stops after the first value: {a, b, a} becomes {a, b}, or
// just {a} in single mode. The comparison includes order, so {b, a} after {a, b} counts as a
// change. Values are not checked against the items here; those not offered are dropped by the next
// setItems().
void ChoiceChipsField::setValues(const QVariantList &values)
{
    QVariantList chosen;
    for (const QVariant &value : values) {
        if (!chosen.contains(value))
            chosen.append(value);
        if (m_mode == Mode::Single)
            break;
    }
    if (chosen == m_selected)
        return;
    m_selected = chosen;
    syncChecks();
    emit selectionChanged();
}

void ChoiceChipsField::onChipClicked(int index)
{
    // Copied before any signal goes out, since a listener may replace the items.
    const QVariant value = m_items.at(index).value;
    if (m_mode == Mode::Single) {
        const bool changed = m_selected != QVariantList {value};
        m_selected = {value};
        // The click has already toggled the chip, so clicking the chosen one would leave it
        // unchecked; this checks it again.
        syncChecks();
        if (changed)
            emit selectionChanged();
    } else {
        // Appended when chosen, the first equal entry removed when no longer.
        if (m_selected.contains(value))
            m_selected.removeOne(value);
        else
            m_selected.append(value);
        syncChecks();
        emit selectionChanged();
    }
    emit chipClicked(value);
}

// setChecked() does not emit clicked(), so syncing cannot lead back into onChipClicked().
void ChoiceChipsField::syncChecks()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(m_selected.contains(m_items.at(i).value));
}

bool ChoiceChipsField::validate()
{
    const bool missing = m_selected.isEmpty() && !m_requiredMessage.isEmpty();
    setErrorText(missing ? m_requiredMessage : QString());
    return !missing;
}

void ChoiceChipsField::errorChanged(bool hasError)
{
    for (QPushButton *button : std::as_const(m_buttons))
        AppTheme::setStyleProperty(button, "error", hasError);
}

bool ChoiceChipsField::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (button && event->type() == QEvent::KeyPress && m_buttons.contains(button)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int index = int(m_buttons.indexOf(button));
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const int next = index + (key == Qt::Key_Left ? -1 : 1);
            if (next >= 0 && next < m_buttons.size())
                m_buttons.at(next)->setFocus(Qt::TabFocusReason);
            // The arrows are consumed even at either end, where there is no next chip, so the
            // button's own arrow handling does not move the focus elsewhere.
            return true;
        }
    }
    return FormField::eventFilter(watched, event);
}

} // namespace brevanta
