/*
 * Builds two booking forms, one that books a seat for a student and one that changes an existing
 * booking, and sends their values through the store. Both fill their drop-downs from the store's
 * lists, and fill them again when the reader's handler reports a change or a list they use has
 * finished loading. Each such refill first drops choices made under another branch, then rebuilds
 * the items around what is still chosen. In the new booking form the chosen seat also narrows the
 * plans on offer.
 */
#include "views/admin_dashboard/booking_dialogs.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brevanta {

namespace {

const QString kRequired = QStringLiteral("Required");

// An empty type counts as open to any seat, like the three words. The comparison is
// case-sensitive, so the callers here pass the type lower-cased.
bool isFitForAny(const QString &planSeatType)
{
    return planSeatType.isEmpty() || planSeatType == QLatin1String("all")
        || planSeatType == QLatin1String("both") || planSeatType == QLatin1String("any");
}

// Finds the record whose id is a drop-down's value, or null. The pointer leads into the list
// passed in, so use it before that list changes.
template<typename Record> const Record *byId(const QList<Record> &records, const QVariant &id)
{
    // An invalid QVariant would become 0 in toInt() and be looked up like a real id.
    if (!id.isValid())
        return nullptr;
    for (const Record &record : records) {
        if (record.id == id.toInt())
            return &record;
    }
    return nullptr;
}

// Sets a field's items; a chosen value that none of them has stays chosen without an item of its own.
void setItemsKeepingValue(DropDownField *field, const QList<DropDownField::Item> &items)
{
    // Both are read before setItems(), which can leave the field without its value when the new
    // items lack it. The value is put back only in that case.
    const bool had = field->hasValue();
    const QVariant value = field->value();
    field->setItems(items);
    if (had && !field->hasValue())
        field->setValue(value);
}

// Once a switch has made another branch the store's, the choices made from the old branch's lists name
// that branch's records: they are dropped.
void dropChoicesOfAnotherBranch(const StoreReader &store, quint64 &seenGeneration,
                                std::initializer_list<DropDownField *> fields)
{
    // The caller's copy of the generation is updated here, so choices are dropped once per switch.
    // With 3 seen and 4 now, the fields are cleared; the next call compares 4 with 4 and returns.
    const quint64 generation = store.branchScope().generation;
    if (generation == seenGeneration)
        return;
    seenGeneration = generation;
    // This has to happen before the items are replaced: setItemsKeepingValue() would otherwise
    // carry an old id over into the new branch's list.
    for (DropDownField *field : fields)
        field->clearValue();
}

} // namespace

// initialStatus() compares a lower-cased status with these values, so a new entry needs a
// lower-case value to be recognised there.
QList<DropDownField::Item> bookingStatusItems()
{
    return {
        {QStringLiteral("active"), QStringLiteral("Active")},
        {QStringLiteral("pending_approval"), QStringLiteral("Pending Approval")},
        {QStringLiteral("pending"), QStringLiteral("Pending")},
        {QStringLiteral("cancelled"), QStringLiteral("Cancelled")},
        {QStringLiteral("completed"), QStringLiteral("Completed")},
        {QStringLiteral("expired"), QStringLiteral("Expired")},
    };
}

// --- new booking ---

