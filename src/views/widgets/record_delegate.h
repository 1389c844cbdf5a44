#pragma once

#include "views/widgets/record_list_model.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QImage;

namespace brevanta {

// Paints the rows of a RecordListModel as cards, without a widget per row: an avatar, the title with its
// badges, the subtitle lines, a line of tags, a wrapped paragraph, a trailing amount, and the action
// buttons, at the right (wide) or on a line of their own under a divider (compact). All text is plain
// and cut with an ellipsis. Row heights are measured once per row and kept until the row changes.
//
// RecordList sets it up; a screen only chooses the compact form (RecordList::setCompactBelow) and where
// compact actions stand (setActionsAlignment). Works through any chain of proxy models.
class RecordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RecordDelegate(QObject *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // Where compact action buttons stand: Qt::AlignLeft (default) or Qt::AlignRight.
    void setActionsAlignment(Qt::Alignment alignment);

    // View state shown by the painting: the action under the pointer, the action of the current row
    // that has keyboard focus (-1 for the row itself), and the angle of busy spinners.
    void setHover(const QModelIndex &index, int action);
    void setFocusedAction(int action) { m_focusedAction = action; }
    int focusedAction() const { return m_focusedAction; }
    void setSpinnerAngle(int degrees) { m_spinnerAngle = degrees; }

    // The action button at a point of the view's viewport, or -1.
    int actionAt(const QStyleOptionViewItem &option, const QModelIndex &index, QPoint pos) const;
    QRect actionRect(const QStyleOptionViewItem &option, const QModelIndex &index, int action) const;
    // The whole texts of a row that it shows cut at the option's width (title, badges, lines, body).
    QStringList cutTexts(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The model row behind an index of the view, through any proxies; null when it is not a record row.
    static const RecordListModel *recordModel(const QModelIndex &index, int *sourceRow);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // How many rows sizeHint has measured (or found measured) so far: what a layout step laid out.
    quint64 rowsMeasured() const { return m_rowsMeasured; }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Painting helpers, for other self-drawn widgets of the kit.
    static int badgeWidth(const RecordBadge &badge, const QFont &font);
    // Measures rows as sizeHint does, with the fonts of now, on any thread; also at the row width `width`
    // (a viewport's) in the compact or wide form, when the width is known, and at `otherWidth` before it,
    // which the row's cache keeps beside it.
    static RecordListModel::RowMeasurer rowMeasurer(int width = -1, bool compact = false,
                                                    int otherWidth = -1);
    static void paintBadge(QPainter &painter, const QRect &rect, const RecordBadge &badge, const QFont &font);
    static void paintAvatar(QPainter &painter, const QRect &rect, const QString &letters, const QString &icon,
                            const QColor &color);
    static void paintPicture(QPainter &painter, const QRect &rect, const QImage &image);

private:
    struct Geometry;
    Geometry geometry(const QRect &rect, const RecordRow &row, bool withText) const;
    int rowWidth(const QStyleOptionViewItem &option) const;

    bool m_compact = false;
    Qt::Alignment m_actionsAlignment = Qt::AlignLeft;
    QPersistentModelIndex m_hoverIndex;
    int m_hoverAction = -1;
    int m_focusedAction = -1;
    int m_spinnerAngle = 0;
    mutable quint64 m_rowsMeasured = 0;
};

} // namespace brevanta
