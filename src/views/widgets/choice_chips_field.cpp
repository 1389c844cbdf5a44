#include "views/widgets/choice_chips_field.h"

#include "theme/app_theme.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace brevanta {

namespace {

// Lays the chips out left to right, starting a new line where the next one does not fit.
class ChipFlow : public QLayout
{
public:
    explicit ChipFlow(QWidget *parent)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~ChipFlow() override
    {
        while (!m_items.isEmpty())
            delete m_items.takeFirst();
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize size;
        for (const QLayoutItem *item : m_items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    static constexpr int kGap = 8;

    int arrange(const QRect &rect, bool place) const
    {
        int x = rect.x();
        int y = rect.y();
        int lineHeight = 0;
        for (QLayoutItem *item : m_items) {
            const QSize hint = item->sizeHint();
            const int width = std::min(hint.width(), rect.width());
            if (x > rect.x() && x + width > rect.right() + 1) {
                x = rect.x();
                y += lineHeight + kGap;
                lineHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
            x += width + kGap;
            lineHeight = std::max(lineHeight, hint.height());
        }
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem *> m_items;
};

} // namespace

ChoiceChipsField::ChoiceChipsField(const QString &name, const QString &caption, Mode mode, QWidget *parent)
    : FormField(name, caption, parent)
    , m_mode(mode)
{
    m_box = new QWidget(this);
    m_box->setAccessibleName(caption);
    new ChipFlow(m_box);
    setControl(m_box);
}

void ChoiceChipsField::setChips(const QList<Chip> &chips)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_chips = chips;
    for (int i = 0; i < chips.size(); ++i) {
        auto *button = new QPushButton(chips.at(i).label, m_box);
        button->setObjectName(name() + QStringLiteral("Chip%1").arg(i));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(chips.at(i).label);
        AppTheme::setStyleProperty(button, "chip", true);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { onChipClicked(i); });
        m_box->layout()->addWidget(button);
        m_buttons.append(button);
    }
    m_box->setFocusProxy(m_buttons.isEmpty() ? nullptr : m_buttons.first());
    // Chosen values that are no longer offered are dropped.
    const qsizetype before = m_selected.size();
    m_selected.removeIf([this](const QVariant &value) {
        return std::none_of(m_chips.cbegin(), m_chips.cend(),
                            [&](const Chip &c) { return c.value == value; });
    });
    syncChecks();
    if (before != m_selected.size())
        emit selectionChanged();
}

void ChoiceChipsField::addChip(const QVariant &value, const QString &label)
{
    QList<Chip> chips = m_chips;
    chips.append({value, label});
    setChips(chips);
}

QVariant ChoiceChipsField::value() const
{
    return m_selected.isEmpty() ? QVariant() : m_selected.first();
}

void ChoiceChipsField::setValue(const QVariant &value)
{
    setValues(value.isValid() ? QVariantList {value} : QVariantList {});
}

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
    const QVariant value = m_chips.at(index).value;
    if (m_mode == Mode::Single) {
        const bool changed = m_selected != QVariantList {value};
        m_selected = {value};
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

void ChoiceChipsField::syncChecks()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(m_selected.contains(m_chips.at(i).value));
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
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            button->click();
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const int next = index + (key == Qt::Key_Left ? -1 : 1);
            if (next >= 0 && next < m_buttons.size())
                m_buttons.at(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return FormField::eventFilter(watched, event);
}

} // namespace brevanta