NewBookingDialog::NewBookingDialog(QWidget *opener, LibraryStore *store)
    : FormDialog(opener, store, QStringLiteral("Manual Seat Booking"), DialogPreset::Standard)
    , m_store(store)
    , m_branchGeneration(reader()->branchScope().generation)
{
    setObjectName(QStringLiteral("newBookingDialog"));
    setTitleIcon(QStringLiteral("bookmark"), AppTheme::primary());
    addTitleCloseButton();

    m_searchField = addField(new LabelledField(QStringLiteral("studentSearch"), QString()));
    m_searchField->setPlaceholder(QStringLiteral("🔍 Search student by name or mobile..."));
    m_searchField->lineEdit()->setAccessibleName(QStringLiteral("Search student by name or mobile"));
    connect(m_searchField, &LabelledField::textChanged, this, [this](const QString &text) {
        // studentMatches() lowers only the student's side, so the search is lowered once here.
        m_search = text.trimmed().toLower();
        refillStudents();
    });

    m_loadingChoices = new QLabel(QStringLiteral("Loading students, seats and plans..."), body());
    m_loadingChoices->setObjectName(QStringLiteral("bookingChoicesLoading"));
    m_loadingChoices->setTextFormat(Qt::PlainText);
    m_loadingChoices->setWordWrap(true);
    AppTheme::setStyleProperty(m_loadingChoices, "tone", QStringLiteral("muted"));
    addWidget(m_loadingChoices);

    m_student = addField(new DropDownField(QStringLiteral("student"), QStringLiteral("Select Student")));
    m_student->setRequiredMessage(kRequired);
    m_seat = addField(new DropDownField(QStringLiteral("seat"), QStringLiteral("Select Available Seat")));
    m_seat->setRequiredMessage(kRequired);
    m_plan = addField(new DropDownField(QStringLiteral("plan"), QStringLiteral("Select Library Plan")));
    m_plan->setRequiredMessage(kRequired);
    // A plan chosen before the store dropped it stays chosen, without an item of its own.
    m_plan->setUnlistedShown(false);
    // The slot reads and changes m_plan, so the plan field has to exist before a seat can be
    // chosen.
    connect(m_seat, &DropDownField::valueChanged, this, &NewBookingDialog::onSeatChosen);

    // The students, seats and plans are the store's: loaded when they are not known (a first visit,
    // a branch switch), followed as they change.
    followStore();
    reader()->setHandler([this](StoreAreas) { followStore(); });
    // followStore() reads hasLoaded() for the loading line, so the end of a load has to reach it
    // as well as changes of the data.
    connect(m_store, &LibraryStore::listLoaded, this, [this](StoreList list) {
        if (list == StoreList::AdminStudents || list == StoreList::AdminCatalogue)
            followStore();
    });

    setButtons(QStringLiteral("Close"), QStringLiteral("Book Seat"));
    // Its choices of the old branch are dropped as the switch gives the store the new one's lists.
    setBranchScoped(BranchWrite::New);
    // The values are read when the action runs, so the latest choices are sent. A field without a
    // choice would turn into id 0 here, hence the required message on all three fields.
    setSubmit(QStringLiteral("Seat booked successfully."), QStringLiteral("Failed to create booking."),
              [this]() {
                  return m_store->adminAddBooking(branchStamp(),
                                                  {.studentId = m_student->value().toInt(),
                                                   .seatId = m_seat->value().toInt(),
                                                   .planId = m_plan->value().toInt()});
              });
}

// The order matters: choices of an old branch go first, then the lists are asked for, and the
// refill comes last. It works on whatever the store holds at that moment, which can still be
// nothing.
void NewBookingDialog::followStore()
{
    const StoreReader &store = *reader();
    dropChoicesOfAnotherBranch(store, m_branchGeneration, {m_student, m_seat, m_plan});
    m_store->ensureLoaded(StoreList::AdminStudents);
    m_store->ensureLoaded(StoreList::AdminCatalogue);
    // The line stays while either list is outstanding, for instance with the students loaded and
    // the catalogue not.
    m_loadingChoices->setVisible(!store.hasLoaded(StoreList::AdminStudents)
                                 || !store.hasLoaded(StoreList::AdminCatalogue));
    refillChoices();
}

// Both types are expected in lower case. A seat of type "x" takes plans of type "x", "any" or no
// type, but not "y"; with an empty seat type each plan fits.
bool NewBookingDialog::planFits(const QString &planSeatType, const QString &seatType)
{
    return isFitForAny(planSeatType) || seatType.isEmpty() || planSeatType == seatType;
}

// The search must arrive lower-cased. It may match anywhere in a field, so "98" finds a mobile
// with 98 in its middle. A student without a code is judged by name and mobile alone.
bool NewBookingDialog::studentMatches(const StudentModel &student, const QString &search)
{
    return search.isEmpty() || student.name.toLower().contains(search)
        || student.mobile.toLower().contains(search)
        || student.studentCode.value_or(QString()).toLower().contains(search);
}

QString NewBookingDialog::studentLabel(const StudentModel &student)
{
    return student.name + QStringLiteral(" (") + student.mobile + QStringLiteral(" - Bal: ₹")
        + NumFormatting::toSmartString(student.walletBalance) + QLatin1Char(')');
}

QString NewBookingDialog::seatLabel(const Seat &seat)
{
    // A seat without a floor is labelled "G". The type is upper-cased for display only; filtering
    // uses the lower-case form from seatType().
    return QStringLiteral("Seat ") + formatSeatName(seat.seatNumber) + QStringLiteral(" (")
        + seat.type.toUpper() + QStringLiteral(" - ") + seat.floor.value_or(QStringLiteral("G"))
        + QLatin1Char(')');
}

