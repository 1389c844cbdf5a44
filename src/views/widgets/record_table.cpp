/*
 * Shows keyed rows of plain-text or badge cells in a table, swapping in an empty state when there
 * are none. Rows handed to RecordTable go to the model, which cuts long texts and merges the rows
 * by key; its change signals then lead back to updateShown, which picks the page, sizes the
 * columns and sets the height. The delegate reads whole cells straight from the model rather than
 * through data(), so the view must sit on a RecordTableModel with no proxy between. Clicks and
 * Enter travel the other way, as the row's key. Measuring and painting share one font function and
 * one padding, so a column sized to its content does not cut it.
 */
#include "views/widgets/record_table.h"

#include "theme/app_theme.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/keyed_rows.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_delegate.h"
#include "views/widgets/record_list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

// Used both as the view's fixed row height and in the delegate's size hint; the two must agree.
constexpr int kRowHeight = 44;
constexpr int kCellPad = 8; // as the header's padding, so that cells line up with their headings
// Column widths are measured on this many rows, not on all of them.
constexpr int kMeasuredRows = 200;
// Includes the padding: a column at this cap leaves 420 - 2 * 8 = 404 pixels for text. The last
// column may still stretch beyond it.
constexpr int kMaxColumnWidth = 420;

// Both sizeHint and paint take their font from here; a font changed in only one of them would cut
// texts in columns that were sized to fit. A badge is bold and small whatever its bold flag says.
QFont cellFont(const TableCell &cell)
{
    QFont font
        = AppTheme::customFont(cell.badge ? 11 : 13, cell.bold || cell.badge ? QFont::Bold : QFont::Normal);
    if (cell.monospace) {
        // Replaces only the families, so the size and weight chosen above stay.
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

} // namespace

RecordTableModel::RecordTableModel(QObject *parent)
    : KeyedRowsModel(parent)
{ }

void RecordTableModel::setColumns(QStringList headers)
{
    // A reset makes the view drop its current cell, so unchanged headings must not cause one.
    if (headers == m_headers)
        return;
    beginResetModel();
    m_headers = std::move(headers);
    endResetModel();
}

void RecordTableModel::setRows(QList<TableRow> rows)
{
    // A cell is one line: what is measured and drawn of a service text of any length is its head, as in
    // the kit's labels, so that a megabyte name stalls nothing.
    for (TableRow &row : rows) {
        for (TableCell &cell : row.cells) {
            if (cell.text.size() > ElidedLabel::laidOutLength)
                cell.text = ElidedLabel::laidOutText(cell.text);
        }
    }
    // The new texts are cut before this comparison because the stored ones were cut too; otherwise
    // an unchanged long text would count as a change on each reload. Equality covers every field
    // of a row, so a new colour alone also counts as a change.
    detail::applyKeyedRows(
        m_rows, std::move(rows), [](const TableRow &r) -> const QString & { return r.key; },
        [](const TableRow &a, const TableRow &b) { return a == b; }, [](TableRow &) {}, keyedSignals());
}

const TableCell &RecordTableModel::cell(int row, int column) const
{
    // Static, so that the returned reference outlives the call. The row is not checked here and
    // must be in range; only the column may run past the end: a row of three cells under four
    // headings gives this empty cell for column 3.
    static const TableCell empty;
    const QList<TableCell> &cells = m_rows.at(row).cells;
    return column >= 0 && column < cells.size() ? cells.at(column) : empty;
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell(index.row(), index.column()).text;
    // The same key for every column, so a view can ask whichever cell was clicked.
    case KeyRole:
        return m_rows.at(index.row()).key;
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TableCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // Row numbers match the model's rows only when the index is the model's own. An index of
    // another model, such as a proxy, gets the standard painting.
    const auto *model = qobject_cast<const RecordTableModel *>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const TableCell &cell = model->cell(index.row(), index.column());
    QPainter &p = *painter;
    p.save();
    if (option.state & QStyle::State_MouseOver)
        p.fillRect(option.rect, AppTheme::withAlpha(AppTheme::fieldFill(), 0.6));
    // The row's separator, drawn cell by cell, as the view's own grid is switched off.
    p.setPen(QPen(AppTheme::hairline(), 1));
    p.drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const QFont font = cellFont(cell);
    const QRect content = option.rect.adjusted(kCellPad, 0, -kCellPad, 0);
    if (cell.badge) {
        const int height = QFontMetrics(font).height() + 6;
        const int width
            = std::min(content.width(), RecordDelegate::badgeWidth({cell.text, cell.color, {}}, font));
        // The + 1 makes up for QRect::center() rounding down: in a row spanning 0 to 43 the centre
        // is 21, so a badge 20 high starts at 21 - 10 + 1 = 12 and leaves 12 pixels above and
        // below.
        RecordDelegate::paintBadge(
            p, QRect(content.left(), content.center().y() - height / 2 + 1, width, height),
            {cell.text, cell.color, {}}, font);
    } else {
        p.setFont(font);
        p.setPen(cell.color.isValid() ? cell.color : AppTheme::textColor());
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, content.width()));
    }
    if (option.state & QStyle::State_HasFocus)
        AppTheme::paintFocusRing(p, QRectF(option.rect).adjusted(1, 1, -1, -1), 6);
    p.restore();
}

