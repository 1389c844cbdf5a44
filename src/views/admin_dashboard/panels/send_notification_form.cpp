/*
 * Builds the form that sends a message to one student or to all of them, and runs the sending.
 * Store changes, typing in the search box and branch moves all lead to refillStudents, which
 * rebuilds the student list from the store and the current search. The choices live in
 * _selectedStudentId and _channel, which the drop-downs' handlers write, and showsPeriod derives
 * from those two whether dates apply. _submit checks the form and hands over to runSubmit, while
 * _isSending keeps out a second send until the first has ended. After a branch move has dropped a
 * student, m_chooseAgain blocks sending until a new choice is made.
 */
#include "views/admin_dashboard/panels/send_notification_form.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/date_field.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/multi_line_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The header's initial value of _channel spells out the same text, so the two must change
// together, or showsPeriod would be false on a new form.
const QString kWeb = QStringLiteral("web");

DateField *periodField(const QString &name, const QString &caption, QWidget *parent)
{
    auto *field = new DateField(name, caption, DateField::Mode::DateTime, parent);
    field->setPlaceholder(QStringLiteral("YYYY-MM-DD HH:mm"));
    return field;
}

// Turns an empty date into no value rather than an empty string. Only emptiness is tested, so the
// caller trims first: two spaces passed untrimmed would count as a date.
std::optional<QString> textOrNone(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

SendNotificationForm::SendNotificationForm(LibraryStore *store, std::function<void()> onSent, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_read(new StoreReader(store, this,
                             [this](StoreAreas) {
                                 // The areas that changed are not looked at: any change the reader
                                 // reports rebuilds the list, and the students are then asked for
                                 // in case they are not loaded.
                                 refillStudents();
                                 m_store->ensureLoaded(StoreList::AdminStudents);
                             }))
    , m_branch(new FormBranch(store, this, BranchWrite::New,
                              [this](FormBranch::Event event) { followBranch(event); }))
    , m_onSent(std::move(onSent))
{
    setObjectName(QStringLiteral("sendNotificationForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceL);

    m_heading = new QWidget(this);
    m_heading->setObjectName(QStringLiteral("sendFormHeadingRow"));
    auto *heading = new QHBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(Icons::labelGap);
    auto *icon = new QLabel(m_heading);
    const int iconSize = AppTheme::scaled(20);
    icon->setPixmap(
        Icons::icon(QStringLiteral("send"), AppTheme::primary(), iconSize).pixmap(QSize(iconSize, iconSize)));
    heading->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Send New Alert"), m_heading);
    title->setObjectName(QStringLiteral("sendFormHeading"));
    title->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::TitleLarge);
    heading->addWidget(title, 1);
    layout->addWidget(m_heading);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("studentSearch"));
    m_search->setPlaceholderText(QStringLiteral("🔍 Type to search student name or mobile..."));
    m_search->setAccessibleName(QStringLiteral("Search students"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Lower-cased and trimmed once here, because refillStudents compares it with lower-cased
        // fields: " RAV " becomes "rav" and finds "Ravi".
        _studentSearch = text.toLower().trimmed();
        refillStudents();
    });
    layout->addWidget(m_search);

    m_student = new DropDownField(QStringLiteral("student"), QStringLiteral("Select Student"), this);
    connect(m_student, &DropDownField::valueChanged, this, [this](const QVariant &value) {
        // Refilling the list for a search is not a choice.
        if (m_refilling)
            return;
        // The broadcast item carries an empty QVariant, which becomes "no id" here; toInt alone
        // would turn it into student 0.
        _selectedStudentId
            = value.isValid() && !value.isNull() ? std::optional<int>(value.toInt()) : std::nullopt;
        // Any choice made by hand, the broadcast included, lifts the block that a branch move set.
        m_chooseAgain = false;
        updatePeriod();
    });
    layout->addWidget(m_student);

    m_channelField
        = new DropDownField(QStringLiteral("channel"), QStringLiteral("Notification Channel"), this);
    m_channelField->setItems({{kWeb, QStringLiteral("Web Portal Dashboard")},
                              {QStringLiteral("email"), QStringLiteral("Direct Email (SMTP/Log)")}});
    // Set before the handler is connected: the handler calls updatePeriod, which uses m_period,
    // and that widget is made only further down.
    m_channelField->setValue(_channel);
    m_channelField->setRequiredMessage(QStringLiteral("Select a channel"));
    connect(m_channelField, &DropDownField::valueChanged, this, [this](const QVariant &value) {
        _channel = value.isValid() ? value.toString() : kWeb;
        updatePeriod();
    });
    layout->addWidget(m_channelField);

    // Both date fields are children of this row, so hiding it hides them together. Their text
    // stays, and runSubmit leaves it out while the row does not apply.
    m_period = new QWidget(this);
    m_period->setObjectName(QStringLiteral("periodRow"));
    auto *periodLayout = new QHBoxLayout(m_period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->setSpacing(AppTheme::spaceM);
    _startAtCtrl = periodField(QStringLiteral("startAt"), QStringLiteral("Start Time (Optional)"), m_period);
    _endAtCtrl = periodField(QStringLiteral("endAt"), QStringLiteral("End Time (Optional)"), m_period);
    periodLayout->addWidget(_startAtCtrl, 1);
    periodLayout->addWidget(_endAtCtrl, 1);
    layout->addWidget(m_period);

    _messageCtrl
        = new MultiLineField(QStringLiteral("message"), QStringLiteral("Notification Message"), 5, this);
    _messageCtrl->setPlaceholder(
        QStringLiteral("e.g. Dear student, your seat booking is expiring in 3 days..."));
    // Spaces alone count as no message, in line with the trimmed text that runSubmit sends.
    _messageCtrl->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Message is required");
        return std::nullopt;
    });
    layout->addWidget(_messageCtrl);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("sendError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    AppTheme::setStyleProperty(m_error, "tone", QStringLiteral("error"));
    m_error->hide();
    layout->addWidget(m_error);

    m_send = new BusyButton(QStringLiteral("Send Alert"), this);
    m_send->setObjectName(QStringLiteral("sendAlertButton"));
    m_send->setBusyText(QStringLiteral("Sending..."));
    Icons::setLeadingIcon(m_send, QStringLiteral("send"), Qt::white, 18);
    m_send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_send, &QPushButton::clicked, this, &SendNotificationForm::_submit);
    layout->addWidget(m_send);

    // Both calls touch widgets made above, so they stay after the last of them.
    refillStudents();
    updatePeriod();
    // No screen may have loaded the branch's students yet (a first visit, a switch).
    m_store->ensureLoaded(StoreList::AdminStudents);
}

void SendNotificationForm::setHeadingVisible(bool visible)
{
    m_heading->setVisible(visible);
}

// Also decides in runSubmit whether dates are sent. The e-mail channel gives false, and so does
// the web channel with student 7 chosen; web with no student gives true.
bool SendNotificationForm::showsPeriod() const
{
    return _channel == kWeb && !_selectedStudentId;
}

// Moves are ignored during a send, so that the student and the error line are left to runSubmit
// until it ends.
void SendNotificationForm::followBranch(FormBranch::Event event)
{
    if (event != FormBranch::Event::Moved || _isSending)
        return;
    // The student chosen is the old branch's: the message goes nowhere it was not meant for.
    const bool dropped = _selectedStudentId.has_value();
    _selectedStudentId.reset();
    // This line can raise the flag but not clear it: a second move before a new choice finds no
    // student to drop, and the block must still hold.
    m_chooseAgain = m_chooseAgain || dropped;
    // Both calls come after the reset, as they read _selectedStudentId: the list would otherwise
    // select the old id again and the period row would stay hidden.
    refillStudents();
    updatePeriod();
    m_error->setText(dropped
                         ? QStringLiteral("The active branch changed while this form was open. The student "
                                          "chosen was of the other branch: choose again.")
                         : QStringLiteral("The active branch changed while this form was open. It now "
                                          "sends to the active branch's students."));
    m_error->show();
}

void SendNotificationForm::refillStudents()
{
    // The broadcast item stands first whatever the search, so sending to everyone can still be
    // chosen when no student matches.
    QList<DropDownField::Item> items {{QVariant(), QStringLiteral("All Students (Broadcast)")}};
    const QList<StudentModel> &students = m_read->students().adminStudents;
    for (const StudentModel &student : students) {
        // One matching field is enough. A student without a code is compared as empty text, which
        // contains no search.
        const bool passes = _studentSearch.isEmpty() || student.name.toLower().contains(_studentSearch)
            || student.mobile.toLower().contains(_studentSearch)
            || student.studentCode.value_or(QString()).toLower().contains(_studentSearch);
        if (passes)
            items.append(
                {student.id, student.name + QStringLiteral(" (") + student.mobile + QStringLiteral(")")});
    }
    // Held over setItems and the setValue calls below, so that the handler does not take their
    // signals for a choice and overwrite _selectedStudentId.
    m_refilling = true;
    m_student->setItems(items);
    // The search never changes the choice: a chosen student it hides stays chosen (and shown as chosen).
    if (_selectedStudentId) {
        bool listed = false;
        // The isValid test keeps the broadcast item out, whose empty value would read as id 0.
        for (const auto &item : std::as_const(items))
            listed = listed || (item.value.isValid() && item.value.toInt() == *_selectedStudentId);
        if (!listed) {
            // The hidden student is looked up in the unfiltered list and added after the matches.
            for (const StudentModel &student : students) {
                if (student.id == *_selectedStudentId)
                    m_student->addItem(student.id,
                                       student.name + QStringLiteral(" (") + student.mobile
                                           + QStringLiteral(")"));
            }
        }
        m_student->setValue(*_selectedStudentId);
    } else if (m_chooseAgain) {
        // The broadcast item is not selected here: the form would look ready to send to everyone
        // while _submit still refuses.
        m_student->clearValue();
    } else {
        m_student->setValue(QVariant());
    }
    m_refilling = false;
}

void SendNotificationForm::updatePeriod()
{
    m_period->setVisible(showsPeriod());
}

void SendNotificationForm::_submit()
{
    if (_isSending)
        return;
    // Both checks run before either result is used, so both fields are validated on one press; the
    // message gets the focus first if both fail.
    const bool message = _messageCtrl->validate();
    const bool channel = m_channelField->validate();
    if (!message || !channel) {
        (message ? static_cast<QWidget *>(m_channelField) : _messageCtrl)->setFocus();
        return;
    }
    // The label still holds the text from followBranch, since runSubmit, which clears it, cannot
    // start while the flag is set.
    if (m_chooseAgain) {
        m_error->show();
        m_student->setFocus();
        return;
    }
    runSubmit();
}

QCoro::Task<> SendNotificationForm::runSubmit()
{
    // The form can be destroyed while the send is awaited. After the await no member may be
    // touched before this pointer is tested.
    QPointer<SendNotificationForm> self(this);
    _isSending = true;
    m_error->hide();
    m_error->clear();
    m_send->setBusy(true);

    // Dates typed earlier for a broadcast stay in the hidden fields, so they are dropped here when
    // a student or e-mail has been chosen since.
    const bool withPeriod = showsPeriod();
    const std::optional<QString> startAt
        = withPeriod ? textOrNone(_startAtCtrl->text().trimmed()) : std::nullopt;
    const std::optional<QString> endAt = withPeriod ? textOrNone(_endAtCtrl->text().trimmed()) : std::nullopt;
    ActionOutcome outcome;
    // Nobody awaits this task, so nothing may escape it.
    try {
        const BranchStamp readFrom = m_branch->stamp();
        auto sending = m_store->sendNotification(readFrom,
                                                 {.studentId = _selectedStudentId,
                                                  .type = _channel,
                                                  .message = _messageCtrl->text().trimmed(),
                                                  .startAt = startAt,
                                                  .endAt = endAt});
        outcome = co_await sending;
    } catch (const std::exception &e) {
        qWarning("Sending a notification failed: %s", e.what());
    }
    if (!self)
        co_return;
    _isSending = false;
    m_send->setBusy(false);
    if (outcome) {
        _messageCtrl->setText(QString());
        _startAtCtrl->setText(QString());
        _endAtCtrl->setText(QString());
        // m_refilling is not set for this reset, so the drop-downs' handlers may run; they store
        // the same values as these lines do, no student and the web channel. The search text is
        // kept.
        _selectedStudentId.reset();
        m_student->setValue(QVariant());
        m_channelField->setValue(kWeb);
        _channel = kWeb;
        updatePeriod();
        // Runs last, with the form already emptied and no longer busy; no member is used after it.
        if (m_onSent)
            m_onSent();
        co_return;
    }
    m_error->setText(failureTextOr(outcome.failureText, QStringLiteral("Failed to send.")));
    m_error->show();
}

} // namespace brevanta
