/*
 * Builds the navigation panel and paints its tiles. A rebuild reads the active role and account
 * through the store reader, refreshes the header and the account card, replaces the tiles if it is
 * handed a different item list, then marks the tile of the given index and points the keyboard
 * focus group at it. Clicks leave as signals and do not move the selection: the owner answers
 * itemChosen by calling rebuild with the new index. Wrapping, height and painting of a tile share
 * one text rectangle, so a label is measured for the room it is drawn in.
 */
#include "views/home_sidebar.h"

#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/navigation.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/roving_focus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Blends each channel, alpha included, in a straight line: t = 0 gives from, t = 1 gives to, and a
// red of 0.2 going to 0.8 stands at 0.35 for t = 0.25. Callers pass an animation progress, which
// stays within 0 and 1.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// Tile metrics in pixels. textRect and paintEvent both use them, so a change moves the wrapping
// width and the drawn parts together; kVerticalPad counts twice, above and below the text.
constexpr int kIconSize = 20;
constexpr int kLeftPad = 12;
constexpr int kRightPad = 10;
constexpr int kDot = 6;
constexpr int kDotGap = 8;
constexpr int kVerticalPad = 8;
constexpr int kRadius = 10;
constexpr int kMaxLines = 2;

} // namespace

// --- NavTile ---

