#pragma once

#include "platform/qr_image.h"

#include <QWidget>

namespace brevanta {

// A QR code of a text, drawn on this computer (nothing is sent anywhere), black on a white square with
// the quiet zone, its modules whole device pixels so the edges stay sharp at any size. A text that
// cannot be encoded shows the QR symbol icon. Usage:
//   auto *qr = new QrCodeView(this);
//   qr->setFixedSize(68, 68);
//   qr->setText(studentVerificationUrl(student.id).toString());
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    bool isValid() const { return m_code.isValid(); }
    const QrCode &code() const { return m_code; }
    void setQuietZone(int modules);
    // What is shown, as an image of `side` pixels (for saving or printing).
    QImage toImage(int side) const;

    QSize sizeHint() const override { return {150, 150}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrCode m_code;
    int m_quietZone = QrCode::defaultQuietZone;
};

} // namespace brevanta