QSize TableCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const RecordTableModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::sizeHint(option, index);
    const TableCell &cell = model->cell(index.row(), index.column());
    const QFont font = cellFont(cell);
    const int text = cell.badge ? RecordDelegate::badgeWidth({cell.text, cell.color, {}}, font)
                                : QFontMetrics(font).horizontalAdvance(cell.text);
    // Text of 100 pixels asks for 100 + 16 + 2 = 118; painting takes the padding off again and has
    // 102, so the text is not elided at its own measured width.
    return {text + 2 * kCellPad + 2, kRowHeight};
}

bool TableCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *model = qobject_cast<const RecordTableModel *>(index.model());
    if (!model || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TableCell &cell = model->cell(index.row(), index.column());
    // The hint is the width the whole text needs, so a tip appears only for a cell narrower than
    // that: text of 300 pixels needs 318 and gets a tip in a column of 200 but none in one of 320.
    // Hiding also removes a tip left from a neighbouring cell.
    if (sizeHint(option, index).width() <= option.rect.width() || cell.text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Plain text, escaped: a tool tip that looks like HTML would otherwise be shown as rich text.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(cell.text, Qt::WhiteSpaceNormal),
                       view->viewport(), option.rect);
    return true;
}

RecordTableView::RecordTableView(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("recordTableView"));
    setItemDelegate(new TableCellDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    // The current cell still exists without a selection, and the delegate marks it with the focus
    // ring.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    // Hover events let the view follow the cell under the pointer, which the delegate sees as
    // State_MouseOver.
    viewport()->setAttribute(Qt::WA_Hover);
    verticalHeader()->hide();
    // Fixed sections with a default size spare the view from asking each row for its height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    QFont header = AppTheme::customFont(13, QFont::Bold);
    horizontalHeader()->setFont(header);
}

void RecordTableView::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric pad arrives with KeypadModifier set and would fail the no-modifier test
    // below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier
        && currentIndex().isValid()) {
        emit rowActivated(currentIndex().data(RecordTableModel::KeyRole).toString());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordTableView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // Kept as a persistent index, so it follows its row if a reload moves it while the button is
    // down.
    m_pressIndex = indexAt(m_pressPos);
    // As in RecordListView: no delayed scroll to the pressed row, which would fight a drag.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(event);
    setAutoScroll(autoScroll);
}

void RecordTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A click counts on the row, not the cell: press and release may be in different columns. If a
    // reload puts a row above the pressed one meanwhile, the pointer is over another row and
    // nothing is reported; if the pressed row is gone, its row() is -1 and matches no valid index.
    // With a drag distance of 10, moving 6 across and 3 down is still a click, 6 and 4 is not.
    if (event->button() == Qt::LeftButton && index.isValid() && index.row() == m_pressIndex.row()
        && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        emit rowActivated(index.data(RecordTableModel::KeyRole).toString());
    // Cleared on release of whichever button, so that a release without a press of its own finds
    // no row to match.
    m_pressIndex = QPersistentModelIndex();
}