NavTile::NavTile(const NavItem &item, int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_index(index)
{
    // Before anything tells the accessibility layer about the tile, which keeps the first interface.
    AccessibleRole::markTab(this);
    setObjectName(QStringLiteral("navTile%1").arg(index));
    // No setText: the "&" of "Rate & Review" would make an Alt shortcut. The label is painted.
    setAccessibleName(item.label);
    // Checked while selected (the layout sets it on every rebuild); told as a tab, selected or not.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() tint in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setProperty("focusRadius", kRadius);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation's one output is m_progress; paintEvent derives its blended colours from it, so
    // each step needs just a repaint.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void NavTile::setSelected(bool selected)
{
    // Comes before the early return on purpose: a click toggles the checked state of a checkable
    // button by itself while m_selected stays as it was, and this brings the two back together.
    setChecked(selected);
    if (m_selected == selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    m_animation.stop();
    // Starting from the present progress avoids a jump when the selection turns round midway: a
    // tile deselected at 0.6 fades from 0.6 to 0, not from 1.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(selected ? 1.0 : 0.0);
    if (isVisible()) {
        m_animation.start();
    } else {
        // A tile that is not visible takes its final look at once, so no fade is left to play when
        // it is shown.
        m_progress = selected ? 1.0 : 0.0;
        update();
    }
}

bool NavTile::showsOutlinedIcon() const
{
    // Without an outlined style the unselected tile is drawn with the filled one too; the glyph
    // name still comes from shownIcon.
    return !m_selected && Icons::hasOutlined();
}

QFont NavTile::labelFont(bool selected) const
{
    return AppTheme::customFont(14, selected ? QFont::Bold : QFont::Normal);
}

QRect NavTile::textRect(int width, int height) const
{
    // The dot's room is kept also while not selected, so a label wraps alike in both states.
    const int left = kLeftPad + kIconSize + Icons::labelGap;
    // At a width of 220 the text ends at 220 - 10 - 6 - 8 = 196, eight pixels before the dot. On a
    // very narrow tile right falls below left, and the width is then held at 0 instead of going
    // negative.
    const int right = width - kRightPad - kDot - kDotGap;
    return {left, 0, std::max(0, right - left), height};
}

QStringList NavTile::shownLines() const
{
    // Broken where the bold label breaks, in both states: the normal weight is narrower, so the same
    // lines fit, and selecting a tile neither moves its label's words nor changes its height.
    return ElidedLabel::wrapLines(m_item.label, labelFont(true), textRect(width(), height()).width(),
                                  kMaxLines);
}

bool NavTile::hasHeightForWidth() const
{
    return true;
}

int NavTile::heightForWidth(int width) const
{
    // Its lines are the bold label's (shownLines), selected or not.
    const QFont font = labelFont(true);
    // The height passed to textRect is 0 because wrapping needs the width alone.
    const auto lines
        = ElidedLabel::wrapLines(m_item.label, font, textRect(width, 0).width(), kMaxLines).size();
    // With a line spacing of 17, one line needs 17 + 16 = 33 and the minimum of 44 wins, while two
    // lines need 34 + 16 = 50 and the tile grows.
    const int text = static_cast<int>(lines) * QFontMetrics(font).lineSpacing() + 2 * kVerticalPad;
    return std::max(minimumHeight, text);
}

QSize NavTile::sizeHint() const
{
    return {220, heightForWidth(220)};
}

QSize NavTile::minimumSizeHint() const
{
    return {80, minimumHeight};
}

void NavTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the one-pixel outline on pixel centres, so the line
    // stays sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = AppTheme::primary();
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    // The tint and outline scale with progress, so a tile losing its selection keeps a fading
    // background; the hover tint waits until progress is back at 0, and the two never overlap.
    if (m_progress > 0) {
        p.fillPath(path, AppTheme::withAlpha(primary, 0.15 * m_progress));
        p.setPen(QPen(AppTheme::withAlpha(primary, 0.30 * m_progress), 1));
        p.drawPath(path);
    } else if (underMouse()) {
        p.fillPath(path, AppTheme::withAlpha(AppTheme::textColor(), 0.05));
    }

    const QRect iconRect(kLeftPad, (height() - kIconSize) / 2, kIconSize, kIconSize);
    p.setPen(mix(AppTheme::mutedText(), primary, m_progress));
    p.setFont(Icons::font(kIconSize, showsOutlinedIcon() ? Icons::Style::Outlined : Icons::Style::Filled));
    p.drawText(iconRect, Qt::AlignCenter, Icons::glyph(shownIcon()));

    // The weight switches at once with m_selected while the colour blends. The line breaks hold
    // through the switch because they are measured in bold.
    const QFont font = labelFont(m_selected);
    p.setFont(font);
    p.setPen(mix(AppTheme::mutedText(), Qt::white, m_progress));
    // No word-wrap flag: the text breaks just at the joined newlines, so the painter cannot wrap
    // differently from heightForWidth.
    p.drawText(textRect(width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               shownLines().join(QLatin1Char('\n')));
    // The dot fades in with progress but goes at once on deselection. At a width of 220 its centre
    // is at 220 - 10 - 3 = 207, so it spans 204 to 210.
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(primary, m_progress));
        p.drawEllipse(QPointF(width() - kRightPad - kDot / 2.0, height() / 2.0), kDot / 2.0, kDot / 2.0);
    }
}

// --- SidebarContents ---

SidebarAccount sidebarAccount(const StoreReader &store)
{
    SidebarAccount account;
    const QString &role = store.session().activeRole;
    // Admin and staff are described by the signed-in user record. Every other role, an empty one
    // included, takes the student branch below.
    if (Navigation::isAdminRole(role)) {
        const bool admin = role == QLatin1String("admin");
        account.displayName = store.session().currentUser
            ? store.session().currentUser->name
            : (admin ? QStringLiteral("Admin") : QStringLiteral("Staff"));
        account.secondLine = store.session().currentUser ? store.session().currentUser->email : QString();
    } else {
        account.displayName = store.studentData().currentStudent ? store.studentData().currentStudent->name
                                                                 : QStringLiteral("User");
        account.secondLine
            = store.studentData().currentStudent ? store.studentData().currentStudent->mobile : QString();
    }
    // The fallback names above stand in for a missing record, not for an empty name in a present
    // one; that case reaches here and shows "?". Otherwise "maria" gives "M".
    account.avatarLetter
        = account.displayName.isEmpty() ? QStringLiteral("?") : account.displayName.left(1).toUpper();
    return account;
}

// Builds the fixed frame once, with empty texts and no tiles; the first rebuild() fills both in.
SidebarContents::SidebarContents(const StoreReader *store, QWidget *parent)
    : QWidget(parent)
    , m_read(store)
    , m_navFocus(new RovingFocus(RovingFocus::Activation::Manual, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *badge = new QLabel(Icons::glyph(QStringLiteral("account_balance")), this);
    badge->setObjectName(QStringLiteral("sidebarLogo"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(Icons::font(22));
    AppTheme::setStyleProperty(badge, "iconTile", QStringLiteral("primary"));
    header->addWidget(badge, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long name takes two lines and ends in an ellipsis; the role line stays below it.
    m_appName = new ElidedLabel(this);
    m_appName->setObjectName(QStringLiteral("sidebarAppName"));
    m_appName->setMaximumLines(2);
    m_appName->setFont(AppTheme::customFont(15, QFont::Black));
    AppTheme::setStyleProperty(m_appName, "tone", QStringLiteral("white"));
    titles->addWidget(m_appName);
    m_roleSubtitle = new QLabel(this);
    m_roleSubtitle->setObjectName(QStringLiteral("sidebarRole"));
    m_roleSubtitle->setTextFormat(Qt::PlainText);
    m_roleSubtitle->setFont(AppTheme::customFont(11, QFont::DemiBold));
    AppTheme::setStyleProperty(m_roleSubtitle, "tone", QStringLiteral("primary"));
    titles->addWidget(m_roleSubtitle);
    header->addLayout(titles, 1);
    layout->addLayout(header);
    layout->addSpacing(20);

    // The signed-in account.
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("sidebarUserCard"));
    AppTheme::setStyleProperty(card, "panel", QStringLiteral("field"));
    auto *cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(12, 10, 12, 10);
    cardLayout->setSpacing(10);
    m_avatar = new QLabel(card);
    m_avatar->setObjectName(QStringLiteral("sidebarAvatar"));
    m_avatar->setTextFormat(Qt::PlainText);
    m_avatar->setFixedSize(36, 36);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFont(AppTheme::customFont(15, QFont::Bold));
    AppTheme::setStyleProperty(m_avatar, "avatar", true);
    cardLayout->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_displayName = new ElidedLabel(card);
    m_displayName->setObjectName(QStringLiteral("sidebarUserName"));
    m_displayName->setFont(AppTheme::customFont(14, QFont::Bold));
    AppTheme::setStyleProperty(m_displayName, "tone", QStringLiteral("white"));
    names->addWidget(m_displayName);
    m_secondLine = new ElidedLabel(card);
    m_secondLine->setObjectName(QStringLiteral("sidebarUserDetail"));
    m_secondLine->setFont(AppTheme::customFont(12));
    AppTheme::setStyleProperty(m_secondLine, "tone", QStringLiteral("muted"));
    names->addWidget(m_secondLine);
    cardLayout->addLayout(names, 1);
    layout->addWidget(card);
    layout->addSpacing(20);

    auto *caption = new QLabel(QStringLiteral("NAVIGATION"), this);
    caption->setObjectName(QStringLiteral("sidebarNavCaption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(AppTheme::customFont(11, QFont::DemiBold));
    AppTheme::setStyleProperty(caption, "tone", QStringLiteral("muted"));
    layout->addWidget(caption);
    layout->addSpacing(8);

    // The navigation list scrolls once it is taller than the room it has. The area itself is no tab
    // stop: the tiles are one, and the area follows the focused tile.
    m_navScroll = new QScrollArea(this);
    m_navScroll->setObjectName(QStringLiteral("sidebarNavScroll"));
    m_navScroll->setWidgetResizable(true);
    m_navScroll->setFrameShape(QFrame::NoFrame);
    m_navScroll->setFocusPolicy(Qt::NoFocus);
    // The resizable box takes the width of the viewport, so long labels wrap inside their tiles
    // and no sideways scrolling is needed.
    m_navScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tileBox = new QWidget;
    AccessibleRole::markTabList(m_tileBox);
    m_tileBox->setObjectName(QStringLiteral("navTiles"));
    m_tileBox->setAccessibleName(QStringLiteral("Navigation"));
    m_tileBox->setProperty("scrollContent", true);
    m_tileLayout = new QVBoxLayout(m_tileBox);
    m_tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileLayout->setSpacing(4);
    // The stretch takes the spare height and keeps the tiles at the top. It has to stay the last
    // entry, and rebuildTiles inserts in front of it.
    m_tileLayout->addStretch(1);
    m_navScroll->setWidget(m_tileBox);
    // The list gets the panel's spare height, which holds the log-out button at the bottom.
    layout->addWidget(m_navScroll, 1);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    AppTheme::setStyleProperty(divider, "divider", true);
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addSpacing(12);

    m_logout = new QPushButton(QStringLiteral("LOG OUT"), this);
    m_logout->setObjectName(QStringLiteral("sidebarLogoutButton"));
    m_logout->setCursor(Qt::PointingHandCursor);
    Icons::setLeadingIcon(m_logout, QStringLiteral("logout"), AppTheme::errorColor(), 18);
    AppTheme::setStyleProperty(m_logout, "variant", QStringLiteral("danger"));
    connect(m_logout, &QPushButton::clicked, this, &SidebarContents::logoutRequested);
    layout->addWidget(m_logout);
}

void SidebarContents::rebuildTiles(const QList<NavItem> &items)
{
    // Compares the address of the list, not its contents. Callers must therefore pass lists that
    // outlive this widget and do not change: an edited list at the same address would keep its old
    // tiles.
    if (m_shownItems == &items)
        return;
    m_shownItems = &items;
    for (NavTile *tile : std::as_const(m_tiles)) {
        m_tileLayout->removeWidget(tile);
        tile->hide();
        // Deletion is deferred because the call may come from a tile's own click, whose signal is
        // still being delivered; hiding takes the tile off the screen until then.
        tile->deleteLater();
    }
    m_tiles.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *tile = new NavTile(items.at(i), i, m_tileBox);
        connect(tile, &NavTile::clicked, this, [this, i]() { emit itemChosen(i); });
        // Just the stretch is left in the layout at this point, so three items land at 0 to 2 and
        // the stretch moves to 3.
        m_tileLayout->insertWidget(i, tile);
        m_tiles.append(tile);
    }
    // The focus group gets the new tiles in the same call, before the event loop deletes the old
    // ones.
    m_navFocus->setControls({m_tiles.begin(), m_tiles.end()});
}

QList<QWidget *> SidebarContents::tabStops() const
{
    QList<QWidget *> stops;
    // isVisibleTo judges the tile as if this panel were shown, so the answer also holds while the
    // panel itself is hidden. With no tiles, the log-out is the one stop.
    if (QWidget *tile = m_navFocus->tabStop(); tile && tile->isVisibleTo(this))
        stops.append(tile);
    stops.append(m_logout);
    return stops;
}

// When cycling is off or moveFocus reports false, the base class handles the key; for a child
// widget it passes the request up to the parent, which lets the surrounding frame apply its own
// order.
bool SidebarContents::focusNextPrevChild(bool next)
{
    // The tiles are made after the log-out, so the focus chain alone would visit it first.
    if (m_focusCycles && KeyboardFocus::moveFocus(tabStops(), next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

// Null when the last rebuild's index matched no tile, or when the role has no items; callers have
// to check.
NavTile *SidebarContents::selectedTile() const
{
    for (NavTile *tile : m_tiles) {
        if (tile->isSelected())
            return tile;
    }
    return nullptr;
}

void SidebarContents::scrollToSelected()
{
    if (NavTile *tile = selectedTile()) {
        // The layout must have placed the tile first.
        m_tileBox->layout()->activate();
        // Keeps a margin of 8 pixels above and below the tile, and none at the sides.
        m_navScroll->ensureWidgetVisible(tile, 0, 8);
    }
}

// The order matters: the tiles must exist before one is selected, and selectedTile() reads the
// flags set in the loop. With the same list the tiles are kept, so a changed index animates; an
// index outside the list leaves none selected and hands null to the focus group.
void SidebarContents::rebuild(const QList<NavItem> &items, int selectedIndex)
{
    const QString &role = m_read->session().activeRole;
    m_appName->setFullText(m_read->app().appName.toUpper());
    m_roleSubtitle->setText(Navigation::roleSubtitle(role).toUpper());
    const SidebarAccount account = sidebarAccount(*m_read);
    m_avatar->setText(account.avatarLetter);
    m_displayName->setFullText(account.displayName);
    m_secondLine->setFullText(account.secondLine);
    rebuildTiles(items);
    for (NavTile *tile : std::as_const(m_tiles))
        tile->setSelected(tile->index() == selectedIndex);
    m_navFocus->setCurrent(selectedTile());
}

} // namespace brevanta
