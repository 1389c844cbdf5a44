#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace brevanta {

// A QR code drawn on this computer: the text never leaves it. Usage:
//   const QrCode code = QrCode::encode(studentVerificationUrl(id).toString());
//   QImage image = code.toImage(300);   // 300 x 300, whole pixels per module, white quiet zone
// The widget QrCodeView (views/widgets/qr_code_view.h) shows one at any size.
class QrCode
{
public:
    // The quiet zone the standard asks for, in modules.
    static constexpr int defaultQuietZone = 4;

    QrCode() = default;
    // The text as UTF-8, error correction level M; invalid when it is empty or too long for a code.
    static QrCode encode(const QString &text);

    bool isValid() const { return m_size > 0; }
    // Modules per side, without the quiet zone.
    int size() const { return m_size; }
    bool isDark(int x, int y) const;

    // One pixel per module, with the quiet zone; black on white.
    QImage toModuleImage(int quietZone = defaultQuietZone) const;
    // A square of `side` pixels: every module the same whole number of pixels, centred on white; larger
    // than `side` only when the code needs more pixels than that to stay crisp.
    QImage toImage(int side, int quietZone = defaultQuietZone) const;

private:
    int m_size = 0;
    QByteArray m_modules; // row by row, 1 for dark
};

} // namespace brevanta
