#include "views/widgets/title_row.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace brevanta {

namespace {
constexpr int kGap = 12;
constexpr int kLineGap = 8;
} // namespace

TitleRow::TitleRow(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::TitleLarge);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TitleRow::setLeading(QWidget *widget)
{
    widget->setParent(this);
    m_leading = widget;
    widget->show();
    updateGeometry();
    arrange();
}

void TitleRow::addTrailing(QWidget *widget)
{
    widget->setParent(this);
    m_trailing << widget;
    widget->show();
    updateGeometry();
    arrange();
}

int TitleRow::trailingWidth() const
{
    int width = 0;
    for (const QPointer<QWidget> &w : m_trailing) {
        if (w && !w->isHidden())
            width += (width > 0 ? kLineGap : 0) + w->sizeHint().width();
    }
    return width;
}

int TitleRow::titleRoom(int width, bool stacked) const
{
    const int leading = m_leading ? m_leading->sizeHint().width() + kLineGap : 0;
    const int trailing = trailingWidth();
    return std::max(1, width - leading - (stacked || trailing == 0 ? 0 : trailing + kGap));
}

bool TitleRow::stackedAt(int width) const
{
    const int trailing = trailingWidth();
    if (trailing == 0)
        return false;
    // Beside the title only while the title needs no second line there.
    const int natural = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2;
    return natural > titleRoom(width, false);
}

int TitleRow::heightForWidth(int width) const
{
    const bool stacked = stackedAt(width);
    const int titleHeight = m_title->heightForWidth(titleRoom(width, stacked));
    int trailingHeight = 0;
    for (const QPointer<QWidget> &w : m_trailing) {
        if (w && !w->isHidden())
            trailingHeight = std::max(trailingHeight, w->sizeHint().height());
    }
    const int leadingHeight = m_leading ? m_leading->sizeHint().height() : 0;
    if (stacked)
        return std::max(titleHeight, leadingHeight) + kLineGap + trailingHeight;
    return std::max({titleHeight, leadingHeight, trailingHeight});
}

QSize TitleRow::sizeHint() const
{
    const int width = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2 + trailingWidth() + kGap
        + (m_leading ? m_leading->sizeHint().width() + kLineGap : 0);
    return {width, heightForWidth(width)};
}

QSize TitleRow::minimumSizeHint() const
{
    return {0, 0};
}

void TitleRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool TitleRow::event(QEvent *event)
{
    // A trailing widget that changed its text (a count) may no longer fit beside the title.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void TitleRow::arrange()
{
    const int width = this->width();
    m_stacked = stackedAt(width);
    int x = 0;
    const int room = titleRoom(width, m_stacked);
    const int titleHeight = m_title->heightForWidth(room);
    int lineHeight = titleHeight;
    if (m_leading) {
        const QSize s = m_leading->sizeHint();
        lineHeight = std::max(lineHeight, s.height());
        m_leading->setGeometry(0, 0, s.width(), s.height());
        x = s.width() + kLineGap;
    }
    int trailingHeight = 0;
    for (const QPointer<QWidget> &w : m_trailing) {
        if (w && !w->isHidden())
            trailingHeight = std::max(trailingHeight, w->sizeHint().height());
    }
    if (!m_stacked)
        lineHeight = std::max(lineHeight, trailingHeight);
    m_title->setGeometry(x, (lineHeight - titleHeight) / 2, room, titleHeight);
    if (m_leading)
        m_leading->move(0, (lineHeight - m_leading->height()) / 2);

    // Trailing widgets: at the end of the title's line, or from the start of a line below it.
    int tx = m_stacked ? 0 : width - trailingWidth();
    const int ty = m_stacked ? lineHeight + kLineGap : 0;
    for (const QPointer<QWidget> &w : m_trailing) {
        if (!w || w->isHidden())
            continue;
        const QSize s = w->sizeHint();
        const int y = m_stacked ? ty : (lineHeight - s.height()) / 2;
        w->setGeometry(tx, y, s.width(), s.height());
        tx += s.width() + kLineGap;
    }
}

} // namespace brevanta
