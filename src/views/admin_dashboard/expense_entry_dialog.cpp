/*
 * Builds and opens the one form that both adds and edits a ledger entry. openExpenseEntryDialog
 * lays out the fields, fills them from the entry or with today's date, then hands the dialog two
 * closures: one gathers the values and sends them to the store, the other words the success
 * message. The chosen type runs through all of it, as applyType restyles the dialog on each change
 * and a shared string carries the sent type from the first closure to the second.
 */
#include "views/admin_dashboard/expense_entry_dialog.h"

#include "models/ordered_json.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/number_field.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <memory>

namespace brevanta {

namespace {

const QString kIncome = QStringLiteral("income");

// Serves as a field validator: a returned text is the message to show, and no value means the
// input is accepted. Only an empty text fails here; a single space passes this check.
std::optional<QString> required(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

// An empty optional field goes out as an explicit null, so its key stays in the data and clearing
// a stored note while editing is sent as a change.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The title and the add form's primary button follow the type as soon as it is chosen.
void applyType(FormDialog *dialog, bool editing, const QString &type)
{
    // The match is exact, so a stored type other than "income", known or not, gets the expense
    // title, arrow and colour.
    const bool income = type == kIncome;
    dialog->setTitle((editing ? QStringLiteral("Edit ") : QStringLiteral("Add "))
                     + (income ? QStringLiteral("Income") : QStringLiteral("Expense"))
                     + QStringLiteral(" Entry"));
    dialog->setTitleIcon(income ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                         income ? AppTheme::successColor() : AppTheme::errorColor());
    // Only the add form's button takes the type's tone. The button exists once setButtons has run,
    // so a call before that changes just the title and its icon.
    if (!editing && dialog->primaryButton())
        AppTheme::setStyleProperty(dialog->primaryButton(), "tone",
                                   income ? QStringLiteral("success") : QStringLiteral("error"));
}

} // namespace

QString entryAmountText(double amount)
{
    // Whole amounts get ".0" appended: 9000 becomes "9000.0". The finite test comes first because
    // casting infinity or NaN to an integer is undefined, and below 1e15 a whole double converts
    // to qint64 exactly.
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::abs(amount) < 1e15)
        return QString::number(static_cast<qint64>(amount)) + QStringLiteral(".0");
    // The shortest digits that read back as the same double, so 1234.5 gives "1234.5" and 0.1
    // gives "0.1" without rounding noise.
    return QString::number(amount, 'g', QLocale::FloatingPointShortest);
}

FormDialog *openExpenseEntryDialog(QWidget *opener, LibraryStore *store, std::optional<ExpenseEntry> entry,
                                   const QString &type)
{
    const bool editing = entry.has_value();
    auto *dialog = new FormDialog(opener, store, QString(), DialogPreset::Entry);
    dialog->setObjectName(editing ? QStringLiteral("editExpenseDialog") : QStringLiteral("addExpenseDialog"));
    dialog->setTitleElided(true);

    auto *typeField = dialog->addField(new DropDownField(QStringLiteral("type"), QStringLiteral("Type")));
    typeField->setItems(
        {{kIncome, QStringLiteral("Income")}, {QStringLiteral("expense"), QStringLiteral("Expense")}});
    // A stored type the list does not offer shows no choice, and is sent back unless one is chosen.
    typeField->setUnlistedShown(false);
    typeField->setValue(type);

    auto *title = dialog->addField(new LabelledField(QStringLiteral("title"), QStringLiteral("Title *")));
    title->setValidator(&required);
    // The type comes chosen; typing starts with the title.
    dialog->setInitialFocus(title->lineEdit());
    auto *category
        = dialog->addField(new LabelledField(QStringLiteral("category"), QStringLiteral("Category")));
    category->setPlaceholder(QStringLiteral("e.g. Rent, Utilities"));
    auto *amount = dialog->addField(new NumberField(QStringLiteral("amount"), QStringLiteral("Amount (₹) *"),
                                                    NumberField::Kind::Decimal));
    amount->setPrefixText(QStringLiteral("₹ "));
    amount->setRequiredMessage(QStringLiteral("Required"));
    amount->setInvalidMessage(QStringLiteral("Invalid amount"));
    auto *date
        = dialog->addField(new LabelledField(QStringLiteral("date"), QStringLiteral("Date (YYYY-MM-DD) *")));
    date->setValidator(&required);
    auto *mode
        = dialog->addField(new LabelledField(QStringLiteral("paymentMode"), QStringLiteral("Payment Mode")));
    mode->setPlaceholder(QStringLiteral("Cash, UPI, Bank"));
    auto *reference
        = dialog->addField(new LabelledField(QStringLiteral("referenceNo"), QStringLiteral("Reference No.")));
    auto *notes = dialog->addField(new MultiLineField(QStringLiteral("notes"), QStringLiteral("Notes"), 2));

    if (editing) {
        title->setText(entry->title);
        category->setText(entry->category.value_or(QString()));
        amount->setText(entryAmountText(entry->amount));
        // The date is required, so an entry stored without one opens with today's date, and that
        // is what an update sends unless it is changed.
        date->setText(entry->date.value_or(today()));
        mode->setText(entry->paymentMode.value_or(QString()));
        reference->setText(entry->referenceNo.value_or(QString()));
        notes->setText(entry->notes.value_or(QString()));
    } else {
        date->setText(today());
    }

    dialog->setButtons(QStringLiteral("Cancel"),
                       editing ? QStringLiteral("Update Entry") : QStringLiteral("Save Entry"));
    // The first call is made by hand, after setButtons so that the primary button is there to be
    // toned; later calls come from the drop-down's signal.
    applyType(dialog, editing, type);
    QObject::connect(typeField, &DropDownField::valueChanged, dialog, [dialog, editing, typeField] {
        applyType(dialog, editing, typeField->value().toString());
    });

    // The earlier failure stays in sight while the next attempt runs.
    dialog->setKeepsErrorWhileSaving(true);
    dialog->setBranchScoped(editing ? BranchWrite::Existing : BranchWrite::New);
    // Both closures below outlive this function, so they share the string through a pointer. It is
    // written at each submit, which makes the success message name the type that was sent even if
    // the drop-down has changed since.
    auto savedType = std::make_shared<QString>(type);
    // The 0 of the add form is never sent, because that path goes to addExpenseEntry, which takes
    // no id.
    const int entryId = editing ? entry->id : 0;
    dialog->setSubmit(
        QString(),
        editing ? QStringLiteral("Failed to update entry.") : QStringLiteral("Failed to save entry."), [=] {
            *savedType = typeField->value().toString();
            // Title and date go as typed, since their validators demand a text, while the four
            // optional texts turn into null when empty. The amount's 0.0 applies only when the
            // field yields no number.
            OrderedJson data {
                {QStringLiteral("type"), *savedType},
                {QStringLiteral("title"), title->text()},
                {QStringLiteral("category"), textOrNull(category->text())},
                {QStringLiteral("amount"), amount->value().value_or(0.0)},
                {QStringLiteral("date"), date->text()},
                {QStringLiteral("payment_mode"), textOrNull(mode->text())},
                {QStringLiteral("reference_no"), textOrNull(reference->text())},
                {QStringLiteral("notes"), textOrNull(notes->text())},
            };
            // The stamp comes from the dialog rather than from the store, and both store calls
            // take it as the branch state this form was working from.
            const BranchStamp readFrom = dialog->branchStamp();
            if (editing)
                return store->updateExpenseEntry(readFrom, entryId, std::move(data));
            return store->addExpenseEntry(readFrom, std::move(data));
        });
    // Adding an expense gives "Expense entry added." in the warning style and adding income the
    // success style; an update uses the success style for either type.
    dialog->setSuccessMessage([savedType, editing]() -> SnackMessage {
        const bool income = *savedType == kIncome;
        const QString text = (income ? QStringLiteral("Income") : QStringLiteral("Expense"))
            + (editing ? QStringLiteral(" entry updated.") : QStringLiteral(" entry added."));
        if (editing)
            return {text, SnackKind::Success};
        return {text, income ? SnackKind::Success : SnackKind::Warning};
    });
    dialog->open();
    return dialog;
}

} // namespace brevanta
