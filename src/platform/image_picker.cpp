/*
 * Turns files the user chose into images ready to upload, scaled down where the caller sets
 * limits. A pick awaits the chooser for paths, then hands them to a worker job that runs the
 * static prepare on one path after another and gives the results to the waiting coroutine. An
 * ImagePickError raised on the worker travels back as text and is thrown again in that coroutine.
 * The installed picker and the folder of scaled copies are shared by the whole process.
 */
#include "platform/image_picker.h"

#include "core/off_thread_job.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace brevanta {

namespace {

std::shared_ptr<ImagePicker> &installedPicker()
{
    static std::shared_ptr<ImagePicker> picker;
    return picker;
}

// Scaled copies live here until the program ends, so their paths stay valid for previews and uploads.
QString writeScaledCopy(const QString &fileName, const QByteArray &bytes)
{
    // The counter keeps equal names apart, as in 1-desk.jpg and 2-desk.jpg, and is atomic because
    // this runs on worker threads. An empty path tells the caller that the copy failed.
    static QTemporaryDir dir;
    static std::atomic<int> counter = 0;
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath(QStringLiteral("%1-%2").arg(++counter).arg(fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

bool exceeds(const QSize &size, const ImagePickOptions &options)
{
    // One side over its limit is enough, and a side equal to its limit passes: with limits 1000
    // and 0, a 4000 x 3000 image exceeds by its width alone.
    return (options.maxWidth > 0 && size.width() > options.maxWidth)
        || (options.maxHeight > 0 && size.height() > options.maxHeight);
}

// Reading, scaling and re-encoding a camera photo takes a good part of a second, several photos
// seconds: off the UI thread, which awaits the outcome.
QCoro::Task<QList<PickedImage>> prepareOffThread(QStringList paths, ImagePickOptions options)
{
    struct Outcome
    {
        QList<PickedImage> images;
        std::optional<QString> failure;
    };
    // Owned by the job's function as well as this coroutine, so the worker still has a place to
    // write if the coroutine is destroyed first. It is read only after finished() has been
    // awaited.
    auto outcome = std::make_shared<Outcome>();
    auto *job = new OffThreadJob(nullptr, OffThreadJob::Lane::Independent);
    job->start([outcome, paths = std::move(paths), options]() {
        try {
            outcome->images.reserve(paths.size());
            // Results keep the order of the paths. The first file that fails ends the loop, and
            // the images prepared before it are dropped.
            for (const QString &path : paths)
                outcome->images.append(DesktopImagePicker::prepare(path, options));
        } catch (const ImagePickError &error) {
            outcome->failure = error.message();
        }
    });
    co_await job->finished();
    // The job has no parent to delete it, so it is released here, before the throw below can leave
    // the function.
    job->deleteLater();
    if (outcome->failure)
        throw ImagePickError(*outcome->failure);
    co_return std::move(outcome->images);
}

} // namespace

// The UTF-8 form is stored because what() returns a pointer into it, which must last as long as
// the exception. It is made from m_message, since the parameter has already been moved from.
ImagePickError::ImagePickError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{ }

QStringList imageNameFilters()
{
    return {QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"),
            QStringLiteral("All files (*)")};
}

DesktopImagePicker::DesktopImagePicker(std::shared_ptr<ImageFileChooser> chooser)
    : m_chooser(std::move(chooser))
{ }

QString DesktopImagePicker::cameraUnavailableText()
{
    return QStringLiteral("No camera is available on this computer.");
}

QCoro::Task<std::optional<PickedImage>> DesktopImagePicker::pickImage(ImageSource source,
                                                                      ImagePickOptions options)
{
    // Thrown inside a coroutine, so the caller receives it when awaiting the task.
    if (source == ImageSource::Camera)
        throw ImagePickError(cameraUnavailableText());
    if (!m_chooser)
        throw ImagePickError(QStringLiteral("Choosing files is not available."));
    const QStringList files = co_await m_chooser->chooseImageFiles(false);
    if (files.isEmpty())
        co_return std::nullopt;
    // Named, in a statement of its own: GCC 12 cannot carry a braced temporary across a co_await.
    const QStringList first {files.constFirst()};
    auto preparing = prepareOffThread(first, options);
    QList<PickedImage> prepared = co_await std::move(preparing);
    // One path went in, and prepare either returns an image or throws, so there is an entry to
    // take.
    co_return prepared.takeFirst();
}

QCoro::Task<QList<PickedImage>> DesktopImagePicker::pickMultipleImages(ImagePickOptions options)
{
    if (!m_chooser)
        throw ImagePickError(QStringLiteral("Choosing files is not available."));
    const QStringList files = co_await m_chooser->chooseImageFiles(true);
    if (files.isEmpty())
        co_return {};
    co_return co_await prepareOffThread(files, options);
}

PickedImage DesktopImagePicker::prepare(const QString &path, const ImagePickOptions &options)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImagePickError(QStringLiteral("Could not read \"%1\".").arg(name));
    QByteArray bytes = file.readAll();
    file.close();

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so the limits are compared with the upright size
    // and the re-encoded pixels need no orientation tag.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    buffer.close();
    if (image.isNull())
        throw ImagePickError(QStringLiteral("\"%1\" is not an image.").arg(name));

    if (!exceeds(image.size(), options))
        return {bytes, name, info.absoluteFilePath()};

    // The largest size of the same shape inside the box, rounded to whole pixels.
    double factor = 1.0;
    // The tighter side decides: 4000 x 3000 in a 1000 x 1000 box gives min(0.25, 0.333) = 0.25,
    // hence 1000 x 750.
    if (options.maxWidth > 0)
        factor = std::min(factor, double(options.maxWidth) / image.width());
    if (options.maxHeight > 0)
        factor = std::min(factor, double(options.maxHeight) / image.height());
    QSize target(int(std::lround(image.width() * factor)), int(std::lround(image.height() * factor)));
    if (options.maxWidth > 0)
        target.setWidth(std::min(target.width(), options.maxWidth));
    if (options.maxHeight > 0)
        target.setHeight(std::min(target.height(), options.maxHeight));
    // A very flat image can round to nothing: 5000 x 2 at width 1000 gives a height of 0.4,
    // rounded to 0 and raised to 1 here.
    target = target.expandedTo(QSize(1, 1));
    // JPEG has no transparency: transparent parts become white rather than black.
    QImage scaled(target, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), target),
                          image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    if (!scaled.save(&out, "JPG", std::clamp(options.quality, 0, 100)))
        throw ImagePickError(QStringLiteral("Could not prepare \"%1\".").arg(name));

    // The name has to match the JPEG content: desk.png becomes desk.jpg, while desk.JPEG keeps its
    // own suffix.
    const QString suffix = info.suffix().toLower();
    const QString fileName = info.completeBaseName()
        + (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
               ? QLatin1Char('.') + info.suffix()
               : QStringLiteral(".jpg"));
    const QString copy = writeScaledCopy(fileName, encoded);
    if (copy.isEmpty())
        throw ImagePickError(QStringLiteral("Could not prepare \"%1\".").arg(name));
    return {encoded, fileName, copy};
}

std::shared_ptr<ImagePicker> imagePicker()
{
    auto &picker = installedPicker();
    if (!picker)
        picker = std::make_shared<DesktopImagePicker>(nullptr);
    return picker;
}

// Passing null uninstalls the picker, and the next imagePicker() call creates one without a
// chooser. Callers that already hold the old picker keep it alive.
void setImagePicker(std::shared_ptr<ImagePicker> picker)
{
    installedPicker() = std::move(picker);
}

} // namespace brevanta
