/*
 * Packs rendered glyphs into bytes and lays them out in two forms, as C source text and as a
 * binary language font. Both forms store a glyph as a width byte followed by its packed pixels,
 * and both index these records by character code and byte offset. packGlyphPixels() must therefore
 * run first, with the same bit depth that is later passed to the writers. The binary form is
 * assembled in memory as header, table and data, then checksummed, and its header is enciphered
 * last.
 */
#include "tools/FontFile.h"

#include "platform/Checksum.h"
#include "platform/LittleEndian.h"

#include <algorithm>

namespace {

constexpr int AsciiCommentLimit = 127;
constexpr int IndexEntriesPerLine = 16;
constexpr int FourBitLevels = 15;
constexpr uint16_t CrcPlaceholder = 0x55AA;
// The CRC is the header's last field, after magic and version (3 bytes), bits, width and height
// (3), count (2), data size (4) and language (2).
constexpr int CrcOffset = 14;
constexpr int HeaderWords = 4;

int darkness8(QRgb pixel)
{
    // The weights add up to 32, which the shift by 5 divides out: white gives 255 - 255 = 0, and
    // pure red gives 255 - (2805 >> 5) = 168.
    return 255 - ((11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) >> 5);
}

int darkness4(QRgb pixel)
{
    // Red alone is enough for grey pixels, whose channels are equal. Level 128 gives 15 - 8 = 7;
    // level 255 rounds to 16 and needs the limit, or white would become -1.
    return FourBitLevels - std::min(int(qRed(pixel) * 0.0625 + 0.5), FourBitLevels);
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

QString hexByte(int value)
{
    return QString("0x%1, ").arg(value & 0xFF, 2, 16, QChar('0'));
}

QString glyphComment(int position, uint16_t code)
{
    if (position <= AsciiCommentLimit) {
        // Control characters and DEL are shown as a space, since a raw line break or the like
        // would disturb the generated source.
        const QChar shown = position >= 32 && position <= 126 ? QChar(position) : QChar(' ');
        return QString("/* ASCII %1=%2 */   ").arg(position, 3).arg(shown);
    }
    return QString("/* Unicode %1 (%2 ) */   ").arg(code, 4).arg(QChar(code));
}

void appendLe16(QByteArray& out, uint16_t value)
{
    char bytes[2];
    writeLe16(reinterpret_cast<uint8_t*>(bytes), value);
    out.append(bytes, 2);
}

void appendLe32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    writeLe32(reinterpret_cast<uint8_t*>(bytes), value);
    out.append(bytes, 4);
}

} // namespace

QByteArray packGlyphPixels(const QImage& image, int bitsPerPixel, int rows)
{
    QByteArray out;
    if (image.isNull())
        return out;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int pixels = w * rgb.height();
    auto pixelAt = [&](int k) { return rgb.pixel(k % w, k / w); };
    if (bitsPerPixel == 1) {
        for (int y = 0; y < rows; ++y)
            for (int x0 = 0; x0 < w; x0 += 8) {
                // Each row starts a new byte: at width 10 the second byte carries the last two
                // pixels in bits 7 and 6, the rest 0. Rows below the image come out as zero bytes,
                // and image rows beyond the requested count are left out.
                uint8_t byte = 0;
                for (int bit = 0; bit < 8 && x0 + bit < w; ++bit)
                    if (y < rgb.height() && isBlack(rgb.pixel(x0 + bit, y)))
                        byte |= uint8_t(0x80 >> bit);
                out.append(char(byte));
            }
    } else if (bitsPerPixel == 4) {
        // Pairs run on across row ends, so at an odd width the last pixel of a row shares its byte
        // with the first of the next. A black pixel followed by a white one gives 0x0F.
        for (int k = 0; k + 1 < pixels; k += 2)
            out.append(char(darkness4(pixelAt(k)) | darkness4(pixelAt(k + 1)) << 4));
    } else {
        for (int k = 0; k < pixels; ++k)
            out.append(char(darkness8(pixelAt(k))));
    }
    return out;
}

