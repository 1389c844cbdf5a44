/*
 * Runs the student dashboard's ratings tab inside a test window, on a store whose server replies
 * are scripted, and checks what the tab shows, what it sends and what it reports in the snack bar.
 * A test builds a reply, lets the store load it, and only then creates the tab, so the tab starts
 * from data already in the store. Later store changes reach the tab through a signal connection
 * made by the screen helper. Submission tests script the POST reply first, operate the stars, the
 * text box and the button, then spin the event loop until the tab is no longer submitting. Snack
 * bar history is shared by the whole process, so it is cleared before each scenario.
 */
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "views/student_dashboard/ratings_tab.h"
#include "views/widgets/avatar.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/section_heading.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/star_rating.h"
#include "views/widgets/status_badge.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Takes the student's own rating as a plain JSON value so that a test can pass null for "not rated
// yet". The default figures describe a branch with 12 ratings averaging 4.5 and no written
// reviews.
QJsonObject ratingsReply(const QJsonValue &mine, const QJsonArray &reviews = {}, double average = 4.5,
                         int total = 12)
{
    QJsonObject reply {{"branch_name", "Town Branch"}, {"city", "Pune"},         {"library_code", "TB01"},
                       {"avg_rating", average},        {"total_ratings", total}, {"reviews", reviews}};
    // A null value leaves the student_rating key out of the reply altogether instead of sending it
    // as null.
    if (mine.isObject())
        reply["student_rating"] = mine;
    return reply;
}

// Bundles a signed-in store, a window and the tab under test. Members are destroyed in reverse
// order, so the host goes before the fixture that owns the store the tab was given as a raw
// pointer; keep f declared ahead of host.
struct RatingsScreen
{
    StoreFixture f;
    TabHost host;
    RatingsTab *tab = nullptr;

