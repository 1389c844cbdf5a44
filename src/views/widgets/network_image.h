#pragma once

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;

namespace brevanta {

class Spinner;

// An image from an http or https address, from Base64 data or from a local file. Usage:
//   auto *photo = new NetworkImage(this);
//   photo->setUrl(QUrl(resolveImageUrl(student.photoUrl)));    // or setLocalFile(path)
//   qr->setSource(code);    // an address, or Base64 with or without a "data:image/...;base64," prefix
//   qr->setFailureIcon(QStringLiteral("qr_code"), AppTheme::mutedText(), 90);
// An address shows a spinner while it loads; what cannot be loaded or decoded shows the failure icon
// (broken_image unless set; setFailureIcon({}) leaves an empty box). Requests carry no credentials:
// they go through a network manager of their own that never sets an Authorization header and keeps no
// cookies. Decoded images are cached by address.
class NetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Contain, Cover, Fill };
    enum class State { Empty, Loading, Loaded, Failed };
    Q_ENUM(State)

    explicit NetworkImage(QWidget *parent = nullptr);

    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    // Base64 image data; only what follows the last comma is decoded, so a data address works too.
    void setBase64(const QString &data);
    // An image file on this computer.
    void setLocalFile(const QString &path);
    void setImage(const QImage &image);
    // An http or https address is loaded from the network, any other text is taken as Base64 data.
    void setSource(const QString &addressOrBase64);
    void clear();
    // The icon shown when the image cannot be had, at `size` (0: a third of the box, 16 to 48).
    void setFailureIcon(const QString &iconName, const QColor &color = QColor(), int size = 0);
    void setFit(Fit fit);
    void setCornerRadius(int radius);
    // The colour behind the placeholders.
    void setPlaceholderColor(const QColor &color);

    State state() const { return m_state; }
    QImage image() const { return m_image; }

    QSize sizeHint() const override;

    // The manager every image request goes through; tests may inspect it.
    static QNetworkAccessManager *networkManager();
    static void clearCache();
    // The image that Base64 data (after its last comma) decodes to; null when it does not decode.
    static QImage decodeBase64Image(const QString &data);

signals:
    void stateChanged(brevanta::NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setState(State state);
    void showImage(const QImage &image);
    void onLoaded(const QUrl &url, const QImage &image);
    void onFailed(const QUrl &url);

    QUrl m_url;
    QImage m_image;
    QPixmap m_scaled;
    QSize m_scaledFor;
    State m_state = State::Empty;
    Fit m_fit = Fit::Cover;
    int m_radius = 0;
    QColor m_placeholder;
    QString m_failureIcon = QStringLiteral("broken_image");
    QColor m_failureColor;
    int m_failureSize = 0;
    Spinner *m_spinner;
};

} // namespace brevanta
