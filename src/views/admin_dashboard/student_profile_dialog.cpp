/*
 * Shows a spinner while a student's profile is fetched, then replaces it with either the profile
 * or a failure notice. The constructor starts load(), which awaits the store and ends in
 * showProfile() or showFailure(), unless the dialog has gone by then. showProfile() builds a
 * header and two lists from the JSON answer, using the row helpers at the top. The lists get a
 * fixed height measured from their rows, so eventFilter() has them measured again whenever their
 * visible area changes size.
 */
#include "views/admin_dashboard/student_profile_dialog.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/record_list.h"
#include "views/widgets/spinner.h"
#include "views/widgets/status_badge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// A list stops growing here and scrolls within itself.
constexpr int kListMaxHeight = 360;

// A value as the service sent it, as text; none when missing or null.
std::optional<QString> valueText(const QJsonValue &value)
{
    // Numbers are written with up to 15 significant digits, so 500 gives "500" and 1234567 stays
    // "1234567"; the default of six digits would give "1.23457e+06". Arrays and objects also fall
    // to the default case and count as no value.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

// Keeps what stands before the first 'T': "2024-05-17T10:00:00" gives "2024-05-17". Text without a
// 'T' is returned whole, so a plain date passes unchanged. Only a value with no text form becomes
// "N/A"; an empty string stays empty.
QString dateOnly(const QJsonValue &value)
{
    const auto text = valueText(value);
    return text ? text->section(QLatin1Char('T'), 0, 0) : QStringLiteral("N/A");
}

// One detail of the header: a dimmed icon and label, then the value.
QWidget *detailItem(const QString &icon, const QString &label, const QString &value,
                    const QString &objectName, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceXs);
    auto *glyph = plainLabel(Icons::glyph(icon), item, {}, false,
                             {.font = Icons::font(16), .tone = QStringLiteral("muted")});
    auto *caption
        = plainLabel(label + QStringLiteral(": "), item, {}, false, {.tone = QStringLiteral("muted")});
    // A mobile, e-mail or branch name from the service wraps, inside a word too, rather than widen the
    // dialog past a narrow window.
    auto *text = serviceTextLabel(item, objectName);
    text->setFullText(value);
    text->setFont(AppTheme::customFont(14, QFont::DemiBold));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A value that wraps keeps its caption on its first line.
    layout->addWidget(glyph, 0, Qt::AlignTop);
    layout->addWidget(caption, 0, Qt::AlignTop);
    layout->addWidget(text);
    return item;
}

// The object name goes to the count badge, not to the row, so it finds the number. The stretch at
// the end keeps icon, title and badge together on the left.
QWidget *sectionHeading(const QString &icon, const QString &title, qsizetype count, const QColor &color,
                        const QString &objectName, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, AppTheme::spaceS, 0, 0);
    layout->setSpacing(AppTheme::spaceS);
    auto *glyph = plainLabel(Icons::glyph(icon), row, {}, false,
                             {.font = Icons::font(20), .tone = QStringLiteral("primary")});
    // Wraps in a narrow window rather than widen the dialog past it.
    auto *label = serviceTextLabel(
        row, {}, ElidedLabel::allLines,
        {.style = AppTheme::TextStyle::TitleLarge, .font = AppTheme::customFont(16, QFont::Bold)});
    label->setFullText(title);
    auto *badge = new StatusBadge(QString::number(count), color, row);
    badge->setObjectName(objectName);
    layout->addWidget(glyph);
    layout->addWidget(label);
    layout->addWidget(badge);
    layout->addStretch(1);
    return row;
}

// Seat and plan are nested objects that may be missing. A seat_number of 12 with a plan named
// "Monthly" gives "Seat #12 • Monthly"; a null seat gives "Seat #N/A • Monthly". An object that
// lacks the inner value adds empty text instead of "N/A".
RecordRow bookingRow(const QJsonObject &booking, int index)
{
    RecordRow row;
    // The key is the position in the answer, so it is unique within this list only and does not
    // identify the booking itself.
    row.key = QString::number(index);
    const QJsonValue seat = booking.value("seat");
    const QJsonValue plan = booking.value("library_plan");
    const QString seatText = seat.isObject()
        ? valueText(seat.toObject().value("seat_number")).value_or(QString())
        : QStringLiteral("N/A");
    const QString planText = plan.isObject() ? valueText(plan.toObject().value("name")).value_or(QString())
                                             : QStringLiteral("N/A");
    row.title = QStringLiteral("Seat #") + seatText + QStringLiteral(" • ") + planText;
    row.avatarIcon = QStringLiteral("event_seat");
    row.avatarColor = AppTheme::primary();
    row.subtitles = {RecordLine(QStringLiteral("Duration: ") + dateOnly(booking.value("start_date"))
                                + QStringLiteral(" to ") + dateOnly(booking.value("end_date")))};
    row.badges = {
        {valueText(booking.value("status")).value_or(QStringLiteral("active")).toUpper(), AppTheme::info()}};
    return row;
}

