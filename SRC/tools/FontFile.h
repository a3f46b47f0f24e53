#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

// The font converter's output: the C header with every glyph of the set and
// the per-language font file with the glyphs beyond the default set.

// One rendered glyph as it is stored.
struct FontGlyph
{
    uint16_t code = 0;
    int width = 0;     // 0 for a glyph without image
    QByteArray pixels; // packed, see packGlyphPixels
};

// Packs an image (read as RGB) at 1, 4 or 8 bits per pixel:
// 1: `rows` rows of ceil(w / 8) bytes, leftmost pixel in bit 7, black = 1;
// 4: pixels in row order, two to a byte (first in the low nibble), white 0
//    and black 15, an odd last pixel dropped;
// 8: one byte per pixel, 255 - ((11 R + 16 G + 5 B) >> 5).
QByteArray packGlyphPixels(const QImage& image, int bitsPerPixel, int rows);

struct FontHeaderSettings
{
    QString path; // shown in the header's comment
    int bitsPerPixel = 8;
    bool bold = false;     // any style but "Normal"
    bool advanced = false; // fixed cells: the offsets are listed
    int offsetX = 0;
    int offsetY = 0;
    QString fontDescription; // QFont::toString of the chosen font
    int fontHeight = 0;
};

// The glyphs' largest width, and the height of the glyph "X".
struct FontMetricsOfSet
{
    int width = 0;
    int height = 0;
};

// The C header text: comment, constants, data array and index array.
QByteArray fontHeaderText(const QList<FontGlyph>& glyphs, FontMetricsOfSet size,
                          const FontHeaderSettings& settings);

// Field limits of the language font file's header.
inline constexpr int FontFileMaxDimension = 255;
inline constexpr int FontFileMaxGlyphs = 65535;
inline constexpr int FontFileHeaderSize = 16;

// The language font file: enciphered 16-byte header (magic "OF", version
// '0', bits, width, height, glyph count, data size, language code, CRC),
// the glyph table (code, offset) and the glyph records (width byte, then the
// packed pixels). Empty with *failure set when a size does not fit its field.
QByteArray languageFontFile(const QList<FontGlyph>& glyphs, int bitsPerPixel, FontMetricsOfSet size,
                            const QByteArray& languageCode, QString* failure);
