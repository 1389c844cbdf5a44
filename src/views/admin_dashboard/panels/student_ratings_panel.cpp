/*
 * Shows a branch's student ratings as three summary boxes and a list of reviews, and deletes a
 * review once the user confirms. The constructor builds the widgets once, fills them through
 * rebuild and then asks the store to load the ratings. From then on rebuild copies the store's
 * current state into those widgets, turning each rating object into a list row. A row's key
 * carries the rating's id, and it comes back through the list's action signal to the delete
 * coroutine. That coroutine waits for the dialog and then the store, so it has to allow for the
 * panel being destroyed in between.
 */
#include "views/admin_dashboard/panels/student_ratings_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/card.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

using namespace panel_parts;

namespace {

// Gives the number only when it is a JSON number without a fraction: 4 and 4.0 pass, while 4.5 and
// the text "4" give nothing.
std::optional<int> exactWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // A fraction is no id or rating; _parseNullableInt range-checks the rest before converting.
    const double number = value.toDouble();
    if (std::trunc(number) != number)
        return std::nullopt;
    return _parseNullableInt(value);
}

// The position is used only to make a key for a rating that has no usable id.
RecordRow ratingRow(const QJsonObject &rating, int position)
{
    const std::optional<int> id = exactWholeNumber(rating.value(QStringLiteral("id")));
    const QString name = textOr(rating.value(QStringLiteral("student_name")), QStringLiteral("Student"));
    RecordRow row;
    // A key such as "row:3" keeps rows without an id distinct, and since it does not parse as a
    // number, deleteRating stops at it.
    row.key = id ? QString::number(*id) : QStringLiteral("row:%1").arg(position);
    row.title = name;
    // The initial comes from the name as sent, not from the "Student" fallback, so a missing name
    // passes an empty string rather than giving an S.
    row.avatarText = Avatar::initialOf(textOr(rating.value(QStringLiteral("student_name")), QString()));
    row.avatarColor = AppTheme::amberDark();
    // A rating that is missing, fractional or not a number reads "5 / 5".
    row.badges = {{QString::number(exactWholeNumber(rating.value(QStringLiteral("rating"))).value_or(5))
                       + QStringLiteral(" / 5"),
                   AppTheme::amber(), QStringLiteral("star")}};
    row.badgesAtEnd = true;
    if (const auto email = textOrNone(rating.value(QStringLiteral("student_email"))))
        row.subtitles.append(RecordLine(*email));
    const QString review = textOr(rating.value(QStringLiteral("review")), QString());
    // Shown as sent and whole, however long: a review of blanks still counts as a review.
    row.body = review.isEmpty() ? QStringLiteral("No text review provided.")
                                : QStringLiteral("\u201C") + review + QStringLiteral("\u201D");
    row.bodyLines = RecordRow::allLines;
    row.bodyItalic = true;
    if (review.isEmpty())
        row.bodyColor = AppTheme::mutedText();
    // The date and its age wrap in a narrow row rather than losing the age.
    RecordLine date(textOr(rating.value(QStringLiteral("created_at")), QString()) + QStringLiteral(" (")
                        + textOr(rating.value(QStringLiteral("time_ago")), QString()) + QLatin1Char(')'),
                    QStringLiteral("schedule"), AppTheme::mutedText());
    date.lines = 2;
    row.footer.append(date);
    // The last field ties the delete action to a usable id, because deletion needs one.
    row.actions = {{QStringLiteral("delete"),
                    QStringLiteral("Delete"),
                    QStringLiteral("delete"),
                    {},
                    AppTheme::errorColor(),
                    RecordAction::Style::Outlined,
                    id.has_value()}};
    return row;
}

// The average as the service's number reads in decimal form: a whole one keeps its ".0" (4.0, not 4).
QString ratingAverageText(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The bound keeps the cast well inside qint64 and in the range where a double holds whole
        // numbers exactly. Larger values and fractions go to the general format below.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number)) + QStringLiteral(".0");
        // The shortest form prints just enough digits to read back as the same double, so 4.35
        // shows as "4.35" and not with a tail of rounding digits.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return textOr(value, QStringLiteral("5.0"));
}