QString NewBookingDialog::planLabel(const LibraryPlan &plan)
{
    // A plan "Basic" of 30 days and type "any" reads "Basic (₹... - 30d) [ANY]", with the price as
    // toSmartString() writes it.
    return plan.name + QStringLiteral(" (₹") + NumFormatting::toSmartString(plan.price)
        + QStringLiteral(" - ") + QString::number(plan.duration) + QStringLiteral("d) [")
        + plan.seatType.toUpper() + QLatin1Char(']');
}

// Worked out from the chosen value on each call, so it follows changes in the seat list. It is
// empty when no seat is chosen or the chosen id is no longer listed, and planFits() then lets each
// plan through.
QString NewBookingDialog::seatType() const
{
    const Seat *seat = byId(reader()->catalogue().adminSeats, m_seat->value());
    return seat ? seat->type.toLower() : QString();
}

// Seats go in before plans, because refillPlans() filters by the seat chosen at that point.
void NewBookingDialog::refillChoices()
{
    refillStudents();
    QList<DropDownField::Item> seats;
    for (const Seat &seat : reader()->catalogue().adminSeats)
        seats.append({seat.id, seatLabel(seat)});
    setItemsKeepingValue(m_seat, seats);
    refillPlans();
}

void NewBookingDialog::refillStudents()
{
    // The student already chosen stays offered, so the list always says who will be booked.
    const QVariant chosen = m_student->value();
    QList<DropDownField::Item> items;
    for (const StudentModel &student : reader()->students().adminStudents) {
        // With student 5 chosen and a search that fits only student 9, the list holds both. The
        // isValid() test keeps an empty choice from being compared as id 0.
        if (studentMatches(student, m_search) || (chosen.isValid() && student.id == chosen.toInt()))
            items.append({student.id, studentLabel(student)});
    }
    // A chosen student who has left the store's list is not added by the loop above; the id still
    // stays chosen through this call.
    setItemsKeepingValue(m_student, items);
}

void NewBookingDialog::onSeatChosen()
{
    const LibraryPlan *plan = byId(reader()->catalogue().adminPlans, m_plan->value());
    // A plan that does not suit the new seat is dropped; one no longer listed stays.
    if (plan && !planFits(plan->seatType.toLower(), seatType()))
        m_plan->clearValue();
    // The unsuitable plan has to be cleared before this call, since refillPlans() keeps a chosen
    // value even when its filter leaves the item out.
    refillPlans();
}

void NewBookingDialog::refillPlans()
{
    const QString type = seatType();
    QList<DropDownField::Item> items;
    for (const LibraryPlan &plan : reader()->catalogue().adminPlans) {
        if (planFits(plan.seatType.toLower(), type))
            items.append({plan.id, planLabel(plan)});
    }
    setItemsKeepingValue(m_plan, items);
    // The text tells why the list is shortened, and is emptied when no seat type is known, as
    // nothing is filtered then.
    m_plan->setHelpText(type.isEmpty() ? QString()
                                       : QStringLiteral("Showing plans for ") + type.toUpper()
                                + QStringLiteral(" seats"));
}

// --- edit booking ---

int EditBookingDialog::initialSeatId(const Booking &booking, const QList<Seat> &seats)
{
    const int id = booking.seat ? booking.seat->id : 0;
    // Id 0 stands for no seat. An id other than 0 is returned even if the list lacks it; the seat
    // number is tried only without one. A booking with no seat but number "12" gets the id of the
    // first listed seat numbered "12".
    if (id != 0 || !booking.seatNumber)
        return id;
    for (const Seat &seat : seats) {
        if (seat.seatNumber == *booking.seatNumber)
            return seat.id;
    }
    // The caller passes this 0 to byId(), so a number that matches no seat normally leaves the
    // field empty.
    return 0;
}

// Works like initialSeatId(), with the plan's name as the fallback. Names must be equal including
// case, and the first of several equal names wins.
int EditBookingDialog::initialPlanId(const Booking &booking, const QList<LibraryPlan> &plans)
{
    const int id = booking.libraryPlan ? booking.libraryPlan->id : 0;
    if (id != 0 || !booking.planName)
        return id;
    for (const LibraryPlan &plan : plans) {
        if (plan.name == *booking.planName)
            return plan.id;
    }
    return 0;
}

