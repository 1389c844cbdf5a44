#include "views/widgets/record_list.h"

#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_delegate.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brevanta {

QString RecordList::recordCount(int shown, int total)
{
    if (shown == total)
        return total == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(total);
    return QStringLiteral("%1 of %2").arg(shown).arg(total);
}

RecordList::RecordList(QWidget *parent)
    : QWidget(parent)
    , m_model(new RecordListModel(this))
    , m_proxy(new RecordFilterProxy(this))
{
    setObjectName(QStringLiteral("recordList"));
    m_proxy->setSourceModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);

    m_count = plainLabel(
        {}, this, QStringLiteral("recordCount"), false,
        {.style = AppTheme::TextStyle::BodyMedium, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    m_count->hide();
    layout->addWidget(m_count);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("recordStack"));
    m_view = new RecordListView(m_stack);
    m_view->setModel(m_proxy);
    m_view->setMinimumHeight(0);
    // Rows prepared on the worker thread come measured, at the widths they will be laid out at (before
    // and after their scroll bar shows), so that laying them out costs no text measuring.
    m_model->setRowMeasurer([view = m_view] {
        return RecordDelegate::rowMeasurer(view->preparedRowWidth(), view->isCompact(),
                                           view->preparedRowWidth(false));
    });
    m_empty = new EmptyState(m_stack);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    m_stack->setMinimumHeight(0);
    layout->addWidget(m_stack, 1);

    connect(m_view, &RecordListView::rowActivated, this, &RecordList::rowActivated);
    connect(m_view, &RecordListView::actionTriggered, this, &RecordList::actionTriggered);
    // The proxy drops its rows while the model's are about to go, so both are watched: the counts are
    // right only once each has finished.
    for (QAbstractItemModel *m :
         {static_cast<QAbstractItemModel *>(m_proxy), static_cast<QAbstractItemModel *>(m_model)}) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m, signal, this, &RecordList::updateShown);
        connect(m, &QAbstractItemModel::modelReset, this, &RecordList::updateShown);
    }
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &RecordList::updateShown);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &RecordList::rememberPosition);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordList::restorePosition);

    setEmptyText({QStringLiteral("inbox"), QStringLiteral("Nothing to show yet."), {}},
                 {QStringLiteral("search_off"), QStringLiteral("No matching records."),
                  QStringLiteral("Try another search or filter.")});
    updateShown();
}

void RecordList::setRows(QList<RecordRow> rows)
{
    m_model->setRows(std::move(rows));
}

void RecordList::setListName(const QString &name)
{
    m_view->setAccessibleName(name);
}

void RecordList::setEmptyText(EmptyState::Text noRecords, EmptyState::Text noMatch)
{
    m_noRecords = std::move(noRecords);
    m_noMatch = std::move(noMatch);
    m_lastShown = -1;
    updateShown();
}

bool RecordList::isShowingEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void RecordList::setCountFormatter(CountFormatter formatter)
{
    m_countFormatter = std::move(formatter);
    m_lastShown = -1;
    updateShown();
}

QString RecordList::countText() const
{
    return m_count->isHidden() ? QString() : m_count->text();
}

int RecordList::shownCount() const
{
    return m_proxy->rowCount();
}

int RecordList::totalCount() const
{
    return m_model->rowCount();
}

void RecordList::updateShown()
{
    const int shown = shownCount();
    const int total = totalCount();
    if (shown == m_lastShown && total == m_lastTotal)
        return;
    m_lastShown = shown;
    m_lastTotal = total;
    // A stack is as tall as its tallest page: hidden, the empty state must not hold a list of a row or
    // two taller than its rows.
    QSizePolicy emptyPolicy = m_empty->sizePolicy();
    emptyPolicy.setVerticalPolicy(shown == 0 ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_empty->setSizePolicy(emptyPolicy);
    if (shown == 0) {
        m_empty->setText(total == 0 ? m_noRecords : m_noMatch);
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_stack->setCurrentWidget(m_view);
    }
    const QString count = m_countFormatter ? m_countFormatter(shown, total) : QString();
    m_count->setText(count);
    m_count->setVisible(!count.isEmpty());
    emit countChanged(shown, total);
}

void RecordList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Also a list that fits its rows: it takes the mouse's press, so the page would see no drag.
    PullToRefreshArea::attachToEnclosing(m_view);
}

void RecordList::setFitsRows(bool fits)
{
    m_view->setFitsRows(fits);
}

void RecordList::setRowBusy(const QString &key, bool busy, const QString &actionId)
{
    m_model->setRowBusy(key, busy, actionId);
}

bool RecordList::setCurrentKey(const QString &key)
{
    const QModelIndex index = m_proxy->mapFromSource(m_model->indexOfKey(key));
    if (!index.isValid())
        return false;
    m_view->setCurrentIndex(index);
    return true;
}

void RecordList::rememberPosition()
{
    m_savedKey = m_view->currentKey();
    m_savedScroll = m_view->verticalScrollBar()->value();
}

void RecordList::restorePosition()
{
    if (!m_savedKey.isEmpty()) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->indexOfKey(m_savedKey));
        if (index.isValid()) {
            // Current without scrolling to it: the scroll position is restored below.
            const bool autoScroll = m_view->hasAutoScroll();
            m_view->setAutoScroll(false);
            m_view->setCurrentIndex(index);
            m_view->setAutoScroll(autoScroll);
        }
    }
    // The scroll position needs the rows above it laid out.
    if (m_savedScroll > 0)
        m_view->completeLayout();
    m_view->verticalScrollBar()->setValue(m_savedScroll);
    m_savedKey.clear();
}

void RecordList::setCompactBelow(int width, RecordListView::Measure measure)
{
    m_view->setCompactBelow(width, measure);
}

void RecordList::setActionsAlignment(Qt::Alignment alignment)
{
    m_view->recordDelegate()->setActionsAlignment(alignment);
    m_view->viewport()->update();
}

void RecordList::setUniformRowHeights(bool uniform)
{
    m_view->setUniformItemSizes(uniform);
}

} // namespace brevanta
