#include "models/api_error.h"
#include "models/models.h"
#include "models/service_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace brevanta;

namespace {

const QString kRoot = QStringLiteral("https://lib.example.com");

// Fixtures are written with single quotes for readability.
QJsonObject obj(QByteArray json)
{
    json.replace('\'', '"');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        qFatal("bad fixture %s: %s", json.constData(), qPrintable(error.errorString()));
    return doc.object();
}

// Any JSON value written as text, so that a table row can hold it.
QJsonValue val(const QByteArray &json)
{
    return obj("{'v':" + json + "}").value("v");
}

QVariant opt(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}
QVariant opt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}
QVariant opt(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

template<typename T> using Fields = QHash<QString, std::function<QVariant(const T &)>>;

const Fields<StudentModel> studentFields {
    { "id", [](const StudentModel &s) { return QVariant(s.id); } },
    { "name", [](const StudentModel &s) { return QVariant(s.name); } },
    { "mobile", [](const StudentModel &s) { return QVariant(s.mobile); } },
    { "email", [](const StudentModel &s) { return opt(s.email); } },
    { "photoUrl", [](const StudentModel &s) { return QVariant(s.photoUrl); } },
    { "branchId", [](const StudentModel &s) { return opt(s.branchId); } },
    { "walletBalance", [](const StudentModel &s) { return QVariant(s.walletBalance); } },
    { "status", [](const StudentModel &s) { return QVariant(s.status); } },
    { "createdAt", [](const StudentModel &s) { return opt(s.createdAt); } },
    { "activeBooking",
      [](const StudentModel &s) {
          return s.activeBooking ? QVariant(QJsonDocument(*s.activeBooking).toJson(QJsonDocument::Compact))
                                 : QVariant();
      } },
};

const Fields<User> userFields {
    { "name", [](const User &u) { return QVariant(u.name); } },
    { "email", [](const User &u) { return QVariant(u.email); } },
    { "role", [](const User &u) { return QVariant(u.role); } },
    { "mobile", [](const User &u) { return opt(u.mobile); } },
    { "branchId", [](const User &u) { return opt(u.branchId); } },
};

const Fields<Branch> branchFields {
    { "isPublic", [](const Branch &b) { return QVariant(b.isPublic); } },
    { "amenities", [](const Branch &b) { return QVariant(b.amenities); } },
    { "libraryCode", [](const Branch &b) { return QVariant(b.libraryCode); } },
    { "name", [](const Branch &b) { return QVariant(b.name); } },
    { "lat", [](const Branch &b) { return opt(b.lat); } },
    { "walletBalance", [](const Branch &b) { return opt(b.walletBalance); } },
    { "upiId", [](const Branch &b) { return opt(b.upiId); } },
    { "payeeName", [](const Branch &b) { return opt(b.payeeName); } },
    { "headPhotoUrl", [](const Branch &b) { return QVariant(b.headPhotoUrl); } },
    { "bannerImage", [](const Branch &b) { return QVariant(b.bannerImage); } },
    { "status", [](const Branch &b) { return QVariant(b.status); } },
};

QVariant fieldOf(const QString &record, const QJsonObject &json, const QString &field)
{
    if (record == "student")
        return studentFields.value(field)(StudentModel::fromJson(json));
    if (record == "user")
        return userFields.value(field)(User::fromJson(json));
    if (record == "branch")
        return branchFields.value(field)(Branch::fromJson(json));
    qFatal("unknown record %s", qPrintable(record));
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setBaseUrlSetting(kRoot + "/api"); }

    void parseDouble_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QByteArray("5") << 5.0;
        QTest::newRow("fraction") << QByteArray("-2.75") << -2.75;
        QTest::newRow("text") << QByteArray("'5'") << 5.0;
        QTest::newRow("padded text") << QByteArray("'5.25 '") << 5.25;
        QTest::newRow("exponent text") << QByteArray("'1e3'") << 1000.0;
        QTest::newRow("null text") << QByteArray("'null'") << 0.0;
        QTest::newRow("empty text") << QByteArray("''") << 0.0;
        QTest::newRow("not a number") << QByteArray("'abc'") << 0.0;
        QTest::newRow("infinite text") << QByteArray("'inf'") << 0.0;
        QTest::newRow("true") << QByteArray("true") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("object") << QByteArray("{'a':1}") << 0.0;
    }
    void parseDouble()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, expected);
        QCOMPARE(_parseDouble(val(json)), expected);
    }

    void parseInt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("number") << QByteArray("42") << 0 << 42 << false;
        QTest::newRow("fraction truncates") << QByteArray("12.7") << 0 << 12 << false;
        QTest::newRow("negative truncates toward zero") << QByteArray("-3.5") << 0 << -3 << false;
        QTest::newRow("text") << QByteArray("' -17 '") << 0 << -17 << false;
        QTest::newRow("signed text") << QByteArray("'+8'") << 0 << 8 << false;
        QTest::newRow("fractional text") << QByteArray("'12.5'") << 7 << 7 << true;
        QTest::newRow("null with default") << QByteArray("null") << 30 << 30 << true;
        QTest::newRow("zero is a value") << QByteArray("0") << 30 << 0 << false;
        QTest::newRow("null text") << QByteArray("'null'") << 5 << 5 << true;
        QTest::newRow("empty text") << QByteArray("''") << 5 << 5 << true;
        QTest::newRow("bool") << QByteArray("false") << 5 << 5 << true;
        QTest::newRow("beyond int") << QByteArray("1e20") << 5 << 5 << true;
        QTest::newRow("text beyond int") << QByteArray("'99999999999'") << 5 << 5 << true;
    }
    void parseInt()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, defaultValue);
        QFETCH(int, expected);
        QFETCH(bool, isDefault);
        QCOMPARE(_parseInt(val(json), defaultValue), expected);
        const std::optional<int> nullable = _parseNullableInt(val(json));
        QCOMPARE(nullable.has_value(), !isDefault);
        if (nullable)
            QCOMPARE(*nullable, expected);
    }

    void asText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QJsonValue(" a b ") << " a b ";
        QTest::newRow("integer") << val("150") << "150";
        QTest::newRow("large integer") << val("9007199254740993") << "9007199254740993";
        QTest::newRow("fraction") << val("150.5") << "150.5";
        QTest::newRow("shortest fraction") << val("0.1") << "0.1";
        QTest::newRow("integral double") << val("1e20") << "100000000000000000000.0";
        QTest::newRow("tiny") << val("1e-7") << "1.0e-07";
        QTest::newRow("bool") << QJsonValue(true) << "true";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "null";
        QTest::newRow("array") << val("[1, 'x']") << "[1,\"x\"]";
        QTest::newRow("object") << val("{'k': null}") << "{\"k\":null}";
    }
    void asText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(brevanta::asText(value), expected);
    }

    void doubleTextKeepsAFractionalDigit()
    {
        QCOMPARE(doubleText(150.0), QString("150.0"));
        QCOMPARE(doubleText(0.0), QString("0.0"));
        QCOMPARE(doubleText(-0.0), QString("-0.0"));
        QCOMPARE(doubleText(0.30000000000000004), QString("0.30000000000000004"));
    }

    void resolveImageUrl_data()
    {
        QTest::addColumn<QVariant>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << "";
        QTest::newRow("blanks") << QVariant("   ") << "";
        QTest::newRow("bare name") << QVariant(" a.png ") << kRoot + "/storage/a.png";
        QTest::newRow("root relative") << QVariant("/storage/x/a.png") << kRoot + "/storage/x/a.png";
        QTest::newRow("other host") << QVariant("https://cdn.example.org/a.png?s=1")
                                    << "https://cdn.example.org/a.png?s=1";
        QTest::newRow("localhost") << QVariant("http://localhost:8000/storage/a.png?x=1#f")
                                   << kRoot + "/storage/a.png";
        QTest::newRow("loopback root path") << QVariant("http://127.0.0.1/") << kRoot + "/";
        QTest::newRow("loopback without path") << QVariant("http://127.0.0.1") << "http://127.0.0.1";
        QTest::newRow("scheme is case-sensitive")
            << QVariant("HTTP://x/a.png") << kRoot + "/storage/HTTP://x/a.png";
    }
    void resolveImageUrl()
    {
        QFETCH(QVariant, path);
        QFETCH(QString, expected);
        const std::optional<QString> input
            = path.isValid() ? std::optional<QString>(path.toString()) : std::nullopt;
        QCOMPARE(brevanta::resolveImageUrl(input), expected);
    }

    // One row per fallback rule: the record built from json has field equal to expected
    // (an invalid QVariant stands for none).
    void fields_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("student id text") << "student" << QByteArray("{'id':'12'}") << "id" << QVariant(12);
        QTest::newRow("student id missing") << "student" << QByteArray("{}") << "id" << QVariant(0);
        QTest::newRow("student name absent")
            << "student" << QByteArray("{}") << "name" << QVariant(QString(""));
        QTest::newRow("student mobile NULL")
            << "student" << QByteArray("{'mobile':'NULL'}") << "mobile" << QVariant(QString(""));
        QTest::newRow("student mobile number") << "student" << QByteArray("{'mobile':9876543210}") << "mobile"
                                               << QVariant(QString("9876543210"));
        QTest::newRow("student email null text")
            << "student" << QByteArray("{'email':'null'}") << "email" << QVariant();
        QTest::newRow("student email Null is text")
            << "student" << QByteArray("{'email':'Null'}") << "email" << QVariant(QString("Null"));
        QTest::newRow("student photo fallback") << "student" << QByteArray("{'photo':'p.jpg'}") << "photoUrl"
                                                << QVariant(kRoot + "/storage/p.jpg");
        QTest::newRow("student empty photo_url wins")
            << "student" << QByteArray("{'photo_url':'','photo':'p.jpg'}") << "photoUrl"
            << QVariant(QString(""));
        QTest::newRow("student null photo_url falls back")
            << "student" << QByteArray("{'photo_url':null,'photo':'p.jpg'}") << "photoUrl"
            << QVariant(kRoot + "/storage/p.jpg");
        QTest::newRow("student branch id text")
            << "student" << QByteArray("{'branch_id':' 4 '}") << "branchId" << QVariant(4);
        QTest::newRow("student branch id empty")
            << "student" << QByteArray("{'branch_id':''}") << "branchId" << QVariant();
        QTest::newRow("student nested wallet")
            << "student" << QByteArray("{'wallet_balance':null,'wallet':{'balance':'250'}}")
            << "walletBalance" << QVariant(250.0);
        QTest::newRow("student zero balance skips wallet")
            << "student" << QByteArray("{'wallet_balance':'0','wallet':{'balance':99}}") << "walletBalance"
            << QVariant(0.0);
        QTest::newRow("student wallet not an object")
            << "student" << QByteArray("{'wallet':[{'balance':99}]}") << "walletBalance" << QVariant(0.0);
        QTest::newRow("student status default")
            << "student" << QByteArray("{}") << "status" << QVariant(QString("active"));
        QTest::newRow("student joined date")
            << "student" << QByteArray("{'joined_date':'2024-01-02','created_at_formatted':'x'}")
            << "createdAt" << QVariant(QString("2024-01-02"));
        QTest::newRow("student created_at first")
            << "student" << QByteArray("{'created_at':'a','registration_date':'b'}") << "createdAt"
            << QVariant(QString("a"));
        QTest::newRow("student no created date")
            << "student" << QByteArray("{}") << "createdAt" << QVariant();
        QTest::newRow("student active booking") << "student" << QByteArray("{'active_booking':{'id':3}}")
                                                << "activeBooking" << QVariant(QByteArray("{\"id\":3}"));
        QTest::newRow("student active booking not object")
            << "student" << QByteArray("{'active_booking':'3'}") << "activeBooking" << QVariant();

        QTest::newRow("user name absent")
            << "user" << QByteArray("{}") << "name" << QVariant(QString("null"));
        QTest::newRow("user email null")
            << "user" << QByteArray("{'email':null}") << "email" << QVariant(QString("null"));
        QTest::newRow("user role") << "user" << QByteArray("{'role':'staff'}") << "role"
                                   << QVariant(QString("staff"));
        QTest::newRow("user mobile absent") << "user" << QByteArray("{}") << "mobile" << QVariant();
        QTest::newRow("user branch id fraction")
            << "user" << QByteArray("{'branch_id':2.9}") << "branchId" << QVariant(2);

        QTest::newRow("branch public by default")
            << "branch" << QByteArray("{}") << "isPublic" << QVariant(true);
        QTest::newRow("branch public text 0")
            << "branch" << QByteArray("{'is_public':'0'}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public number 0")
            << "branch" << QByteArray("{'is_public':0}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public false")
            << "branch" << QByteArray("{'is_public':false}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public text false")
            << "branch" << QByteArray("{'is_public':'false'}") << "isPublic" << QVariant(true);
        QTest::newRow("branch public null")
            << "branch" << QByteArray("{'is_public':null}") << "isPublic" << QVariant(true);
        QTest::newRow("branch amenities json text")
            << "branch" << QByteArray("{'amenities_json':'[\\'WiFi\\',\\'AC\\']'}") << "amenities"
            << QVariant(QStringList { "WiFi", "AC" });
        QTest::newRow("branch amenities comma text")
            << "branch" << QByteArray("{'amenities_json':'WiFi, AC','amenities':['x']}") << "amenities"
            << QVariant(QStringList {});
        QTest::newRow("branch amenities json text with number")
            << "branch" << QByteArray("{'amenities_json':'[\\'WiFi\\',3]'}") << "amenities"
            << QVariant(QStringList {});
        QTest::newRow("branch amenities json number")
            << "branch" << QByteArray("{'amenities_json':5}") << "amenities" << QVariant(QStringList {});
        QTest::newRow("branch amenities array")
            << "branch" << QByteArray("{'amenities_json':['WiFi','Locker']}") << "amenities"
            << QVariant(QStringList { "WiFi", "Locker" });
        QTest::newRow("branch plain amenities")
            << "branch" << QByteArray("{'amenities_json':null,'amenities':['WiFi',3,null]}") << "amenities"
            << QVariant(QStringList { "WiFi", "3", "null" });
        QTest::newRow("branch name absent")
            << "branch" << QByteArray("{}") << "name" << QVariant(QString("null"));
        QTest::newRow("branch library code absent")
            << "branch" << QByteArray("{}") << "libraryCode" << QVariant(QString(""));
        QTest::newRow("branch lat text")
            << "branch" << QByteArray("{'lat':' 12.5 '}") << "lat" << QVariant(12.5);
        QTest::newRow("branch lat integer")
            << "branch" << QByteArray("{'lat':12}") << "lat" << QVariant(12.0);
        QTest::newRow("branch lat unusable")
            << "branch" << QByteArray("{'lat':'north'}") << "lat" << QVariant();
        QTest::newRow("branch lat absent") << "branch" << QByteArray("{}") << "lat" << QVariant();
        QTest::newRow("branch wallet text")
            << "branch" << QByteArray("{'wallet_balance':'99.5'}") << "walletBalance" << QVariant(99.5);
        QTest::newRow("branch upi nested")
            << "branch" << QByteArray("{'upi':{'upi_id':'lib@upi','payee_name':'Lib'}}") << "upiId"
            << QVariant(QString("lib@upi"));
        QTest::newRow("branch payee nested")
            << "branch" << QByteArray("{'upi':{'upi_id':'lib@upi','payee_name':'Lib'}}") << "payeeName"
            << QVariant(QString("Lib"));
        QTest::newRow("branch upi top level wins")
            << "branch" << QByteArray("{'upi_id':'a@b','upi':{'upi_id':'lib@upi'}}") << "upiId"
            << QVariant(QString("a@b"));
        QTest::newRow("branch upi not object")
            << "branch" << QByteArray("{'upi':'lib@upi'}") << "upiId" << QVariant();
        QTest::newRow("branch head photo fallback") << "branch" << QByteArray("{'head_photo':'/h.png'}")
                                                    << "headPhotoUrl" << QVariant(kRoot + "/h.png");
        QTest::newRow("branch banner url first")
            << "branch" << QByteArray("{'banner_image_url':'https://x.org/b.png','banner_image':'b.png'}")
            << "bannerImage" << QVariant(QString("https://x.org/b.png"));
        QTest::newRow("branch banner fallback") << "branch" << QByteArray("{'banner_image':'b.png'}")
                                                << "bannerImage" << QVariant(kRoot + "/storage/b.png");
    }
    void fields()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QVariant actual = fieldOf(record, obj(json), field);
        QCOMPARE(actual.isValid(), expected.isValid());
        QCOMPARE(actual, expected);
    }

    void branchAmenityArrayMustHoldTexts()
    {
        try {
            Branch::fromJson(obj("{'amenities_json':['WiFi',3]}"));
            QFAIL("no failure");
        } catch (const ApiError &error) {
            QCOMPARE(error.message(),
                     QString("type 'int' is not a subtype of type 'String' in amenities_json"));
            QVERIFY(!error.isServiceFailure());
        }
        QVERIFY_THROWS_EXCEPTION(ApiError, Branch::fromJson(obj("{'amenities_json':[null]}")));
    }

    void toJsonKeyOrder()
    {
        const auto keys = [](const char *spaced) { return QString(spaced).split(' '); };
        QCOMPARE(
            StudentModel().toJson().keys(),
            keys(
                "id name mobile email gender address student_code photo_url branch_id branch_name "
                "branch_address branch_code branch_contact wallet_balance status created_at active_booking"));
        QCOMPARE(User().toJson().keys(), keys("id name email mobile role branch_id status"));
        QCOMPARE(
            Branch().toJson().keys(),
            keys(
                "id admin_id name slug library_code address description head_name head_designation "
                "head_photo_url google_map_url contact wifi_ip lat lng amenities_json is_public banner_image "
                "status wallet_balance upi_id payee_name"));
    }

    void toJsonWritesNoneAsNull()
    {
        const OrderedJson json = StudentModel::fromJson(obj("{'id':3}")).toJson();
        QVERIFY(json.value("email").isNull());
        QVERIFY(json.value("active_booking").isNull());
        QCOMPARE(json.value("wallet_balance").toDouble(), 0.0);
        const OrderedJson branch = Branch::fromJson(obj("{'amenities':['a'],'is_public':0}")).toJson();
        QCOMPARE(branch.value("amenities_json"), QJsonValue(QJsonArray { "a" }));
        QCOMPARE(branch.value("is_public"), QJsonValue(false));
    }

    // What the session store does: write a record's JSON, read the bytes back with fromJson.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("student empty") << "student" << QByteArray("{}");
        QTest::newRow("student full")
            << "student"
            << QByteArray(
                   "{'id':'7','name':'Asha','mobile':'NULL','email':'a@x.in','gender':'female',"
                   "'address':'Lane 2','student_code':1234,'photo':'http://localhost:8000/storage/p.jpg?v=2',"
                   "'branch_id':'3','branch_name':'Main','branch_address':'Road 1','branch_code':'LIB001',"
                   "'branch_contact':'98','wallet':{'balance':'99.99'},'status':'inactive',"
                   "'joined_date':'2024-01-05','active_booking':{'id':9,'seat':{'seat_number':'A1'}}}");
        QTest::newRow("user empty") << "user" << QByteArray("{}");
        QTest::newRow("user full")
            << "user"
            << QByteArray("{'id':1,'name':'Ravi','email':'r@x.in','mobile':98,'role':'admin','branch_id':2,"
                          "'status':'active','permissions':['a']}");
        QTest::newRow("branch empty") << "branch" << QByteArray("{}");
        QTest::newRow("branch full")
            << "branch"
            << QByteArray(
                   "{'id':2,'admin_id':'5','name':'North','slug':'north','library_code':'LIB002',"
                   "'address':'A','description':'D','head_name':'H','head_designation':'Head',"
                   "'head_photo':'h.png','google_map_url':'https://maps.example/x','contact':'011',"
                   "'wifi_ip':'1.2.3.4, 5.6.7.8','lat':'28.6139','lng':77.209,'amenities_json':'[\\'WiFi\\',"
                   "\\'AC\\']','is_public':'0','banner_image_url':'/storage/banner.png','status':'active',"
                   "'wallet_balance':'1500.25','upi':{'upi_id':'north@upi','payee_name':'North Library'}}");
    }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        const auto reread
            = [](const OrderedJson &written) { return QJsonDocument::fromJson(written.toJson()).object(); };
        if (record == "student") {
            const StudentModel first = StudentModel::fromJson(obj(json));
            QCOMPARE(StudentModel::fromJson(reread(first.toJson())), first);
        } else if (record == "user") {
            const User first = User::fromJson(obj(json));
            QCOMPARE(User::fromJson(reread(first.toJson())), first);
        } else {
            const Branch first = Branch::fromJson(obj(json));
            QCOMPARE(Branch::fromJson(reread(first.toJson())), first);
        }
    }

    void branchCopyWithChangesOnlyTheBanner()
    {
        const Branch branch = Branch::fromJson(obj("{'id':4,'name':'N','banner_image':'b.png','lat':1.5}"));
        const Branch copy = branch.copyWith(QString());
        QCOMPARE(copy.bannerImage, QString());
        Branch expected = branch;
        expected.bannerImage.clear();
        QCOMPARE(copy, expected);
        QCOMPARE(branch.copyWith("https://x.org/n.png").bannerImage, QString("https://x.org/n.png"));
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "test_records.moc"
