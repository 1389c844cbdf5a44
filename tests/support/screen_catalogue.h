#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Every screen of the program, each built in a shown window over the fake service in a state that shows
// its controls, for checks that must hold on all of them (captions, layout). A sweep runs one row per
// entry:
//   void captions_data() { addCatalogueRows(); }
//   void captions()
//   {
//       QFETCH(QString, screen);
//       auto built = buildScreen(screen, QSize(360, 700));
//       QVERIFY(built);
//       ... walk built->window() ...
//   }
namespace brevanta {
class LibraryStore;
}

namespace brevanta::testing {

class FakeService;
namespace student {
struct StudentData;
}

// How long the texts from the service are: as a library usually has them, or far beyond any real one
// (a 5,000-character name, a page-long notice), to see that every label wraps or elides.
enum class ServiceTexts { Usual, Long };

// What the sample data holds: its texts, and its numbers as a library has them or each of them
// (amounts, prices, ratings, totals, durations) replaced by `everyNumber`, a figure far beyond any real
// one (1e300, -1e300), to see that no screen converts one unchecked or shows it unbounded. Ids and the
// dashboard's counts stay, so that each screen still reaches the state it shows (an id the parsers
// refuse leaves a row without its actions; a count out of range fails the whole dashboard).
struct Sample
{
    ServiceTexts texts = ServiceTexts::Usual;
    std::optional<double> everyNumber = std::nullopt;
};

// A text of the sample data: `usual` itself, or a long text made of it.
QString sampleText(const QString &usual, ServiceTexts texts);

// What the fake answers for the student the student screens are built on.
student::StudentData sampleStudentData(ServiceTexts texts = ServiceTexts::Usual);

// A built screen: it owns the store, the fake service and the window, and frees them when it goes.
class BuiltScreen
{
public:
    virtual ~BuiltScreen() = default;
    // The top-level window; the screen's dialogs and sheets are overlays inside it.
    virtual QWidget *window() const = 0;
    // The store the screen shows and the fake service that store loads from.
    virtual LibraryStore *store() const = 0;
    virtual FakeService *fake() const = 0;
};

// Runs once the store and the fake hold what the screen is built on, right before the screen itself
// is made: a test starts a load there that is answered while the screen is being built.
using BeforeScreen = std::function<void(LibraryStore &, FakeService &)>;

struct CatalogueEntry
{
    // "student_home", "student_plan_change_sheet", "admin_dashboard", "auth_login", ...
    QString name;
    // Builds the screen at a window size, opens its dialog or sheet if it is one, and lets it settle.
    std::function<std::unique_ptr<BuiltScreen>(QSize, const Sample &, const BeforeScreen &)> build;
};

const QList<CatalogueEntry> &screenCatalogue();

// The entry of a name built at a size; none when no entry has the name.
std::unique_ptr<BuiltScreen> buildScreen(const QString &name, QSize size,
                                         ServiceTexts texts = ServiceTexts::Usual,
                                         const BeforeScreen &beforeScreen = {});
std::unique_ptr<BuiltScreen> buildScreen(const QString &name, QSize size, const Sample &sample,
                                         const BeforeScreen &beforeScreen = {});

// Adds a QString column "screen" and one row per entry, named after it, to the test's data table.
void addCatalogueRows();
// The same at each window size, with a QSize column "size": rows named "<entry>_<width>".
void addCatalogueRows(const QList<QSize> &sizes);
// Adds the columns "role" (QString: "student" or "admin") and "tab" (int), a row per tab of each
// dashboard's navigation, named "<role> <tab>".
void addDashboardTabRows();

} // namespace brevanta::testing
