#pragma once

#include <QPushButton>

class QLabel;

namespace brevanta {

// A list tile that leads somewhere: an icon at the left, a title over a muted subtitle, a chevron at the
// right; the whole tile is one button (focus ring, Enter and Space press it). Usage:
//   auto *tile = new LinkTile(QStringLiteral("receipt_long"), QStringLiteral("Daily Collections Log"),
//                             QStringLiteral("Day-by-day totals."), this);
//   connect(tile, &QPushButton::clicked, this, [this] { openLog(); });
// Its accessible name is the title, its description the subtitle.
class LinkTile : public QPushButton
{
    Q_OBJECT
public:
    LinkTile(const QString &iconName, const QString &title, const QString &subtitle,
             QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace brevanta
