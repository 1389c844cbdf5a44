#include "views/home_sidebar.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/elided_label.h"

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

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

constexpr int kTileHeight = 44;
constexpr int kIconSize = 20;

} // namespace

// --- NavTile ---

NavTile::NavTile(const NavItem &item, int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_index(index)
{
    setObjectName(QStringLiteral("navTile%1").arg(index));
    setText(item.label);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void NavTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    m_animation.stop();
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(selected ? 1.0 : 0.0);
    if (isVisible()) {
        m_animation.start();
    } else {
        m_progress = selected ? 1.0 : 0.0;
        update();
    }
}

QSize NavTile::sizeHint() const
{
    return {220, kTileHeight};
}

QSize NavTile::minimumSizeHint() const
{
    return {80, kTileHeight};
}

void NavTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = AppTheme::primary();
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    if (m_progress > 0) {
        p.fillPath(path, withAlpha(primary, 0.15 * m_progress));
        p.setPen(QPen(withAlpha(primary, 0.30 * m_progress), 1));
        p.drawPath(path);
    } else if (m_hovered || hasFocus()) {
        p.fillPath(path, withAlpha(AppTheme::textColor(), 0.05));
    }

    const int left = 14;
    const QRect iconRect(left, (height() - kIconSize) / 2, kIconSize, kIconSize);
    p.setPen(mix(AppTheme::mutedText(), primary, m_progress));
    p.setFont(Icons::font(kIconSize));
    p.drawText(iconRect, Qt::AlignCenter, Icons::glyph(shownIcon()));

    const int dot = 6;
    const int textLeft = iconRect.right() + 14;
    const int textRight = width() - 12 - (m_selected ? dot + 10 : 0);
    QFont font = AppTheme::customFont(14, m_selected ? QFont::Bold : QFont::Normal);
    p.setFont(font);
    p.setPen(mix(AppTheme::mutedText(), Qt::white, m_progress));
    const QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_item.label, Qt::ElideRight, textRect.width()));
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(primary, m_progress));
        p.drawEllipse(QPointF(width() - 12 - dot / 2.0, height() / 2.0), dot / 2.0, dot / 2.0);
    }
}

// --- SidebarContents ---

SidebarAccount sidebarAccount(const LibraryStore &store)
{
    SidebarAccount account;
    const QString &role = store.activeRole;
    if (Navigation::isAdminRole(role)) {
        const bool admin = role == QLatin1String("admin");
        account.displayName = store.currentUser ? store.currentUser->name
                                                : (admin ? QStringLiteral("Admin") : QStringLiteral("Staff"));
        account.secondLine = store.currentUser ? store.currentUser->email : QString();
    } else {
        account.displayName = store.currentStudent ? store.currentStudent->name : QStringLiteral("User");
        account.secondLine = store.currentStudent ? store.currentStudent->mobile : QString();
    }
    account.avatarLetter
        = account.displayName.isEmpty() ? QStringLiteral("?") : account.displayName.left(1).toUpper();
    return account;
}

SidebarContents::SidebarContents(LibraryStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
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
    badge->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 10px; }")
                             .arg(rgba(withAlpha(AppTheme::primary(), 0.15)), AppTheme::primary().name()));
    header->addWidget(badge, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_appName = new QLabel(this);
    m_appName->setObjectName(QStringLiteral("sidebarAppName"));
    m_appName->setTextFormat(Qt::PlainText);
    m_appName->setWordWrap(true);
    m_appName->setFont(AppTheme::customFont(15, QFont::Black));
    m_appName->setMaximumHeight(QFontMetrics(m_appName->font()).lineSpacing() * 2 + 2);
    m_appName->setStyleSheet(QStringLiteral("color: white;"));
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
    card->setStyleSheet(QStringLiteral("QFrame#sidebarUserCard { background-color: %1; border: 1px solid %2;"
                                       " border-radius: 12px; }")
                            .arg(AppTheme::fieldFill().name(), rgba(AppTheme::hairline())));
    auto *cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(12, 10, 12, 10);
    cardLayout->setSpacing(10);
    m_avatar = new QLabel(card);
    m_avatar->setObjectName(QStringLiteral("sidebarAvatar"));
    m_avatar->setTextFormat(Qt::PlainText);
    m_avatar->setFixedSize(36, 36);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFont(AppTheme::customFont(15, QFont::Bold));
    m_avatar->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: white; border-radius: 18px; }")
            .arg(AppTheme::primary().name()));
    cardLayout->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_displayName = new ElidedLabel(card);
    m_displayName->setObjectName(QStringLiteral("sidebarUserName"));
    m_displayName->setFont(AppTheme::customFont(14, QFont::Bold));
    m_displayName->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    names->addWidget(m_displayName);
    m_secondLine = new ElidedLabel(card);
    m_secondLine->setObjectName(QStringLiteral("sidebarUserDetail"));
    m_secondLine->setFont(AppTheme::customFont(12));
    m_secondLine->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                    .arg(AppTheme::mutedText().name()));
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

    // The navigation list scrolls once it is taller than the room it has.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarNavScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tileBox = new QWidget;
    m_tileBox->setProperty("scrollContent", true);
    m_tileLayout = new QVBoxLayout(m_tileBox);
    m_tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileLayout->setSpacing(4);
    m_tileLayout->addStretch(1);
    scroll->setWidget(m_tileBox);
    layout->addWidget(scroll, 1);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background-color: %1;").arg(rgba(AppTheme::hairline())));
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addSpacing(12);

    m_logout = new QPushButton(Icons::icon(QStringLiteral("logout"), AppTheme::errorColor(), 18),
                               QStringLiteral("LOG OUT"), this);
    m_logout->setObjectName(QStringLiteral("sidebarLogoutButton"));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setStyleSheet(
        QStringLiteral("QPushButton#sidebarLogoutButton { background-color: %1; color: %2;"
                       " border: 1px solid %3; border-radius: 10px; padding: 10px 16px; }"
                       " QPushButton#sidebarLogoutButton:hover { background-color: %4; }")
            .arg(rgba(withAlpha(AppTheme::errorColor(), 0.10)), AppTheme::errorColor().name(),
                 rgba(withAlpha(AppTheme::errorColor(), 0.6)),
                 rgba(withAlpha(AppTheme::errorColor(), 0.18))));
    connect(m_logout, &QPushButton::clicked, this, &SidebarContents::logoutRequested);
    layout->addWidget(m_logout);
}

void SidebarContents::rebuildTiles(const QList<NavItem> &items)
{
    if (m_shownItems == &items)
        return;
    m_shownItems = &items;
    for (NavTile *tile : std::as_const(m_tiles)) {
        m_tileLayout->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *tile = new NavTile(items.at(i), i, m_tileBox);
        connect(tile, &NavTile::clicked, this, [this, i]() { emit itemChosen(i); });
        m_tileLayout->insertWidget(i, tile);
        m_tiles.append(tile);
    }
}

void SidebarContents::rebuild(int selectedIndex)
{
    const QString &role = m_store->activeRole;
    m_appName->setText(m_store->appName.toUpper());
    m_roleSubtitle->setText(Navigation::roleSubtitle(role).toUpper());
    const SidebarAccount account = sidebarAccount(*m_store);
    m_avatar->setText(account.avatarLetter);
    m_displayName->setFullText(account.displayName);
    m_secondLine->setFullText(account.secondLine);
    rebuildTiles(Navigation::itemsFor(role));
    for (NavTile *tile : std::as_const(m_tiles))
        tile->setSelected(tile->index() == selectedIndex);
}

} // namespace brevanta
