/*
 * Turns a picture into the text of a C header, and can first reduce it to opaque black and white.
 * imageHeaderText() writes a block comment with name, size and format, then asks rowItems() for
 * the hex items of one row after another and joins them. The format picks both the end of the
 * comment and the byte layout. No state is kept between calls.
 */
#include "tools/ImageHeader.h"

#include <QColor>
#include <QStringList>

namespace {

constexpr int LightnessThreshold = 128;

// The returned text also closes the block comment that imageHeaderText() opens, so a new format
// needs its own case here.
const char* formatLine(ImageFormat format)
{
    switch (format) {
    case ImageFormat::BlackWhite1:
        return " * Format: 1-bit B/W.\n */\n";
    case ImageFormat::Alpha8:
    case ImageFormat::GrayToAlpha8:
        return " * Format: 8-bit Alpha.\n */\n";
    case ImageFormat::Rgb24:
        return " * Format: 24-bit RGB.\n */\n";
    case ImageFormat::Argb32:
        return " * Format: 32-bit ARGB.\n */\n";
    }
    return "";
}

QString upperByte(int value)
{
    return "0x" + QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

QString lowerByte(int value)
{
    return QString("0x%1").arg(value, 2, 16, QChar('0'));
}

// The items of one row.
QStringList rowItems(const QImage& image, int y, ImageFormat format)
{
    QStringList items;
    const int w = image.width();
    if (format == ImageFormat::BlackWhite1) {
        for (int x0 = 0; x0 < w; x0 += 8) {
            int byte = 0;
            // The second test stops at the right edge: with a width of 10 the second byte uses
            // bits 7 and 6 and leaves the rest 0, as for white.
            for (int bit = 0; bit < 8 && x0 + bit < w; ++bit) {
                const QRgb p = image.pixel(x0 + bit, y);
                if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)
                    byte |= 0x80 >> bit;
            }
            items << upperByte(byte);
        }
        return items;
    }
    for (int x = 0; x < w; ++x) {
        const QRgb p = image.pixel(x, y);
        switch (format) {
        case ImageFormat::Alpha8:
            items << upperByte(qAlpha(p));
            break;
        case ImageFormat::GrayToAlpha8:
            // The weights add up to 32, so the shift by 5 divides by their sum: white gives 255
            // and is stored as 0x00, pure red gives 2805 >> 5 = 87 and is stored as 0xA8.
            items << upperByte(255 - ((11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) >> 5));
            break;
        case ImageFormat::Rgb24:
            items << lowerByte(qBlue(p)) + "," + lowerByte(qGreen(p)) + "," + lowerByte(qRed(p));
            break;
        default:
            items << lowerByte(qBlue(p)) + "," + lowerByte(qGreen(p)) + "," + lowerByte(qRed(p)) +
                         "," + lowerByte(qAlpha(p));
            break;
        }
    }
    return items;
}

} // namespace

QImage blackAndWhite(const QImage& image)
{
    // setPixel() takes a colour only in a direct-colour format; in an indexed one it would take a
    // palette index.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y,
                            QColor(result.pixel(x, y)).lightness() > LightnessThreshold
                                ? 0xffffffff
                                : 0xff000000);
    return result;
}

QByteArray imageHeaderText(const QImage& image, ImageFormat format, const QString& fileName)
{
    QString text = "/* File " + fileName + "\n * This is an automatically generated header file.\n";
    text += QString(" * Width of an image has been automatically aligned to 8-bits "
                    "multiplication.\n * Image properties: \n * Width : %1 px\n"
                    " * Height: %2 px\n")
                .arg(image.width())
                .arg(image.height());
    text += formatLine(format);
    for (int y = 0; y < image.height(); ++y) {
        const QStringList items = rowItems(image, y, format);
        const bool lastRow = y == image.height() - 1;
        text += items.join(", ");
        // Rows are joined by a comma too, but the last value has none after it.
        if (!lastRow && !items.isEmpty())
            text += ", ";
        text += "\n";
    }
    return text.toLatin1();
}
