/*
 * Checks the layer between the screens and the desktop: which addresses may be opened outside the
 * program, how page and chat links are built, how images are picked and scaled, and which network
 * address counts as the computer's own. The launcher and picker cases run the desktop classes with
 * the system side replaced, by a URL handler for links and a scripted chooser for files, and
 * FakePlatform covers the process-wide instances. Picks are coroutines: pickOne and pickMany turn
 * a thrown ImagePickError into a value, and QCoro::waitFor runs them to the end. Settings for the
 * service and chat host are process-wide, so the cases that change them put the old value back.
 */
#include "support/fake_platform.h"

#include "models/service_config.h"
#include "platform/image_picker.h"
#include "platform/network_address.h"
#include "platform/service_pages.h"
#include "platform/url_launcher.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Receives what QDesktopServices would hand to the system, per scheme.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // This has to be a slot: QDesktopServices finds it by the name "open" through the meta-object
    // system.
    void open(const QUrl &url) { opened.append(url); }
};

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the encoded picture once save
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture with detail, so a re-encoding shows in its size.
QImage noisyPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Each channel follows from the coordinates, so the picture is the same on every run; pixel
    // (10, 20) gets red 130, green 200 and blue 30. Flat colour would compress to almost nothing
    // and hide the effect of the quality setting.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
    return image;
}

// What a pick left behind. A cancelled pick sets none of the three, which is how the tests tell it
// from a failure, where error holds the text.
struct PickOutcome
{
    std::optional<PickedImage> image;
    QList<PickedImage> images;
    std::optional<QString> error;
};

// The picker is held by reference across the co_await, so it has to outlive the task; the callers
// ensure this by waiting for the task in the same expression.
QCoro::Task<PickOutcome> pickOne(ImagePicker &picker, ImageSource source, ImagePickOptions options)
{
    PickOutcome outcome;
    try {
        outcome.image = co_await picker.pickImage(source, options);
    } catch (const ImagePickError &e) {
        // Only ImagePickError becomes a value; another exception would still leave through the
        // task and fail the test.
        outcome.error = e.message();
    }
    co_return outcome;
}

QCoro::Task<PickOutcome> pickMany(ImagePicker &picker, ImagePickOptions options)
{
    PickOutcome outcome;
    try {
        // The list is assigned only when the whole pick succeeds, so an error leaves it empty.
        outcome.images = co_await picker.pickMultipleImages(options);
    } catch (const ImagePickError &e) {
        outcome.error = e.message();
    }
    co_return outcome;
}

} // namespace

