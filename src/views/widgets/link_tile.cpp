/*
 * Builds a button whose face is made of child labels in a layout instead of the button's own text
 * and icon. The constructor assembles everything once; afterwards title() and subtitle() read the
 * texts back from the labels, and both size hints come from the layout, since the button itself
 * has no text to measure.
 */
#include "views/widgets/link_tile.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {
QLabel *passiveLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    // Clicks on the texts press the tile.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

LinkTile::LinkTile(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
    : QPushButton(parent)
{
    AppTheme::setStyleProperty(this, "variant", QStringLiteral("text"));
    AppTheme::setStyleProperty(this, "flush", true);
    setCursor(Qt::PointingHandCursor);
    // The button's own text stays empty, so the name for screen readers has to be set here.
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::spaceS, AppTheme::spaceM, AppTheme::spaceS, AppTheme::spaceM);
    row->setSpacing(AppTheme::spaceL);
    const int size = AppTheme::scaled(24);
    auto *icon = passiveLabel(this);
    // The pixmap is made once, at the size that applies when the tile is built.
    icon->setPixmap(Icons::icon(iconName, AppTheme::primary(), size).pixmap(QSize(size, size)));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = passiveLabel(this);
    m_title->setObjectName(QStringLiteral("linkTileTitle"));
    m_title->setText(title);
    m_title->setWordWrap(true);
    AppTheme::setStyleProperty(m_title, "tone", QStringLiteral("white"));
    m_title->setFont(AppTheme::customFont(15, QFont::DemiBold));
    texts->addWidget(m_title);
    m_subtitle = passiveLabel(this);
    m_subtitle->setObjectName(QStringLiteral("linkTileSubtitle"));
    m_subtitle->setText(subtitle);
    m_subtitle->setWordWrap(true);
    AppTheme::setStyleProperty(m_subtitle, "tone", QStringLiteral("muted"));
    m_subtitle->setFont(AppTheme::customFont(12));
    texts->addWidget(m_subtitle);
    // The stretch gives the texts the width left by the two pictures, which pushes the chevron to
    // the far edge.
    row->addLayout(texts, 1);

    auto *chevron = passiveLabel(this);
    chevron->setPixmap(
        Icons::icon(QStringLiteral("chevron_right"), AppTheme::mutedText(), size).pixmap(QSize(size, size)));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

QString LinkTile::title() const
{
    return m_title->text();
}

QString LinkTile::subtitle() const
{
    return m_subtitle->text();
}

QSize LinkTile::sizeHint() const
{
    return layout()->sizeHint();
}

QSize LinkTile::minimumSizeHint() const
{
    return layout()->minimumSize();
}

} // namespace brevanta
