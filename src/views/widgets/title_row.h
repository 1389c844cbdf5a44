#pragma once

#include "views/widgets/arranging_widget.h"

#include <QList>
#include <QPointer>

class QBoxLayout;
class QLabel;

namespace brevanta {

// A title that wraps, with small widgets after it (a count badge, a "View All" button): they stand on
// the title's line while the whole title fits beside them, and drop below it otherwise, in as many rows
// as the width needs. Usage:
//   auto *header = new TitleRow(QStringLiteral("Pending Seat / Shift Change Requests"), card);
//   header->titleLabel()->setObjectName(QStringLiteral("requestsTitle"));
//   header->addTrailing(countBadge);
// The title is plain text in the TitleLarge style unless restyled through titleLabel().
class TitleRow : public ArrangingWidget
{
    Q_OBJECT
public:
    explicit TitleRow(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // A widget before the title (a symbol).
    void setLeading(QWidget *widget);
    void addTrailing(QWidget *widget);
    // Whether the trailing widgets stand below the title now.
    bool isStacked() const { return m_stacked; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool stackedAt(int width) const;
    int trailingWidth() const;
    QList<QWidget *> shownTrailing() const;
    // The stacked trailing widgets in rows no wider than `width`: the index each row starts at.
    QList<int> trailingRows(int width) const;
    int rowHeight(int first, int end, int width) const;
    int titleRoom(int width, bool stacked) const;
    void arrange() override;

    QLabel *m_title;
    QPointer<QWidget> m_leading;
    QList<QPointer<QWidget>> m_trailing;
    bool m_stacked = false;
};

} // namespace brevanta
