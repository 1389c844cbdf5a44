#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace brevanta {

// Picks photos for upload. Usage, in a screen coroutine:
//   try {
//       auto picked = co_await imagePicker()->pickImage(ImageSource::Gallery, {1000, 1000, 85});
//       if (!picked) co_return;                       // the user cancelled
//       upload(picked->bytes, picked->fileName);
//   } catch (const ImagePickError &e) { showError(QStringLiteral("Could not select photo: ") + e.message());
//   }
// A file that does not decode as an image is refused; a larger one is scaled to fit the maximum and
// re-encoded as JPEG at the quality; a smaller one comes back byte for byte. Tests install a fake.

enum class ImageSource { Camera, Gallery };

struct ImagePickOptions
{
    // 0 or less: no limit on that side.
    int maxWidth = 0;
    int maxHeight = 0;
    // JPEG quality, 0 to 100, used only when the image has to be scaled.
    int quality = 100;
};

struct PickedImage
{
    QByteArray bytes;
    // The name to upload under, e.g. "desk.jpg".
    QString fileName;
    // A local file holding exactly `bytes`: the picked file itself, or a scaled copy in a private
    // temporary folder that lives as long as the program.
    QString path;
};

// The failure of a pick, with a text the screen puts after its own words.
class ImagePickError : public std::exception
{
public:
    explicit ImagePickError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class ImagePicker
{
public:
    virtual ~ImagePicker() = default;
    // One image, or none when the user cancels. Throws ImagePickError.
    virtual QCoro::Task<std::optional<PickedImage>> pickImage(ImageSource source, ImagePickOptions options)
        = 0;
    // Several images from the gallery, in the order chosen; empty when the user cancels. Throws
    // ImagePickError, also when one of the files is not an image.
    virtual QCoro::Task<QList<PickedImage>> pickMultipleImages(ImagePickOptions options) = 0;
};

// The desktop's way of letting the user choose files (a file dialog); empty when cancelled.
class ImageFileChooser
{
public:
    virtual ~ImageFileChooser() = default;
    virtual QCoro::Task<QStringList> chooseImageFiles(bool multiple) = 0;
};

// The file names a chooser offers.
QStringList imageNameFilters();

// The picker over a file chooser; the computer offers no camera, so the camera source fails.
class DesktopImagePicker : public ImagePicker
{
public:
    explicit DesktopImagePicker(std::shared_ptr<ImageFileChooser> chooser);

    QCoro::Task<std::optional<PickedImage>> pickImage(ImageSource source, ImagePickOptions options) override;
    QCoro::Task<QList<PickedImage>> pickMultipleImages(ImagePickOptions options) override;

    // Reads one file and applies the options; the step after the dialog. Throws ImagePickError.
    static PickedImage prepare(const QString &path, const ImagePickOptions &options);
    static QString cameraUnavailableText();

private:
    std::shared_ptr<ImageFileChooser> m_chooser;
};

// The instance the program uses; the program installs the file-dialog one at start, tests a fake.
// Without one installed every pick fails.
std::shared_ptr<ImagePicker> imagePicker();
void setImagePicker(std::shared_ptr<ImagePicker> picker);

} // namespace brevanta
