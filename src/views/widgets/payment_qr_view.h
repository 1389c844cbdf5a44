#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace brevanta {

class NetworkImage;
class QrCodeView;
class TintedPanel;

// The QR area of a UPI payment, on a white rounded panel. It shows what the service sent: the QR
// image (an http(s) address, or Base64 data with or without a "data:...;base64," prefix), loaded or
// decoded at side x side with a QR symbol where it fails. Where only a UPI link came, the link's QR
// code is drawn on this computer (nothing leaves it) with "UPI: <link>" under the panel. With neither,
// the panel gives way to a scanner symbol over the unavailable text, when one is set. Usage:
//   auto *qr = new PaymentQrView(180, this);
//   qr->setUnavailableText(QStringLiteral("QR code not available. Contact admin for payment details."));
//   qr->setPayment(read().studentData().paymentQrCode, read().studentData().paymentUpiLink);
class PaymentQrView : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { Image, LocalCode, Unavailable };

    explicit PaymentQrView(int side, QWidget *parent = nullptr);

    void setPayment(const std::optional<QString> &qrCode, const std::optional<QString> &upiLink);
    // Without a text, nothing shows for a payment of neither kind but a large QR symbol on the panel.
    void setUnavailableText(const QString &text);

    Shown shown() const { return m_shown; }
    NetworkImage *image() const { return m_image; }
    QrCodeView *localCode() const { return m_code; }
    QLabel *upiLine() const { return m_upiLine; }

private:
    void refresh(Shown shown);

    int m_side;
    Shown m_shown = Shown::Unavailable;
    QString m_unavailableText;
    TintedPanel *m_panel;
    NetworkImage *m_image;
    QrCodeView *m_code;
    QLabel *m_symbol;
    QLabel *m_upiLine;
    QWidget *m_unavailable;
    QLabel *m_unavailableLabel;
};

} // namespace brevanta
