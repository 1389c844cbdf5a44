/*
 * Exercises the form fields through real widgets: validation, stored values, painting, keyboard
 * use and accessible names. Tests of a whole form build an AllFields, which lays one field of each
 * kind in a scrolling column and registers it with a Form; tests of a single trait put a few
 * fields in a bare window. Most steps set a value or send a key, then read the field's value, its
 * error text or a grabbed picture. Layout has to be settled before any geometry is read, so
 * windows are shown and pending layout requests delivered first.
 */
#include "support/screen_host.h"
#include "support/widget_helpers.h"

#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/choice_chips_field.h"
#include "views/widgets/date_field.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/line_edit_icon.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/number_field.h"
#include "views/widgets/switch_field.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Follows the validator convention: a message means refused, std::nullopt means accepted. Trimming
// serves the test only, so "   " is refused while "  Rent " passes and keeps its blanks.
std::optional<QString> required(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

// One of each kind in a scrolling column, as a dialog holds them.
struct AllFields : ScreenHost
{
    // Plain pointers suffice because Qt's parents own the widgets: the screen owns the scroll
    // area, the scroll area owns the column, and the column becomes the parent of each field when
    // its layout takes the field in.
    QScrollArea *scroll;
    QWidget *column;
    LabelledField *title;
    NumberField *amount;
    MultiLineField *notes;
    DropDownField *status;
    ChoiceChipsField *shift;
    ChoiceChipsField *amenities;
    DateField *date;
    SwitchField *listed;
    Form form;

    explicit AllFields(QSize size)
        : ScreenHost(size)
    {
        auto *outer = new QVBoxLayout(screen);
        scroll = new QScrollArea(screen);
        // The column follows the width of the viewport instead of its own size hint, so at 360
        // pixels the captions have to wrap.
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setSpacing(12);
        scroll->setWidget(column);

        // A long caption on purpose of the height check in oneFormValidatesEveryKind(), as is the
        // amount's help text below.
        title = new LabelledField(QStringLiteral("title"),
                                  QStringLiteral("Password (Optional - Defaults to Mobile Number) * Title"));
        title->setValidator(required);
        amount = new NumberField(QStringLiteral("amount"), QStringLiteral("Amount (₹) *"));
        amount->setPrefixText(QStringLiteral("₹ "));
        amount->setRequiredMessage(QStringLiteral("Amount is required"));
        // The last argument makes the limit exclusive: 0 is refused here, whereas the two-argument
        // call in numberFieldChecks() accepts 0.
        amount->setMinimum(0, QStringLiteral("Enter a valid amount greater than 0"), true);
        amount->setHelpText(QStringLiteral(
            "Required 10-digit Indian mobile number starting with 6, 7, 8, or 9; auto-filled with "
            "the default due amount"));
        notes = new MultiLineField(QStringLiteral("notes"), QStringLiteral("Notice Message *"), 3);
        notes->setPlaceholder(QStringLiteral("Enter notice content..."));
        notes->setValidator(required);
        status = new DropDownField(QStringLiteral("status"), QStringLiteral("Account Status *"));
        status->setItems({{QStringLiteral("active"), QStringLiteral("Active"), AppTheme::successColor()},
                          {QStringLiteral("inactive"), QStringLiteral("Inactive"), AppTheme::errorColor()}});
        status->setRequiredMessage(QStringLiteral("Please select a status"));
        shift = new ChoiceChipsField(QStringLiteral("shift"), QStringLiteral("Shift *"));
        shift->setItems({{QStringLiteral("morning"), QStringLiteral("Morning")},
                         {QStringLiteral("evening"), QStringLiteral("Evening")},
                         {QStringLiteral("night"), QStringLiteral("Night")}});
        shift->setRequiredMessage(QStringLiteral("Pick a shift"));
        // Neither a required message nor a validator is set, so choosing nothing is valid for this
        // field.
        amenities = new ChoiceChipsField(QStringLiteral("amenities"), QStringLiteral("Amenities"),
                                         ChoiceChipsField::Mode::Multiple);
        QList<ChoiceChipsField::Item> chips;
        for (const char *name : {"WiFi", "Air Conditioning", "CCTV", "Printer", "Locker", "Parking",
                                 "Tea/Coffee", "Discussion Room", "Power Backup"})
            chips.append({QString::fromUtf8(name), QString::fromUtf8(name)});
        amenities->setItems(chips);
        date = new DateField(QStringLiteral("date"), QStringLiteral("Registration Date *"));
        // The picker keeps to this range when it opens, which the row "before the range" in the
        // date test relies on.
        date->setRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
        date->setValidator(required);
        listed = new SwitchField(
            QStringLiteral("listed"), QStringLiteral("List publicly on directory website"),
            QStringLiteral("Allow prospective students to view seat status & book online."));
        // This order is both the order on screen and the order in the form, and firstInvalid()
        // goes by it. Moving a field changes which error gets the focus.
        const QList<FormField *> all {title, amount, notes, status, shift, amenities, date, listed};
        for (FormField *field : all) {
            layout->addWidget(field);
            form.add(field);
        }
        layout->addStretch(1);
        // Added to a window already shown, so shown by hand.
        scroll->show();
        column->show();
        // Delivers the waiting layout requests at once, so that sizes and positions are already
        // right when the constructor returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // Asking for the base type yields fields of every kind, while the form's plain fields() yields
    // just the one-line ones.
    QList<FormField *> fields() const { return form.fields<FormField>(); }
};

} // namespace

class FieldsTest : public QObject
{
    Q_OBJECT
private slots:
    // Done once before the first test, so the sizes and pictures in all tests come from the same
    // theme.
    void initTestCase() { applyTheme(); }

    void oneFormValidatesEveryKind()
    {
        AllFields f(QSize(360, 640));
        // Every caption names its control, and the controls carry the field's name.
        for (FormField *field : f.fields()) {
            // The name given to the constructor becomes the control's object name, and the caption
            // and error labels derive theirs from it: "title" gives "titleLabel" and "titleError".
            QCOMPARE(field->control()->objectName(), field->name());
            QCOMPARE(field->captionLabel()->buddy(), field->control());
            QCOMPARE(field->captionLabel()->objectName(), field->name() + QStringLiteral("Label"));
            QCOMPARE(field->errorLabel()->objectName(), field->name() + QStringLiteral("Error"));
            QVERIFY(!field->control()->accessibleName().isEmpty());
        }
        // Captions and help lines that wrap at a narrow width get the height of all their lines.
        for (QLabel *label : f.column->findChildren<QLabel *>()) {
            // Hidden labels are passed over because a layout gives them no room. For the others
            // the height needed depends on the width they really got, hence heightForWidth().
            if (label->isVisible() && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(label->objectName()));
        }
        // The blanks around the title must neither fail the check nor be removed by it, and the
        // amount sits exactly on its exclusive limit.
        f.title->setText(QStringLiteral("  Rent "));
        f.amount->setText(QStringLiteral("0"));
        // Scrolled to the end first; with the column still at the top, the amount might be in
        // sight already and the visibility check below would prove nothing.
        f.scroll->verticalScrollBar()->setValue(f.scroll->verticalScrollBar()->maximum());

        // Validation does not stop at the first error. This single call sets five messages:
        // amount, notes, status, shift and date.
        QVERIFY(!f.form.validateAll());
        QCOMPARE(f.title->errorText(), QString());
        QCOMPARE(f.amount->errorText(), QStringLiteral("Enter a valid amount greater than 0"));
        QCOMPARE(f.notes->errorText(), QStringLiteral("Required"));
        QCOMPARE(f.status->errorText(), QStringLiteral("Please select a status"));
        QCOMPARE(f.shift->errorText(), QStringLiteral("Pick a shift"));
        QCOMPARE(f.amenities->errorText(), QString());
        QCOMPARE(f.date->errorText(), QStringLiteral("Required"));
        // The title comes earlier but is valid, so the amount is first. The cast gives QCOMPARE
        // the same pointer type on both sides.
        QCOMPARE(f.form.firstInvalid(), static_cast<FormField *>(f.amount));
        // The first field in error comes into sight with the focus.
        f.form.focusFirstInvalid();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.amount->lineEdit()));
        // Tests a point just inside the top left corner of the edit, translated to the viewport's
        // coordinates, not the edit's whole area.
        QVERIFY(f.scroll->viewport()->rect().contains(
            f.amount->lineEdit()->mapTo(f.scroll->viewport(), QPoint(1, 1))));
        // Nothing that was typed is touched.
        QCOMPARE(f.title->text(), QStringLiteral("  Rent "));
        QCOMPARE(f.amount->text(), QStringLiteral("0"));
        // The new error lines change the height of the column, so the layout is brought up to date
        // before scrolling to the top for the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        f.scroll->verticalScrollBar()->setValue(0);
        saveScreenshot(&f.window, QStringLiteral("fields_errors_compact"));

        // Blanks around a number are ignored when it is read, so this text gives 1250.5.
        f.amount->setText(QStringLiteral(" 1250.50 "));
        f.notes->setText(QStringLiteral("Library closed on Sunday.\nOpen on Monday."));
        f.status->setValue(QStringLiteral("active"));
        f.shift->setValue(QStringLiteral("evening"));
        f.amenities->setValues({QStringLiteral("CCTV"), QStringLiteral("WiFi")});
        f.date->setDate(QDate(2025, 1, 9));
        f.listed->setChecked(true);
        // The same form is checked again, which must also take back the earlier messages: the
        // label under the notes is hidden once its error is gone.
        QVERIFY(f.form.validateAll());
        QCOMPARE(f.form.firstInvalid(), nullptr);
        QCOMPARE(f.amount->value(), std::optional<double>(1250.5));
        QCOMPARE(f.date->text(), QStringLiteral("2025-01-09"));
        QVERIFY(!f.notes->errorLabel()->isVisible());
        // The one-line fields of the form, which a screen connects to its primary button.
        QCOMPARE(f.form.fields().size(), 3);
    }

    // An empty error marks a row that must validate. In a row with an error, a value of 0.0 says
    // that the text gives no number at all, and any other value is the number still expected.
    void numberFieldChecks_data()
    {
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("value");
        const QString none;
        QTest::newRow("whole") << false << "12" << none << 12.0;
        QTest::newRow("blanks around a decimal") << false << " 12.5 " << none << 12.5;
        QTest::newRow("exponent") << false << "1e3" << none << 1000.0;
        QTest::newRow("leading point") << false << ".5" << none << 0.5;
        QTest::newRow("plus sign") << false << "+7" << none << 7.0;
        QTest::newRow("only blanks") << false << "   "
                                     << "Price required" << 0.0;
        QTest::newRow("letters") << false << "12a"
                                 << "Invalid price" << 0.0;
        QTest::newRow("a lone point") << false << "."
                                      << "Invalid price" << 0.0;
        QTest::newRow("a comma") << false << "1,000"
                                 << "Invalid price" << 0.0;
        // The text is a number, merely outside the limits, so value() must return -1 even though
        // validation fails. The row for 100001 does the same at the upper end.
        QTest::newRow("below the minimum") << false << "-1"
                                           << "Invalid price" << -1.0;
        QTest::newRow("the minimum itself") << false << "0" << none << 0.0;
        QTest::newRow("above the maximum") << false << "100001"
                                           << "Too high" << 100001.0;
        // The integer kind refuses texts the decimal kind takes: "1e3" is 1000 above and an error
        // here.
        QTest::newRow("days: whole") << true << "30" << none << 30.0;
        QTest::newRow("days: decimal") << true << "1.5"
                                       << "Invalid price" << 0.0;
        QTest::newRow("days: exponent") << true << "1e3"
                                        << "Invalid price" << 0.0;
    }

    void numberFieldChecks()
    {
        QFETCH(bool, integer);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(double, value);
        NumberField field(QStringLiteral("price"), QStringLiteral("Price (₹) *"),
                          integer ? NumberField::Kind::Integer : NumberField::Kind::Decimal);
        // The empty and the unreadable text have messages of their own, so the comparison shows
        // which check spoke: "   " counts as empty, "." as invalid.
        field.setRequiredMessage(QStringLiteral("Price required"));
        field.setInvalidMessage(QStringLiteral("Invalid price"));
        // Uses the same message as an unreadable number, so "-1" and "12a" both end in "Invalid
        // price". The limit is inclusive here, and "0" passes.
        field.setMinimum(0, QStringLiteral("Invalid price"));
        field.setMaximum(100000, QStringLiteral("Too high"));
        field.setText(text);
        QCOMPARE(field.validate(), error.isEmpty());
        QCOMPARE(field.errorText(), error);
        // Separates texts without a number from the rest. "12a" comes here and must have no value;
        // "-1" takes the other branch and must give -1. There the fallback of -999, which no row
        // expects, turns a missing number into a mismatch.
        if (!error.isEmpty() && value == 0.0)
            QVERIFY(!field.value().has_value() || text.trimmed() == QLatin1String("0"));
        else
            QCOMPARE(field.value().value_or(-999), value);
        // Validation leaves the text as it was typed, so " 12.5 " still has its blanks.
        QCOMPARE(field.text(), text);
    }

    void dropDownKeepsAStoredValueItDoesNotOffer()
    {
        AllFields f(QSize(800, 900));
        DropDownField *status = f.status;
        QSignalSpy changed(status, &DropDownField::valueChanged);
        status->setValue(QStringLiteral("suspended"));
        QCOMPARE(status->value(), QVariant(QStringLiteral("suspended")));
        // The two offered items plus the stored value, which is appended as a third entry at index
        // 2. It has no label, so its own text is shown.
        QCOMPARE(status->comboBox()->count(), 3);
        QCOMPARE(status->comboBox()->currentText(), QStringLiteral("suspended"));
        // A choice is required here, and the unlisted value counts as one.
        QVERIFY(status->validate());
        // Refilling the list keeps it.
        status->setItems(status->items());
        // items() hands back only the offered entries, so the field itself has to remember the
        // stored value through a refill.
        QCOMPARE(status->value(), QVariant(QStringLiteral("suspended")));

        // The user picks another item by keyboard: that is the value from now on.
        status->comboBox()->setFocus();
        // Home selects the first entry without opening the list.
        QTest::keyClick(status->comboBox(), Qt::Key_Home);
        QCOMPARE(status->value(), QVariant(QStringLiteral("active")));
        // The spy has been listening since before setValue(), so these two signals cover the
        // setting, the refill and the key press together.
        QCOMPARE(changed.size(), 2);
        // ... and the stored one is still there to go back to, until the list is refilled.
        status->comboBox()->setCurrentIndex(2);
        QCOMPARE(status->value(), QVariant(QStringLiteral("suspended")));
        // Moves to an offered item before the refill. As the stored value is no longer the current
        // one, nothing keeps its extra entry, and the count falls from 3 to 2.
        status->comboBox()->setCurrentIndex(1);
        status->setItems(status->items());
        QCOMPARE(status->comboBox()->count(), 2);
        QCOMPARE(status->value(), QVariant(QStringLiteral("inactive")));

        // Shown as no choice, the stored value is still what the field holds.
        status->setUnlistedShown(false);
        status->setValue(QStringLiteral("pending"));
        // The value is held apart from the combo box's selection: no entry is selected, yet
        // value() still returns what was set.
        QCOMPARE(status->comboBox()->currentIndex(), -1);
        QCOMPARE(status->value(), QVariant(QStringLiteral("pending")));
        // A listed value the new items no longer have is dropped, and the field asks for a choice.
        status->setValue(QStringLiteral("active"));
        // The opposite of "suspended" above: "active" was one of the offered items, so it goes
        // when the items no longer include it. With nothing chosen, the required message applies
        // again.
        status->setItems({{QStringLiteral("inactive"), QStringLiteral("Inactive")}});
        QVERIFY(!status->hasValue());
        QVERIFY(!status->validate());

        // An item with no value ("Broadcast") is a choice of its own.
        DropDownField target(QStringLiteral("student"), QStringLiteral("Select Student"));
        // An invalid QVariant is a legitimate item value here, so hasValue() has to mean that an
        // item is chosen and cannot be judged by whether the variant is valid.
        target.setItems(
            {{QVariant(), QStringLiteral("All Students (Broadcast)")}, {7, QStringLiteral("Asha")}});
        target.setValue(QVariant());
        QVERIFY(target.hasValue());
        QCOMPARE(target.currentLabel(), QStringLiteral("All Students (Broadcast)"));
        target.setValue(7);
        QCOMPARE(target.currentLabel(), QStringLiteral("Asha"));
    }

    // A label too long for the closed list is cut with an ellipsis, not clipped mid-letter; the open list
    // and the value keep it whole.
    void dropDownCutsALongLabelWithAnEllipsis()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *student = new DropDownField(QStringLiteral("student"), QStringLiteral("Select Student"));
        layout->addWidget(student);
        const QString longLabel = QStringLiteral(
            "Srinivasaraghavan Venkataramanan Subramaniam Chandrasekharan (9123456781 - Bal: ₹0)");
        student->setItems({{1, QStringLiteral("Asha (9876543210 - Bal: ₹0)")}, {2, longLabel}});
        // The window has to be shown at its narrow width first, because that width decides how
        // much of the label fits.
        QVERIFY(showWindow(&window, QSize(360, 120)));
        // shownText() belongs to the eliding combo box, so the cast comes first and a null result
        // fails the test before it is used.
        auto *combo = qobject_cast<ElidingComboBox *>(student->comboBox());
        QVERIFY(combo);
        student->setValue(2);
        // U+2026 is the single ellipsis character; three separate dots would not match.
        QVERIFY(combo->shownText().endsWith(QChar(0x2026)));
        QCOMPARE(student->currentLabel(), longLabel);
        QCOMPARE(combo->itemText(combo->currentIndex()), longLabel);
        // The same box shows a label that fits without any cut, so the shortening depends on the
        // current item. The long one is then chosen again for the picture.
        student->setValue(1);
        QCOMPARE(combo->shownText(), QStringLiteral("Asha (9876543210 - Bal: ₹0)"));
        student->setValue(2);
        saveScreenshot(&window, QStringLiteral("fields_drop_down_long_label"));
    }

    // A short list opens whole: every item within the list's area, no scroll bar, the current one marked.
    void dropDownOpensAShortListWhole()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *status = new DropDownField(QStringLiteral("status"), QStringLiteral("Status"));
        layout->addWidget(status);
        status->setItems({{"pending", "Pending Requests"},
                          {"approved", "Approved Only"},
                          {"rejected", "Rejected Only"},
                          {"all", "All Requests"}});
        status->setValue(QStringLiteral("approved"));
        QVERIFY(showWindow(&window, QSize(360, 400)));
        QComboBox *combo = status->comboBox();
        // The popup may take a moment to appear, so its visibility is polled before any rectangle
        // is read.
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // Both this rectangle and those from visualRect() are in the viewport's coordinates, so
        // they compare directly.
        const QRect area = list->viewport()->rect();
        for (int row = 0; row < combo->count(); ++row) {
            const QRect item = list->visualRect(combo->model()->index(row, 0));
            // QRect's bottom is the last row of pixels inside the rectangle: an area 100 high from
            // 0 ends at 99. An item that ends on the same row therefore still fits, and equality
            // is allowed.
            QVERIFY2(item.top() >= area.top() && item.bottom() <= area.bottom(),
                     qPrintable(QStringLiteral("row %1 ends at %2 of %3")
                                    .arg(row)
                                    .arg(item.bottom())
                                    .arg(area.bottom())));
        }
        QVERIFY(!list->verticalScrollBar()->isVisible());
        // "approved" is the second item, row 1. Being current and being selected are separate
        // states in a Qt view, so both are checked.
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
        // The open list lives in a popup window of its own, which a picture of the test window
        // would not include.
        saveScreenshot(list->window(), QStringLiteral("fields_drop_down_open"));
        combo->hidePopup();
    }

    void prefixAndSuffixStandBesideTheText()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Both fields get the same caption and the same text, so the difference in where the text
        // starts comes from the prefix alone.
        auto *plain = new LabelledField(QStringLiteral("plain"), QStringLiteral("Mobile"));
        auto *mobile = new LabelledField(QStringLiteral("mobile"), QStringLiteral("Mobile"));
        mobile->setPrefixText(QStringLiteral("+91 "));
        mobile->setSuffixText(QStringLiteral(" (India)"));
        layout->addWidget(plain);
        layout->addWidget(mobile);
        QVERIFY(showWindow(&window, QSize(360, 200)));
        // With the cursor at position 0, the left edge of its rectangle is where the first
        // character begins, in the edit's own coordinates.
        auto cursorLeft = [](LabelledField *f) {
            f->lineEdit()->setCursorPosition(0);
            return f->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        };
        for (auto *f : {plain, mobile})
            f->setText(QStringLiteral("9876543210"));
        // What is typed starts after the prefix, which is not part of the value.
        const int shift = cursorLeft(mobile) - cursorLeft(plain);
        // Measured in the edit's own font. If the plain text starts at 6 and the prefix is 30
        // wide, the other text should start at 36; two pixels are allowed for rounding and
        // margins.
        const int prefix = mobile->lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("+91 "));
        QVERIFY2(std::abs(shift - prefix) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(shift).arg(prefix)));
        QCOMPARE(mobile->text(), QStringLiteral("9876543210"));
        QVERIFY(mobile->lineEdit()->grab().toImage() != plain->lineEdit()->grab().toImage());
        saveScreenshot(&window, QStringLiteral("fields_prefix"));
    }

    // A field's decorative icon is painted, so a screen reader meets no nameless button in it; an icon
    // that does something (the password eye, the date picker) says what it does.
    void fieldIconsAreNamedOrNotThere()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *plain = new LabelledField(QStringLiteral("plainField"), QStringLiteral("Name"));
        auto *mobile = new LabelledField(QStringLiteral("mobileField"), QStringLiteral("Mobile"));
        mobile->setPrefixIcon(QStringLiteral("phone"));
        mobile->setPrefixText(QStringLiteral("+91 "));
        auto *password = new LabelledField(QStringLiteral("passwordField"), QStringLiteral("Password"));
        password->setPrefixIcon(QStringLiteral("lock"));
        password->setPasswordMode(true);
        auto *date = new DateField(QStringLiteral("dateField"), QStringLiteral("Start Date"));
        // An ordinary line edit without a field around it, which shows that LineEditIcon works by
        // itself and at the trailing end too.
        auto *fixed = new QLineEdit;
        fixed->setObjectName(QStringLiteral("fixedName"));
        fixed->setAccessibleName(QStringLiteral("Full Name"));
        LineEditIcon::add(fixed, QStringLiteral("lock"), QLineEdit::TrailingPosition);
        // Built without a parent; the layout below gives it one. Its accessible name is checked
        // later and is the placeholder without the dots at the end.
        QLineEdit *search
            = searchField(QStringLiteral("Search by name or mobile..."), QStringLiteral("search"), nullptr);
        // The list's type is spelled out because the pointers are of different classes, from which
        // the loop could not deduce a common one.
        for (QWidget *w : std::initializer_list<QWidget *> {plain, mobile, password, date, fixed, search})
            layout->addWidget(w);
        QVERIFY(showWindow(&window, QSize(360, 560)));
        for (auto *f : {plain, mobile, password})
            f->setText(QStringLiteral("9876543210"));

        QCOMPARE(namelessControls(&window), QStringList());
        // Reads the edit's children through the accessibility interface, as a screen reader does.
        // A painted icon adds no child, while a working button appears with its name.
        const auto buttonsIn = [](QWidget *edit) {
            QStringList names;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(edit);
            for (int i = 0; i < face->childCount(); ++i)
                names << face->child(i)->text(QAccessible::Name);
            return names;
        };
        QCOMPARE(buttonsIn(mobile->lineEdit()), QStringList());
        // Only the eye is listed: the lock in front of the password is decoration and must stay
        // out.
        QCOMPARE(buttonsIn(password->lineEdit()), QStringList({"Show password"}));
        QCOMPARE(buttonsIn(date->lineEdit()), QStringList({"Pick a date"}));
        QCOMPARE(buttonsIn(fixed), QStringList());
        QCOMPARE(buttonsIn(search), QStringList());
        QCOMPARE(search->accessibleName(), QString("Search by name or mobile"));

        // The icon still shows, and the text keeps clear of it: typed text starts after icon and prefix.
        const auto cursorLeft = [](QLineEdit *edit) {
            edit->setCursorPosition(0);
            return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        };
        // The width the icon takes from the text at that end of the edit, which the next check has
        // to subtract along with the prefix.
        const int room = LineEditIcon::room(mobile->lineEdit(), QLineEdit::LeadingPosition);
        QVERIFY(room > 16);
        const int prefix = mobile->lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("+91 "));
        // What remains after plain start, icon and prefix should be about zero: with a plain start
        // of 6, room of 24 and a prefix of 30, the text starts at 60, and 60 - 6 - 24 - 30 = 0.
        QVERIFY(std::abs(cursorLeft(mobile->lineEdit()) - cursorLeft(plain->lineEdit()) - room - prefix)
                <= 2);
        // Kept for two comparisons: the picture must change when the icon is removed and be
        // identical once it is put back, so taking an icon away leaves nothing behind.
        const QImage withIcon = mobile->lineEdit()->grab().toImage();
        mobile->setPrefixIcon(QString());
        QCOMPARE(LineEditIcon::room(mobile->lineEdit(), QLineEdit::LeadingPosition), 0);
        QVERIFY(std::abs(cursorLeft(mobile->lineEdit()) - cursorLeft(plain->lineEdit()) - prefix) <= 2);
        QVERIFY(mobile->lineEdit()->grab().toImage() != withIcon);
        mobile->setPrefixIcon(QStringLiteral("phone"));
        QCOMPARE(mobile->lineEdit()->grab().toImage(), withIcon);
        saveScreenshot(&window, QStringLiteral("fields_icons"));
    }

    void chipsChooseOneOrManyByKeyboard()
    {
        AllFields f(QSize(800, 900));
        QList<QPushButton *> shifts = f.shift->chipButtons();
        // Counts activations of a chip, whether by key or by mouse, over the whole first half of
        // the test.
        QSignalSpy clicks(f.shift, &ChoiceChipsField::chipClicked);
        shifts.at(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(shifts.at(0), Qt::Key_Space);
        QCOMPARE(f.shift->value(), QVariant(QStringLiteral("morning")));
        // The arrow moves the focus to the next chip without activating it; Return on the next
        // chip makes the choice.
        QTest::keyClick(shifts.at(0), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(shifts.at(1)));
        QTest::keyClick(shifts.at(1), Qt::Key_Return);
        // In single mode the new choice replaces the old one, so "evening" stands alone and the
        // first chip is no longer checked.
        QCOMPARE(f.shift->values(), QVariantList {QStringLiteral("evening")});
        QVERIFY(!shifts.at(0)->isChecked() && shifts.at(1)->isChecked());
        // The chosen chip stays chosen when clicked again, and the click is reported.
        click(shifts.at(1));
        QVERIFY(shifts.at(1)->isChecked());
        // Space on the first chip, Return on the second and the mouse click on the second make
        // three; the arrow key adds none.
        QCOMPARE(clicks.size(), 3);

        // Many: kept in the order chosen, and a second toggle takes one out.
        QList<QPushButton *> amenities = f.amenities->chipButtons();
        // Indexes 2, 0 and 5 are CCTV, WiFi and Parking. In the order of the chips WiFi would come
        // first, so the comparison below can tell the two orders apart.
        click(amenities.at(2));
        click(amenities.at(0));
        click(amenities.at(5));
        QCOMPARE(f.amenities->values(),
                 (QVariantList {QStringLiteral("CCTV"), QStringLiteral("WiFi"), QStringLiteral("Parking")}));
        amenities.at(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(amenities.at(2), Qt::Key_Space);
        QCOMPARE(f.amenities->values(), (QVariantList {QStringLiteral("WiFi"), QStringLiteral("Parking")}));
        // The chips wrap at the field's width.
        QVERIFY(amenities.last()->geometry().top() > amenities.first()->geometry().top()
                || f.window.width() > 900);

        // The keyboard's chip shows its focus.
        const QImage focused = amenities.at(2)->grab().toImage();
        // Takes the focus away from the chip without touching its choice, so the focus is the only
        // thing that can make the second picture differ.
        amenities.at(3)->setFocus(Qt::TabFocusReason);
        QVERIFY(amenities.at(2)->grab().toImage() != focused);
        saveScreenshot(&f.window, QStringLiteral("fields_wide"));
    }

    void switchFlipsByKeyboardAndByItsTitle()
    {
        AllFields f(QSize(800, 900));
        ToggleSwitch *toggle = f.listed->toggle();
        // Three flips are counted at the end: Space turns the switch on, Return turns it off and a
        // click on the caption turns it on again.
        QSignalSpy toggled(f.listed, &SwitchField::toggled);
        toggle->setFocus(Qt::TabFocusReason);
        const QImage focused = toggle->grab().toImage();
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(f.listed->isChecked());
        QTest::keyClick(toggle, Qt::Key_Return);
        QVERIFY(!f.listed->isChecked());
        click(f.listed->captionLabel());
        QVERIFY(f.listed->isChecked());
        QCOMPARE(toggled.size(), 3);
        // The switch has no text of its own, so its name for a screen reader comes from the
        // caption.
        QCOMPARE(toggle->accessibleName(), QStringLiteral("List publicly on directory website"));
        // On and off look different, and so do focused and not.
        f.title->lineEdit()->setFocus();
        QVERIFY(toggle->grab().toImage() != focused);
    }

    void multiLineFieldTakesLinesAndLetsTabLeave()
    {
        AllFields f(QSize(800, 900));
        // Asks for two lines against the three of the notes field, so its editor must be lower.
        MultiLineField two(QStringLiteral("address"), QStringLiteral("Address"), 2);
        QVERIFY(f.notes->textEdit()->height() > two.textEdit()->height());
        f.notes->textEdit()->setFocus();
        QTest::keyClicks(f.notes->textEdit(), QStringLiteral("Line one"));
        // Return starts a new line in this field, unlike in the one-line fields, where it submits.
        QTest::keyClick(f.notes->textEdit(), Qt::Key_Return);
        QTest::keyClicks(f.notes->textEdit(), QStringLiteral("Line two  "));
        QCOMPARE(f.notes->text(), QStringLiteral("Line one\nLine two  "));
        // Only the blanks at the ends go; the line break between the two lines stays, and text()
        // still returns what was typed.
        QCOMPARE(f.notes->trimmedText(), QStringLiteral("Line one\nLine two"));
        // Tab has to move the focus on instead of typing a tab character, or a keyboard user could
        // not leave the field.
        QTest::keyClick(f.notes->textEdit(), Qt::Key_Tab);
        QVERIFY(!f.notes->textEdit()->hasFocus());
        QVERIFY(!f.notes->text().contains(QLatin1Char('\t')));
    }

    // Each row pairs the text in the field with the day the picker must open at, including texts
    // that are no usable day.
    void dateFieldOpensThePickerAndWritesTheDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("opensAt");
        QTest::newRow("a date") << "2024-03-05" << QDate(2024, 3, 5);
        // Only the day is taken from such a text; the time has no influence on where the picker
        // opens.
        QTest::newRow("a date and time") << "2024-03-05 10:20:00" << QDate(2024, 3, 5);
        // One day too early for the fixture's range, so the picker opens at the first day allowed.
        QTest::newRow("before the range") << "2019-12-31" << QDate(2020, 1, 1);
        // A text that cannot be read as a date makes the picker open at today.
        QTest::newRow("no date") << "soon" << QDate::currentDate();
    }

    void dateFieldOpensThePickerAndWritesTheDay()
    {
        QFETCH(QString, text);
        QFETCH(QDate, opensAt);
        AllFields f(QSize(800, 900));
        // Created before the key press, so a submit caused by Return would be caught.
        QSignalSpy submitted(f.date, &FormField::submitted);
        f.date->setText(text);
        f.date->lineEdit()->setFocus();
        // Enter opens the picker rather than submitting the form.
        QTest::keyClick(f.date->lineEdit(), Qt::Key_Return);
        QCOMPARE(submitted.size(), 0);
        DatePicker *picker = f.open<DatePicker>();
        QVERIFY(picker);
        QCOMPARE(picker->selectedDate(), opensAt);
        // A second activation while it is open starts nothing more.
        click(f.date->lineEdit());
        // The click above lands on the edit while the picker is open, and there must still be one
        // overlay, not two.
        QCOMPARE(Overlay::openOverlays(&f.window).size(), 1);
        // Cancelled: the text stays as it was.
        QTest::keyClick(picker->calendar(), Qt::Key_Escape);
        QTRY_VERIFY(!f.date->isPicking());
        // Opening the picker does not correct the text either: "2019-12-31" stays, although the
        // picker stood at 2020-01-01.
        QCOMPARE(f.date->text(), text);

        // Connected after the cancelled round, so it counts only the day chosen in the second one.
        QSignalSpy picked(f.date, &DateField::picked);
        click(f.date->lineEdit());
        // The first picker has been closed, so the pointer is fetched again rather than used a
        // second time.
        picker = f.open<DatePicker>();
        QVERIFY(picker);
        // Right goes one day on and Return accepts it. From "2024-03-05 10:20:00" the field ends
        // up with "2024-03-06": the chosen day replaces the whole text, time included.
        QTest::keyClick(picker->calendar(), Qt::Key_Right);
        QTest::keyClick(picker->calendar(), Qt::Key_Return);
        QTRY_COMPARE(picked.size(), 1);
        QCOMPARE(f.date->text(), opensAt.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(f.date->date(), std::optional<QDate>(opensAt.addDays(1)));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(FieldsTest)
#include "test_fields.moc"
