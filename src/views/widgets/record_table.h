#pragma once

#include "views/widgets/empty_state.h"
#include "views/widgets/keyed_rows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>

class QStackedWidget;

namespace brevanta {

// A table of records for the few screens that show columns (a transaction history, a report): themed,
// plain-text cells (a cell may be bold, monospaced, coloured or a small badge), an empty state in place of
// the rows, and the same pull-to-refresh over it as RecordList. Rows have one height, so even thousands
// scroll without measuring; the table scrolls sideways when its columns are wider than it.
//
//     m_table = new RecordTable(this);
//     m_table->setTableName("Transactions");      // what a screen reader announces when Tab reaches it
//     m_table->setColumns({"#", "Student Name", "Amount", "Status"});
//     m_table->setEmptyText({"history", "No transaction history registered yet."});
//     // in rebuild():
//     QList<TableRow> rows;
//     for (const WalletTransaction &t : read().money().allWalletTransactions)
//         rows.append({QString::number(t.id), {{"#" + QString::number(rows.size() + 1)}, {name, {}, true},
//                      {amountText, amountColour, true}, {t.status.toUpper(), statusColour, false, true}}});
//     m_table->setRows(std::move(rows));     // rows whose key stays keep the current cell
struct TableCell
{
    QString text = {};
    QColor color = {}; // the text's colour (a badge's colour); the theme's text colour when not set
    bool bold = false;
    bool badge = false;
    bool monospace = false;

    bool operator==(const TableCell &) const = default;
};

struct TableRow
{
    QString key = {}; // unique and stable across reloads
    QList<TableCell> cells = {};

    bool operator==(const TableRow &) const = default;
};

class RecordTableModel : public detail::KeyedRowsModel<QAbstractTableModel>
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit RecordTableModel(QObject *parent = nullptr);

    void setColumns(QStringList headers);
    void setRows(QList<TableRow> rows);
    const TableRow &row(int row) const { return m_rows.at(row); }
    // The cell at a position; an empty cell past the end of a short row.
    const TableCell &cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString keyOfRow(int row) const override { return m_rows.at(row).key; }

    QStringList m_headers;
    QList<TableRow> m_rows;
};

// Paints a RecordTableModel's cells as plain text or badges, with the focus ring on the current cell.
class TableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// The table view: arrows move the current cell, Enter or a click reports rowActivated; Tab leaves the
// table (it does not walk its cells).
class RecordTableView : public QTableView
{
    Q_OBJECT
public:
    explicit RecordTableView(QWidget *parent = nullptr);

signals:
    void rowActivated(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPersistentModelIndex m_pressIndex;
    QPoint m_pressPos;
};

class RecordTable : public QWidget
{
    Q_OBJECT
public:
    explicit RecordTable(QWidget *parent = nullptr);

    RecordTableModel *model() const { return m_model; }
    RecordTableView *view() const { return m_view; }
    EmptyState *emptyState() const { return m_empty; }

    // The table's accessible name: what it lists, as the screen titles it. The table is one Tab stop, so
    // this is what a screen reader says on reaching it.
    void setTableName(const QString &name);
    void setColumns(QStringList headers);
    void setRows(QList<TableRow> rows);
    void setEmptyText(EmptyState::Text text);
    bool isShowingEmptyState() const;
    // For a short table on a card (the first few rows of a list): it takes the height of its heading and
    // rows and does not scroll up and down, so the wheel scrolls the page around it.
    void setHeightFollowsRows(bool follows);

signals:
    void rowActivated(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateShown();
    void updateHeight();

    RecordTableModel *m_model;
    RecordTableView *m_view;
    EmptyState *m_empty;
    QStackedWidget *m_stack;
    int m_sizedRows = -1;
    bool m_heightFollowsRows = false;
};

} // namespace brevanta
