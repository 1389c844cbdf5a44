#pragma once

#include "platform/image_picker.h"
#include "platform/url_launcher.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QUrl>

#include <QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace brevanta::testing {

// A plain picture of one colour, PNG-encoded.
inline QByteArray pngBytes(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Records every address it is asked about and opens nothing. The allow-list still applies, so a screen
// that builds a refused address sees the refusal it would see for real.
class FakeUrlLauncher : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override
    {
        asked.append(url);
        return isLaunchableUrl(url);
    }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return isLaunchableUrl(url) && launchSucceeds;
    }
    bool runsAsSuperuser() const override { return superuser; }

    mutable QList<QUrl> asked;
    QList<QUrl> launched;
    bool launchSucceeds = true;
    bool superuser = false;
};

// An image picker whose answers the test scripts, in order; with nothing scripted the user cancels.
class FakeImagePicker : public ImagePicker
{
public:
    struct Reply
    {
        QList<PickedImage> images; // empty: cancelled
        std::optional<QString> error;
        std::chrono::milliseconds delay {0};
    };
    struct Request
    {
        std::optional<ImageSource> source; // none for a pick of several
        ImagePickOptions options;
    };

    // A small PNG picture as a picked file.
    static PickedImage picture(const QString &fileName, QSize size = QSize(8, 8), QColor color = Qt::red)
    {
        return {pngBytes(size, color), fileName, QStringLiteral("/pictures/") + fileName};
    }

    void replyWith(QList<PickedImage> images) { replies.append(Reply {std::move(images), std::nullopt, {}}); }
    void replyCancelled() { replies.append(Reply {}); }
    void replyError(const QString &message) { replies.append(Reply {{}, message, {}}); }

    QCoro::Task<std::optional<PickedImage>> pickImage(ImageSource source, ImagePickOptions options) override
    {
        requests.append({source, options});
        const Reply reply = co_await next();
        if (reply.images.isEmpty())
            co_return std::nullopt;
        co_return reply.images.constFirst();
    }

    QCoro::Task<QList<PickedImage>> pickMultipleImages(ImagePickOptions options) override
    {
        requests.append({std::nullopt, options});
        const Reply reply = co_await next();
        co_return reply.images;
    }

    QList<Reply> replies;
    QList<Request> requests;

private:
    QCoro::Task<Reply> next()
    {
        Reply reply = replies.isEmpty() ? Reply {} : replies.takeFirst();
        if (reply.delay.count() > 0)
            co_await QCoro::sleepFor(reply.delay);
        if (reply.error)
            throw ImagePickError(*reply.error);
        co_return reply;
    }
};

// A file chooser that answers with scripted paths; empty for a cancelled dialog.
class FakeImageFileChooser : public ImageFileChooser
{
public:
    QCoro::Task<QStringList> chooseImageFiles(bool multiple) override
    {
        askedForMultiple.append(multiple);
        co_return answers.isEmpty() ? QStringList() : answers.takeFirst();
    }

    QList<QStringList> answers;
    QList<bool> askedForMultiple;
};

// Installs a fake launcher and picker for the life of the object.
struct FakePlatform
{
    std::shared_ptr<FakeUrlLauncher> launcher = std::make_shared<FakeUrlLauncher>();
    std::shared_ptr<FakeImagePicker> picker = std::make_shared<FakeImagePicker>();
    FakePlatform()
    {
        setUrlLauncher(launcher);
        setImagePicker(picker);
    }
    ~FakePlatform()
    {
        setUrlLauncher(nullptr);
        setImagePicker(nullptr);
    }
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;
};

} // namespace brevanta::testing
