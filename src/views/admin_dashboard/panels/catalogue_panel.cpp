/*
 * Lays out a page of heading, description and one list card, and gives subclasses the helpers to
 * fill the rows and to find the record behind a row. The constructor leaves the list without rows;
 * a subclass hands its objects to setRows(), which updates the count badge and the list together.
 * When a row's action comes back with only the row's key, objectOf() turns that key into the
 * object again. The margins follow the window's width, so they are set at construction and again
 * on each resize.
 */
#include "views/admin_dashboard/panels/catalogue_panel.h"

#include "models/value_parsers.h"
#include "theme/app_theme.h"
#include "views/widgets/card.h"
#include "views/widgets/page_heading.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {
// Below this window width the page's margins shrink.
constexpr int kCompactWindow = 600;
// Rows put their buttons under the details below this window width.
constexpr int kCompactRowsBelow = 700;
} // namespace

CataloguePanel::CataloguePanel(LibraryStore *store, const Texts &texts, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
    , m_countSuffix(texts.countSuffix)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(AppTheme::spaceM);

    auto *heading = new PageHeading({}, texts.title, this);
    m_add = heading->addButton(texts.addText, QStringLiteral("add"), texts.addName);
    layout->addWidget(heading);

    auto *description = new QLabel(texts.description, this);
    description->setObjectName(QStringLiteral("panelDescription"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    AppTheme::setStyleProperty(description, "tone", QStringLiteral("muted"));
    layout->addWidget(description);

    // The list stands in its card, at its rows' full height: the page scrolls, not the rows.
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("catalogueListCard"));
    auto *listHeading = new QHBoxLayout;
    listHeading->setSpacing(AppTheme::spaceS);
    auto *listTitle = new QLabel(texts.listTitle, card);
    listTitle->setObjectName(QStringLiteral("listTitle"));
    listTitle->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(listTitle, AppTheme::TextStyle::TitleLarge);
    m_count = new StatusBadge(card);
    m_count->setObjectName(QStringLiteral("countBadge"));
    listHeading->addWidget(listTitle, 1);
    listHeading->addWidget(m_count);
    layout->addSpacing(AppTheme::spaceS);
    card->contentLayout()->addLayout(listHeading);

    m_list = new RecordList(card);
    m_list->setObjectName(QStringLiteral("catalogueList"));
    m_list->setListName(texts.listTitle);
    m_list->setCompactBelow(kCompactRowsBelow, RecordListView::Measure::Window);
    m_list->setActionsAlignment(Qt::AlignRight);
    m_list->setEmptyText(texts.empty, {});
    m_list->setFitsRows(true);
    card->contentLayout()->addWidget(m_list);
    layout->addWidget(card);
    // Takes the spare height below the card, so a short list stays at the top of the page.
    layout->addStretch(1);

    updatePadding();
}

// Compares ids as text, since a row's key is a string whatever type the id has in the JSON. The
// pointer leads into the caller's list and holds only while that list is unchanged; null means no
// object has this key.
const QJsonObject *CataloguePanel::objectOf(const QList<QJsonObject> &objects, const QString &key)
{
    for (const QJsonObject &object : objects) {
        if (textOr(object.value(QLatin1String("id")), {}) == key)
            return &object;
    }
    return nullptr;
}

void CataloguePanel::setRows(const QList<QJsonObject> &objects, RecordRow (*toRow)(const QJsonObject &))
{
    // Three objects with the suffix " Plan(s)" read "3 Plan(s)"; the suffix brings its own leading
    // space.
    m_count->setBadge(QString::number(objects.size()) + m_countSuffix, AppTheme::primary());
    m_list->setRecords(objects, toRow, RecordListModel::Remap::WhenListChanged);
}

void CataloguePanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    updatePadding();
}

void CataloguePanel::updatePadding()
{
    // The window is measured, not this page: at 599 pixels the margin is 12 on each side, from 600
    // on it is 24.
    const int side = window()->width() < kCompactWindow ? 12 : 24;
    const QMargins padding(side, side, side, side);
    if (layout()->contentsMargins() != padding)
        layout()->setContentsMargins(padding);
}

} // namespace brevanta
