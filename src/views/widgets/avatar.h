#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace brevanta {

class NetworkImage;

// A round picture of a person or place: a photo from an address, Base64 data or a local file, cropped to
// fill the circle; while there is none (no source, still loading, failed) a letter or an icon on a
// coloured disc. Usage:
//   auto *avatar = new Avatar(40, this);
//   avatar->setFallbackText(Avatar::initialOf(name));          // "S" for an empty name
//   avatar->setImageUrl(QUrl(resolveImageUrl(student.photoUrl)));
//   avatar->setColors(AppTheme::primary(), Qt::white);
class Avatar : public QWidget
{
    Q_OBJECT
public:
    explicit Avatar(int diameter = 40, QWidget *parent = nullptr);

    // The first character of the trimmed name in upper case; `fallback` when the name is empty.
    static QString initialOf(const QString &name, const QString &fallback = QStringLiteral("S"));

    void setDiameter(int diameter);
    int diameter() const { return m_diameter; }

    void setImageUrl(const QUrl &url);
    void setImageSource(const QString &addressOrBase64);
    void setLocalFile(const QString &path);
    void clearImage();
    // Whether a photo is on show (loaded), rather than the fallback.
    bool showsImage() const;

    void setFallbackText(const QString &text);
    QString fallbackText() const { return m_text; }
    // A Material icon in place of the letter; empty to use the letter again.
    void setFallbackIcon(const QString &iconName);
    void setColors(const QColor &background, const QColor &foreground);
    // The letter's size in pixels; 0 for 40 % of the diameter.
    void setFallbackPixelSize(int pixelSize);
    void setBorder(const QColor &color, qreal width);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeImage();
    void refreshImage();

    int m_diameter;
    NetworkImage *m_image;
    QString m_text;
    QString m_icon;
    QColor m_background;
    QColor m_foreground;
    int m_fallbackPixels = 0;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
};

} // namespace brevanta
