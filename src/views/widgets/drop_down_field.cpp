/*
 * Shows a drop-down whose closed face is cut with an ellipsis, and keeps a form field's value
 * apart from the combo box that displays it. The value, whether there is one and whether the items
 * lack it live in the field's own members. setItems, setValue and clearValue change those first
 * and then call refill, which rebuilds the combo box from them. A choice made in the combo box
 * comes back through onIndexChanged, which writes the same members without a refill.
 */
#include "views/widgets/drop_down_field.h"

#include <QStylePainter>
#include <QTextDocument>

namespace brevanta {

QString ElidingComboBox::shownText(const QStyleOptionComboBox &option) const
{
    const QRect room
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the label one pixel in from each side of the field.
    const int iconRoom = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    // In a field 120 pixels wide with a 16 pixel icon, the text gets 120 - 2 - 20 = 98 pixels;
    // without an icon it gets 118.
    return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, room.width() - 2 - iconRoom);
}

QString ElidingComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        option.currentText = placeholderText();
    return shownText(option);
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    // As QComboBox paints itself, with the label cut to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    // Cut only after the placeholder has been put in, so that a long placeholder gets an ellipsis
    // too.
    option.currentText = shownText(option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

DropDownField::DropDownField(const QString &name, const QString &caption, QWidget *parent)
    : FormField(name, caption, parent)
{
    m_combo = new ElidingComboBox(this);
    // Long labels are cut rather than widening the dialog.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setControl(m_combo);
    connect(m_combo, &QComboBox::currentIndexChanged, this, &DropDownField::onIndexChanged);
    // QComboBox changes its index before it emits activated, so onIndexChanged has already stored
    // the new choice in m_value.
    connect(m_combo, &QComboBox::activated, this, [this](int) { emit activated(m_value); });
}

int DropDownField::indexOfValue(const QVariant &value) const
{
    // Of several items with equal values the first one wins, so a refill selects it even if the
    // user had picked a later one.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == value)
            return i;
    }
    return -1;
}

void DropDownField::setItems(const QList<Item> &items)
{
    m_items = items;
    const bool hadValue = m_hasValue;
    // With b chosen, new items {a} drop the value. With c stored as unlisted, new items {a, c}
    // make it an ordinary choice, and since the value itself stays the same no signal follows.
    if (m_hasValue && !m_unlisted && indexOfValue(m_value) < 0) {
        m_hasValue = false;
        m_value = QVariant();
    } else if (m_unlisted && indexOfValue(m_value) >= 0) {
        m_unlisted = false;
    }
    refill();
    if (hadValue != m_hasValue)
        emit valueChanged(m_value);
}

void DropDownField::addItem(const QVariant &value, const QString &label, const QColor &color)
{
    QList<Item> items = m_items;
    items.append({value, label, color});
    setItems(items);
}

QVariant DropDownField::value() const
{
    return m_hasValue ? m_value : QVariant();
}

QString DropDownField::currentLabel() const
{
    return m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
}

void DropDownField::setValue(const QVariant &value)
{
    const int index = indexOfValue(value);
    // An invalid value normally means no choice, but an item may carry one; setting it then
    // selects that item and hasValue() is true.
    if (!value.isValid() && index < 0) {
        clearValue();
        return;
    }
    // m_hasValue is tested as well because a cleared field holds an invalid m_value, which equals
    // the value of an item that carries none.
    const bool changed = !m_hasValue || m_value != value;
    m_value = value;
    m_hasValue = true;
    m_unlisted = index < 0;
    refill();
    if (changed)
        emit valueChanged(m_value);
}

void DropDownField::clearValue()
{
    const bool changed = m_hasValue;
    m_hasValue = false;
    m_unlisted = false;
    m_value = QVariant();
    refill();
    if (changed)
        emit valueChanged(m_value);
}

void DropDownField::setUnlistedShown(bool shown)
{
    m_unlistedShown = shown;
    refill();
}

void DropDownField::setPlaceholder(const QString &text)
{
    m_combo->setPlaceholderText(text);
}

void DropDownField::refill()
{
    // Clearing and adding items can move the current index by itself; without this flag
    // onIndexChanged would take the first item added as the user's choice and overwrite m_value.
    m_filling = true;
    m_combo->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        // Each row stores its position in m_items, and the extra row stores -1, which is how
        // onIndexChanged tells them apart.
        m_combo->addItem(item.label, i);
        if (item.color.isValid())
            m_combo->setItemData(i, item.color, Qt::ForegroundRole);
    }
    int current = -1;
    if (m_hasValue && !m_unlisted) {
        current = indexOfValue(m_value);
    } else if (m_hasValue && m_unlistedShown) {
        // The stored value keeps a place of its own until another item is chosen.
        m_combo->addItem(m_value.toString(), -1);
        // Choosing another item overwrites m_value while the extra row stays until the next
        // refill, so its value is kept here for a user who goes back to it.
        m_extra = m_value;
        current = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(current);
    m_filling = false;
    updateToolTip();
}

void DropDownField::onIndexChanged(int index)
{
    if (m_filling || index < 0)
        return;
    const int item = m_combo->itemData(index).toInt();
    if (item >= m_items.size())
        return;
    // The extra item stands for the stored value that none of the items has.
    const QVariant value = item < 0 ? m_extra : m_items.at(item).value;
    const bool changed = !m_hasValue || m_value != value;
    m_value = value;
    m_hasValue = true;
    m_unlisted = item < 0;
    updateToolTip();
    if (changed)
        emit valueChanged(m_value);
}

void DropDownField::updateToolTip()
{
    // Labels are plain text; a tool tip would render one that looks like markup.
    const QString label = currentLabel();
    m_combo->setToolTip(label.isEmpty() ? QString() : Qt::convertFromPlainText(label));
}

bool DropDownField::validate()
{
    // A missing required value is reported without asking the validator. With no required message,
    // the validator also runs when nothing is chosen and gets an invalid QVariant.
    std::optional<QString> error;
    if (!m_hasValue && !m_requiredMessage.isEmpty())
        error = m_requiredMessage;
    else if (m_validator)
        error = m_validator(value());
    setErrorText(error.value_or(QString()));
    return !error.has_value();
}

} // namespace brevanta