QString EditBookingDialog::initialStatus(const QString &status)
{
    // The lower-cased form is what can match an item: "Active" comes back as "active", while an
    // unlisted "On_Hold" comes back with its capitals.
    const QString lower = status.toLower();
    if (lower.isEmpty())
        return QStringLiteral("active");
    for (const DropDownField::Item &item : bookingStatusItems()) {
        if (item.value.toString() == lower)
            return lower;
    }
    // A status the list does not offer is kept as it is stored, until another is chosen.
    return status;
}

// Called first from the constructor and later on store changes. If the catalogue arrives only
// after the dialog was built, a later call is what fills in the booking's own seat and plan.
void EditBookingDialog::fillChoices()
{
    const StoreReader &store = *reader();
    dropChoicesOfAnotherBranch(store, m_branchGeneration, {m_seat, m_plan});
    m_store->ensureLoaded(StoreList::AdminCatalogue);
    // Unlike in the new booking form, the line goes as soon as one seat or plan is there to
    // choose, even if the catalogue does not yet count as loaded.
    m_loadingChoices->setVisible(!store.hasLoaded(StoreList::AdminCatalogue)
                                 && store.catalogue().adminSeats.isEmpty()
                                 && store.catalogue().adminPlans.isEmpty());
    QList<DropDownField::Item> seats;
    for (const Seat &s : store.catalogue().adminSeats)
        seats.append({s.id, s.seatNumber + QStringLiteral(" (") + s.type.toUpper() + QLatin1Char(')')});
    setItemsKeepingValue(m_seat, seats);
    // The booking's own seat and plan, until the administrator chose others.
    if (!m_seat->hasValue()) {
        // The seat is set only once it is found in the list; until then the field stays empty and
        // the next call tries again.
        if (const Seat *chosen
            = byId(store.catalogue().adminSeats, initialSeatId(m_booking, store.catalogue().adminSeats)))
            m_seat->setValue(chosen->id);
    }
    // The plans are offered whatever the seat, unlike in the new booking form, so changing the
    // seat neither narrows this list nor drops the chosen plan.
    QList<DropDownField::Item> plans;
    for (const LibraryPlan &p : store.catalogue().adminPlans) {
        plans.append({p.id,
                      p.name + QStringLiteral(" (₹") + NumFormatting::toSmartString(p.price)
                          + QStringLiteral(" - ") + QString::number(p.duration) + QStringLiteral("d)")});
    }
    setItemsKeepingValue(m_plan, plans);
    if (!m_plan->hasValue()) {
        if (const LibraryPlan *chosen
            = byId(store.catalogue().adminPlans, initialPlanId(m_booking, store.catalogue().adminPlans)))
            m_plan->setValue(chosen->id);
    }
}