// The type decides the look and is compared exactly: "credit" gets the success colour and a
// downward arrow, any other text the error colour and an upward one. An amount of 500 with type
// "credit" is titled "₹500 (CREDIT)".
RecordRow transactionRow(const QJsonObject &transaction, int index)
{
    RecordRow row;
    row.key = QString::number(index);
    const QString type = valueText(transaction.value("type")).value_or(QString());
    const bool credit = type == QLatin1String("credit");
    // One colour serves the avatar, the half-transparent accent and the badge, so the badge's text
    // tells the status while its colour tells the direction of the money.
    const QColor color = credit ? AppTheme::successColor() : AppTheme::errorColor();
    row.avatarIcon = credit ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
    row.avatarColor = color;
    row.accent = AppTheme::withAlpha(color, 0.5);
    row.title = QStringLiteral("₹") + valueText(transaction.value("amount")).value_or(QString())
        + QStringLiteral(" (") + type.toUpper() + QLatin1Char(')');
    // Blank remarks add no line, so such a row holds just its date.
    const QString remarks = valueText(transaction.value("remarks")).value_or(QString());
    if (!remarks.isEmpty())
        row.subtitles.append(RecordLine(remarks));
    row.subtitles.append(RecordLine(QStringLiteral("Date: ") + dateOnly(transaction.value("created_at"))));
    row.badges
        = {{valueText(transaction.value("status")).value_or(QStringLiteral("success")).toUpper(), color}};
    return row;
}

// A list as tall as its rows (or its empty state), up to a height past which it scrolls.
void fitToRows(RecordList *list)
{
    // The sum starts at zero and is capped only at the end, so a short list takes just the room it
    // needs and no blank space follows its last row.
    int height = 0;
    if (list->isShowingEmptyState()) {
        height = list->emptyState()->sizeHint().height();
    } else {
        RecordListView *view = list->view();
        const QAbstractItemModel *model = view->model();
        // Stops measuring once the limit is reached, which spares a long history a full pass. With
        // rows of 70 pixels the sum reaches 420 after the sixth and the loop ends; the height is
        // then cut to 360. Three such rows give 210 plus the frame.
        for (int i = 0; i < model->rowCount() && height < kListMaxHeight; ++i)
            height += view->sizeHintForIndex(model->index(i, 0)).height();
        // The frame takes room from the rows at top and bottom. Without this the visible area
        // would be slightly too short, and a list that fits would still scroll.
        height += 2 * view->frameWidth();
    }
    list->setFixedHeight(std::min(height, kListMaxHeight));
}

} // namespace

// The student is copied, because buildHeader() needs its values after the fetch, when the caller's
// reference may be gone.
StudentProfileDialog::StudentProfileDialog(AdminDashboard *dashboard, const StudentModel &student)
    : DialogFrame(dashboard, QStringLiteral("Student Profile: ") + student.name, DialogPreset::Profile)
    , m_store(dashboard->store())
    , m_student(student)
{
    setObjectName(QStringLiteral("studentProfileDialog"));
    setTitleIcon(QStringLiteral("account_circle"), AppTheme::primary());
    setTitleElided(true);

    m_loading = new QWidget(body());
    m_loading->setObjectName(QStringLiteral("profileLoading"));
    m_loading->setFixedHeight(200);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    auto *spinner = new Spinner(m_loading, 36, 3);
    spinner->setColor(AppTheme::primary());
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    bodyLayout()->addWidget(m_loading);

    auto *close = addButton(QStringLiteral("Close"), ButtonRole::Text, QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &Overlay::reject);
    // Must stay last. The coroutine runs at once up to its first suspension, and with no store it
    // goes straight on to showFailure(), which hides m_loading and so needs it built. The returned
    // task is dropped; the coroutine still runs to its end.
    load();
}

QCoro::Task<> StudentProfileDialog::load()
{
    // Kept in the coroutine's own frame, so it can still be tested when the dialog was destroyed
    // during the await. No member may be touched between the await and that test.
    QPointer<StudentProfileDialog> self(this);
    QPointer<LibraryStore> store(m_store);
    // Stays empty both when there is no store and when the fetch brings nothing, so the two cases
    // share the failure notice.
    std::optional<QJsonObject> profile;
    if (store)
        profile = co_await store->fetchStudentProfile(m_student.id);
    if (!self)
        co_return; // closed meanwhile: the answer is left unseen
    if (profile)
        showProfile(*profile);
    else
        showFailure();
}