    explicit RatingsScreen(int width = 800)
        : host(width)
    {
        // Signing in comes before any ratings request is made. The history is static, so without
        // the clearing a bar raised by an earlier test could satisfy or break a check on the last
        // message.
        f.signIn();
        SnackBar::clearHistory();
    }
    // Loads the ratings through the store as the frame does, then shows the tab.
    RatingsTab *open(const QJsonObject &reply)
    {
        f.fake.script("GET", "/student/ratings", FakeReply::json(200, reply));
        run(f.store->loadStudentRatings());
        // Drops the initial load from the request log, so that later checks such as "no GET was
        // sent" or "no request at all" see only what the test itself caused.
        f.fake.clearRequests();
        tab = host.show(new RatingsTab(f.store.get()));
        // The tab is rebuilt on store changes through this connection, which the tests rely on
        // after a reload or a seeded change. The tab is the receiver, so Qt drops the connection
        // when the tab is destroyed.
        QObject::connect(f.store.get(), &LibraryStore::changed, tab, &RatingsTab::rebuild);
        return tab;
    }
    template<typename T = QWidget> T *child(const QString &name) const
    {
        return testing::findChild<T>(host.window(), name);
    }
    // A label's whole text, also where it is shown cut or broken into lines.
    QString text(const QString &name) const
    {
        // An elided label is tried first because its full text is what the tests compare; anything
        // else is read as an ordinary QLabel. If neither exists, the returned text names the
        // absent widget, so the failed comparison explains itself.
        if (auto *elided = child<ElidedLabel>(name))
            return elided->fullText();
        auto *label = child<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    BusyButton *submit() const { return child<BusyButton>(QStringLiteral("ratingsSubmit")); }
    // The label as shown: "&&" is one ampersand on a button.
    QString submitLabel() const
    {
        // The text is returned by value, so the replacement works on a copy: "Submit Rating &&
        // Review" reads as "Submit Rating & Review" while the button keeps its own text.
        return submit()->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
};

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. State is built on the stack inside each
// test, so rows and tests don't depend on one another's store or window.
class StudentRatingsTest : public QObject
{
    Q_OBJECT
private slots:
    void withoutOwnRating()
    {
        RatingsScreen s;
        // A default QJsonValue is null, so the reply carries no own rating. The form must then
        // start at five stars with an empty text box and be ready to submit as it stands.
        s.open(ratingsReply(QJsonValue()));
        QCOMPARE(s.child<SectionHeading>("ratingsFormTitle")->title(), QString("Rate Your Study Experience"));
        QCOMPARE(s.submitLabel(), QString("Submit Rating & Review"));
        QVERIFY(s.submit()->isEnabled());
        QVERIFY(!s.child("ratingsMine")->isVisible());
        QCOMPARE(s.tab->rating(), 5);
        QCOMPARE(s.child<StarRatingInput>("ratingsStars")->value(), 5);
        QCOMPARE(s.text("ratingsStarsLabel"), QString("5 Stars — Excellent Experience"));
        QCOMPARE(s.child<QPlainTextEdit>("ratingsReview")->toPlainText(), QString());
        QCOMPARE(s.text("ratingsBranchName"), QString("Town Branch"));
        QCOMPARE(s.text("ratingsCity"), QString("Pune"));
        QCOMPARE(s.child<StatusBadge>("ratingsCode")->text(), QString("Code: TB01"));
        QCOMPARE(
            s.text("ratingsFormIntro"),
            QString("How is your experience at Town Branch? Share your feedback about seating comfort, Wi-Fi "
                    "speed, air conditioning, cleanliness, and staff support."));
        QVERIFY(s.child("ratingsNoReviews")->isVisible());
        s.host.shot("ratings_first");
    }

    void withOwnRating()
    {
        // The narrow 360 width may cut or wrap labels, which is why the texts are read through the
        // helper that returns them whole. The stored rating must show up twice: in the form, ready
        // for editing, and in the panel with the student's current review.
        RatingsScreen s(360);
        s.open(ratingsReply(QJsonObject {
            {"rating", 3}, {"review", "Quiet, but the AC is weak"}, {"updated_at", "2024-07-02 18:40:00"}}));
        QCOMPARE(s.tab->rating(), 3);
        QCOMPARE(s.child<StarRatingInput>("ratingsStars")->value(), 3);
        QCOMPARE(s.text("ratingsStarsLabel"), QString("3 Stars — Good"));
        QCOMPARE(s.child<QPlainTextEdit>("ratingsReview")->toPlainText(),
                 QString("Quiet, but the AC is weak"));
        QVERIFY(s.child("ratingsMine")->isVisible());
        QCOMPARE(s.child<StarRow>("ratingsMineStars")->value(), 3.0);
        QCOMPARE(s.text("ratingsMineValue"), QString("(3/5)"));
        QCOMPARE(s.text("ratingsMineReview"), QString("\"Quiet, but the AC is weak\""));
        QCOMPARE(s.text("ratingsMineUpdated"), QString("Submitted: 2024-07-02 18:40:00"));
        QCOMPARE(s.child<SectionHeading>("ratingsFormTitle")->title(),
                 QString("Update Your Rating & Review"));
        QCOMPARE(s.submitLabel(), QString("Update Rating & Review"));
        s.host.shot("ratings_own");
    }

    void overallFigures_data()
    {
        // Column types must match the QFETCH types below exactly, or Qt Test stops the run. The
        // figure stays unrounded while the stars go to the nearest whole: 4.5 gives 5 stars, 4.4
        // gives 4, and 3.6666666666666665 is printed in full beside 4 stars. A whole average keeps
        // one decimal, "5.0", and only a total of 1 takes the singular "Review".
        QTest::addColumn<double>("average");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("stars");
        QTest::addColumn<QString>("count");
        QTest::newRow("half rounds up") << 4.5 << 12 << "4.5" << 5.0 << "12 Reviews";
        QTest::newRow("below half") << 4.4 << 1 << "4.4" << 4.0 << "1 Review";
        QTest::newRow("whole") << 5.0 << 0 << "5.0" << 5.0 << "0 Reviews";
        QTest::newRow("long fraction")
            << 3.6666666666666665 << 3 << "3.6666666666666665" << 4.0 << "3 Reviews";
    }
    void overallFigures()
    {
        QFETCH(double, average);
        QFETCH(int, total);
        QFETCH(QString, figure);
        QFETCH(double, stars);
        QFETCH(QString, count);
        RatingsScreen s;
        s.open(ratingsReply(QJsonValue(), {}, average, total));
        QCOMPARE(s.text("ratingsAverage"), figure);
        QCOMPARE(s.child<StarRow>("ratingsAverageStars")->value(), stars);
        QCOMPARE(s.text("ratingsCount"), count);
    }

    void fallbacksWithoutSummary()
    {
        RatingsScreen s;
        StudentModel student;
        student.branchName = QStringLiteral("Student's Branch");
        // With an empty ratings reply the branch name falls back to the one on the signed-in
        // student, while the city, code, average and count fall back to fixed values. The student
        // is seeded before the tab is created so that its first build already sees it.
        seed(s.f.store).studentData().currentStudent = student;
        s.open(QJsonObject {});
        QCOMPARE(s.text("ratingsBranchName"), QString("Student's Branch"));
        QCOMPARE(s.text("ratingsCity"), QString("Central Branch"));
        QCOMPARE(s.child<StatusBadge>("ratingsCode")->text(), QString("Code: VELS"));
        QCOMPARE(s.text("ratingsAverage"), QString("5.0"));
        QCOMPARE(s.text("ratingsCount"), QString("0 Reviews"));
        // Removing the student as well leaves the last fallback for the name. The notify call is
        // needed for the open tab to take up the seeded change.
        seed(s.f.store).studentData().currentStudent.reset();
        seed(s.f.store).notify();
        QCOMPARE(s.text("ratingsBranchName"), QString("Main Library Branch"));
    }

    void memberReviews()
    {
        RatingsScreen s(1280);
        // The three reviews go from complete to nearly empty. A rating of 2.7 is cut to 2 stars,
        // not rounded to 3, and a missing rating counts as 5. A missing name becomes "Verified
        // Member" with the letter V, but a name that is present and empty stays empty and gets the
        // letter S. An empty review yields no quoted line.
        s.open(ratingsReply(QJsonValue(),
                            {QJsonObject {{"student_name", "priya"},
                                          {"rating", 4},
                                          {"review", "Great Wi-Fi"},
                                          {"created_at", "2024-06-30"}},
                             QJsonObject {{"rating", 2.7}},
                             QJsonObject {{"student_name", ""}, {"review", ""}}}));
        QVERIFY(!s.child("ratingsNoReviews")->isVisible());
        const struct
        {
            const char *letter;
            const char *name;
            double stars;
            const char *review; // none: no review line
            const char *date;
        } rows[] = {{"P", "priya", 4, "\"Great Wi-Fi\"", "2024-06-30"},
                    {"V", "Verified Member", 2, nullptr, "Recently"},
                    {"S", "", 5, nullptr, "Recently"}};
        for (int i = 0; i < 3; ++i) {
            // Cards are named by their position in the reply, so the index ties each card to its
            // row in the table above.
            QWidget *card = s.child(QStringLiteral("ratingsReview%1").arg(i));
            QVERIFY(card);
            QCOMPARE(card->findChild<Avatar *>("reviewAvatar")->fallbackText(),
                     QString::fromLatin1(rows[i].letter));
            QCOMPARE(card->findChild<QLabel *>("reviewName")->text(), QString::fromLatin1(rows[i].name));
            QCOMPARE(card->findChild<StarRow *>("reviewStars")->value(), rows[i].stars);
            auto *review = card->findChild<QLabel *>("reviewText");
            // An absent label is read as a null string, which QString treats as equal to the empty
            // string expected for rows without a review.
            QCOMPARE(review ? review->text() : QString(),
                     QString::fromLatin1(rows[i].review ? rows[i].review : ""));
            QCOMPARE(card->findChild<QLabel *>("reviewDate")->text(), QString::fromLatin1(rows[i].date));
        }
        s.host.shot("ratings_reviews");
    }

    void submission_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sentReview");
        // The review is trimmed before sending. Text made only of blanks is sent as JSON null,
        // with the review key still present in the body.
        QTest::newRow("trimmed review") << "  Clean and quiet  " << QJsonValue("Clean and quiet");
        QTest::newRow("blanks only") << "   \n " << QJsonValue(QJsonValue::Null);
    }
    void submission()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sentReview);
        RatingsScreen s;
        s.open(ratingsReply(QJsonValue()));
        // The replies are scripted after the tab was opened, so the second ratings reply serves
        // the reload that follows a successful POST and not the first load.
        s.f.fake.script("POST", "/student/rate-branch",
                        FakeReply::json(200, QJsonObject {{"success", true}, {"message", "Saved"}}, 100));
        s.f.fake.script(
            "GET", "/student/ratings",
            FakeReply::json(200, ratingsReply(QJsonObject {{"rating", 4}, {"review", "Clean and quiet"}})));

