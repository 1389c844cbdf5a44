/*
 * Draws cards with a soft shadow and small chips that can cut their text. A card keeps its shadow
 * in a sibling widget: geometry, visibility, stacking and parent events of the card run
 * followWithShadow(), which creates, moves, shows or removes that sibling. The shadow image is
 * blurred in software once and then cut into nine-patch slices, while small cards get an image of
 * their own. A chip leaves its stored text whole and cuts only what it paints.
 */
#include "views/widgets/card.h"

#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace brevanta {

namespace {

// Elevation 8: black at 30 %, spread over 16 pixels and dropped by 4.
constexpr int kBlur = 2 * AppTheme::cardElevation;
constexpr int kDrop = AppTheme::cardElevation / 2;
// Three passes reach at most 3 * 4 = 12 pixels out, which stays inside the 16 of kBlur, so the
// image border does not cut the blur.
constexpr int kBoxRadius = 4; // three box blurs of this radius match the effect it replaced

// One pass of a box blur over an 8-bit alpha image, along rows or columns.
void boxBlur(QImage &image, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * kBoxRadius + 1;
    // The line is copied first because results are written back in place while later sums still
    // need the unblurred values.
    std::vector<int> values(length);
    // Addressed through the bits once: scanLine() would check for a detach at every pixel, and this runs
    // while the first frame with a card is painted.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar & {
            return horizontal ? bits[line * stride + i] : bits[i * stride + line];
        };
        for (int i = 0; i < length; ++i)
            values[i] = at(i);
        int sum = 0;
        // Pixels outside the image count as 0. For pixel 0 the sum covers indexes 0 to 4; each
        // step then drops index i - 4 and adds i + 5, so the cost per pixel does not grow with the
        // radius. A lone 255 becomes nine pixels of 255 / 9 = 28.
        for (int i = -kBoxRadius; i <= kBoxRadius; ++i)
            sum += (i >= 0 && i < length) ? values[i] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<uchar>(sum / window);
            const int out = i - kBoxRadius;
            const int in = i + kBoxRadius + 1;
            sum += (in < length ? values[in] : 0) - (out >= 0 ? values[out] : 0);
        }
    }
}

// The shadow of a rounded rectangle of the given size, with kBlur of room on every side.
QPixmap renderShadow(QSize inner)
{
    QImage alpha(inner + QSize(2 * kBlur, 2 * kBlur), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(kBlur, kBlur, inner.width(), inner.height()), AppTheme::cardRadius,
                          AppTheme::cardRadius);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, true);
        boxBlur(alpha, false);
    }
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(AppTheme::cardShadow());
    QPainter p(&shadow);
    // DestinationIn keeps the filled colour but scales it by the blurred alpha, so the theme
    // colour's own opacity still counts.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, alpha);
    p.end();
    return QPixmap::fromImage(shadow);
}

// Corner slices of the nine-patch: far enough in that the middle rows and columns are uniform.
constexpr int kCorner = AppTheme::cardRadius + 2 * kBlur;

// Rendered on the first call and then shared; a QPixmap needs the running application, so it
// cannot be a plain global. With radius 16 and blur 16, kCorner is 48, the inner rectangle 66 and
// the pixmap 98 wide, which leaves a middle of 2 pixels to stretch.
const QPixmap &shadowTemplate()
{
    static const QPixmap pixmap
        = renderShadow(QSize(2 * kCorner + 2 - 2 * kBlur, 2 * kCorner + 2 - 2 * kBlur));
    return pixmap;
}

} // namespace