// Takes the spinner's place in the body. Nothing here starts another load, so the notice stays
// until the dialog is closed.
void StudentProfileDialog::showFailure()
{
    m_state = State::Failed;
    m_loading->hide();
    m_failure = new QWidget(body());
    m_failure->setObjectName(QStringLiteral("profileFailure"));
    m_failure->setFixedHeight(180);
    auto *layout = new QVBoxLayout(m_failure);
    layout->setSpacing(AppTheme::spaceS);
    layout->addStretch(1);
    auto *icon = plainLabel(Icons::glyph(QStringLiteral("error_outline")), m_failure, {}, false,
                            {.font = Icons::font(40)});
    icon->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(icon, "tone", QStringLiteral("error"));
    // load() only learns that no profile came, so the reason is taken from the store as it stands
    // now. Without a store, or without a usable message, the text falls back to "Unknown error".
    const auto stored = m_store ? m_store->errorMessage() : std::nullopt;
    auto *text = plainLabel(QStringLiteral("Failed to load profile: ")
                                + failureTextOr(stored, QStringLiteral("Unknown error")),
                            m_failure, QStringLiteral("profileError"), true,
                            {.tone = QStringLiteral("error"), .alignment = Qt::AlignCenter});
    layout->addWidget(icon);
    layout->addWidget(text);
    layout->addStretch(1);
    bodyLayout()->addWidget(m_failure);
}

