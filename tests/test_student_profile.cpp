/*
 * Checks the student profile tab from its text helpers up to its dialogs: joined dates, card
 * numbers, header and ID card texts, the edit form, photo picking, saving and the print dialog.
 * ProfileScreen seeds a store, puts a ProfileTab over it and joins the store's change signal to
 * the tab's rebuild. Tests then act on widgets found by object name and read back widget texts,
 * recorded requests and the snack bar history. Replies of the fake server and the fake picker are
 * scripted before the click that needs them. Saves, picks and overlays end later than the click
 * that starts them, so their results are awaited with the QTRY macros.
 */
#include "support/fake_platform.h"
#include "support/multipart_parts.h"
#include "support/qr_scan.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "models/service_config.h"
#include "platform/service_pages.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/student_dashboard/id_card.h"
#include "views/student_dashboard/profile_tab.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/avatar.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/overlay.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The base student that tests copy and change key by key. Expected texts elsewhere depend on these
// values: id 42 gives "STU-00042" and the link ending in "/verify-student/42", and created_at
// gives "05 Mar 2024".
QJsonObject aarav()
{
    return QJsonObject {{"id", 42},
                        {"name", "Aarav Sharma"},
                        {"mobile", "9876500001"},
                        {"email", "aarav@example.com"},
                        {"gender", "male"},
                        {"address", "12 Park Road, Pune"},
                        {"branch_name", "Town Branch"},
                        {"branch_code", "TB01"},
                        {"created_at", "2024-03-05T10:20:30.000000Z"}};
}

// The start date differs from the base student's created_at on purpose of comparison: a joined
// date of "01 Jul 2024" can only have come from the booking, and "05 Mar 2024" only from the
// student.
QJsonObject seatedBooking()
{
    return QJsonObject {{"id", 57},
                        {"seat_number", "A12"},
                        {"shift_name", "Morning"},
                        {"start_date", "2024-07-01"},
                        {"end_date", "2024-07-31"},
                        {"status", "active"}};
}

// A missing badge gives a marker text instead of a null dereference, so the failing comparison
// names the widget that was not found.
QString badgeText(QWidget *root, const QString &name)
{
    auto *badge = root->findChild<StatusBadge *>(name);
    return badge ? badge->text() : QStringLiteral("<missing %1>").arg(name);
}

// An ElidedLabel is asked for its full text, because what it paints may be shortened at narrow
// widths. Names that belong to no ElidedLabel are tried as plain labels, and a name found as
// neither gives the marker text.
QString elidedText(QWidget *root, const QString &name)
{
    if (auto *label = root->findChild<ElidedLabel *>(name))
        return label->fullText();
    if (auto *label = root->findChild<QLabel *>(name))
        return label->text();
    return QStringLiteral("<missing %1>").arg(name);
}

// A store with a signed-in student (or none) and an active booking (or none), a profile tab over it.
struct ProfileScreen
{
    // Members are destroyed in reverse order, so the host goes before the platform and the store.
    // Keep this order: the tab shown on the host works on a plain pointer to the store.
    StoreFixture f;
    FakePlatform platform;
    TabHost host;
    ProfileTab *tab = nullptr;

    // A value that is not a JSON object, such as the default QJsonValue(), means "none" and leaves
    // that part of the store unseeded. The store is filled before the tab is built because the
    // form takes its starting texts from the student at that moment and does not refill them
    // later.
    ProfileScreen(const QJsonValue &student, const QJsonValue &booking = QJsonValue(), int width = 800)
        : host(width)
    {
        f.signIn();
        // The history is static and so shared by the tests of this run. Without clearing it, a
        // message from an earlier test could satisfy a check or break one that expects silence.
        SnackBar::clearHistory();
        if (student.isObject())
            seed(f.store).studentData().currentStudent = StudentModel::fromJson(student.toObject());
        if (booking.isObject())
            seed(f.store).studentData().activeBooking = Booking::fromJson(booking.toObject());
        tab = host.show(new ProfileTab(f.store.get()));
        // The tab is the receiver, so Qt drops this connection when the tab is destroyed and a
        // later change of the store cannot reach it.
        QObject::connect(f.store.get(), &LibraryStore::changed, tab, &ProfileTab::rebuild);
    }