        QTest::keyClick(s.child("ratingsStars"), Qt::Key_4);
        QCOMPARE(s.tab->rating(), 4);
        QCOMPARE(s.text("ratingsStarsLabel"), QString("4 Stars — Very Good"));
        s.child<QPlainTextEdit>("ratingsReview")->setPlainText(typed);
        click(s.submit());
        // The second click arrives while the first submission is still running and must be
        // ignored; the check further down that exactly one POST was sent proves it.
        click(s.submit());
        QVERIFY(s.tab->isSubmitting());
        QCOMPARE(s.submitLabel(), QString("Submitting..."));
        s.host.shot("ratings_submitting");
        QTRY_VERIFY(!s.tab->isSubmitting());

        const auto posts = s.f.fake.requestsTo("POST", "/student/rate-branch");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().jsonKeys(), (QStringList {"rating", "review"}));
        QCOMPARE(posts.first().json().value("rating"), QJsonValue(4));
        QCOMPARE(posts.first().json().value("review"), sentReview);
        // The bar shows the tab's own fixed wording, not the "Saved" message from the server's
        // reply.
        QCOMPARE(SnackBar::last()->text,
                 QString("Thank you! Your rating and review have been saved successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        QCOMPARE(SnackBar::last()->durationMs, 4000);
        // The reloaded rating shows; the form keeps what the student entered.
        QVERIFY(s.child("ratingsMine")->isVisible());
        QCOMPARE(s.child<SectionHeading>("ratingsFormTitle")->title(),
                 QString("Update Your Rating & Review"));
        QCOMPARE(s.submitLabel(), QString("Update Rating & Review"));
        // The comparison is with the untrimmed input. The reloaded review is "Clean and quiet"
        // without the surrounding spaces, so the check would fail if the rebuild refilled the text
        // box from the store.
        QCOMPARE(s.child<QPlainTextEdit>("ratingsReview")->toPlainText(), typed);
        QCOMPARE(s.tab->rating(), 4);
    }

    // The thank-you bar stands clear of the button that raised it, also when the page is scrolled so
    // that the button is at the window's bottom edge, where a bar stands.
    void thankYouKeepsOffTheButton()
    {
        RatingsScreen s;
        // The same own rating is returned before and after submitting. Starting without one would
        // make the panel for the student's rating appear on reload, which could move the button
        // away from the rectangle measured below.
        const QJsonObject mine {{"rating", 3}, {"review", "Quiet"}};
        s.open(ratingsReply(mine));
        s.f.fake.script("POST", "/student/rate-branch",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        s.f.fake.script("GET", "/student/ratings", FakeReply::json(200, ratingsReply(mine)));
        auto *scroll = s.host.window()->findChild<QScrollArea *>();
        // Finds the button's lower edge in the tab's coordinates and scrolls by the part that lies
        // below the viewport. With an edge at 900 and a viewport 600 high, the scroll value would
        // be 300, putting the button flush with the bottom. The check in between makes sure there
        // is something to scroll.
        const int bottom = s.submit()->mapTo(s.tab, QPoint(0, s.submit()->height())).y();
        QVERIFY(bottom > scroll->viewport()->height());
        scroll->verticalScrollBar()->setValue(bottom - scroll->viewport()->height());
        s.host.settle();
        const QRect button(s.submit()->mapTo(s.host.window(), QPoint()), s.submit()->size());
        // QRect::bottom() is top plus height minus one, so a button flush with the edge of a
        // window 600 high gives 599. The test accepts 596 or more, which leaves a few pixels of
        // slack.
        QVERIFY(button.bottom() >= s.host.window()->height() - 4);

        click(s.submit());
        QTRY_VERIFY(!s.tab->isSubmitting());
        SnackBarHost *bar = SnackBarHost::existing(s.host.window());
        QVERIFY(bar && bar->isShowing());
        QCOMPARE(bar->currentText(),
                 QString("Thank you! Your rating and review have been saved successfully."));
        // Both rectangles must be in window coordinates for this to mean anything, which is why
        // the button was mapped to the window after the scroll had settled.
        QVERIFY2(!bar->geometry().intersects(button),
                 qPrintable(QStringLiteral("the bar at y %1 covers the button at y %2")
                                .arg(bar->geometry().top())
                                .arg(button.top())));
    }

    void failedSubmission_data()
    {
        QTest::addColumn<bool>("homeTakesTheError");
        QTest::addColumn<QString>("expected");
        QTest::newRow("store message") << false << "You can rate only once a day.";
        QTest::newRow("taken by the home layout") << true << "Failed to submit rating.";
    }
    void failedSubmission()
    {
        QFETCH(bool, homeTakesTheError);
        QFETCH(QString, expected);
        RatingsScreen s;
        s.open(ratingsReply(QJsonValue()));
        // Stands in for another listener that clears the store's error as soon as a change is
        // signalled. The tab then finds no message to show and must fall back to its own text. The
        // lambda captures the screen by reference, which is sound because the store emitting the
        // signal belongs to that same screen.
        if (homeTakesTheError)
            QObject::connect(s.f.store.get(), &LibraryStore::changed, s.f.store.get(),
                             [&s]() { seed(s.f.store).setErrorMessage(std::nullopt); });
        s.f.fake.script("POST", "/student/rate-branch",
                        FakeReply::json(429, QJsonObject {{"message", "You can rate only once a day."}}));
        QTest::keyClick(s.child("ratingsStars"), Qt::Key_2);
        s.child<QPlainTextEdit>("ratingsReview")->setPlainText("Too noisy");
        click(s.submit());
        QTRY_VERIFY(!s.tab->isSubmitting());
        QCOMPARE(SnackBar::last()->text, expected);
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);
        // After a failure the student can try again at once: the button is enabled, and the stars
        // and text are as entered. No reload is requested, since nothing was saved.
        QVERIFY(s.submit()->isEnabled());
        QCOMPARE(s.tab->rating(), 2);
        QCOMPARE(s.child<QPlainTextEdit>("ratingsReview")->toPlainText(), QString("Too noisy"));
        QVERIFY(s.f.fake.requestsTo("GET", "/student/ratings").isEmpty());
    }

    void storedRatingOutsideTheRange_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("taken");
        // Stored values are taken over without clamping, so 0 and 7 reach the tab as they are,
        // while 3.8 is cut to 3.
        QTest::newRow("zero") << QJsonValue(0) << 0;
        QTest::newRow("seven") << QJsonValue(7) << 7;
        QTest::newRow("fraction cut") << QJsonValue(3.8) << 3;
    }
    void storedRatingOutsideTheRange()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, taken);
        RatingsScreen s;
        s.open(ratingsReply(QJsonObject {{"rating", stored}}));
        QCOMPARE(s.tab->rating(), taken);
        const bool inRange = taken >= 1 && taken <= 5;
        QCOMPARE(s.text("ratingsStarsLabel").isEmpty(), !inRange);
        // Only a chosen star from 1 to 5 can be sent.
        QCOMPARE(s.submit()->isEnabled(), inRange);
        // For 0 and 7 the click on the disabled button must send nothing. The Home key then picks
        // one star, which brings the value back into range and enables the button again.
        if (!inRange) {
            click(s.submit());
            QVERIFY(s.f.fake.requests().isEmpty());
            QTest::keyClick(s.child("ratingsStars"), Qt::Key_Home);
            QCOMPARE(s.tab->rating(), 1);
            QCOMPARE(s.text("ratingsStarsLabel"), QString("1 Star — Poor"));
            QVERIFY(s.submit()->isEnabled());
        }
    }

    void leavingDuringSubmissionShowsNothing()
    {
        // The fixture and the host are kept separate here, unlike in the screen helper, because
        // the window has to be destroyed while the store lives on.
        StoreFixture f;
        f.signIn();
        SnackBar::clearHistory();
        f.fake.script("POST", "/student/rate-branch",
                      FakeReply::json(200, QJsonObject {{"success", true}}, 150));
        {
            TabHost host(800);
            auto *tab = host.show(new RatingsTab(f.store.get()));
            // No ratings were loaded, yet the form can be submitted because it starts at five
            // stars. Leaving the block destroys the host while the POST is still unanswered.
            click(tab->findChild<QWidget *>("ratingsSubmit"));
            QVERIFY(tab->isSubmitting());
        }
        // The store asks for the ratings again once the POST has succeeded, even with the tab
        // gone. Waiting for that request shows that the reply was handled, so the empty history
        // below is not merely a check made too early.
        QTRY_VERIFY(f.fake.lastRequest("GET", "/student/ratings").has_value());
        QVERIFY(SnackBar::history().isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the class definition.
QTEST_MAIN(StudentRatingsTest)
#include "test_student_ratings.moc"