// Merges the fetched profile with the student the dialog was opened with. Name, mobile, status and
// code prefer the profile; e-mail and branch prefer the student. The box is created as a child of
// m_profile, so showProfile() has to create that widget first.
QWidget *StudentProfileDialog::buildHeader(const QJsonObject &profile)
{
    // The fallback applies only when the value has no text form; an empty string from the service
    // counts as a value and is kept.
    auto first = [](const QJsonValue &value, const QString &fallback) {
        return valueText(value).value_or(fallback);
    };
    const QString name = first(profile.value("name"), m_student.name);
    QString mobile = first(profile.value("mobile"), m_student.mobile);
    // Runs after the fallback, so it covers both sources. The word "null" is tested because a
    // missing number can arrive as that text, which valueText() passes on like any other string.
    if (mobile.isEmpty() || mobile == QLatin1String("null"))
        mobile = QStringLiteral("N/A");
    // An empty stored address counts as missing here, so the profile's one gets its turn, and
    // "N/A" comes last.
    const QString email = m_student.email && !m_student.email->isEmpty()
        ? *m_student.email
        : first(profile.value("email"), QStringLiteral("N/A"));
    // Upper-cased before use because the badge colour below compares with "ACTIVE": "active"
    // becomes "ACTIVE" and gets the success colour, any other status the error colour.
    const QString status = first(profile.value("status"), m_student.status).toUpper();
    const QString code
        = first(profile.value("student_code"), m_student.studentCode.value_or(QStringLiteral("N/A")));
    const QString branch = m_student.branchName ? *m_student.branchName
                                                : first(profile.value("branch_name"), QStringLiteral("N/A"));

    auto *box = new QFrame(m_profile);
    box->setObjectName(QStringLiteral("profileHeader"));
    AppTheme::setStyleProperty(box, "panel", QStringLiteral("field"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
    layout->setSpacing(AppTheme::spaceM);
    // Created without a parent; addLayout() further down hands it to the box's layout, which then
    // owns it.
    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::spaceM);
    auto *avatar = new Avatar(48, box);
    // Shows the first letter, so "asha" gives "A". An empty name has no first letter and gets "S".
    avatar->setFallbackText(name.isEmpty() ? QStringLiteral("S") : name.left(1).toUpper());
    avatar->setColors(AppTheme::withAlpha(AppTheme::primary(), 0.2), AppTheme::primary());
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *nameLabel = serviceTextLabel(box, QStringLiteral("profileName"), ElidedLabel::nameLines, {},
                                       LabelWidth::FillsRoom);
    nameLabel->setFullText(name);
    nameLabel->setFont(AppTheme::customFont(17, QFont::Bold));
    auto *codeLabel = plainLabel(QStringLiteral("Code: ") + code, box, QStringLiteral("profileCode"), false,
                                 {.tone = QStringLiteral("muted")});
    names->addWidget(nameLabel);
    names->addWidget(codeLabel);
    auto *badge = new StatusBadge(
        status, status == QLatin1String("ACTIVE") ? AppTheme::successColor() : AppTheme::errorColor(), box);
    badge->setObjectName(QStringLiteral("profileStatus"));
    top->addWidget(avatar, 0, Qt::AlignTop);
    // The stretch of 1 gives the names all the spare width, which holds the status badge at the
    // right edge.
    top->addLayout(names, 1);
    top->addWidget(badge, 0, Qt::AlignTop);
    layout->addLayout(top);
    auto *divider = new QFrame(box);
    divider->setFixedHeight(1);
    AppTheme::setStyleProperty(divider, "divider", true);
    layout->addWidget(divider);
    auto *details = new QWidget(box);
    auto *flow = new FlowLayout(details, AppTheme::spaceL, AppTheme::spaceS);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(detailItem(QStringLiteral("phone"), QStringLiteral("Mobile"), mobile,
                               QStringLiteral("profileMobile"), details));
    flow->addWidget(detailItem(QStringLiteral("mail"), QStringLiteral("Email"), email,
                               QStringLiteral("profileEmail"), details));
    flow->addWidget(detailItem(QStringLiteral("store"), QStringLiteral("Branch"), branch,
                               QStringLiteral("profileBranch"), details));
    layout->addWidget(details);
    return box;
}

// The order matters: m_profile exists before the header and lists that are its children, and the
// rows are set before fitLists() measures them.
void StudentProfileDialog::showProfile(const QJsonObject &profile)
{
    m_state = State::Shown;
    m_loading->hide();
    m_profile = new QWidget(body());
    m_profile->setObjectName(QStringLiteral("profileView"));
    auto *layout = new QVBoxLayout(m_profile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    layout->addWidget(buildHeader(profile));

    // A missing or wrongly typed value converts to an empty array or object. A profile without a
    // wallet therefore shows a count of 0 and the empty text, not a failure.
    const QJsonArray bookings = profile.value("bookings").toArray();
    const QJsonArray transactions = profile.value("wallet").toObject().value("transactions").toArray();

    const QString bookingsTitle = QStringLiteral("Bookings History");
    layout->addWidget(sectionHeading(QStringLiteral("bookmark"), bookingsTitle, bookings.size(),
                                     AppTheme::primary(), QStringLiteral("bookingsCount"), m_profile));
    m_bookings = new RecordList(m_profile);
    m_bookings->setObjectName(QStringLiteral("profileBookings"));
    m_bookings->setListName(bookingsTitle);
    const EmptyState::Text noBookings {
        QStringLiteral("event_seat"), QStringLiteral("No booking history records found."), {}};
    m_bookings->setEmptyText(noBookings, noBookings);
    QList<RecordRow> bookingRows;
    // An element that is not an object converts to an empty one and still gets a row, so the
    // number of rows matches the count in the heading.
    for (qsizetype i = 0; i < bookings.size(); ++i)
        bookingRows.append(bookingRow(bookings.at(i).toObject(), int(i)));
    m_bookings->setRows(std::move(bookingRows));
    layout->addWidget(m_bookings);

    const QString transactionsTitle = QStringLiteral("Fee & Payment Transactions");
    layout->addWidget(sectionHeading(QStringLiteral("receipt_long"), transactionsTitle, transactions.size(),
                                     AppTheme::successColor(), QStringLiteral("transactionsCount"),
                                     m_profile));
    m_transactions = new RecordList(m_profile);
    m_transactions->setObjectName(QStringLiteral("profileTransactions"));
    m_transactions->setListName(transactionsTitle);
    const EmptyState::Text noTransactions {
        QStringLiteral("payments"), QStringLiteral("No payment transactions recorded."), {}};
    m_transactions->setEmptyText(noTransactions, noTransactions);
    QList<RecordRow> transactionRows;
    for (qsizetype i = 0; i < transactions.size(); ++i)
        transactionRows.append(transactionRow(transactions.at(i).toObject(), int(i)));
    m_transactions->setRows(std::move(transactionRows));
    layout->addWidget(m_transactions);
    layout->addStretch(1);

    // The filter sits on the viewports because their width is what the rows wrap to; it also
    // shrinks when a scroll bar appears, with the list itself unchanged. Both lists exist by this
    // point, so neither pointer is null.
    for (RecordList *list : {m_bookings, m_transactions})
        list->view()->viewport()->installEventFilter(this);
    bodyLayout()->addWidget(m_profile);
    // Gives the lists their first height; the filter only answers later resizes.
    fitLists();
}

// A list not created yet is skipped, since m_state already says Shown while showProfile() is still
// building them.
void StudentProfileDialog::fitLists()
{
    for (RecordList *list : {m_bookings, m_transactions}) {
        if (list)
            fitToRows(list);
    }
}

bool StudentProfileDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Rows wrap at a new width, so the lists are measured again.
    if (event->type() == QEvent::Resize && m_state == State::Shown)
        fitLists();
    // The event is passed on, not consumed, so the viewport still handles its own resize. Setting
    // a height can cause another resize, but at an unchanged width the rows measure the same, and
    // setting the same height again changes nothing.
    return DialogFrame::eventFilter(watched, event);
}

// The fetch has already been started by the constructor when open() is called.
void _showStudentProfileDialog(AdminDashboard *dashboard, const StudentModel &student)
{
    (new StudentProfileDialog(dashboard, student))->open();
}

} // namespace brevanta