QByteArray fontHeaderText(const QList<FontGlyph>& glyphs, FontMetricsOfSet size,
                          const FontHeaderSettings& settings)
{
    const QString name = QString("font_%1x%2_%3")
                             .arg(size.width)
                             .arg(size.height)
                             .arg(settings.bold ? "bold" : "std");
    // One arg() call with several strings replaces all places in a single pass, so a percent sign
    // in the path is not taken for a placeholder.
    QString text =
        QString("/* File %1\n * This is an automatically generated header file.\n"
                " * Width of an image has been automatically aligned to 8-bits "
                "multiplication.\n * Image properties:\n * Width : %2 px\n"
                " * Height: %3 px\n \n")
            .arg(settings.path, QString::number(size.width), QString::number(size.height));
    if (settings.advanced)
        text += QString(" * Offset X,Y : %1, %2 px\n").arg(settings.offsetX).arg(settings.offsetY);
    text += QString(" * Font : %1 \n * Font height : %2 px\n*/\n")
                .arg(settings.fontDescription, QString::number(settings.fontHeight));
    text += QString("const unsigned char %1_bpp = %2;\n").arg(name).arg(settings.bitsPerPixel);
    text += QString("const unsigned char %1_proportional = 1;\n").arg(name);
    text += QString("const short %1_mult = 0;\n").arg(name);
    text += QString("const short %1_width = %2;\n").arg(name).arg(size.width);
    text += QString("const short %1_height = %2;\n").arg(name).arg(size.height);
    text += QString("const short %1_count = %2;\n").arg(name).arg(glyphs.size());

    text += QString("const unsigned char %1[] = {\n").arg(name);
    QList<int> offsets;
    int offset = 0;
    for (int i = 0; i < glyphs.size(); ++i) {
        const FontGlyph& glyph = glyphs[i];
        offsets << offset;
        QString line = glyphComment(i, glyph.code) + hexByte(glyph.width);
        for (char byte : glyph.pixels)
            line += hexByte(uint8_t(byte));
        // The width byte counts as well: after a glyph with 16 pixel bytes the next offset is 17,
        // and a glyph without image still takes one byte.
        offset += 1 + int(glyph.pixels.size());
        // Drops the ", " that hexByte() puts after the last value of the array.
        if (i == glyphs.size() - 1)
            line.chop(2);
        text += line + "\n";
    }
    text += "};\n\n";

    // Each glyph takes two array elements, its code and the offset of its width byte in the data
    // array.
    text += QString("const unsigned int %1_indexes[%2] = {\n").arg(name).arg(2 * glyphs.size());
    for (int i = 0; i < glyphs.size(); ++i) {
        text += QString("0x%1, 0x%2")
                    .arg(glyphs[i].code, 4, 16, QChar('0'))
                    .arg(offsets[i], 6, 16, QChar('0'));
        if (i != glyphs.size() - 1)
            text += ", ";
        if (i % IndexEntriesPerLine == IndexEntriesPerLine - 1)
            text += "\n";
    }
    text += "};\n\n";
    return text.toUtf8();
}

QByteArray languageFontFile(const QList<FontGlyph>& glyphs, int bitsPerPixel, FontMetricsOfSet size,
                            const QByteArray& languageCode, QString* failure)
{
    // Width, height and glyph count are narrowed to one, one and two bytes below, so larger values
    // are refused here rather than cut off.
    if (size.width > FontFileMaxDimension || size.height > FontFileMaxDimension) {
        *failure = QString("Glyphs of %1 x %2 pixels do not fit the font file (at most %3).")
                       .arg(size.width)
                       .arg(size.height)
                       .arg(FontFileMaxDimension);
        return {};
    }
    if (glyphs.size() > FontFileMaxGlyphs) {
        *failure = QString("%1 glyphs do not fit the font file (at most %2).")
                       .arg(glyphs.size())
                       .arg(FontFileMaxGlyphs);
        return {};
    }
    QByteArray table;
    QByteArray data;
    for (const FontGlyph& glyph : glyphs) {
        appendLe32(table, glyph.code);
        // Offsets count from the start of the data area, not of the file, so the first one is 0.
        // The size is taken before the record is appended.
        appendLe32(table, uint32_t(data.size()));
        data.append(char(glyph.width));
        data.append(glyph.pixels);
    }
    QByteArray header("OF0");
    header.append(char(bitsPerPixel));
    header.append(char(size.width));
    header.append(char(size.height));
    appendLe16(header, uint16_t(glyphs.size()));
    appendLe32(header, uint32_t(data.size()));
    // The field is exactly two bytes: longer codes are cut and shorter ones filled with zero
    // bytes, which keeps the CRC at its offset.
    header.append(languageCode.left(2).leftJustified(2, '\0'));
    appendLe16(header, CrcPlaceholder);

    // The checksum covers header, table and data in file order, with the placeholder standing in
    // the CRC field. A reader has to put the placeholder back before it recomputes the sum.
    uint16_t crc = crc16Update(header.constData(), size_t(header.size()), 0xFFFF);
    crc = crc16Update(table.constData(), size_t(table.size()), crc);
    crc = crc16Update(data.constData(), size_t(data.size()), crc);
    writeLe16(reinterpret_cast<uint8_t*>(header.data()) + CrcOffset, crc);

    uint32_t words[HeaderWords];
    // Enciphering follows the CRC, so the stored checksum is enciphered too and belongs to the
    // plain header. The 16 bytes make four little-endian words; table and data stay plain.
    for (int i = 0; i < HeaderWords; ++i)
        words[i] = readLe32(reinterpret_cast<const uint8_t*>(header.constData()) + 4 * i);
    xxteaCode(words, HeaderWords, kFontHeaderKey);
    for (int i = 0; i < HeaderWords; ++i)
        writeLe32(reinterpret_cast<uint8_t*>(header.data()) + 4 * i, words[i]);
    return header + table + data;
}