// Paints a card's shadow from the cached nine-patch; it does not take clicks or focus.
class CardShadow : public QWidget
{
public:
    explicit CardShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void follow(const QRect &cardGeometry)
    {
        // Grown by kBlur on each side, then moved down by kDrop: a card at y 100, 50 high, gets a
        // shadow at y 88, 82 high.
        setGeometry(cardGeometry.adjusted(-kBlur, -kBlur + kDrop, kBlur, kBlur + kDrop));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int w = width();
        const int h = height();
        // Below two corners, 96 pixels at these sizes, the slices would overlap, so the shadow is
        // rendered at its exact size and kept until the size changes.
        if (w < 2 * kCorner || h < 2 * kCorner) {
            if (m_small.isNull() || m_smallFor != size()) {
                m_smallFor = size();
                m_small = renderShadow(size() - QSize(2 * kBlur, 2 * kBlur));
            }
            p.drawPixmap(0, 0, m_small);
            return;
        }
        const QPixmap &t = shadowTemplate();
        const int c = kCorner;
        const int mid = t.width() - 2 * c;
        const int tw = t.width();
        const int th = t.height();
        p.drawPixmap(QRect(0, 0, c, c), t, QRect(0, 0, c, c));
        p.drawPixmap(QRect(w - c, 0, c, c), t, QRect(tw - c, 0, c, c));
        p.drawPixmap(QRect(0, h - c, c, c), t, QRect(0, th - c, c, c));
        p.drawPixmap(QRect(w - c, h - c, c, c), t, QRect(tw - c, th - c, c, c));
        p.drawPixmap(QRect(c, 0, w - 2 * c, c), t, QRect(c, 0, mid, c));
        p.drawPixmap(QRect(c, h - c, w - 2 * c, c), t, QRect(c, th - c, mid, c));
        p.drawPixmap(QRect(0, c, c, h - 2 * c), t, QRect(0, c, c, mid));
        p.drawPixmap(QRect(w - c, c, c, h - 2 * c), t, QRect(tw - c, c, c, mid));
        // The middle lies under the card's opaque surface.
    }

private:
    QPixmap m_small;
    QSize m_smallFor;
};

Card::Card(QWidget *parent, bool shadow)
    : QFrame(parent)
    , m_wantShadow(shadow)
{
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    // Events sent during the base constructors do not reach Card::event(), so the shadow is first
    // set up here.
    followWithShadow();
}

Card::~Card()
{
    // The shadow is a child of the card's parent, not of the card, so it has to be deleted here.
    // The QPointer is null if the parent deleted it first.
    delete m_shadow.data();
}

bool Card::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        followWithShadow();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

void Card::followWithShadow()
{
    QWidget *parent = parentWidget();
    if (!m_wantShadow || !parent || isWindow()) {
        delete m_shadow.data();
        return;
    }
    if (!m_shadow || m_shadow->parentWidget() != parent) {
        delete m_shadow.data();
        m_shadow = new CardShadow(parent);
    }
    m_shadow->follow(geometry());
    // isVisibleTo() is true for a card that merely waits for its parent to be shown, so the shadow
    // appears together with it.
    m_shadow->setVisible(isVisibleTo(parent));
    m_shadow->stackUnder(this);
}

Chip::Chip(const QString &text, QWidget *parent, bool selectable)
    : QPushButton(literalCaption(text), parent)
{
    setProperty("chip", true);
    setCheckable(selectable);
    if (!selectable) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Maximum lets a layout shrink the chip down to minimumSizeHint() but not widen it past its
    // hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void Chip::setText(const QString &text)
{
    QPushButton::setText(literalCaption(text));
    updateToolTip();
    update();
}

QString Chip::shownText() const
{
    const QString caption = shownCaption(text());
    if (width() >= sizeHint().width())
        return caption;
    return fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, width() - spaceBesideCaption(this)));
}

QSize Chip::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const QString caption = shownCaption(text());
    // A few letters and the ellipsis at least, so a cut chip still says what it starts with.
    const int least
        = spaceBesideCaption(this) + fontMetrics().horizontalAdvance(caption.left(3) + QChar(0x2026));
    return {std::min(hint.width(), least), hint.height()};
}

void Chip::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateToolTip();
}

void Chip::updateToolTip()
{
    const QString caption = shownCaption(text());
    setToolTip(shownText() == caption ? QString() : AppTheme::plainToolTip(caption));
}

void Chip::paintEvent(QPaintEvent *event)
{
    if (width() >= sizeHint().width()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The cut text goes into the style option only; storing it with setText() would shrink
    // sizeHint(), and the chip would no longer know its full caption.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = literalCaption(shownText());
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace brevanta