EditBookingDialog::EditBookingDialog(QWidget *opener, LibraryStore *store, const Booking &booking)
    : FormDialog(opener, store, QStringLiteral("Edit Booking #") + QString::number(booking.id),
                 DialogPreset::Entry)
    , m_store(store)
    , m_branchGeneration(reader()->branchScope().generation)
    , m_booking(booking)
{
    setObjectName(QStringLiteral("editBookingDialog"));
    setTitleIcon(QStringLiteral("edit"), AppTheme::warning());
    setTitleElided(true);

    // The student is plain text rather than a field, as the update sends no student.
    auto *studentBox = new QWidget(body());
    studentBox->setObjectName(QStringLiteral("bookingStudent"));
    auto *studentLayout = new QVBoxLayout(studentBox);
    studentLayout->setContentsMargins(0, 0, 0, 0);
    studentLayout->setSpacing(AppTheme::spaceXs);
    auto *caption = new QLabel(QStringLiteral("Student"), studentBox);
    caption->setFont(AppTheme::customFont(12));
    AppTheme::setStyleProperty(caption, "tone", QStringLiteral("muted"));
    auto *panel = new QFrame(studentBox);
    AppTheme::setStyleProperty(panel, "panel", QStringLiteral("field"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    auto *student = serviceTextLabel(panel, QStringLiteral("bookingStudentText"), ElidedLabel::allLines, {},
                                     LabelWidth::FillsRoom);
    // A booking with neither name nor mobile reads "Student (N/A)".
    student->setFullText(booking.studentName.value_or(QStringLiteral("Student")) + QStringLiteral(" (")
                         + booking.studentMobile.value_or(QStringLiteral("N/A")) + QLatin1Char(')'));
    panelLayout->addWidget(student);
    studentLayout->addWidget(caption);
    studentLayout->addWidget(panel);
    addWidget(studentBox);

    // The seats and plans are the store's; a first visit in the session loads them, with a line
    // saying so in place of empty choices marked "Required".
    m_loadingChoices = new QLabel(QStringLiteral("Loading seats and plans..."), body());
    m_loadingChoices->setObjectName(QStringLiteral("bookingChoicesLoading"));
    m_loadingChoices->setTextFormat(Qt::PlainText);
    AppTheme::setStyleProperty(m_loadingChoices, "tone", QStringLiteral("muted"));
    addWidget(m_loadingChoices);
    auto *seat = addField(new DropDownField(QStringLiteral("seat"), QStringLiteral("Seat")));
    seat->setRequiredMessage(kRequired);
    m_seat = seat;
    auto *plan = addField(new DropDownField(QStringLiteral("plan"), QStringLiteral("Library Plan")));
    plan->setRequiredMessage(kRequired);
    m_plan = plan;
    // fillChoices() uses the loading line and both fields, so they are made first. The handlers
    // follow, because they call it too.
    fillChoices();
    reader()->setHandler([this](StoreAreas) { fillChoices(); });
    connect(store, &LibraryStore::listLoaded, this, [this](StoreList list) {
        if (list == StoreList::AdminCatalogue)
            fillChoices();
    });

    // Dates go as typed: the service decides what it accepts.
    const auto required = [](const QString &text) -> std::optional<QString> {
        // A returned text is the error to show and nullopt means accepted, so even "tomorrow"
        // passes here.
        return text.isEmpty() ? std::optional<QString>(kRequired) : std::nullopt;
    };
    auto *start
        = addField(new LabelledField(QStringLiteral("startDate"), QStringLiteral("Start Date (YYYY-MM-DD)")));
    start->setText(booking.startDate);
    start->setValidator(required);
    auto *end
        = addField(new LabelledField(QStringLiteral("endDate"), QStringLiteral("End Date (YYYY-MM-DD)")));
    end->setText(booking.endDate);
    end->setValidator(required);

    auto *status = addField(new DropDownField(QStringLiteral("status"), QStringLiteral("Status")));
    status->setItems(bookingStatusItems());
    // The items go in before the value, so that a listed status can be matched to its label.
    status->setValue(initialStatus(booking.status));

    // The values are read when the save starts, so an edit made during it would not be part of
    // what is sent.
    for (QWidget *field : std::initializer_list<QWidget *> {seat, plan, start, end, status})
        disableWhileSaving(field);

    setButtons(QStringLiteral("Cancel"), QStringLiteral("Save Changes"));
    Icons::setLeadingIcon(primaryButton(), QStringLiteral("save"), AppTheme::onSurface(), 18);
    // The busy text equals the normal one, so the button's wording does not change during a save.
    primaryButton()->setBusyText(QStringLiteral("Save Changes"));
    // An earlier failure's line stays until the next answer.
    setKeepsErrorWhileSaving(true);
    setBranchScoped(BranchWrite::Existing);
    // The submit action runs after the constructor has returned, when the booking reference may no
    // longer be valid, so the id is captured by value.
    const int id = booking.id;
    setSubmit(QStringLiteral("Booking updated successfully!"), QStringLiteral("Update failed."),
              [this, store, id, seat, plan, start, end, status]() {
                  // All five values are sent, changed or not.
                  return store->adminUpdateBooking(branchStamp(), id,
                                                   {.seatId = seat->value().toInt(),
                                                    .planId = plan->value().toInt(),
                                                    .startDate = start->text(),
                                                    .endDate = end->text(),
                                                    .status = status->value().toString()});
              });
}

// The dialog is returned already open, so whatever the caller connects is connected after open()
// has run.
NewBookingDialog *showNewBookingDialog(QWidget *opener, LibraryStore *store)
{
    auto *dialog = new NewBookingDialog(opener, store);
    dialog->open();
    return dialog;
}

// Dates and status are taken from the booking once, at construction. Store changes afterwards
// refresh only the seat and plan choices, not what the other fields show.
EditBookingDialog *showEditBookingDialog(QWidget *opener, LibraryStore *store, const Booking &booking)
{
    auto *dialog = new EditBookingDialog(opener, store, booking);
    dialog->open();
    return dialog;
}

} // namespace brevanta
