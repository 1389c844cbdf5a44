#pragma once

#include "core/off_thread_job.h"
#include "views/widgets/keyed_rows.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QUrl>

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace brevanta {

// The rows of a long list of records, for a QListView with a RecordDelegate (usually inside a RecordList).
// A screen maps each store record to a RecordRow and hands the whole list over at every rebuild:
//
//     QList<RecordRow> rows;
//     for (const Booking &b : store->bookings().adminBookings) {
//         RecordRow row;
//         row.key = QString::number(b.id);                  // stable across reloads
//         row.title = QStringLiteral("#%1").arg(b.id);
//         row.badges = {{b.status.toUpper(), statusColour(b.status)}};
//         row.subtitles = {RecordLine(QStringLiteral("Student: ") + b.studentName)};
//         row.actions = {{QStringLiteral("edit"), QStringLiteral("Edit")}};
//         row.searchText = b.studentName;  row.filterKey = b.status;
//         rows.append(row);
//     }
//     list->setRows(std::move(rows));   // or model->setRecords(records, mapper)
//
// setRows keeps the model index of every row whose key stays, so a reload keeps the view's current row and
// scroll position; a reload of the same rows emits nothing. Rows are plain text throughout: titles, lines,
// badges and tool tips are never read as HTML.

// A small coloured label: the text in the colour on a faint background of it.
struct RecordBadge
{
    QString text = {};
    QColor color = {};
    QString icon = {}; // a Material icon name before the text, optional

    bool operator==(const RecordBadge &) const = default;
};

// A one-line text under the title, with an optional icon before it; muted unless it has a colour. The
// icon takes the line's colour unless it has its own; `bold` sets the text in bold; `lines` lets it wrap
// onto more lines than one, the last cut with an ellipsis, where a narrow row would cut what matters:
//     RecordLine occupant(QStringLiteral("Current Occupant: ") + name, QStringLiteral("person"),
//                         AppTheme::textColor());
//     occupant.iconColor = AppTheme::primary();
//     occupant.bold = true;
//     occupant.lines = 2;
struct RecordLine
{
    RecordLine() = default;
    RecordLine(QString text, QString icon = {}, QColor color = {})
        : text(std::move(text))
        , icon(std::move(icon))
        , color(color)
    { }

    QString text = {};
    QString icon = {};
    QColor color = {};
    bool monospace = false;
    bool bold = false;
    QColor iconColor = {};
    int lines = 1;

    bool operator==(const RecordLine &) const = default;
};

// A button at the end of a row. Icon-only buttons need a tool tip: it is also their accessible name.
struct RecordAction
{
    // Tinted: a text button on a faint fill of its colour (an unchosen choice beside a Filled chosen one).
    enum class Style { Outlined, Filled, Icon, Tinted };

    QString id = {}; // reported by actionTriggered
    QString text = {}; // the label; empty for an icon-only button
    QString icon = {}; // a Material icon name, optional for text buttons
    QString toolTip = {};
    QColor color = {}; // tint; the theme's primary when not set
    Style style = Style::Outlined;
    bool enabled = true;

    QString accessibleName() const { return text.isEmpty() ? toolTip : text; }
    bool operator==(const RecordAction &) const = default;
};

// What one row shows, and what the search and the filter chips match. A text from the service that must
// be read whole (a message, a review) goes into a title or body that wraps without limit:
//     row.title = notice.content;  row.titleLines = RecordRow::allLines;   // its line breaks kept
//     row.body = review;  row.bodyLines = RecordRow::allLines;  row.bodyItalic = true;
struct RecordRow
{
    static constexpr int allLines = 0;

    QString key = {}; // unique in the list and stable across reloads (the record's id)
    QString title = {};
    // One line cut with an ellipsis, or wrapped onto up to this many (allLines: as many as it takes);
    // a wrapped title puts its badges on a line of their own.
    int titleLines = 1;
    QList<RecordBadge> badges = {}; // after the title, or on their own line when the title needs the room
    bool badgesAtEnd = false; // at the right end of the title's line rather than right after the title
    QList<RecordLine> subtitles = {}; // one line each unless they wrap, cut with an ellipsis
    QList<RecordBadge> tags = {}; // a line of badges under the subtitles
    QString body = {}; // a paragraph that wraps, up to bodyLines lines (allLines: all of it)
    int bodyLines = 3;
    bool bodyItalic = false;
    QColor bodyColor = {}; // the text colour when not set
    QList<RecordLine> footer = {}; // lines under the body, as the subtitles are
    QString avatarText = {}; // one or two letters in a circle at the start
    QString avatarIcon = {}; // a Material icon in the circle when there are no letters
    QColor avatarColor = {};
    // A picture in the avatar's place (rounded corners), once loaded; the letters or icon show while it
    // loads and when it cannot be had. Fetched without credentials, cached by address.
    QUrl avatarImage = {};
    QString trailingText = {}; // an amount or short text at the end of the title line
    QColor trailingColor = {};
    QColor accent = {}; // a coloured border, when set
    QColor tint = {}; // the card's fill tinted with this colour, when set (an unread message)
    QList<RecordAction> actions = {};

    QString searchText = {}; // matched by the search field, ignoring case
    QString filterKey = {}; // matched exactly by a filter chip (usually the status)

    bool operator==(const RecordRow &) const = default;
};

// The same list of badges as one a recent row was given, shared as internText shares a text: rows that
// show one of a few hundred seat, plan and date tags then hold a few hundred lists, not one each. For
// row mappers, on any thread:
//     row.tags = sharedBadges({{internText(QStringLiteral("Seat: ") + seat), AppTheme::primary()}});
QList<RecordBadge> sharedBadges(QList<RecordBadge> badges);

class RecordListModel : public detail::KeyedRowsModel<QAbstractListModel>
{
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        FilterKeyRole,
        BusyRole,
    };

    explicit RecordListModel(QObject *parent = nullptr);
    // A long list's rows, and the records they were mapped from, are freed on the worker thread.
    ~RecordListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Whether setRecords maps a list that is still the one it mapped last time (the store's list has not
    // been replaced since). A mapper that reads nothing but its record can skip it: rebuilds on every
    // store notification then cost nothing until the list is loaded again. Such a mapper also runs on
    // the worker thread for a list that would cost this thread too much (preparesOffThread), so it must
    // touch no widget or QObject: the rows then change once the worker is done, a moment later.
    enum class Remap { Always, WhenListChanged };
    // A list's rows are prepared (mapped, and measured for the view) on the worker when doing it here
    // would take more than uiThreadBudgetNs of a frame: their count times what a row of this list took
    // the worker last time, and no less than minRowCostNs (here a row is also compared with the one it
    // replaces and measured by the view on its own, which costs a students' card 10 to 20 us in a
    // release build). Lists under offThreadRecords rows stay here whatever they cost; the largest size
    // keeps every list here.
    static constexpr qsizetype defaultOffThreadRecords = 64;
    static constexpr qint64 uiThreadBudgetNs = 1'000'000;
    static constexpr qint64 minRowCostNs = 10'000;
    qsizetype offThreadRecords = defaultOffThreadRecords;
    bool preparesOffThread(qsizetype rows) const
    {
        return rows >= offThreadRecords && rows * m_rowCostNs > uiThreadBudgetNs;
    }

    void setRows(QList<RecordRow> rows);
    template<typename Record, typename Mapper>
    void setRecords(const QList<Record> &records, Mapper toRow, Remap remap = Remap::Always)
    {
        if (remap == Remap::WhenListChanged) {
            const auto *last = std::any_cast<QList<Record>>(&m_lastRecords);
            if (last && last->isSharedWith(records))
                return;
        }
        if (remap == Remap::WhenListChanged && preparesOffThread(records.size())) {
            const RowMeasurer measurer = m_rowMeasurer ? m_rowMeasurer() : RowMeasurer();
            prepareOffThread(
                [records, toRow, measurer](const OffThreadJob::Cancel &cancel) {
                    QList<Entry> entries;
                    entries.reserve(records.size());
                    for (const Record &record : records) {
                        if (cancel)
                            break;
                        entries.append(preparedEntry(toRow(record), measurer));
                    }
                    return entries;
                },
                measurer.layout);
        } else {
            QList<RecordRow> rows;
            rows.reserve(records.size());
            for (const Record &record : records)
                rows.append(toRow(record));
            setRows(std::move(rows));
        }
        // A shallow copy: it only keeps the list's data alive, to tell it apart from the next one.
        m_lastRecords = records;
    }
    // Whether rows are being prepared on the worker thread.
    bool isPreparing() const { return m_preparing; }

    const RecordRow &row(int row) const { return m_entries.at(row).row; }
    QModelIndex indexOfKey(const QString &key) const;

    // A busy row's actions are all disabled; the one named (if any) shows a small spinner. The state
    // belongs to the key, so it survives reloads until it is ended.
    void setRowBusy(const QString &key, bool busy, const QString &actionId = {});
    bool isRowBusy(const QString &key) const { return m_busy.contains(key); }
    QString busyAction(const QString &key) const { return m_busy.value(key); }
    bool hasBusyRows() const { return !m_busy.isEmpty(); }
    QList<QString> busyKeys() const { return m_busy.keys(); }

    // Whether an action of a row can be triggered now: enabled and its row not busy.
    bool isActionAvailable(int row, int action) const;

    // The search text folded to lower case, computed once per row change.
    const QString &searchKey(int row) const { return m_entries.at(row).search; }
    static QString foldCase(const QString &text) { return text.toCaseFolded(); }

    // Row heights measured by the delegate, kept with the row until it changes. `slot` tells apart the
    // delegate's layouts (compact and wide); `generation` its fonts.
    struct HeightCache
    {
        quint32 generation = 0;
        bool measured = false;
        int chrome = 0; // margins, paddings and a compact row's divider and first line of actions
        int textBase = 0; // the text column with the badges beside the title, before wrapping
        int sideMin = 0; // the avatar or the column at the end, when taller than the text
        int fixedWidth = 0; // the row's width less its text column
        int badgeWrapBelow = 0; // text column widths below this put the badges on a line of their own
        int badgeLine = 0; // the height that line adds
        int actionsWidth = 0; // the action buttons side by side, gaps included
        // What a new row width needs of the title line without measuring text again: the title's advance
        // on one line (kept when it can wrap or has badges), the badges beside it with the gap before
        // them, and the trailing text.
        int titleAdvance = 0;
        int badgesWidth = 0;
        int trailingWidth = 0;
        int widthFor = -1; // the row width `textExtra` and `rowsExtra` were measured at
        int textExtra = 0; // wrapped tags and body at that width
        int rowsExtra = 0; // wrapped lines of compact action buttons at that width
        // The width measured before, kept: a list as tall as its rows is laid out once without the
        // page's scroll bar and once with it.
        int otherWidthFor = -1;
        int otherTextExtra = 0;
        int otherRowsExtra = 0;
        // The widths of the first tags and action buttons, so that a new row width only flows them
        // (a count of widthsUnknown: measured again when needed).
        static constexpr quint8 widthsKept = 4;
        static constexpr quint8 widthsUnknown = 0xFF;
        quint8 tagCount = widthsUnknown;
        quint8 actionCount = widthsUnknown;
        qint16 tagWidths[widthsKept] = {};
        qint16 actionWidths[widthsKept] = {};
    };
    // Measures a row into its two height caches (wide, compact), and at the list's present width;
    // safe to run on the worker thread. `layout` tells what it measures for (the row widths, the form,
    // the fonts): rows prepared for another layout than the list's when they are put in place (a tab
    // built but not laid out yet, a window resized meanwhile) are measured again on the worker first.
    struct RowMeasurer
    {
        std::function<void(const RecordRow &, HeightCache *)> measure;
        std::array<int, 4> layout = {};

        explicit operator bool() const { return bool(measure); }
    };
    // What gives a measurer for rows prepared on the worker thread, asked on this thread as each
    // preparation starts and as it ends (the list's view sets it).
    void setRowMeasurer(std::function<RowMeasurer()> measurer) { m_rowMeasurer = std::move(measurer); }
    HeightCache &heightCache(int row, int slot) const { return m_entries.at(row).heights[slot & 1]; }

signals:
    // The rows prepared on the worker thread are in place.
    void prepared();

private:
    struct Entry
    {
        RecordRow row;
        QString search;
        bool prepared = false; // search key and heights made on the worker thread
        mutable HeightCache heights[2];
        // Prepared: whether the row equals the one with its key that the list held when the preparation
        // began (the list is still that one when the preparation is applied).
        bool sameAsBefore = false;
    };
    // Rows prepared on the worker thread, with what the worker found out about them against the rows the
    // list held when the preparation began.
    struct Prepared
    {
        enum class Shape {
            General, // anything else: the keyed update on this thread
            SameKeys, // the same keys in the same order: only the rows not sameAsBefore change
            Fill, // the list was empty and the keys are unique: the rows go in whole
        };
        QList<Entry> entries;
        qint64 costNs = 0; // what preparing the rows took the worker
        Shape shape = Shape::General;
        QHash<QString, int> rowOfKey; // for Fill: the new rows' key index
    };
    QString keyOfRow(int row) const override { return m_entries.at(row).row.key; }
    static Entry preparedEntry(RecordRow row, const RowMeasurer &measurer);
    static void comparePrepared(Prepared &prepared, const QList<Entry> &before);
    void prepareOffThread(std::function<QList<Entry>(const OffThreadJob::Cancel &)> prepare,
                          std::array<int, 4> layout);
    // The preparation running on the worker, if any, is no longer wanted: it stops at its next row.
    void cancelPreparation();
    void finishPreparation(quint64 preparation, std::shared_ptr<Prepared> result);
    void applyEntries(QList<Entry> next, bool samenessKnown = false);
    void applyPrepared(Prepared prepared);

    QList<Entry> m_entries;
    std::function<RowMeasurer()> m_rowMeasurer;
    quint64 m_preparation = 0; // the latest change of rows; a preparation that is not it is dropped
    bool m_preparing = false;
    qint64 m_rowCostNs = minRowCostNs;
    OffThreadJob::Cancel m_cancel; // the latest preparation's
    std::any m_lastRecords;
    QHash<QString, QString> m_busy;
};

// Filters a RecordListModel by a search text (contained in the row's search text, ignoring case), by a
// filter key (equal to the row's, exactly) and by an optional predicate. The rows keep the model's order.
class RecordFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit RecordFilterProxy(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    RecordListModel *recordModel() const { return m_model; }

    // Blanks around the search are dropped unless trimming is turned off.
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }
    void setSearchTrimmed(bool trimmed);
    // None shows every row.
    void setFilterKey(std::optional<QString> key);
    std::optional<QString> filterKey() const { return m_filterKey; }
    void setRowPredicate(std::function<bool(const RecordRow &)> predicate);
    // Both at once, filtering once.
    void setFilter(std::optional<QString> key, std::function<bool(const RecordRow &)> predicate);

    bool isFiltering() const { return !m_query.isEmpty() || m_filterKey.has_value() || bool(m_predicate); }
    // The row of the source model behind a proxy row.
    int sourceRow(int proxyRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void refilter();

    RecordListModel *m_model = nullptr;
    QString m_searchText;
    QString m_query;
    bool m_trimmed = true;
    std::optional<QString> m_filterKey;
    std::function<bool(const RecordRow &)> m_predicate;
};

} // namespace brevanta
