/*
 * Shows the library's rating page from the store's data and sends the student's own rating back
 * through the store. The constructor lays out the fixed widgets once, many of them without text,
 * and ends with rebuild(), which reads the store again and fills them in. rebuild() hands over to
 * rebuildReviews(), which touches the cards just when the list differs from the one last shown.
 * The form's state is the star count in _rating and the text in the editor; both start from the
 * stored rating, and rebuild() assigns neither. A chosen star goes through setRating(), and
 * _submitRating() sends both values and reports the outcome in a snack bar.
 */
#include "views/student_dashboard/ratings_tab.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/section_heading.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/star_rating.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

// A star count from a JSON value: a number cut to a whole one, `fallback` when there is none.
int starsOf(const QJsonValue &value, int fallback = 5)
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined behaviour in C++. The limits sit far outside any star count, so they change no
    // usable value: 4.7 becomes 4, -0.5 becomes 0 and 1e300 becomes 1000000.
    if (value.isDouble())
        return static_cast<int>(std::trunc(std::clamp(value.toDouble(), -1e6, 1e6)));
    // A number sent as text counts as well: " 4.5 " is trimmed, read as 4.5 and cut to 4.
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return static_cast<int>(std::trunc(std::clamp(number, -1e6, 1e6)));
    }
    // Reached for null, a missing key, a boolean, an array, an object or an unreadable text. With
    // the default argument these all count as 5 stars.
    return fallback;
}

// A key that is not in the object reads as an undefined QJsonValue, so missing entries and present
// ones both take the path through textOrNone(). Callers add their own default with value_or().
std::optional<QString> presentText(const QJsonObject &object, L1 key)
{
    return textOrNone(object.value(key));
}

} // namespace