// One summary box: a symbol on a tinted square, the label in small capitals, the value on one line.
QWidget *overviewBox(const QString &label, const QString &iconName, const QColor &color,
                     const QString &valueName, ElidedLabel **value, QWidget *parent)
{
    // The object names all derive from valueName: averageRating gives averageRatingBox for the
    // card and averageRatingIcon for the tile, while the value label takes the plain name.
    auto *card = new Card(parent);
    card->setObjectName(valueName + QStringLiteral("Box"));
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceM);
    auto *tile = new StatusBadge(card);
    tile->setObjectName(valueName + QStringLiteral("Icon"));
    tile->setColor(color);
    tile->setIcon(iconName);
    tile->setRadius(8);
    tile->setSymbolTile(40);
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The bold font goes in before the dimmed tone is polished: the style sheet puts back, at every later
    // polish, the font a label had at its first.
    QFont small = AppTheme::font(AppTheme::TextStyle::BodyMedium);
    small.setBold(true);
    auto *caption = plainLabel(label, card, {}, true, {.font = small, .tone = QStringLiteral("muted")});
    texts->addWidget(caption);
    *value = new ElidedLabel(card);
    (*value)->setObjectName(valueName);
    // The card owns the value label; the caller gets it through the out parameter so that rebuild
    // can change its text later.
    AppTheme::setTextStyle(*value, AppTheme::TextStyle::TitleLarge);
    texts->addWidget(*value);
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// The order of the last two steps counts: rebuild writes to the labels, badge and list without
// null checks, so it can run only after they have all been created.
StudentRatingsPanel::StudentRatingsPanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceL);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppTheme::spaceS);
    titleRow->addWidget(iconPictureLabel(QStringLiteral("star_half"), AppTheme::amber(), 28, this));
    titleRow->addWidget(plainLabel(QStringLiteral("Student Ratings & Reviews"), this,
                                   QStringLiteral("ratingsTitle"), true,
                                   {.style = AppTheme::TextStyle::HeadlineMedium}),
                        1);
    m_layout->addLayout(titleRow);
    // It names the branch as the service sent it.
    m_subtitle = serviceTextLabel(this, QStringLiteral("ratingsSubtitle"), ElidedLabel::allLines,
                                  {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")},
                                  LabelWidth::FillsRoom);
    m_layout->addWidget(m_subtitle);

    auto *boxes = new ResponsiveBox(600, ResponsiveBox::Measure::Window, this);
    boxes->setSpacings(16, 12);
    boxes->addWidget(overviewBox(QStringLiteral("AVERAGE RATING"), QStringLiteral("star"), AppTheme::amber(),
                                 QStringLiteral("averageRating"), &m_average, boxes),
                     1);
    boxes->addWidget(overviewBox(QStringLiteral("TOTAL REVIEWS"), QStringLiteral("chat_bubble"),
                                 AppTheme::primary(), QStringLiteral("totalReviews"), &m_total, boxes),
                     1);
    boxes->addWidget(overviewBox(QStringLiteral("BRANCH"), QStringLiteral("apartment"),
                                 AppTheme::successColor(), QStringLiteral("ratingsBranch"), &m_branch, boxes),
                     1);
    m_layout->addWidget(boxes);

    auto *listCard = new Card(this);
    listCard->setObjectName(QStringLiteral("ratingsListCard"));
    auto *head = new QHBoxLayout;
    QLabel *listTitle = plainLabel(QStringLiteral("Student Reviews List"), listCard, {}, true,
                                   {.style = AppTheme::TextStyle::TitleLarge});
    head->addWidget(listTitle, 1);
    // This text is only a starting value; the rebuild at the end of the constructor replaces it
    // with the real count.
    m_countBadge = new StatusBadge(QStringLiteral("0 Review(s)"), AppTheme::amber(), listCard);
    m_countBadge->setObjectName(QStringLiteral("ratingsCountBadge"));
    head->addWidget(m_countBadge);
    listCard->contentLayout()->addLayout(head);
    m_list = new RecordList(listCard);
    m_list->setObjectName(QStringLiteral("ratingsList"));
    m_list->setListName(listTitle->text());
    // The card's badge already counts the rows.
    // Every review at its full height; the page scrolls, not the rows.
    m_list->setFitsRows(true);
    const EmptyState::Text empty {
        QStringLiteral("reviews"), QStringLiteral("No Student Reviews Received Yet"),
        QStringLiteral("Student ratings and reviews submitted from mobile apps will appear "
                       "here.")};
    m_list->setEmptyText(empty, empty);
    // The key is the one ratingRow gave the row. The coroutine is started and not awaited, so it
    // handles its own errors and checks for itself whether the panel still exists.
    connect(m_list, &RecordList::actionTriggered, this, [this](const QString &key, const QString &actionId) {
        if (actionId == QLatin1String("delete"))
            deleteRating(key);
    });
    listCard->contentLayout()->addWidget(m_list);
    m_layout->addWidget(listCard);
    // The stretch takes up spare height, so the cards stay at the top when there are few reviews.
    m_layout->addStretch(1);

    // Shows whatever the store already holds, so the tab has content before the load below brings
    // anything new.
    rebuild();
    // Its own load, besides the frame's load of the tab.
    m_store->loadAdminRatings();
}

void StudentRatingsPanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    // The margin follows the window's width, not the panel's, with the same 600 limit as the
    // summary boxes: 599 gives 12 and 600 gives 24.
    const int margin = window()->width() < 600 ? 12 : 24;
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

// Can be called at any time after construction, as it replaces every text and row. Before any
// ratings have loaded the summary is an empty object, and the boxes read "5.0 / 5" and "0".
void StudentRatingsPanel::rebuild()
{
    const QJsonObject summary = read().staffMedia().adminRatingsData.value_or(QJsonObject());
    // The name sent with the ratings wins, then the loaded branch profile's, and the plain word
    // "Branch" remains when neither is there.
    QString branch = QStringLiteral("Branch");
    if (const auto name = textOrNone(summary.value(QStringLiteral("branch_name"))))
        branch = *name;
    else if (read().branch().branchProfile)
        branch = read().branch().branchProfile->name;
    m_subtitle->setFullText(QStringLiteral("View and manage student feedback and rating reviews for ")
                            + branch + QLatin1Char('.'));
    m_average->setFullText(ratingAverageText(summary.value(QStringLiteral("avg_rating")))
                           + QStringLiteral(" / 5"));
    m_total->setFullText(textOr(summary.value(QStringLiteral("total_ratings")), QStringLiteral("0")));
    m_branch->setFullText(branch);

    const QList<QJsonObject> &ratings = read().staffMedia().adminRatings;
    QList<RecordRow> rows;
    rows.reserve(ratings.size());
    for (int i = 0; i < ratings.size(); ++i)
        rows.append(ratingRow(ratings.at(i), i));
    m_list->setRows(rows);
    // The badge counts the rows in the list, while the total box shows the service's own figure,
    // so the two can differ.
    m_countBadge->setText(QString::number(ratings.size()) + QStringLiteral(" Review(s)"));
}

// The key is taken by value because the coroutine goes on after the signal that delivered it has
// returned, when a reference could dangle.
QCoro::Task<> StudentRatingsPanel::deleteRating(QString key)
{
    QPointer<StudentRatingsPanel> self(this);
    try {
        bool ok = false;
        const int id = key.toInt(&ok);
        if (!ok)
            co_return;
        // Taken before the question is asked, so the delete carries the branch the row was read
        // from even if the branch changes while the dialog is open.
        const BranchStamp readFrom = read().branchStamp();
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(
            this,
            {QStringLiteral("Delete Review?"),
             QStringLiteral("Are you sure you want to delete this student rating review?"),
             QStringLiteral("Cancel"), QStringLiteral("Delete")});
        // The panel may have been destroyed during the wait, so self is tested before anything
        // touches a member such as m_store.
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool deleted = co_await m_store->deleteStudentRating(readFrom, id);
        // The store call is another wait, so self is tested again before the panel is used to show
        // the message.
        if (self && deleted)
            SnackBar::show(this, QStringLiteral("Student review deleted successfully."), SnackKind::Plain);
    } catch (...) { }
}

// The panel is returned without a parent, so the caller has to give it one or own it.
DashboardTab *AdminDashboard::_buildStudentRatingsTab()
{
    return new StudentRatingsPanel(store());
}

} // namespace brevanta