    // Searches the whole window and not just the tab, so that the tiles and buttons of sheets and
    // dialogs are found as well. Callers also use a null result to tell that a widget is not
    // there.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        return testing::findChild<T>(host.window(), name);
    }
    // The card inside the tab. The print dialog holds a second one named "idCardDialogCard" with
    // the same inner names, so texts such as "idName" are looked up under one card and not under
    // the window.
    StudentIdCard *card() const { return child<StudentIdCard>(QStringLiteral("idCard")); }

    // Opens the photo sheet and picks a source; the picker answers as scripted.
    void pickFrom(const QString &source)
    {
        // An earlier sheet has to be gone completely, its tile included. Otherwise a second pick,
        // as in failedPicks, could find and click the tile of the sheet that is still closing.
        QTRY_VERIFY(Overlay::openOverlays(host.window()).isEmpty() && !child(source));
        click(child(QStringLiteral("profileChoosePhoto")));
        QTRY_VERIFY(child<SelectableTile>(source));
        click(child(source));
        // The closed sheet does not yet mean that the picker's answer has arrived on the tab.
        // Callers therefore wait for the status label or the error text themselves.
        QTRY_VERIFY(Overlay::openOverlays(host.window()).isEmpty());
    }
    void pickFromGallery() { pickFrom(QStringLiteral("photoSourceGallery")); }

    void save() { click(child(QStringLiteral("profileSave"))); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so a row shares no ProfileScreen with the row
// before it.
class StudentProfileTest : public QObject
{
    Q_OBJECT
private slots:
    // Months outside 1 to 12 are clamped to the nearest end: 0 and -7 give "Jan", 13 gives "Dec".
    void monthAbbreviations_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("expected");
        QTest::newRow("january") << 1 << "Jan";
        QTest::newRow("march") << 3 << "Mar";
        QTest::newRow("december") << 12 << "Dec";
        QTest::newRow("zero") << 0 << "Jan";
        QTest::newRow("negative") << -7 << "Jan";
        QTest::newRow("thirteen") << 13 << "Dec";
    }
    void monthAbbreviations()
    {
        QFETCH(int, month);
        QFETCH(QString, expected);
        QCOMPARE(_monthAbbr(month), expected);
    }

    // The sources are tried in order: the student's creation date, then the booking's start date,
    // then today. The texts "null" and "N/A" and an empty text count as missing, just like an
    // absent value. The columns are JSON values so that a row can tell absent from empty.
    void joinedDates_data()
    {
        QTest::addColumn<QJsonValue>("createdAt");
        QTest::addColumn<QJsonValue>("startDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso time") << QJsonValue("2024-03-05T10:20:30.000000Z") << QJsonValue()
                                  << "05 Mar 2024";
        // Single digits are accepted and the day is padded to two, so "2024-3-5" reads the same as
        // "2024-03-05".
        QTest::newRow("short pieces") << QJsonValue("2024-3-5") << QJsonValue() << "05 Mar 2024";
        QTest::newRow("null text uses the booking")
            << QJsonValue("null") << QJsonValue("2024-07-01") << "01 Jul 2024";
        QTest::newRow("N/A uses the booking")
            << QJsonValue("N/A") << QJsonValue("2024-07-01") << "01 Jul 2024";
        QTest::newRow("empty uses the booking")
            << QJsonValue("") << QJsonValue("2024-07-01") << "01 Jul 2024";
        // Text that does not split at hyphens into a date is shown as it came. It does not fall
        // through to the booking or to today.
        QTest::newRow("not hyphenated") << QJsonValue("05/03/2024") << QJsonValue() << "05/03/2024";
        // A bad month does not discard the date: day and year stay and only the month is clamped.
        // So 13 becomes "Dec", while 00 and a month that is no number both become "Jan".
        QTest::newRow("month 13") << QJsonValue("2024-13-05") << QJsonValue() << "05 Dec 2024";
        QTest::newRow("month 0") << QJsonValue("2024-00-05") << QJsonValue() << "05 Jan 2024";
        QTest::newRow("month not a number") << QJsonValue("2024-xx-05") << QJsonValue() << "05 Jan 2024";
        // The word "null" is treated as missing in the start date too, which leaves today's date.
        // The expected text is put together with _monthAbbr, so its month name has the same source
        // as the formatted one.
        QTest::newRow("neither: today")
            << QJsonValue() << QJsonValue("null")
            << QDate::currentDate().toString(QStringLiteral("dd ")) + _monthAbbr(QDate::currentDate().month())
                + QDate::currentDate().toString(QStringLiteral(" yyyy"));
    }
    void joinedDates()
    {
        QFETCH(QJsonValue, createdAt);
        QFETCH(QJsonValue, startDate);
        QFETCH(QString, expected);
        // Turns the row's JSON value into the optional that the formatter takes. An empty string
        // stays a present but empty text, and only a value that is no string becomes nullopt, so
        // both cases are covered.
        auto text
            = [](const QJsonValue &v) { return v.isString() ? std::optional(v.toString()) : std::nullopt; };
        QCOMPARE(_formatJoinedDate(text(createdAt), text(startDate)), expected);
    }

    // The number is padded with zeros to five digits and never cut: 7 becomes "STU-00007" and
    // 123456 keeps its six digits. Id 0 is the number shown when there is no student.
    void cardNumbers_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << 7 << "STU-00007";
        QTest::newRow("42") << 42 << "STU-00042";
        QTest::newRow("six digits stay") << 123456 << "STU-123456";
        QTest::newRow("no student") << 0 << "STU-00000";
    }
    void cardNumbers()
    {
        QFETCH(int, id);
        QFETCH(QString, expected);
        QCOMPARE(studentCardNumber(id), expected);
    }

    // Both lists are read by position, header[0] to header[6] and card[0] to card[7], so a row has
    // to fill every place. An empty seat text in the card list means that the "not reserved" label
    // is expected in its place.
    void headerAndCard_data()
    {
        QTest::addColumn<QJsonValue>("student");
        QTest::addColumn<QJsonValue>("booking");
        QTest::addColumn<QStringList>(
            "header"); // name, number, branch line, seat, shift, joined, avatar letter
        QTest::addColumn<QStringList>("card"); // branch, name, number, seat, shift, mobile, gender, code
        QTest::addColumn<QString>("address"); // empty: the row is left out

        QTest::newRow("seated student")
            << QJsonValue(aarav()) << QJsonValue(seatedBooking())
            << QStringList {"Aarav Sharma",
                            "STU-00042",
                            "🏛️ Town Branch | Code: TB01",
                            "🪑 Reserved Seat #A12",
                            "⏰ Morning",
                            "📅 Joined: 05 Mar 2024",
                            "A"}
            << QStringList {"TOWN BRANCH", "AARAV SHARMA",   "ID: STU-00042", "#A12",
                            "Morning",     "+91 9876500001", "Male",          "TB01"}
            << "Address: 12 Park Road, Pune";

        // Each change aims at one rule. The card writes names in capitals while the header keeps
        // them as stored. Only the first letter of the gender is raised, so "MALE" stays "MALE". A
        // blank address hides its row, and the "null" creation date gives way to the booking's
        // start date.
        QJsonObject lower = aarav();
        lower["name"] = "rohan mehta";
        lower["gender"] = "MALE";
        lower["address"] = "   ";
        lower["created_at"] = "null";
        lower.remove("branch_name");
        // A booking without a seat still supplies its shift and its start date. Only the seat
        // texts fall back.
        QJsonObject seatless = seatedBooking();
        seatless.remove("seat_number");
        QTest::newRow("booking without seat, blank address")
            << QJsonValue(lower) << QJsonValue(seatless)
            << QStringList {"rohan mehta",
                            "STU-00042",
                            "🏛️ Divuror Uraviva | Code: TB01",
                            "ℹ️ No Active Seat",
                            "⏰ Morning",
                            "📅 Joined: 01 Jul 2024",
                            "R"}
            << QStringList {"OSSENDA DIVUROR URAVIVA", "ROHAN MEHTA", "ID: STU-00042", "", "Morning",
                            "+91 9876500001",          "MALE",        "TB01"}
            << "";

        // An empty name differs from a missing student: header and card show it empty, without the
        // placeholders "Student" and "STUDENT NAME", and only the avatar falls back to "S". With
        // no booking, the header says "Standard" where the card says "Full Day / All Shifts".
        QJsonObject female = aarav();
        female["gender"] = "female";
        female["name"] = "";
        QTest::newRow("no booking")
            << QJsonValue(female) << QJsonValue()
            << QStringList {"",
                            "STU-00042",
                            "🏛️ Town Branch | Code: TB01",
                            "ℹ️ No Active Seat",
                            "⏰ Standard",
                            "📅 Joined: 05 Mar 2024",
                            "S"}
            << QStringList {"TOWN BRANCH",    "",       "ID: STU-00042", "", "Full Day / All Shifts",
                            "+91 9876500001", "Female", "TB01"}
            << "Address: 12 Park Road, Pune";

        const QDate today = QDate::currentDate();
        // With nothing seeded, the texts come from defaults: id 0, the placeholder names, "N/A"
        // after the mobile prefix, and today as the joined date, since neither the student nor the
        // booking gives one.
        QTest::newRow("no student")
            << QJsonValue() << QJsonValue()
            << QStringList {"Student",
                            "STU-00000",
                            "🏛️ Divuror Uraviva | Code: VELS",
                            "ℹ️ No Active Seat",
                            "⏰ Standard",
                            "📅 Joined: " + today.toString("dd ") + _monthAbbr(today.month())
                                + today.toString(" yyyy"),
                            "S"}
            << QStringList {"OSSENDA DIVUROR URAVIVA", "STUDENT NAME", "ID: STU-00000", "",
                            "Full Day / All Shifts",   "+91 N/A",      "Male",          "VELS"}
            << "";
    }
    void headerAndCard()
    {
        QFETCH(QJsonValue, student);
        QFETCH(QJsonValue, booking);
        QFETCH(QStringList, header);
        QFETCH(QStringList, card);
        QFETCH(QString, address);
        ProfileScreen s(student, booking);
        QWidget *w = s.host.window();

        QCOMPARE(elidedText(w, "profileName"), header[0]);
        QCOMPARE(badgeText(w, "profileCardNumber"), header[1]);
        QCOMPARE(elidedText(w, "profileBranch"), header[2]);
        QCOMPARE(badgeText(w, "profileSeatChip"), header[3]);
        QCOMPARE(badgeText(w, "profileShiftChip"), header[4]);
        QCOMPARE(badgeText(w, "profileJoinedChip"), header[5]);
        BREVANTA_FIND(avatar, Avatar, w, "profileAvatar");
        QCOMPARE(avatar->fallbackText(), header[6]);
        // No row has a photo, so the avatar must show its letter and not a picture.
        QVERIFY(!avatar->showsImage());

        StudentIdCard *id = s.card();
        QVERIFY(id);
        QCOMPARE(elidedText(id, "idBranchName"), card[0]);
        QCOMPARE(elidedText(id, "idSubtitle"), QString("Official Student Pass & ID Card"));
        QCOMPARE(badgeText(id, "idVerified"), QString("VERIFIED"));
        QCOMPARE(elidedText(id, "idName"), card[1]);
        QCOMPARE(badgeText(id, "idNumber"), card[2]);
        // Both seat widgets exist in the card whether or not a seat is booked, and visibility
        // picks one of them. That is why both are looked up first and then checked for opposite
        // states.
        BREVANTA_FIND(seat, StatusBadge, id, "idSeat");
        BREVANTA_FIND(notReserved, QLabel, id, "idNotReserved");
        QCOMPARE(seat->isVisible(), !card[3].isEmpty());
        QCOMPARE(notReserved->isVisible(), card[3].isEmpty());
        if (!card[3].isEmpty())
            QCOMPARE(seat->text(), card[3]);
        QCOMPARE(elidedText(id, "idShift"), card[4]);
        QCOMPARE(elidedText(id, "idMobile"), card[5]);
        QCOMPARE(elidedText(id, "idGender"), card[6]);
        QCOMPARE(elidedText(id, "idLibraryCode"), card[7]);
        QCOMPARE(badgeText(id, "idValidMember"), QString("Valid Member"));
        BREVANTA_FIND(addressRow, QWidget, id, "idAddressRow");
        QCOMPARE(addressRow->isVisible(), !address.isEmpty());
        if (!address.isEmpty())
            QCOMPARE(elidedText(id, "idAddress"), address);
        // Without a photo the card shows the person placeholder.
        BREVANTA_FIND(photo, NetworkImage, id, "idPhoto");
        QCOMPARE(photo->state(), NetworkImage::State::Failed);

        // Makes the row name fit for a file name: "booking without seat, blank address" becomes
        // "booking_without_seat_blank_address".
        const QString row
            = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').replace(',', QString());
        s.host.shot("profile_" + row);
    }

    // The link carries the plain id, 42, and not the padded card number. The test goes from the
    // card's text to the text of the QR view and last to the drawn pixels, so a failure shows
    // which stage went wrong.
    void idCardQrCarriesTheVerificationLink()
    {
        ProfileScreen s(aarav(), seatedBooking());
        StudentIdCard *card = s.card();
        const QString expected = serviceRootUrl() + "/verify-student/42";
        QCOMPARE(card->verificationText(), expected);
        QCOMPARE(card->qrView()->text(), expected);
        QVERIFY(card->qrView()->isValid());
        // Nothing about the student is fetched from anywhere: the code is drawn here.
        QVERIFY(s.f.fake.requests().isEmpty());

        QTemporaryDir dir;
        QString failure;
        // Scaled up so the reader finds the modules of the 68-pixel code.
        const QImage drawn
            = card->qrView()->grab().toImage().scaled(272, 272, Qt::KeepAspectRatio, Qt::FastTransformation);
        // Puts the code in the middle of a white frame, because a QR reader needs a quiet zone
        // around it. The drawing is scaled from 68 to 272 pixels, four times, and 24 + 272 + 24
        // gives the 320 of the frame.
        QImage framed(320, 320, QImage::Format_RGB32);
        framed.fill(Qt::white);
        {
            // The inner block ends the painter before the image is handed to the reader.
            QPainter p(&framed);
            p.drawImage(24, 24, drawn);
        }
        const std::optional<QString> read = scanQr(framed, dir.path(), &failure);
        // An empty result is taken to mean that the reader tool is not installed, and the rest is
        // skipped. The text checks above have already run by then, so they count on such a machine
        // too.
        if (!read)
            QSKIP("zbarimg (Debian zbar-tools) is not installed: the QR code cannot be read back");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(*read, expected);
    }

    // The stored gender is matched without regard to case, and whatever is not "female" starts the
    // form at "male", be it missing or another text.
    void startingGender_data()
    {
        QTest::addColumn<QJsonValue>("gender");
        QTest::addColumn<QString>("expected");
        QTest::newRow("female in capitals") << QJsonValue("FEMALE") << "female";
        QTest::newRow("female") << QJsonValue("female") << "female";
        QTest::newRow("none") << QJsonValue() << "male";
        QTest::newRow("other text") << QJsonValue("other") << "male";
    }
    void startingGender()
    {
        QFETCH(QJsonValue, gender);
        QFETCH(QString, expected);
        QJsonObject student = aarav();
        // For the row without a gender the key is removed, so the model is read from a student
        // that has no such entry at all.
        if (gender.isString())
            student["gender"] = gender;
        else
            student.remove("gender");
        ProfileScreen s(student);
        QCOMPARE(s.tab->gender(), expected);
        auto *box = s.child<QComboBox>("profileGender");
        // The item's data is the value that matters: savesTrimmedTextsWithoutPhoto selects by it
        // and finds it in the sent form. The visible text with its symbol is only a label.
        QCOMPARE(box->currentData().toString(), expected);
        QCOMPARE(box->currentText(),
                 expected == "female" ? QString("Female ♀️") : QString("Male ♂️"));
    }

    void formStartsFromTheStudentAndLocksFixedFields()
    {
        ProfileScreen s(aarav());
        auto *name = s.child<LabelledField>("profileFullNameField");
        auto *mobile = s.child<LabelledField>("profileMobileField");
        QCOMPARE(name->text(), QString("Aarav Sharma"));
        QVERIFY(!name->lineEdit()->isEnabled() && name->lineEdit()->isReadOnly());
        // Only the end of the text is compared, which leaves room for a prefix before the number.
        QVERIFY(mobile->text().endsWith("9876500001"));
        QVERIFY(!mobile->lineEdit()->isEnabled());
        QCOMPARE(s.child<LabelledField>("profileEmailField")->text(), QString("aarav@example.com"));
        QCOMPARE(s.child<QPlainTextEdit>("profileAddressField")->toPlainText(),
                 QString("12 Park Road, Pune"));
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), ProfileTab::photoHint);

        // A later change of the store's student leaves the fields as they are.
        StudentModel changed = *s.f.store->studentData().currentStudent;
        changed.email = QStringLiteral("new@example.com");
        seed(s.f.store).studentData().currentStudent = changed;
        // Announces the change as the store would. If the form refilled itself at this point, text
        // typed but not yet saved would be lost with each change of the store.
        seed(s.f.store).notify();
        QCOMPARE(s.child<LabelledField>("profileEmailField")->text(), QString("aarav@example.com"));
        s.host.shot("profile_form");
    }

    // Texts are trimmed at both ends, line breaks included. One that is empty after that is left
    // out of the form and not sent as an empty value, so the emptied rows expect the gender alone.
    void savesTrimmedTextsWithoutPhoto_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("parts"); // name=value after _method
        QTest::newRow("trimmed") << "  asha@example.com "
                                 << "\n 12 Park Road  "
                                 << QStringList {"gender=female", "email=asha@example.com",
                                                 "address=12 Park Road"};
        QTest::newRow("emptied") << ""
                                 << "   " << QStringList {"gender=female"};
        QTest::newRow("spaces only") << "   "
                                     << "" << QStringList {"gender=female"};
    }
    void savesTrimmedTextsWithoutPhoto()
    {
        QFETCH(QString, email);
        QFETCH(QString, address);
        QFETCH(QStringList, parts);
        ProfileScreen s(aarav());
        // The reply's student becomes the store's current one. The seeded student is male, so
        // reading "female" from the store at the end shows that the save reached it.
        QJsonObject updated = aarav();
        updated["gender"] = "female";
        s.f.fake.script("POST", "/student/profile", FakeReply::json(200, QJsonObject {{"student", updated}}));

        auto *gender = s.child<QComboBox>("profileGender");
        gender->setCurrentIndex(gender->findData("female"));
        // Qt emits activated only when a user chooses an item, not on setCurrentIndex. It is
        // emitted by hand here so that the selection counts as a user's choice.
        emit gender->activated(gender->currentIndex());
        typeInto(s.child<LabelledField>("profileEmailField")->lineEdit(), email);
        s.child<QPlainTextEdit>("profileAddressField")->setPlainText(address);
        s.save();
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/profile").has_value());
        // The request is recorded before its reply has been handled. The message and the new
        // student in the store are there only once the save has ended, so both waits are needed.
        QTRY_VERIFY(!s.tab->isSaving());

        QStringList sent;
        const auto form = formParts(*s.f.fake.lastRequest("POST", "/student/profile"));
        QCOMPARE(form.value(0).disposition, QByteArray(R"(form-data; name="_method")"));
        for (const FormPart &part : form.mid(1)) {
            // Cuts the field name out of the disposition. Skipping the six characters of name="
            // and stopping at the next quote turns form-data; name="gender" into gender, and with
            // the body the entry reads "gender=female". The lists are compared in order, so an
            // unexpected extra part, such as a photo, fails the test as well.
            const QByteArray name
                = part.disposition.mid(part.disposition.indexOf("name=\"") + 6).split('"').first();
            sent << QString::fromUtf8(name + "=" + part.body);
        }
        QCOMPARE(sent, parts);
        QCOMPARE(SnackBar::last()->text, QString("Profile updated successfully!"));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        QCOMPARE(s.f.store->studentData().currentStudent->gender, std::optional<QString>("female"));
    }

    void pickedPhotoShowsAndUploads()
    {
        ProfileScreen s(aarav(), seatedBooking(), 1280);
        QTemporaryDir dir;
        const PickedImage image = FakeImagePicker::picture("me.png", QSize(40, 50), Qt::darkCyan);
        const QString path = dir.filePath("me.png");
        {
            // The picture is written to the very path that the picker will report, so the file and
            // the bytes in the scripted answer agree. The block closes the file, which flushes it,
            // before anything can read it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(image.bytes);
        }
        s.platform.picker->replyWith({PickedImage {image.bytes, "me.png", path}});

        s.pickFromGallery();
        QTRY_COMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: me.png"));
        // One pick asks the picker once, and the request carries the size limit of 1000 by 1000
        // and the quality of 85.
        QCOMPARE(s.platform.picker->requests.size(), 1);
        QCOMPARE(s.platform.picker->requests[0].source, std::optional(ImageSource::Gallery));
        QCOMPARE(s.platform.picker->requests[0].options.maxWidth, 1000);
        QCOMPARE(s.platform.picker->requests[0].options.maxHeight, 1000);
        QCOMPARE(s.platform.picker->requests[0].options.quality, 85);
        // Shown on the header and the card before anything is sent.
        QTRY_VERIFY(s.child<Avatar>("profileAvatar")->showsImage());
        QCOMPARE(s.card()->findChild<NetworkImage *>("idPhoto")->state(), NetworkImage::State::Loaded);
        QVERIFY(s.f.fake.requests().isEmpty());
        s.host.shot("profile_photo_picked");

        // The printable card shows the picked photo too.
        click(s.child("profilePrintIdCard"));
        QTRY_VERIFY(s.child<StudentIdCard>("idCardDialogCard"));
        QCOMPARE(s.child<StudentIdCard>("idCardDialogCard")->findChild<NetworkImage *>("idPhoto")->state(),
                 NetworkImage::State::Loaded);
        saveScreenshot(s.host.window(), "profile_print_dialog_1280");
        click(s.child("idCardDialogClose"));
        QTRY_VERIFY(Overlay::openOverlays(s.host.window()).isEmpty());

        QJsonObject updated = aarav();
        // The seeded student has no photo. The reply brings a stored one, which takes over once
        // the picked file is dropped.
        updated["photo_url"] = "photos/42.jpg";
        s.f.fake.script("POST", "/student/profile", FakeReply::json(200, QJsonObject {{"student", updated}}));
        s.save();
        QTRY_VERIFY(!s.tab->isSaving() && s.f.fake.lastRequest("POST", "/student/profile"));
        const auto form = formParts(*s.f.fake.lastRequest("POST", "/student/profile"));
        // The photo travels as the last part of the form, under the picked file's name, and its
        // body has to match the picked bytes exactly.
        QCOMPARE(form.last().disposition, QByteArray(R"(form-data; name="photo"; filename="me.png")"));
        QCOMPARE(form.last().body, image.bytes);
        // Saved: the hint is back and the stored photo is asked for.
        QTRY_COMPARE(s.child<QLabel>("profilePhotoStatus")->text(), ProfileTab::photoHint);
        // After a successful save the pick is forgotten, so the next save would not upload the
        // same photo again.
        QVERIFY(!s.tab->pickedFilePath());
        QCOMPARE(SnackBar::last()->text, QString("Profile updated successfully!"));
    }

    void failedPicks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        QTest::newRow("not an image") << "photoSourceGallery"
                                      << "The file is not an image.";
        QTest::newRow("no camera") << "photoSourceCamera"
                                   << "No camera is available on this computer.";
    }
    void failedPicks()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        ProfileScreen s(aarav(), QJsonValue(), 360);
        // A first pick that works gives the failing one something it could wrongly replace.
        s.platform.picker->replyWith({FakeImagePicker::picture("desk.png")});
        s.pickFromGallery();
        QTRY_COMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: desk.png"));

        // Scripted before the sheet opens, since choosing the tile asks the picker at once. The
        // tab puts "Could not select photo: " in front of the picker's own text.
        s.platform.picker->replyError(error);
        s.pickFrom(source);
        QTRY_COMPARE(s.child<QLabel>("profileErrorText")->text(), "Could not select photo: " + error);
        QVERIFY(s.child("profileError")->isVisible());
        // The earlier pick stays, and nothing was sent.
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: desk.png"));
        QVERIFY(s.f.fake.requests().isEmpty());
        s.host.shot("profile_pick_failed");
    }

    void dismissedSheetPicksNothing()
    {
        ProfileScreen s(aarav());
        click(s.child("profileChoosePhoto"));
        QTRY_VERIFY(!Overlay::openOverlays(s.host.window()).isEmpty());
        QTest::keyClick(Overlay::openOverlays(s.host.window()).first(), Qt::Key_Escape);
        QTRY_VERIFY(Overlay::openOverlays(s.host.window()).isEmpty());
        // Choose Image is busy while its sheet is open. Dismissing the sheet has to end that state
        // too, or no further photo could be chosen.
        QTRY_VERIFY(!s.child<BusyButton>("profileChoosePhoto")->isBusy());
        QVERIFY(s.platform.picker->requests.isEmpty());
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), ProfileTab::photoHint);
    }

    // Closed by Escape, or by a camera that the computer does not have, the photo sheet gives the focus
    // back to Choose Image with its ring, and Tab goes on from there.
    void photoSheetGivesTheFocusBackToChooseImage_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::newRow("Escape") << false;
        QTest::newRow("no camera") << true;
    }
    void photoSheetGivesTheFocusBackToChooseImage()
    {
        QFETCH(bool, camera);
        ProfileScreen s(aarav());
        auto *choose = s.child<BusyButton>("profileChoosePhoto");
        // The Tab reason marks the focus as coming from the keyboard, which is what the focus ring
        // is shown for. The sheet is then opened by key and not by mouse for the same reason.
        choose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(choose, Qt::Key_Space);
        QTRY_VERIFY(s.child<SelectableTile>("photoSourceCamera"));
        if (camera) {
            s.platform.picker->replyError(QStringLiteral("No camera is available on this computer."));
            auto *tile = s.child<SelectableTile>("photoSourceCamera");
            tile->setFocus(Qt::TabFocusReason);
            QTest::keyClick(tile, Qt::Key_Return);
            QTRY_VERIFY(s.child("profileError")->isVisible());
        } else {
            // Escape goes to whichever widget holds the focus at that moment, as a real key press
            // would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(Overlay::openOverlays(s.host.window()).isEmpty());
        // The focus is examined only when the sheet is gone and the button has finished, because
        // it is handed back as the sheet ends.
        QTRY_VERIFY(!choose->isBusy());
        QCOMPARE(QApplication::focusWidget(), choose);
        QVERIFY(KeyboardFocus::showsRing(choose));
        QTest::keyClick(choose, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.child("profileSave"));
    }

    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<bool>("homeTakesTheError");
        QTest::addColumn<QString>("expected");
        QTest::newRow("store message") << false << "This email is already taken.";
        // Signed in, the home layout takes the store's text from the channel; the action hands it back all
        // the same.
        QTest::newRow("taken by the home layout") << true << "This email is already taken.";
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(bool, homeTakesTheError);
        QFETCH(QString, expected);
        ProfileScreen s(aarav());
        // Clears the store's error on each change, so the tab cannot rely on finding it there
        // later and has to show the text that the save itself returned. The store is the receiver
        // and lives inside the captured screen, so the connection ends with it.
        if (homeTakesTheError)
            QObject::connect(s.f.store.get(), &LibraryStore::changed, s.f.store.get(),
                             [&s]() { seed(s.f.store).setErrorMessage(std::nullopt); });
        // The delay in the reply keeps the save running through the second click and the checks of
        // the busy state.
        s.f.fake.script("POST", "/student/profile",
                        FakeReply::json(422, QJsonObject {{"message", "This email is already taken."}}, 150));
        s.platform.picker->replyWith({FakeImagePicker::picture("me.png")});
        s.pickFromGallery();
        QTRY_COMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: me.png"));
        typeInto(s.child<LabelledField>("profileEmailField")->lineEdit(), "taken@example.com");

        // A double click sends once.
        auto *save = s.child<BusyButton>("profileSave");
        click(save);
        click(save);
        QVERIFY(save->isBusy());
        QVERIFY(s.tab->isSaving());
        s.host.shot("profile_saving");
        QTRY_VERIFY(!s.tab->isSaving());
        // The second click fell into the running save and must not have started another.
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/profile").size(), 1);
        QCOMPARE(s.child<QLabel>("profileErrorText")->text(), expected);
        QCOMPARE(s.child<LabelledField>("profileEmailField")->text(), QString("taken@example.com"));
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: me.png"));
        // A failed save reports in the tab's error text and leaves the snack bar alone, whereas a
        // successful one is announced there.
        QVERIFY(SnackBar::history().isEmpty());
        s.host.shot("profile_save_failed");

        // Saving again sends the same photo.
        click(save);
        QTRY_COMPARE(s.f.fake.requestsTo("POST", "/student/profile").size(), 2);
        QTRY_VERIFY(!s.tab->isSaving());
        QCOMPARE(formParts(*s.f.fake.lastRequest("POST", "/student/profile")).last().disposition,
                 QByteArray(R"(form-data; name="photo"; filename="me.png")"));
    }

    // A save sends the photo picked before it began; one picked while it runs stays for the next save.
    void photoPickedDuringASaveIsKept()
    {
        ProfileScreen s(aarav());
        // Slow enough that the pick ends well before the answer.
        s.f.fake.script("POST", "/student/profile",
                        FakeReply::json(200, QJsonObject {{"student", aarav()}}, 3000));
        s.save();
        QVERIFY(s.tab->isSaving());
        s.platform.picker->replyWith({FakeImagePicker::picture("late.png")});
        s.pickFromGallery();
        QTRY_COMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: late.png"));
        // Proves that the pick really fell within the save. Had the reply come earlier, the checks
        // below would pass without testing anything.
        QVERIFY2(s.tab->isSaving(), "the save ended before the pick: the machine is too slow for this test");
        // The limit is well above the scripted delay of 3000, leaving a slow machine time to
        // finish.
        QTRY_VERIFY_WITH_TIMEOUT(!s.tab->isSaving(), 15000);
        QCOMPARE(SnackBar::last()->text, QString("Profile updated successfully!"));
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), QString("Selected: late.png"));
        // Success drops only the photo that was sent. This save began without one, so the later
        // pick must survive it, in the label as well as in the path.
        QCOMPARE(s.tab->pickedFilePath(), std::optional<QString>("/pictures/late.png"));
        // A photo is always the last part when there is one, as the next save shows, so looking at
        // the last part is enough to know that none was sent.
        QVERIFY(!formParts(*s.f.fake.lastRequest("POST", "/student/profile"))
                     .last()
                     .disposition.contains("photo"));

        s.f.fake.script("POST", "/student/profile", FakeReply::json(200, QJsonObject {{"student", aarav()}}));
        s.save();
        QTRY_COMPARE(s.f.fake.requestsTo("POST", "/student/profile").size(), 2);
        QTRY_VERIFY(!s.tab->isSaving());
        QCOMPARE(formParts(*s.f.fake.lastRequest("POST", "/student/profile")).last().disposition,
                 QByteArray(R"(form-data; name="photo"; filename="late.png")"));
        // This time the pick was part of the save, so it is dropped and the hint returns.
        QCOMPARE(s.child<QLabel>("profilePhotoStatus")->text(), ProfileTab::photoHint);
    }

    // The key goes straight to the line edit and the Save button is never clicked, so a request
    // can only come from Enter.
    void enterInTheEmailFieldSaves()
    {
        ProfileScreen s(aarav());
        s.f.fake.script("POST", "/student/profile", FakeReply::json(200, QJsonObject {{"student", aarav()}}));
        QLineEdit *email = s.child<LabelledField>("profileEmailField")->lineEdit();
        email->setFocus();
        QTest::keyClick(email, Qt::Key_Return);
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/profile").has_value());
    }

    // Set up by hand and not with ProfileScreen, because here the store has to outlive the host
    // and the tab. The delayed reply arrives after both are gone, and the save must then end in
    // the store without any message.
    void leavingDuringSaveShowsNothing()
    {
        StoreFixture f;
        f.signIn();
        FakePlatform platform;
        SnackBar::clearHistory();
        seed(f.store).studentData().currentStudent = StudentModel::fromJson(aarav());
        f.fake.script("POST", "/student/profile",
                      FakeReply::json(200, QJsonObject {{"student", aarav()}}, 150));
        {
            // The block destroys the host while the save is still running, which stands for the
            // user leaving the screen.
            TabHost host(800);
            auto *tab = host.show(new ProfileTab(f.store.get()));
            click(tab->findChild<QWidget *>("profileSave"));
            QVERIFY(tab->isSaving());
        }
        QTRY_VERIFY(f.fake.lastRequest("POST", "/student/profile").has_value());
        // Until the save has ended in the store, after its reply.
        QTRY_VERIFY(!f.store->busy().isLoading);
        // Lets callbacks that are still queued run first, so a late message would be in the
        // history before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(SnackBar::history().isEmpty());
    }

    void printDialog()
    {
        ProfileScreen s(aarav(), seatedBooking(), 360);
        click(s.child("profileIdPrint"));
        QTRY_VERIFY(s.child<StudentIdCard>("idCardDialogCard"));
        auto *dialogCard = s.child<StudentIdCard>("idCardDialogCard");
        QCOMPARE(elidedText(dialogCard, "idName"), QString("AARAV SHARMA"));
        // The name is drawn at 14.5 pixels: its ink is wider than the same name's at 14, narrower than at 15.
        auto *name = testing::findChild<QLabel>(dialogCard, "idName");
        // Measures the same text at a whole pixel size, in a sample label with the same parent and
        // place. The real label is hidden meanwhile so that its ink does not mix with the
        // sample's, and shown again before returning. The sample leaves its parent when the lambda
        // ends.
        const auto inkWidthAt = [name](int pixels) {
            QLabel sample(name->text(), name->parentWidget());
            sample.setFont(AppTheme::customFont(pixels, QFont::Black));
            sample.setGeometry(name->geometry());
            name->hide();
            sample.show();
            const int width = inkWidth(&sample);
            name->show();
            return width;
        };
        const int drawn = inkWidth(name);
        // The size is tested through the drawn width, which has to lie strictly between the widths
        // at 14 and 15. If the half pixel were lost to rounding, the width would equal one of the
        // two and the check would fail.
        QVERIFY2(
            inkWidthAt(14) < drawn && drawn < inkWidthAt(15),
            qPrintable(QStringLiteral("%1 < %2 < %3").arg(inkWidthAt(14)).arg(drawn).arg(inkWidthAt(15))));
        QCOMPARE(elidedText(s.host.window(), "idCardDialogTitle"),
                 QString("Official Student Pass & ID Card"));
        saveScreenshot(s.host.window(), "profile_print_dialog_360");

        // The dialog shows the student as the store holds it now.
        StudentModel renamed = *s.f.store->studentData().currentStudent;
        renamed.name = QStringLiteral("Someone Else");
        seed(s.f.store).studentData().currentStudent = renamed;
        seed(s.f.store).notify();
        // The same card pointer is read again, so an open dialog has to update its card in place
        // and not build a new one.
        QCOMPARE(elidedText(dialogCard, "idName"), QString("SOMEONE ELSE"));

        // At this width the button lies below the dialog's fold.
        s.child<QPushButton>("idCardDialogPrint")->click();
        // Print closes the dialog and announces the card in the snack bar. As the next checks
        // show, it asks the server for nothing.
        QTRY_VERIFY(Overlay::openOverlays(s.host.window()).isEmpty());
        QCOMPARE(SnackBar::last()->text, QString("ID Card ready for printing."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        QVERIFY(s.f.fake.requests().isEmpty());

        // The cross closes without a message.
        SnackBar::clearHistory();
        // Waits until the first dialog's widgets are gone, so that the cross found below belongs
        // to the newly opened dialog. The dialog is also opened through the other button this
        // time, since both lead to it.
        QTRY_VERIFY(!s.child("idCardDialogClose"));
        click(s.child("profilePrintIdCard"));
        QTRY_VERIFY(s.child("idCardDialogClose"));
        click(s.child("idCardDialogClose"));
        QTRY_VERIFY(Overlay::openOverlays(s.host.window()).isEmpty());
        QVERIFY(SnackBar::history().isEmpty());
    }

    // The limit applies to the width inside the header's margins and 650 itself still counts as
    // narrow, so the rows sit directly on both sides of it.
    void layoutsSwitchAbove650_data()
    {
        QTest::addColumn<int>("headerInner");
        QTest::addColumn<bool>("wide");
        QTest::newRow("650") << 650 << false;
        QTest::newRow("651") << 651 << true;
    }
    void layoutsSwitchAbove650()
    {
        QFETCH(int, headerInner);
        QFETCH(bool, wide);
        ProfileScreen s(aarav(), seatedBooking());
        // The tab's margins are 24 on each side and the header's 20.
        QWidget *header = s.child("profileHeader");
        // Whatever the window has beyond the header is measured and not assumed. For the row 651
        // the header must become 651 + 40 = 691 wide, and the window is resized to that plus the
        // extra.
        const int extra = s.host.window()->width() - header->width();
        s.host.resize(headerInner + 40 + extra);
        // Confirms that the resize gave the intended inner width. Without it, a change of margins
        // could move both rows to the same side of the limit unnoticed.
        QCOMPARE(header->width() - 40, headerInner);
        QCOMPARE(s.child<Avatar>("profileAvatar")->diameter(), wide ? 100 : 80);
        // The fixed width of 260 belongs to the wide layout alone, so the comparison has to be
        // true there and false in the narrow one.
        QCOMPARE(s.child("profilePrintIdCard")->width() == 260, wide);
        QCOMPARE(s.child<ElidedLabel>("profileName")->font().pixelSize(), AppTheme::scaled(wide ? 24 : 20));
    }

    // Compares nothing itself and only takes pictures of the filled tab, one narrow and one wide,
    // for looking at.
    void wideAndCompactPictures()
    {
        for (int width : {360, 1280}) {
            ProfileScreen s(aarav(), seatedBooking(), width);
            s.host.shot("profile_filled");
        }
    }
};

// Supplies main with an application object and runs the class. The moc file is included after it
// because a Q_OBJECT class defined in a source file needs its generated code in the same file.
QTEST_MAIN(StudentProfileTest)
#include "test_student_profile.moc"
