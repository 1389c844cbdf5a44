#include "views/widgets/record_list.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/line_edit_icon.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_delegate.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Below this width of the list the search field stands above the chips instead of beside them.
constexpr int kToolbarCompactBelow = 600;

// A filter chip with a visible ring while it has the keyboard focus.
class FilterChipButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        AppTheme::paintFocusRing(painter, QRectF(rect()), AppTheme::chipRadius);
    }
};

QString defaultCount(int shown, int total)
{
    if (shown == total)
        return total == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(total);
    return QStringLiteral("%1 of %2").arg(shown).arg(total);
}

} // namespace

RecordList::RecordList(QWidget *parent)
    : QWidget(parent)
    , m_model(new RecordListModel(this))
    , m_proxy(new RecordFilterProxy(this))
    , m_countFormatter(defaultCount)
{
    setObjectName(QStringLiteral("recordList"));
    m_proxy->setSourceModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("recordToolbar"));
    m_toolbarLayout = new QGridLayout(m_toolbar);
    m_toolbarLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbarLayout->setHorizontalSpacing(AppTheme::spaceM);
    m_toolbarLayout->setVerticalSpacing(AppTheme::spaceS);

    m_search = new QLineEdit(m_toolbar);
    m_search->setObjectName(QStringLiteral("recordSearch"));
    m_search->setClearButtonEnabled(true);
    // Qt's clear button has no name of its own; it does something, so a screen reader is told what.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(tr("Clear search"));
    LineEditIcon::add(m_search, QStringLiteral("search"));
    m_search->hide();
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_proxy->setSearchText(text);
        emit searchTextChanged(text);
    });

    m_chipBox = new QWidget(m_toolbar);
    m_chipBox->setObjectName(QStringLiteral("recordChips"));
    auto *chipLayout = new QHBoxLayout(m_chipBox);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(AppTheme::spaceS);
    chipLayout->addStretch(1);
    m_chipBox->hide();
    m_chipGroup = new QButtonGroup(this);
    m_chipGroup->setExclusive(true);

    m_count = new QLabel(m_toolbar);
    m_count->setObjectName(QStringLiteral("recordCount"));
    m_count->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(m_count, AppTheme::TextStyle::BodyMedium);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_toolbar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("recordStack"));
    m_view = new RecordListView(m_stack);
    m_view->setModel(m_proxy);
    m_view->setMinimumHeight(0);
    // Rows prepared on the worker thread come measured, at the width they will be laid out at, so that
    // laying them out costs no text measuring.
    m_model->setRowMeasurer(
        [view = m_view] { return RecordDelegate::rowMeasurer(view->preparedRowWidth(), view->isCompact()); });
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
    updateToolbar();
    updateShown();
}

void RecordList::setRows(QList<RecordRow> rows)
{
    m_model->setRows(std::move(rows));
}

void RecordList::setSearchPlaceholder(const QString &placeholder)
{
    m_search->setPlaceholderText(placeholder);
    m_search->setAccessibleName(placeholder);
    m_search->setVisible(!placeholder.isEmpty());
    updateToolbar();
}

void RecordList::setSearchText(const QString &text)
{
    m_search->setText(text);
}

QString RecordList::searchText() const
{
    return m_search->text();
}

void RecordList::setSearchTrimmed(bool trimmed)
{
    m_proxy->setSearchTrimmed(trimmed);
}

void RecordList::setFilterChips(QList<FilterChip> chips, const QString &currentId)
{
    for (QAbstractButton *button : m_chipGroup->buttons()) {
        m_chipGroup->removeButton(button);
        button->hide();
        button->deleteLater();
    }
    m_chips = std::move(chips);
    auto *chipLayout = static_cast<QHBoxLayout *>(m_chipBox->layout());
    for (int i = 0; i < m_chips.size(); ++i) {
        auto *chip = new FilterChipButton(literalCaption(m_chips.at(i).label), m_chipBox);
        chip->setObjectName(QStringLiteral("filterChip_") + m_chips.at(i).id);
        chip->setCheckable(true);
        chip->setFocusPolicy(Qt::StrongFocus);
        AppTheme::setStyleProperty(chip, "chip", true);
        m_chipGroup->addButton(chip, i);
        chipLayout->insertWidget(i, chip);
        connect(chip, &QPushButton::toggled, this, [this, i](bool on) {
            if (on && i < m_chips.size() && m_chips.at(i).id != m_currentChip) {
                m_currentChip = m_chips.at(i).id;
                applyChip();
                emit currentChipChanged(m_currentChip);
            }
        });
    }
    m_chipBox->setVisible(!m_chips.isEmpty());
    m_currentChip.clear();
    if (!m_chips.isEmpty())
        setCurrentChip(currentId.isEmpty() ? m_chips.first().id : currentId);
    else
        applyChip();
    updateToolbar();
}

void RecordList::setCurrentChip(const QString &id)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        if (m_chips.at(i).id != id)
            continue;
        if (auto *button = m_chipGroup->button(i))
            button->setChecked(true);
        if (m_currentChip != id) {
            m_currentChip = id;
            applyChip();
            emit currentChipChanged(id);
        }
        return;
    }
}

void RecordList::applyChip()
{
    for (const FilterChip &chip : std::as_const(m_chips)) {
        if (chip.id == m_currentChip) {
            m_proxy->setFilter(chip.filterKey, chip.predicate);
            return;
        }
    }
    m_proxy->setFilter(std::nullopt, {});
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
    if (shown == 0) {
        m_empty->setText(total == 0 ? m_noRecords : m_noMatch);
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_stack->setCurrentWidget(m_view);
    }
    // The stack asks for its tallest page: the empty state, when not shown, must not hold a list of one
    // short row open to its own height.
    QSizePolicy emptyPolicy = m_empty->sizePolicy();
    emptyPolicy.setVerticalPolicy(shown == 0 ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_empty->setSizePolicy(emptyPolicy);
    const QString count = m_countFormatter ? m_countFormatter(shown, total) : QString();
    m_count->setText(count);
    if (m_count->isHidden() != count.isEmpty()) {
        m_count->setVisible(!count.isEmpty());
        updateToolbar();
    }
    emit countChanged(shown, total);
}

void RecordList::updateToolbar()
{
    const bool search = !m_search->isHidden();
    const bool chips = !m_chipBox->isHidden();
    const bool count = !m_count->isHidden();
    m_toolbar->setVisible(search || chips || count);
    const bool compact = width() < kToolbarCompactBelow;
    m_toolbarCompact = compact;
    m_toolbarLayout->removeWidget(m_search);
    m_toolbarLayout->removeWidget(m_chipBox);
    m_toolbarLayout->removeWidget(m_count);
    if (compact) {
        m_toolbarLayout->addWidget(m_search, 0, 0, 1, 2);
        m_toolbarLayout->addWidget(m_chipBox, 1, 0);
        m_toolbarLayout->addWidget(m_count, 1, 1);
    } else {
        m_toolbarLayout->addWidget(m_search, 0, 0);
        m_toolbarLayout->addWidget(m_chipBox, 0, 1);
        m_toolbarLayout->addWidget(m_count, 0, 2);
    }
    m_toolbarLayout->setColumnStretch(0, 1);
    m_toolbarLayout->setColumnStretch(1, compact ? 1 : 0);
    m_toolbarLayout->setColumnStretch(2, 0);
}

void RecordList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() < kToolbarCompactBelow) != m_toolbarCompact)
        updateToolbar();
}

void RecordList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A list that fits its rows never scrolls: the page's own pull applies.
    if (!m_view->fitsRows())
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
    m_view->doItemsLayout();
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