RecordTable::RecordTable(QWidget *parent)
    : QWidget(parent)
    , m_model(new RecordTableModel(this))
{
    setObjectName(QStringLiteral("recordTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_view = new RecordTableView(m_stack);
    m_view->setModel(m_model);
    m_empty = new EmptyState(m_stack);
    m_empty->setText({QStringLiteral("table_rows"), QStringLiteral("Nothing to show yet."), {}});
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack);
    connect(m_view, &RecordTableView::rowActivated, this, &RecordTable::rowActivated);
    // Only a change in the number of rows, or a reset, can alter the page, the column widths or
    // the height, so plain data changes are not connected.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &RecordTable::updateShown);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordTable::updateShown);
    // The model starts empty, so this brings up the empty state before rows arrive.
    updateShown();
}

void RecordTable::setColumns(QStringList headers)
{
    m_model->setColumns(std::move(headers));
    // -1 equals no row count, so the call below measures again although the number of rows is the
    // same: new headings need new widths.
    m_sizedRows = -1;
    updateShown();
}

void RecordTable::setRows(QList<TableRow> rows)
{
    m_model->setRows(std::move(rows));
    updateShown();
}

void RecordTable::setTableName(const QString &name)
{
    m_view->setAccessibleName(name);
}

void RecordTable::setEmptyText(EmptyState::Text text)
{
    m_empty->setText(text);
}

bool RecordTable::isShowingEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void RecordTable::setHeightFollowsRows(bool follows)
{
    if (follows == m_heightFollowsRows)
        return;
    m_heightFollowsRows = follows;
    m_view->setVerticalScrollBarPolicy(follows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The height depends on whether this bar shows, which changes with the width and without a
    // call to this class; only this mode needs to watch it.
    if (follows)
        m_view->horizontalScrollBar()->installEventFilter(this);
    else
        m_view->horizontalScrollBar()->removeEventFilter(this);
    updateHeight();
}

void RecordTable::updateHeight()
{
    const int rows = m_model->rowCount();
    if (!m_heightFollowsRows || rows == 0) {
        // setFixedHeight sets both the minimum and the maximum, so both are lifted here. This also
        // frees the empty state from the height of rows that have gone.
        m_stack->setMinimumHeight(0);
        m_stack->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    QScrollBar *bar = m_view->horizontalScrollBar();
    // With no frame, a heading of 30 and three rows this gives 30 + 3 * 44 = 162, or 176 while a
    // sideways bar of 14 shows.
    const int height = 2 * m_view->frameWidth() + m_view->horizontalHeader()->sizeHint().height()
        + rows * m_view->verticalHeader()->defaultSectionSize() + (bar->isVisible() ? bar->sizeHint().height() : 0);
    m_stack->setFixedHeight(height);
}

bool RecordTable::eventFilter(QObject *watched, QEvent *event)
{
    // The sideways scroll bar comes and goes with the width; the table makes room for it.
    if (watched == m_view->horizontalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateHeight();
    return QWidget::eventFilter(watched, event);
}

void RecordTable::updateShown()
{
    const int rows = m_model->rowCount();
    m_stack->setCurrentWidget(rows == 0 ? static_cast<QWidget *>(m_empty) : m_view);
    // Columns fit their content once rows first arrive or their number changes, not on every reload,
    // so widths the user dragged stay and a reload of thousands of rows measures nothing.
    if (rows > 0 && rows != m_sizedRows) {
        // Kept when the table empties: going from 5 rows to none leaves 5 here, as the empty state
        // needs no measuring.
        m_sizedRows = rows;
        m_view->resizeColumnsToContents();
        // A column fits its content up to a width and cuts longer texts with an ellipsis (the tool tip
        // holds them), so that one long name does not push the other columns out of the window.
        for (int column = 0; column < m_model->columnCount(); ++column)
            m_view->setColumnWidth(column, std::min(m_view->columnWidth(column), kMaxColumnWidth));
        // Measuring sized the last column to its content too; it stretches over the rest again.
        m_view->horizontalHeader()->setStretchLastSection(false);
        m_view->horizontalHeader()->setStretchLastSection(true);
    }
    // Outside the condition above, since an emptied table must also give up its fixed height.
    updateHeight();
}

void RecordTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done on showing because the table may not be in its page yet when it is constructed. It runs
    // again on each later show.
    PullToRefreshArea::attachToEnclosing(m_view);
}

} // namespace brevanta
