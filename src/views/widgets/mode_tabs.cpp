/*
 * Offers a row of exclusive, self-painted buttons and reports the chosen one by its string id. The
 * button group works with integers: a tab's group id is its position in m_ids, which addMode()
 * keeps in step, and current() and button() translate between the two. A click goes from the tab
 * to the group's idClicked and out as currentChanged, while setCurrent() checks a tab directly.
 * The tabs draw themselves from their checked, hover and enabled state.
 */
#include "views/widgets/mode_tabs.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace brevanta {

namespace {
constexpr int kModeTabHeight = 48;
constexpr int kModeTabIcon = 20;
constexpr int kModeTabGap = 8;
constexpr int kModeTabPad = 12;
} // namespace

ModeTabs::ModeTabs(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("modeTabs"));
    m_group->setExclusive(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // idClicked answers clicks, not setChecked(), which is why choosing a mode from code stays
    // silent.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (index >= 0 && index < m_ids.size())
            emit currentChanged(m_ids.at(index));
    });
}

void ModeTabs::addMode(const QString &id, const QString &icon, const QString &label, const QColor &color)
{
    auto *tab = new ModeTab(icon, label, color, this);
    tab->setObjectName(QStringLiteral("mode_") + id);
    // Taken before the append, so the first mode gets 0 and the next 1.
    const int index = int(m_ids.size());
    m_ids.append(id);
    m_group->addButton(tab, index);
    static_cast<QHBoxLayout *>(layout())->addWidget(tab, 1);
    if (index == 0)
        tab->setChecked(true);
}

QString ModeTabs::current() const
{
    // checkedId() is -1 while no mode has been added, which yields an empty string.
    const int index = m_group->checkedId();
    return index >= 0 && index < m_ids.size() ? m_ids.at(index) : QString();
}

void ModeTabs::setCurrent(const QString &id)
{
    // An id that was never added leaves the choice as it is.
    if (QAbstractButton *tab = button(id))
        tab->setChecked(true);
}

QAbstractButton *ModeTabs::button(const QString &id) const
{
    const int index = int(m_ids.indexOf(id));
    return index < 0 ? nullptr : m_group->button(index);
}

ModeTab::ModeTab(const QString &icon, const QString &label, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_label(label)
{
    setText(literalCaption(label));
    setAccessibleName(label);
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Ignoring the width hint, together with the equal stretch in addMode(), gives the tabs equal
    // widths however long their labels are.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFont(AppTheme::customFont(13, QFont::DemiBold));
    setProperty("focusRadius", 6);
}

QSize ModeTab::sizeHint() const
{
    return {kModeTabPad * 2 + kModeTabIcon + kModeTabGap + fontMetrics().horizontalAdvance(m_label), kModeTabHeight};
}

QSize ModeTab::minimumSizeHint() const
{
    return {kModeTabPad * 2 + kModeTabIcon, kModeTabHeight};
}

void ModeTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // Disabled wins over chosen: the ink turns to half-strength grey even on a checked tab.
    const QColor ink = !isEnabled() ? AppTheme::withAlpha(AppTheme::mutedText(), 0.5)
        : on                        ? m_color
                                    : AppTheme::mutedText();
    if (on)
        p.fillRect(rect(), AppTheme::withAlpha(m_color, 0.1));
    else if (underMouse())
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::onSurface(), 0.04));
    const int line = on ? 2 : 1;
    p.fillRect(QRect(0, height() - line, width(), line), on ? m_color : AppTheme::hairline());

    // The icon and the label side by side in the middle; the label is cut when the room runs out.
    const QFontMetrics fm = fontMetrics();
    const int room = std::max(0, width() - 2 * kModeTabPad - kModeTabIcon - kModeTabGap);
    const QString label = fm.elidedText(m_label, Qt::ElideRight, room);
    const int contentW = kModeTabIcon + kModeTabGap + fm.horizontalAdvance(label);
    // In a tab 200 wide with a label of 60, the content is 88 wide and starts at 56, so the label
    // starts at 84.
    int x = std::max(kModeTabPad, (width() - contentW) / 2);
    // At a height of 48 both 46 / 2 and 47 / 2 give 23, so the icon does not jump when the line
    // thickens.
    const int midY = (height() - line) / 2;
    p.setFont(Icons::font(kModeTabIcon));
    p.setPen(ink);
    p.drawText(QRect(x, midY - kModeTabIcon / 2, kModeTabIcon, kModeTabIcon), Qt::AlignCenter, Icons::glyph(m_icon));
    x += kModeTabIcon + kModeTabGap;
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x - kModeTabPad, height() - line), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace brevanta
