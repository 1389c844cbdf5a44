#pragma once

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;

namespace brevanta {

class Spinner;

// An image fetched from an http or https address, with a spinner while it loads and a broken-image icon
// when it cannot be loaded. Requests carry no credentials: they go through a network manager of their own
// that never sets an Authorization header and keeps no cookies. Decoded images are cached by address.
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

signals:
    void stateChanged(brevanta::NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setState(State state);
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
    Spinner *m_spinner;
};

} // namespace brevanta