// One member's review: the avatar, the name, the stars, the text and the date.
class RatingsReviewCard : public DecoratedBox
{
public:
    // Builds the card without any content. The texts, the stars and the object name come from
    // show(), which has to run before the card says anything and may run again for another review.
    explicit RatingsReviewCard(QWidget *parent)
        : DecoratedBox(parent)
    {
        setColor(AppTheme::surface());
        setBorder(AppTheme::hairline(), 1);
        setRadius(AppTheme::cardRadius);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
        row->setSpacing(AppTheme::spaceM);
        m_avatar = new Avatar(40, this);
        m_avatar->setObjectName(QStringLiteral("reviewAvatar"));
        m_avatar->setColors(AppTheme::withAlpha(AppTheme::primary(), 0.2), AppTheme::primary());
        row->addWidget(m_avatar, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *top = new QHBoxLayout;
        m_name = serviceTextLabel(this, QStringLiteral("reviewName"), 2,
                                  {.font = AppTheme::customFont(14, QFont::Bold)});
        top->addWidget(m_name, 1);
        m_stars = new StarRow(14, this);
        m_stars->setObjectName(QStringLiteral("reviewStars"));
        top->addWidget(m_stars, 0, Qt::AlignTop);
        column->addLayout(top);
        // The review may take up to 8 lines, while the name above has 2 and the date 1, so one
        // long review cannot push the others far down the page.
        m_text = serviceTextLabel(this, QStringLiteral("reviewText"), 8,
                                  {.style = AppTheme::TextStyle::BodyMedium});
        column->addWidget(m_text);
        m_date = serviceTextLabel(this, QStringLiteral("reviewDate"), 1,
                                  {.style = AppTheme::TextStyle::ListTileSubtitle});
        column->addWidget(m_date);
        row->addLayout(column, 1);
    }

    // Fills the card and can be repeated, since each call sets every field again and nothing of
    // the previous review stays. The name hides QWidget::show() for callers that hold this type,
    // and the call does not make the card itself visible.
    void show(const QJsonObject &review, int position)
    {
        // The object name follows the card's place in the list, so the first card is
        // "ratingsReview0" whichever review it holds.
        setObjectName(QStringLiteral("ratingsReview%1").arg(position));
        const QString name = presentText(review, L1("student_name")).value_or(QStringLiteral("Verified Member"));
        // The first character as it stands; "S" for an empty name.
        m_avatar->setFallbackText(name.isEmpty() ? QStringLiteral("S") : name.left(1).toUpper());
        m_name->setText(name);
        // The stars show the cut value: a rating of 3.8 lights 3. A review without a readable
        // rating appears with 5, the default of starsOf().
        m_stars->setValue(starsOf(review.value(L1("rating"))));
        const QString text = presentText(review, L1("review")).value_or(QString());
        // No review, no line (and no empty quotes).
        m_text->setText(text.isEmpty() ? QString() : QLatin1Char('"') + text + QLatin1Char('"'));
        // The label is hidden and not just emptied, so that the column keeps no gap between the
        // name and the date.
        m_text->setVisible(!text.isEmpty());
        m_date->setText(presentText(review, L1("created_at")).value_or(QStringLiteral("Recently")));
    }

private:
    Avatar *m_avatar;
    ElidedLabel *m_name;
    StarRow *m_stars;
    ElidedLabel *m_text;
    ElidedLabel *m_date;
};

// The tab is created without a Qt parent, so the caller has to put it into a widget tree or delete
// it.
DashboardTab *StudentDashboard::_buildRatingsTab()
{
    return new RatingsTab(store());
}

// The return value goes straight into the label under the stars. The default case gives a null
// string, which clears that label when a stored rating such as 0 or 7 has no wording.
QString RatingsTab::ratingLabel(int stars)
{
    switch (stars) {
    case 5:
        return QStringLiteral("5 Stars — Excellent Experience");
    case 4:
        return QStringLiteral("4 Stars — Very Good");
    case 3:
        return QStringLiteral("3 Stars — Good");
    case 2:
        return QStringLiteral("2 Stars — Fair / Average");
    case 1:
        return QStringLiteral("1 Star — Poor");
    default:
        return {};
    }
}

QString RatingsTab::averageText(double average)
{
    // Infinity and not-a-number come out as "inf" and "nan". Both lack a point and an "e", so
    // without this early return they would become "inf.0" and "nan.0".
    if (!std::isfinite(average))
        return QString::number(average);
    QString text = QString::number(average, 'g', QLocale::FloatingPointShortest);
    // A whole average loses its fraction in the shortest form, so 4 becomes "4" and gets ".0"
    // added, while 4.35 already has its point. Text with an exponent is left alone, because ".0"
    // behind the exponent would no longer be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

RatingsTab::RatingsTab(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    const std::optional<QJsonObject> &mine = read().studentData().myRating;
    // Sets where the form starts. With no stored rating it is 5, and a stored value that cannot be
    // read gives 5 as well. A stored 0 stays 0, so the submit button is disabled until the student
    // picks a star.
    _rating = mine ? starsOf(mine->value(L1("rating"))) : 5;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, 120);
    layout->setSpacing(AppTheme::spaceXl);

    auto *heading = new SectionHeading(QStringLiteral("star"), QStringLiteral("Rate & Review Your Library"),
                                       AppTheme::TextStyle::HeadlineMedium, this);
    heading->setObjectName(QStringLiteral("ratingsHeading"));
    heading->setIconColor(AppTheme::amber());
    heading->setSubtitle(QStringLiteral("Share your study experience, feedback on Wi-Fi, air conditioning, "
                                        "cleanliness, and staff support."));
    layout->addWidget(heading);

    // The library card.
    auto *library = new Card(this);
    library->setObjectName(QStringLiteral("ratingsLibrary"));
    QVBoxLayout *libraryColumn = library->contentLayout();
    libraryColumn->setSpacing(AppTheme::spaceM);
    auto *badge = new Avatar(56, library);
    badge->setFallbackIcon(QStringLiteral("account_balance"));
    badge->setFallbackPixelSize(28);
    badge->setColors(AppTheme::withAlpha(AppTheme::primary(), 0.15), AppTheme::primary());
    libraryColumn->addWidget(badge, 0, Qt::AlignHCenter);
    // Created empty, like the other labels with data from the store. rebuild() at the end of the
    // constructor writes their first text, so the defaults for missing values stand in one place.
    m_branchName
        = serviceTextLabel(library, QStringLiteral("ratingsBranchName"), 2,
                           {.style = AppTheme::TextStyle::TitleLarge, .alignment = Qt::AlignHCenter});
    libraryColumn->addWidget(m_branchName);
    auto *place = new QHBoxLayout;
    place->setSpacing(6);
    place->addStretch(1);
    place->addWidget(new IconLabel(QStringLiteral("location_on"), 16, AppTheme::mutedText(), library));
    m_city = serviceTextLabel(library, QStringLiteral("ratingsCity"), 1,
                              {.style = AppTheme::TextStyle::BodyMedium});
    place->addWidget(m_city);
    m_code = new StatusBadge(QString(), AppTheme::primary(), library);
    m_code->setObjectName(QStringLiteral("ratingsCode"));
    m_code->setRadius(6);
    place->addWidget(m_code);
    place->addStretch(1);
    libraryColumn->addLayout(place);

    auto *overall = new DecoratedBox(library);
    overall->setObjectName(QStringLiteral("ratingsOverall"));
    overall->setColor(AppTheme::withAlpha(AppTheme::amber(), 0.08));
    overall->setBorder(AppTheme::withAlpha(AppTheme::amber(), 0.3), 1);
    overall->setRadius(12);
    auto *overallColumn = new QVBoxLayout(overall);
    overallColumn->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    overallColumn->setSpacing(6);
    auto *overallTitle = plainLabel({}, overall, QStringLiteral("ratingsOverallTitle"));
    overallTitle->setText(QStringLiteral("Overall Library Rating"));
    overallTitle->setAlignment(Qt::AlignHCenter);
    overallTitle->setFont(AppTheme::customFont(13, QFont::DemiBold));
    AppTheme::setTextColor(overallTitle, AppTheme::mutedText());
    overallColumn->addWidget(overallTitle);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(AppTheme::spaceL);
    // This stretch and the one added after the stars column share the spare width equally and so
    // keep the figure and its stars in the middle of the box.
    figures->addStretch(1);
    // Cut rather than widen the page, should the service send a figure beyond any average.
    m_average
        = serviceTextLabel(overall, QStringLiteral("ratingsAverage"), 1,
                           {.font = AppTheme::customFont(40, QFont::Black), .color = AppTheme::amber()});
    figures->addWidget(m_average);
    auto *starsColumn = new QVBoxLayout;
    starsColumn->setSpacing(4);
    starsColumn->addStretch(1);
    m_averageStars = new StarRow(22, overall);
    m_averageStars->setObjectName(QStringLiteral("ratingsAverageStars"));
    starsColumn->addWidget(m_averageStars);
    m_count = plainLabel({}, overall, QStringLiteral("ratingsCount"), false,
                         {.style = AppTheme::TextStyle::BodyMedium});
    starsColumn->addWidget(m_count);
    starsColumn->addStretch(1);
    figures->addLayout(starsColumn);
    figures->addStretch(1);
    overallColumn->addLayout(figures);
    libraryColumn->addWidget(overall);

    // The student's own rating.
    m_mine = new DecoratedBox(library);
    m_mine->setObjectName(QStringLiteral("ratingsMine"));
    m_mine->setColor(AppTheme::withAlpha(AppTheme::successColor(), 0.1));
    m_mine->setBorder(AppTheme::withAlpha(AppTheme::successColor(), 0.4), 1);
    m_mine->setRadius(12);
    auto *mineColumn = new QVBoxLayout(m_mine);
    mineColumn->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    mineColumn->setSpacing(6);
    // The caption, the stars and the value on one line where they fit, on further lines where not.
    auto *mineTop = new QWidget(m_mine);
    auto *mineFlow = new FlowLayout(mineTop, 8, 4);
    mineFlow->setContentsMargins(0, 0, 0, 0);
    auto *captionRow = new QWidget(mineTop);
    auto *captionLayout = new QHBoxLayout(captionRow);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(8);
    captionLayout->addWidget(
        new IconLabel(QStringLiteral("check_circle"), 18, AppTheme::successColor(), captionRow));
    auto *mineCaption = plainLabel({}, captionRow, QStringLiteral("ratingsMineCaption"), false);
    mineCaption->setText(QStringLiteral("Your Current Rating:"));
    mineCaption->setFont(AppTheme::customFont(13, QFont::Bold));
    AppTheme::setTextColor(mineCaption, AppTheme::successColor());
    captionLayout->addWidget(mineCaption);
    mineFlow->addWidget(captionRow);
    m_mineStars = new StarRow(16, mineTop);
    m_mineStars->setObjectName(QStringLiteral("ratingsMineStars"));
    mineFlow->addWidget(m_mineStars);
    m_mineValue = serviceTextLabel(mineTop, QStringLiteral("ratingsMineValue"), 1,
                                   {.font = AppTheme::customFont(13, QFont::DemiBold)});
    mineFlow->addWidget(m_mineValue);
    mineColumn->addWidget(mineTop);
    m_mineReview = serviceTextLabel(m_mine, QStringLiteral("ratingsMineReview"), 6);
    QFont italic = AppTheme::customFont(13);
    italic.setItalic(true);
    m_mineReview->setFont(italic);
    mineColumn->addWidget(m_mineReview);
    m_mineUpdated = serviceTextLabel(m_mine, QStringLiteral("ratingsMineUpdated"), 1,
                                     {.style = AppTheme::TextStyle::ListTileSubtitle});
    mineColumn->addWidget(m_mineUpdated);
    libraryColumn->addWidget(m_mine);
    layout->addWidget(library);

    // The form.
    auto *form = new Card(this);
    form->setObjectName(QStringLiteral("ratingsForm"));
    QVBoxLayout *formColumn = form->contentLayout();
    formColumn->setSpacing(AppTheme::spaceM);
    m_formTitle
        = new SectionHeading(QStringLiteral("star"), QString(), AppTheme::TextStyle::TitleLarge, form);
    m_formTitle->setObjectName(QStringLiteral("ratingsFormTitle"));
    m_formTitle->setIconColor(AppTheme::amber());
    formColumn->addWidget(m_formTitle);
    m_formIntro = serviceTextLabel(form, QStringLiteral("ratingsFormIntro"), 6,
                                   {.style = AppTheme::TextStyle::BodyMedium});
    formColumn->addWidget(m_formIntro);

    auto *starBox = new DecoratedBox(form);
    starBox->setColor(AppTheme::fieldFill());
    starBox->setBorder(AppTheme::hairline(), 1);
    starBox->setRadius(12);
    auto *starColumn = new QVBoxLayout(starBox);
    starColumn->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    starColumn->setSpacing(AppTheme::spaceS);
    auto *starCaption = plainLabel({}, starBox, QStringLiteral("ratingsStarsCaption"));
    starCaption->setText(QStringLiteral("Tap Stars to Select Rating (1 to 5 Stars) *"));
    starCaption->setAlignment(Qt::AlignHCenter);
    starCaption->setFont(AppTheme::customFont(13, QFont::DemiBold));
    starColumn->addWidget(starCaption);
    m_stars = new StarRatingInput(starBox);
    m_stars->setObjectName(QStringLiteral("ratingsStars"));
    m_stars->setStarSize(40);
    m_stars->setSpacing(8);
    m_stars->setAccessibleName(QStringLiteral("Rating"));
    // Set before valueChanged is connected. Otherwise this first value could run setRating() and
    // with it rebuild(), while the editor, the button and the review list have not been created
    // yet.
    m_stars->setValue(_rating);
    starCaption->setBuddy(m_stars);
    starColumn->addWidget(m_stars, 0, Qt::AlignHCenter);
    // From here on a change of the stars reaches _rating through setRating(), which also refreshes
    // the wording and the submit button.
    connect(m_stars, &StarRatingInput::valueChanged, this, &RatingsTab::setRating);
    m_starsLabel = plainLabel({}, starBox, QStringLiteral("ratingsStarsLabel"), true,
                              {.font = AppTheme::customFont(14, QFont::Bold),
                               .color = AppTheme::amber(),
                               .alignment = Qt::AlignHCenter});
    starColumn->addWidget(m_starsLabel);
    formColumn->addWidget(starBox);

    m_review = new QPlainTextEdit(form);
    m_review->setObjectName(QStringLiteral("ratingsReview"));
    m_review->setPlaceholderText(QStringLiteral("Share your experience about seating comfort, Wi-Fi speed, "
                                                "silence, cleanliness, and overall atmosphere..."));
    // Tab moves the focus on instead of typing a tab character; without it a keyboard user could
    // not leave the editor forwards.
    m_review->setTabChangesFocus(true);
    // Room for about four lines of the current font, plus 30 for what surrounds the text. With a
    // line spacing of 20 the height is 4 * 20 + 30 = 110. Longer text scrolls inside the editor.
    m_review->setFixedHeight(4 * m_review->fontMetrics().lineSpacing() + 30);
    // The stored review is loaded here and not in rebuild(), which runs again on store changes and
    // would overwrite what the student is typing.
    m_review->setPlainText(mine ? textOrNone(mine->value(L1("review"))).value_or(QString()) : QString());
    auto *reviewCaption = plainLabel(QStringLiteral("Write Detailed Feedback / Review (Optional)"), form,
                                     QStringLiteral("ratingsReviewCaption"), true, {.fieldCaption = true});
    reviewCaption->setBuddy(m_review);
    formColumn->addWidget(reviewCaption);
    formColumn->addWidget(m_review);

    m_submit = new BusyButton(QString(), form);
    m_submit->setObjectName(QStringLiteral("ratingsSubmit"));
    m_submit->setCaptionWraps(true);
    Icons::setLeadingIcon(m_submit, QStringLiteral("send"), Qt::white, 18);
    m_submit->setBusyText(QStringLiteral("Submitting..."));
    // The button's action returns the task of _submitRating(), so the button has hold of the whole
    // submission and not just of the click that began it.
    m_submit->setAction([this]() { return _submitRating(); });
    formColumn->addWidget(m_submit);
    layout->addWidget(form);

    // Other members' reviews.
    auto *reviewsHeading
        = new SectionHeading(QStringLiteral("forum"), QStringLiteral("Member Reviews & Feedback"),
                             AppTheme::TextStyle::TitleLarge, this);
    layout->addWidget(reviewsHeading);
    auto *empty = new DecoratedBox(this);
    empty->setObjectName(QStringLiteral("ratingsNoReviews"));
    empty->setColor(AppTheme::surface());
    empty->setBorder(AppTheme::hairline(), 1);
    empty->setRadius(AppTheme::cardRadius);
    auto *emptyRow = new QHBoxLayout(empty);
    emptyRow->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
    emptyRow->setSpacing(AppTheme::spaceM);
    emptyRow->addWidget(new IconLabel(QStringLiteral("rate_review"), 24, AppTheme::mutedText(), empty));
    auto *emptyText = plainLabel({}, empty, QStringLiteral("ratingsNoReviewsText"));
    emptyText->setText(QStringLiteral("No member reviews yet. Be the first to submit a review!"));
    AppTheme::setTextStyle(emptyText, AppTheme::TextStyle::BodyMedium);
    emptyRow->addWidget(emptyText, 1);
    m_noReviews = empty;
    layout->addWidget(empty);
    m_reviewList = new KeyedWidgetList(this, AppTheme::spaceM);
    m_reviewList->setObjectName(QStringLiteral("ratingsReviews"));
    layout->addWidget(m_reviewList);
    layout->addStretch(1);

    // Keyboard focus goes from the stars to the editor to the button. Each call places its second
    // widget right behind its first, so the two calls have to stay in this order to form one
    // chain.
    setTabOrder(m_stars, m_review);
    setTabOrder(m_review, m_submit);
    // Has to come last: rebuild() uses the widget pointers set above, and these have no value
    // before the constructor assigns them.
    rebuild();
}

// Called when the star input reports a new value. _rating is stored first, because rebuild()
// compares the input with it: the two then agree, nothing is written back to the input, and the
// signal does not go round in a circle.
void RatingsTab::setRating(int stars)
{
    _rating = stars;
    rebuild();
}

// Brings the page in line with the store and may run at any time after construction. It reads all
// values anew and sets texts and visibility without regard to what was shown before, so running it
// twice gives the same page.
void RatingsTab::rebuild()
{
    // With no summary an empty object takes its place. Each lookup below then finds nothing and
    // goes to its own default, with no separate check.
    const QJsonObject summary = read().studentData().ratingsSummary.value_or(QJsonObject());
    const std::optional<StudentModel> &student = read().studentData().currentStudent;
    const std::optional<QJsonObject> &mine = read().studentData().myRating;

    // The name is taken from the summary first, then from the student's record, then from the
    // fixed text. It is kept in a variable because the introduction of the form uses it too, so
    // both places name the same branch.
    QString branch = presentText(summary, L1("branch_name"))
                         .value_or(student && student->branchName ? *student->branchName
                                                                  : QStringLiteral("Main Library Branch"));
    m_branchName->setText(branch);
    m_city->setText(presentText(summary, L1("city")).value_or(QStringLiteral("Central Branch")));
    m_code->setText(
        QStringLiteral("Code: ")
        + presentText(summary, L1("library_code"))
              .value_or(student && student->branchCode ? *student->branchCode : QStringLiteral("VELS")));

    m_average->setText(averageText(read().studentData().averageRating));
    // Halves round up.
    m_averageStars->setValue(std::floor(read().studentData().averageRating + 0.5));
    m_count->setText(
        QString::number(read().studentData().totalRatings)
        + (read().studentData().totalRatings == 1 ? QStringLiteral(" Review") : QStringLiteral(" Reviews")));

    // With no rating the box is hidden and its labels keep their old contents unseen. They are
    // written again below before the box has anything to show.
    m_mine->setVisible(mine.has_value());
    if (mine) {
        // The stars take the cut value and the text takes the raw one, so a stored 4.5 lights 4
        // stars while the text is made from 4.5.
        const QJsonValue value = mine->value(L1("rating"));
        m_mineStars->setValue(starsOf(value));
        m_mineValue->setText(QStringLiteral("(") + asText(value) + QStringLiteral("/5)"));
        const QString review = presentText(*mine, L1("review")).value_or(QString());
        m_mineReview->setText(QLatin1Char('"') + review + QLatin1Char('"'));
        // An empty review would leave a bare pair of quotes in the label, so the label is hidden
        // in that case.
        m_mineReview->setVisible(!review.isEmpty());
        const std::optional<QString> updated = presentText(*mine, L1("updated_at"));
        m_mineUpdated->setText(updated ? QStringLiteral("Submitted: ") + *updated : QString());
        m_mineUpdated->setVisible(updated.has_value());
    }

    m_formTitle->setTitle(mine ? QStringLiteral("Update Your Rating & Review")
                               : QStringLiteral("Rate Your Study Experience"));
    m_formIntro->setText(QStringLiteral("How is your experience at ") + branch
                         + QStringLiteral("? Share your feedback about seating comfort, Wi-Fi speed, air "
                                          "conditioning, cleanliness, and staff support."));
    // The input is written to just when it differs, which keeps a refresh from disturbing a choice
    // the student has already made.
    if (m_stars->value() != _rating)
        m_stars->setValue(_rating);
    m_starsLabel->setText(ratingLabel(_rating));
    m_submit->setLabel(mine ? QStringLiteral("Update Rating & Review")
                            : QStringLiteral("Submit Rating & Review"));
    // A stored rating outside 1 to 5 is shown as it is, but only a chosen star can be sent.
    m_submit->setEnabled(_rating >= 1 && _rating <= 5);

    rebuildReviews();
}

// Keeps the cards in step with the store's reviews and leaves them alone when nothing has changed.
void RatingsTab::rebuildReviews()
{
    const QList<QJsonObject> &reviews = read().studentData().reviews;
    // Visibility is set before the comparison below. On the first run an empty list equals the
    // empty m_shownReviews and returns early, and the box for "no reviews" still has to appear.
    m_noReviews->setVisible(reviews.isEmpty());
    m_reviewList->setVisible(!reviews.isEmpty());
    if (reviews == m_shownReviews)
        return;
    // Remembered as a copy, since the store's list can change later and the next call has to
    // compare with what the cards show now.
    m_shownReviews = reviews;
    // The cards stand by position (reviews carry no id of their own) and take the new texts in place.
    QStringList keys;
    // Three reviews give the keys "0", "1" and "2". If one is taken from the front, the keys
    // become "0" and "1", and the two cards receive the reviews that moved up.
    for (int i = 0; i < reviews.size(); ++i)
        keys << QString::number(i);
    m_reviewList->sync<RatingsReviewCard>(
        keys, [this](const QString &) { return new RatingsReviewCard(m_reviewList); },
        [&reviews](RatingsReviewCard *card, int i) { card->show(reviews.at(i), i); });
}

void RatingsTab::resizeEvent(QResizeEvent *event)
{
    // Below a width of 440 the stars go from 40 to 30, so five of them need 150 instead of 200
    // before spacing. A width of exactly 440 keeps the large size.
    DashboardTab::resizeEvent(event);
    // Five large stars with the boxes' padding are wider than a phone: smaller ones keep the page in it.
    m_stars->setStarSize(event->size().width() < 440 ? 30 : 40);
}

// Sends the chosen stars and the review, then reports the outcome. It is a coroutine: the part up
// to the await runs at once, and the rest runs when the store has answered.
QCoro::Task<> RatingsTab::_submitRating()
{
    // The tab can be destroyed while the request is under way. The QPointer lives in the coroutine
    // and turns null in that case, which is the one thing that may be looked at before any member
    // is used again.
    QPointer<RatingsTab> self(this);
    _isSubmitting = true;
    rebuild();
    const int rating = _rating;
    // Named, not a temporary in the call: GCC 12 destroys a temporary argument of an awaited coroutine
    // call twice.
    std::optional<QString> review;
    // Text of nothing but blanks is sent as no review at all, while " Quiet " is sent as "Quiet".
    // The editor itself is not changed.
    if (const QString text = m_review->toPlainText().trimmed(); !text.isEmpty())
        review = text;
    const bool ok = co_await m_store->submitStudentRating(rating, review);
    if (!self)
        co_return;
    // Reset after success and failure alike, and before rebuild(), so that isSubmitting() is
    // already false when the page is refreshed.
    _isSubmitting = false;
    rebuild();
    // The bar keeps off the button, which the student may press again.
    if (ok)
        SnackBar::showClearOf(
            m_submit, QStringLiteral("Thank you! Your rating and review have been saved successfully."),
            SnackKind::Success, 4000);
    else
        SnackBar::showClearOf(m_submit,
                              m_store->errorMessage().value_or(QStringLiteral("Failed to submit rating.")),
                              SnackKind::Failure);
}

} // namespace brevanta
