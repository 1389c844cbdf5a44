/*
 * Encodes text with libqrencode into a grid of one byte per module and draws that grid as a
 * grayscale image. The larger image is made from the one-pixel-per-module image, so both share the
 * same quiet zone and colours. A failed encoding leaves the size at 0, which the drawing methods
 * answer with a null image.
 */
#include "platform/qr_image.h"

#include <qrencode.h>

#include <QPainter>

#include <algorithm>
#include <memory>

namespace brevanta {

QrCode QrCode::encode(const QString &text)
{
    QrCode code;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return code;
    // Byte mode over the UTF-8 text, byte for byte: scanners read it back exactly.
    std::unique_ptr<QRcode, void (*)(QRcode *)> encoded(
        QRcode_encodeData(static_cast<int>(utf8.size()),
                          reinterpret_cast<const unsigned char *>(utf8.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    // The library returns null when it cannot encode the data, for example when the text is too
    // long.
    if (!encoded || encoded->width <= 0)
        return code;
    code.m_size = encoded->width;
    code.m_modules.resize(qsizetype(code.m_size) * code.m_size);
    // Only the lowest bit of a library module is its colour; the other bits describe its role in
    // the symbol.
    for (qsizetype i = 0; i < code.m_modules.size(); ++i)
        code.m_modules[i] = static_cast<char>(encoded->data[i] & 1);
    return code;
}

bool QrCode::isDark(int x, int y) const
{
    // Without the x check, x equal to m_size would read the first module of the next row.
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_modules.at(qsizetype(y) * m_size + x) != 0;
}

QImage QrCode::toModuleImage(int quietZone) const
{
    if (!isValid())
        return {};
    quietZone = std::max(0, quietZone);
    const int side = m_size + 2 * quietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(0xFF);
    for (int y = 0; y < m_size; ++y) {
        // Each row is fetched by scanLine because QImage pads rows to four bytes: 29 pixels occupy
        // 32.
        uchar *line = image.scanLine(y + quietZone) + quietZone;
        for (int x = 0; x < m_size; ++x)
            if (isDark(x, y))
                line[x] = 0;
    }
    return image;
}

QImage QrCode::toImage(int side, int quietZone) const
{
    const QImage modules = toModuleImage(quietZone);
    if (modules.isNull())
        return {};
    const int count = modules.width();
    // For side 300 and 21 modules plus two zones of 4, count is 29: 300 / 29 gives 10 pixels each,
    // 290 drawn and an offset of 5. For side 20 the minimum of 1 applies and the image grows to
    // 29.
    const int modulePixels = std::max(1, side / count);
    const int outSide = std::max(side, count * modulePixels);
    QImage image(outSide, outSide, QImage::Format_Grayscale8);
    image.fill(0xFF);
    QPainter painter(&image);
    // Whole pixels per module and no smoothing: the edges stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int drawn = count * modulePixels;
    const int offset = (outSide - drawn) / 2;
    painter.drawImage(QRect(offset, offset, drawn, drawn), modules);
    return image;
}

} // namespace brevanta