class TestPlatformLayers : public QObject
{
    Q_OBJECT

private:
    // One directory serves all cases and is removed with the test object. The cases therefore use
    // different file names, and "gone.jpg" must never be written here.
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // An empty path tells the caller that nothing was written. On success the file is closed
        // when it goes out of scope, so its bytes are on disk before the path is used.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

private slots:
    void launcherAllowList_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https page") << "https://api.example.test/student/receipt/7/print" << true;
        QTest::newRow("http page") << "http://library.example.test/" << true;
        // QUrl lowers the scheme while parsing, so capitals make no difference.
        QTest::newRow("scheme in capitals") << "HTTPS://Example.test/a" << true;
        QTest::newRow("chat link") << "https://wa.me/919876543210?text=Hello%20there" << true;
        QTest::newRow("tel") << "tel:9876543210" << true;
        QTest::newRow("mailto") << "mailto:desk@example.test" << true;
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("data") << "data:text/html;base64,PHNjcmlwdD48L3NjcmlwdD4=" << false;
        QTest::newRow("ftp") << "ftp://files.example.test/fees.pdf" << false;
        QTest::newRow("relative path") << "/student/receipt/7/print" << false;
        // Without a scheme this parses as a relative path, not as a host.
        QTest::newRow("host without scheme") << "www.example.test/page" << false;
        // The scheme alone is not enough: a web address also needs a host, just as the "tel:"
        // below needs a number.
        QTest::newRow("https without host") << "https:///nowhere" << false;
        QTest::newRow("empty tel") << "tel:" << false;
        QTest::newRow("empty") << "" << false;
    }

    void launcherAllowList()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // StrictMode takes the text as it is, where the default mode would first try to repair
        // common mistakes.
        const QUrl url(address, QUrl::StrictMode);
        QCOMPARE(isLaunchableUrl(url), allowed);

        // The desktop launcher hands exactly the allowed addresses to the system.
        UrlSink sink;
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("https") : url.scheme().toLower();
        // From here on the sink receives the address in place of the system, so no browser, mail
        // or phone program starts during the test.
        QDesktopServices::setUrlHandler(scheme, &sink, "open");
        DesktopUrlLauncher desktop;
        QCOMPARE(desktop.canLaunch(url), allowed);
        QCOMPARE(desktop.launch(url), allowed);
        // The handler points at a local object, so it is removed before the sink goes out of
        // scope.
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(sink.opened.size(), allowed ? 1 : 0);

        // The process-wide instance is what screens reach; a fake records every address asked for.
        FakePlatform platform;
        QCOMPARE(openExternally(address), allowed);
        // A refused address is still recorded as asked for; only an allowed one also counts as
        // launched.
        QCOMPARE(platform.launcher->asked.size(), 1);
        QCOMPARE(platform.launcher->launched.size(), allowed ? 1 : 0);
    }

    void servicePagesAreBuiltFromTheRootWithoutToken()
    {
        const QString saved = baseUrlSetting();
        // The setting ends in "/api", but the pages live at the root of the host, so the expected
        // addresses no longer have that part.
        setBaseUrlSetting(QStringLiteral("https://api.example.test/api"));
        QCOMPARE(receiptPageUrl(42, ReceiptPage::Print).toString(),
                 QStringLiteral("https://api.example.test/student/receipt/42/print"));
        QCOMPARE(receiptPageUrl(42, ReceiptPage::DownloadPdf).toString(),
                 QStringLiteral("https://api.example.test/student/receipt/42/download-pdf"));
        // Zero is passed through like any other id.
        QCOMPARE(studentVerificationUrl(0).toString(),
                 QStringLiteral("https://api.example.test/verify-student/0"));
        QCOMPARE(studentsExportUrl().toString(),
                 QStringLiteral("https://api.example.test/admin/students-export"));
        // A path given without a leading slash gets one.
        QCOMPARE(servicePageUrl(QStringLiteral("admin/x")).toString(),
                 QStringLiteral("https://api.example.test/admin/x"));
        const QUrl page = receiptPageUrl(42, ReceiptPage::Print);
        // The page is opened outside the program, so neither a query nor user information may
        // carry the session along.
        QVERIFY(!page.hasQuery());
        QVERIFY(page.userInfo().isEmpty());
        QVERIFY(isLaunchableUrl(page));
        setBaseUrlSetting(saved);
    }

    void chatLinkEncodesTheMessageAsAComponent()
    {
        const QString savedHost = chatHostSetting();
        setChatHostSetting(QStringLiteral("chat.example.test"));
        const QUrl url
            = chatLinkUrl(QStringLiteral("919876543210"),
                          QStringLiteral("Hello Asha,\n\nFee for Seat #4 (due) is ₹1500.00 & it's due!"));
        // Compared fully encoded, because the default form would show many characters decoded. A
        // bare "#" would end the query and a bare "&" would start another parameter, so they
        // become %23 and %26, and each line break becomes %0A. The rupee sign takes three bytes in
        // UTF-8, while brackets, the apostrophe and the exclamation mark stay as they are.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral(
                     "https://chat.example.test/919876543210?text=Hello%20Asha%2C%0A%0AFee%20for%20Seat%20"
                     "%234%20(due)%20is%20%E2%82%B91500.00%20%26%20it's%20due!"));
        QVERIFY(isLaunchableUrl(url));
        // A mobile stored with a blank keeps it, encoded, in the path.
        QCOMPARE(
            chatLinkUrl(QStringLiteral("9198765 43210"), QStringLiteral("x")).toString(QUrl::FullyEncoded),
            QStringLiteral("https://chat.example.test/9198765%2043210?text=x"));
        setChatHostSetting(savedHost);
    }

    void pickerRefusesFilesThatAreNotImages()
    {
        // The suffix claims a picture but the content is plain text, so the refusal has to come
        // from reading the content.
        const QString fake
            = writeFile(QStringLiteral("notes.png"), QByteArrayLiteral("this is not a picture"));
        const QString good = writeFile(QStringLiteral("good.png"), encoded(noisyPicture({20, 20}), "PNG"));
        auto chooser = std::make_shared<FakeImageFileChooser>();
        DesktopImagePicker picker(chooser);

        // Each inner list answers one opening of the chooser and holds the files chosen in it:
        // {{a, b}} is one pick of two files, {{a}, {b}} two picks of one.
        chooser->answers = {{fake}};
        const PickOutcome one = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {1000, 1000, 85}));
        QVERIFY(!one.image);
        QCOMPARE(one.error.value_or(QString()), QStringLiteral("\"notes.png\" is not an image."));

        // One bad file among several refuses the whole pick: nothing half-chosen reaches the screen.
        chooser->answers = {{good, fake}};
        const PickOutcome many = QCoro::waitFor(pickMany(picker, {1920, 1080, 85}));
        QVERIFY(many.images.isEmpty());
        QCOMPARE(many.error.value_or(QString()), QStringLiteral("\"notes.png\" is not an image."));

        // This file was never written, so reading it fails before its content matters, and the
        // text differs from the one for a file that is not an image.
        chooser->answers = {{m_dir.filePath(QStringLiteral("gone.jpg"))}};
        const PickOutcome missing = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {}));
        QCOMPARE(missing.error.value_or(QString()), QStringLiteral("Could not read \"gone.jpg\"."));
    }

    void pickerScalesALargeImageToFit_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("limit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QString>("expectedName");
        // The tighter side sets the scale: 1000 / 3000 brings the height of 2000 to 666.7, rounded
        // to 667. A scaled picture is stored as JPEG, so the suffix changes too.
        QTest::newRow("wide png to a square box")
            << QSize(3000, 2000) << QSize(1000, 1000) << "desk.png" << QSize(1000, 667) << "desk.jpg";
        // The height decides here, 1000 / 2400, which takes the width from 900 to 375. The suffix
        // already names a JPEG, so it stays, capitals included.
        QTest::newRow("tall jpeg keeps its suffix")
            << QSize(900, 2400) << QSize(1000, 1000) << "hall.JPEG" << QSize(375, 1000) << "hall.JPEG";
        // The width fits, but 1080 / 1200 is 0.9 and applies to both sides, giving 1440 by 1080.
        QTest::newRow("only the height is over")
            << QSize(1600, 1200) << QSize(1920, 1080) << "room.webp" << QSize(1440, 1080) << "room.jpg";
        // A limit of 0 leaves that side free, so only the width halves the picture. Of the two
        // dots in the name, only the part after the last is replaced.
        QTest::newRow("no height limit")
            << QSize(2400, 3000) << QSize(1200, 0) << "a.b.png" << QSize(1200, 1500) << "a.b.jpg";
    }

    void pickerScalesALargeImageToFit()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, limit);
        QFETCH(QString, name);
        QFETCH(QSize, expected);
        QFETCH(QString, expectedName);
        // The file is encoded in the format its name suggests, with PNG for the rest, so each row
        // feeds the picker a genuine file of that kind.
        const char *format = name.endsWith(QLatin1String("webp")) ? "WEBP"
            : name.contains(QLatin1String("JPEG"))                ? "JPG"
                                                                  : "PNG";
        const QString path = writeFile(name, encoded(noisyPicture(source), format));
        auto chooser = std::make_shared<FakeImageFileChooser>();
        DesktopImagePicker picker(chooser);
        chooser->answers = {{path}};
        const PickOutcome outcome
            = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {limit.width(), limit.height(), 85}));
        // On failure this prints the picker's own error, which says more than a missing image.
        QVERIFY2(outcome.image, qPrintable(outcome.error.value_or(QString())));
        const PickedImage &picked = *outcome.image;

        // QBuffer needs an array it could modify, and picked is const, so it works on a copy.
        QByteArray bytes = picked.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The format is detected from the bytes, not from the name, so it shows that the picture
        // was really encoded again.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), expected);
        QCOMPARE(picked.fileName, expectedName);
        // The path holds exactly the bytes, so a preview or an upload from it sees the scaled image.
        QFile file(picked.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), picked.bytes);
        // The scaled picture goes to a file of its own; the one the user chose is left alone.
        QVERIFY(picked.path != path);
    }

    void pickerQualityShowsInTheEncoding()
    {
        // The picture is larger than the limit of 600, because one that fits is passed through
        // without encoding and the quality would then have no effect.
        const QString path = writeFile(QStringLiteral("q.png"), encoded(noisyPicture({1200, 1200}), "PNG"));
        auto chooser = std::make_shared<FakeImageFileChooser>();
        DesktopImagePicker picker(chooser);
        chooser->answers = {{path}, {path}};
        const PickOutcome high = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {600, 600, 95}));
        const PickOutcome low = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {600, 600, 20}));
        QVERIFY(high.image && low.image);
        // Half is a wide margin, so the check does not depend on the exact sizes an encoder
        // produces.
        QVERIFY2(low.image->bytes.size() < high.image->bytes.size() / 2,
                 qPrintable(
                     QStringLiteral("%1 vs %2").arg(low.image->bytes.size()).arg(high.image->bytes.size())));
    }

    void pickerPassesASmallImageThroughUnchanged()
    {
        const QByteArray original = encoded(noisyPicture({800, 600}), "PNG");
        const QString path = writeFile(QStringLiteral("small.png"), original);
        const QString exact
            = writeFile(QStringLiteral("exact.png"), encoded(noisyPicture({1000, 1000}), "PNG"));
        auto chooser = std::make_shared<FakeImageFileChooser>();
        DesktopImagePicker picker(chooser);
        chooser->answers = {{path, exact}};
        const PickOutcome outcome = QCoro::waitFor(pickMany(picker, {1000, 1000, 85}));
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        QCOMPARE(outcome.images.size(), 2);
        // Equal bytes mean that the picture was not encoded again, and the path below is still the
        // user's own file.
        QCOMPARE(outcome.images.at(0).bytes, original);
        QCOMPARE(outcome.images.at(0).fileName, QStringLiteral("small.png"));
        QCOMPARE(outcome.images.at(0).path, path);
        // Exactly at the limit is not larger than it.
        QCOMPARE(outcome.images.at(1).fileName, QStringLiteral("exact.png"));
        // One entry means the chooser opened once for both files, and its value that it allowed
        // several.
        QCOMPARE(chooser->askedForMultiple, QList<bool> {true});
    }

    void pickerCancelGivesNothing()
    {
        auto chooser = std::make_shared<FakeImageFileChooser>();
        // No answers are scripted, so the chooser returns no files, just as when the user closes
        // it.
        DesktopImagePicker picker(chooser);
        const PickOutcome one = QCoro::waitFor(pickOne(picker, ImageSource::Gallery, {1000, 1000, 85}));
        QVERIFY(!one.image);
        QVERIFY(!one.error);
        const PickOutcome many = QCoro::waitFor(pickMany(picker, {1920, 1080, 85}));
        QVERIFY(many.images.isEmpty());
        QVERIFY(!many.error);
    }

    void processWideInstancesTakeTheFakes()
    {
        FakePlatform platform;
        // Scripted replies are used up in order: the picture goes to the first pick and the error
        // to the second, leaving nothing for the third.
        platform.picker->replyWith({FakeImagePicker::picture(QStringLiteral("me.png"))});
        platform.picker->replyError(QStringLiteral("No camera is available on this computer."));
        const PickOutcome picked
            = QCoro::waitFor(pickOne(*imagePicker(), ImageSource::Gallery, {1000, 1000, 85}));
        QCOMPARE(picked.image->fileName, QStringLiteral("me.png"));
        const PickOutcome failed
            = QCoro::waitFor(pickOne(*imagePicker(), ImageSource::Camera, {1000, 1000, 85}));
        QVERIFY(failed.error);
        // With nothing scripted the user cancels.
        QVERIFY(QCoro::waitFor(pickMany(*imagePicker(), {1920, 1080, 85})).images.isEmpty());
        QCOMPARE(platform.picker->requests.size(), 3);
        // Requests are recorded whatever their outcome, so index 1 is the failed camera pick and
        // index 2 the cancelled one.
        QCOMPARE(platform.picker->requests.at(1).source, std::optional(ImageSource::Camera));
        QCOMPARE(platform.picker->requests.at(2).options.maxHeight, 1080);
    }

    void cameraSourceFailsWithItsText()
    {
        auto chooser = std::make_shared<FakeImageFileChooser>();
        DesktopImagePicker picker(chooser);
        const PickOutcome outcome = QCoro::waitFor(pickOne(picker, ImageSource::Camera, {1000, 1000, 85}));
        QVERIFY(!outcome.image);
        QCOMPARE(outcome.error.value_or(QString()),
                 QStringLiteral("No camera is available on this computer."));
        // The camera request fails before the file chooser is opened, rather than falling back to
        // it.
        QVERIFY(chooser->askedForMultiple.isEmpty());
        // Without a file chooser installed the gallery fails too, rather than doing nothing.
        DesktopImagePicker bare(nullptr);
        QVERIFY(QCoro::waitFor(pickOne(bare, ImageSource::Gallery, {})).error);
    }

    // The address "Add My IP" takes is the one of the interface that carries the default route, not the
    // first interface that happens to run (a VPN or a virtual adapter). The routing table is read here
    // the way Linux lays it out.
    void myAddressIsTheDefaultRoutesInterface()
    {
        QFile routes(QStringLiteral("/proc/net/route"));
        // The file exists only on Linux; elsewhere the case is skipped, since there is nothing to
        // compare with.
        if (!routes.open(QIODevice::ReadOnly))
            QSKIP("no Linux routing table to compare with");
        QString defaultInterface;
        for (const QByteArray &line : routes.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Field 0 is the interface, field 1 the destination and field 7 the mask, both in
            // hexadecimal. The default route has zero in both, and testing the mask as well keeps
            // out a narrower route that starts at zero. The size check passes over the empty line
            // at the end, and the heading line matches neither value.
            if (fields.size() > 7 && fields.at(1) == "00000000" && fields.at(7) == "00000000")
                defaultInterface = QString::fromLatin1(fields.at(0));
        }
        if (defaultInterface.isEmpty())
            QSKIP("this computer has no default route");
        // An interface can have several IPv4 addresses, so being one of them is enough. IPv6
        // entries are left out of the comparison.
        QStringList expected;
        for (const QNetworkAddressEntry &entry :
             QNetworkInterface::interfaceFromName(defaultInterface).addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                expected << entry.ip().toString();
        }
        const QString address = QCoro::waitFor(defaultRouteAddress());
        QVERIFY2(expected.contains(address),
                 qPrintable(address + QStringLiteral(" is not an address of ") + defaultInterface));
    }
};

// The moc source included next covers both Q_OBJECT classes defined above, the sink and the test
// itself.
QTEST_MAIN(TestPlatformLayers)
#include "test_platform_layers.moc"
