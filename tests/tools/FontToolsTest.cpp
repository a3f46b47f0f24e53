/*
 * Tests the path from a character to the font files: a glyph is rendered to an image, the widget
 * keeps the glyphs sorted by code, the pixels are packed at a chosen depth and the converter
 * writes a C header and a binary font file beside it. The default characters go to the header
 * alone, while added ones also go to the binary file. The binary's header is enciphered and
 * carries a CRC, so the converter tests decipher and check it before they look at its fields.
 */
#include "ToolTest.h"

#include "platform/Checksum.h"
#include "platform/LittleEndian.h"
#include "tools/CharacterWidget.h"
#include "tools/FontConverter.h"
#include "tools/FontFile.h"
#include "tools/GlyphEntry.h"
#include "tools/ToolFonts.h"
#include "ui_FontConverter.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

FontConfig monospace(int pixelSize = 14)
{
    FontConfig config;
    config.font = QFont(ToolMonospaceFamily);
    config.font.setPixelSize(pixelSize);
    // The cell height follows the font's own metrics, so changing the pixel size changes the
    // expected image height as well.
    config.height = QFontMetrics(config.font).height();
    return config;
}

// The image is read after render, which is the step that draws it.
QImage imageOf(const FontConfig& config, uint16_t code)
{
    GlyphEntry glyph(config, code);
    glyph.render();
    return glyph.image();
}

class FontToolsTest : public ToolTest
{
};

TEST_F(FontToolsTest, GreyQuantisesToSixteenLevels)
{
    // Values round to the nearest multiple of 16: 7 goes to 0, 8 to 16 and 247 to 240. 248 would
    // round to 256, which does not fit a byte, so it becomes 255.
    const std::pair<int, int> cases[] = {{247, 240}, {248, 255}, {7, 0},
                                         {8, 16},    {0, 0},     {255, 255}};
    for (auto [grey, level] : cases)
        EXPECT_EQ(GlyphEntry::quantisedGrey(grey), level) << grey;

    FontConfig config = monospace();
    config.fourBit = true;
    const QImage image = imageOf(config, 'W');
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            // White is 255 and so the one level that is not a multiple of 16.
            EXPECT_TRUE(g == 255 || g % 16 == 0) << g;
        }
}

TEST_F(FontToolsTest, GlyphImagesFollowTheSettings)
{
    FontConfig config = monospace();
    const QImage a = imageOf(config, 'A');
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.height(), config.height);
    EXPECT_EQ(a.format(), QImage::Format_Grayscale8);
    // A tab is as wide as two spaces.
    EXPECT_EQ(imageOf(config, '\t').width(), QFontMetrics(config.font).horizontalAdvance("  "));

    // With both settings on, monochrome wins over the 4-bit depth.
    config.monochrome = true;
    config.fourBit = true;
    EXPECT_EQ(imageOf(config, 'A').format(), QImage::Format_Mono);

    // A narrow fixed cell clips the character at both sides.
    FontConfig fixed = monospace(28);
    fixed.fixedSize = true;
    // A 28-pixel W is far wider than 6 pixels, so it has to be cut.
    fixed.width = 6;
    fixed.height = 30;
    const QImage clipped = imageOf(fixed, 'W');
    EXPECT_EQ(clipped.width(), 6);
    EXPECT_EQ(clipped.height(), 30);
    int leftDark = 0;
    int rightDark = 0;
    for (int y = 0; y < clipped.height(); ++y) {
        // Each comparison adds 1 for a dark pixel. Ink in both outer columns, 0 and 5, shows that
        // the character runs over either edge and not just the right one.
        leftDark += qGray(clipped.pixel(0, y)) < 128;
        rightDark += qGray(clipped.pixel(5, y)) < 128;
    }
    EXPECT_GT(leftDark, 0);
    EXPECT_GT(rightDark, 0);
}

TEST_F(FontToolsTest, MissingCharacterKeepsItsEarlierImage)
{
    FontConfig config = monospace();
    // U+FFFF is a Unicode noncharacter, so no font is expected to have a glyph for it and the
    // image stays null.
    const uint16_t unassigned = 0xFFFF;
    GlyphEntry missing(config, unassigned);
    missing.render();
    EXPECT_TRUE(missing.image().isNull());

    GlyphEntry glyph(config, 'A');
    glyph.render();
    const QImage before = glyph.image();
    ASSERT_FALSE(before.isNull());
    config.height = 0; // nothing to draw: the image stays
    glyph.render();
    EXPECT_EQ(glyph.image(), before);
}

TEST_F(FontToolsTest, CharacterWidgetHoldsTheDefaultSetAndOnlyAdds)
{
    CharacterWidget widget;
    ASSERT_EQ(widget.glyphs().size(), CharacterWidget::DefaultGlyphCount);
    // Index 88 holds code 88 ('X'). As the codes rise strictly, the first 89 glyphs must be the
    // codes 0 to 88 without a gap.
    EXPECT_EQ(widget.glyphs()[88].code(), 'X');
    EXPECT_EQ(widget.glyphs().last().code(), 0x17E);
    const int cell = widget.cellHeight();
    EXPECT_GE(cell, CharacterWidget::MinimumCell);
    EXPECT_EQ(widget.sizeHint(), QSize(16 * cell, 16 * cell));

    // These characters are all in the default set, so the count must not grow.
    widget.setCharacters("Hello, world ~");
    EXPECT_EQ(widget.glyphs().size(), CharacterWidget::DefaultGlyphCount);
    // Three new characters: U+0416, U+0443 and U+043A. The second one typed has the highest code
    // and so ends up last.
    widget.setCharacters(QString::fromUtf8("Жук"));
    EXPECT_EQ(widget.glyphs().size(), CharacterWidget::DefaultGlyphCount + 3);
    EXPECT_EQ(widget.glyphs().last().code(), 0x0443);
    // Strictly rising codes prove both the order and that there are no duplicates.
    for (int i = 1; i < widget.glyphs().size(); ++i)
        EXPECT_LT(widget.glyphs()[i - 1].code(), widget.glyphs()[i].code());
}

TEST_F(FontToolsTest, PaintingBelowTheLastRowShowsOnlyTheBackground)
{
    CharacterWidget widget;
    widget.setFont(monospace());
    const int cell = widget.cellHeight();
    // Taller than the 16 rows of the size hint, so the widget gets rows that have no glyphs to
    // show.
    widget.resize(16 * cell, 20 * cell);
    // Grabs the rows with index 17 and 18, below the last glyph. Each third pixel is sampled in
    // both directions.
    const QImage image = widget.grab(QRect(0, 17 * cell, 16 * cell, 2 * cell)).toImage();
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::green)) << x << "," << y;
    // The grey corner shows that the rows with glyphs do paint over the green background.
    const QImage top = widget.grab(QRect(0, 0, 16 * cell, 2 * cell)).toImage();
    EXPECT_EQ(top.pixelColor(0, 0), QColor(Qt::gray));
}

TEST_F(FontToolsTest, PixelPackingPerDepth)
{
    // The image has 15 pixels, white but for the black one at the top left, so a set value in the
    // packed data can come from that pixel alone.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_EQ(packGlyphPixels(image, 4, 3).size(), 7);
    EXPECT_EQ(packGlyphPixels(image, 8, 3).size(), 15);
    // Each row starts a new byte: 5 pixels fill one byte per row, 3 in all, where 15 bits run
    // together would need 2. The first pixel is the highest bit, and the white second row is 0.
    const QByteArray mono = packGlyphPixels(image, 1, 3);
    ASSERT_EQ(mono.size(), 3);
    EXPECT_GE(uint8_t(mono[0]), 0x80);
    EXPECT_EQ(uint8_t(mono[1]), 0);
    // Ink is stored, not brightness: black becomes 255 and white 0.
    EXPECT_EQ(uint8_t(packGlyphPixels(image, 8, 3)[0]), 255);
    EXPECT_EQ(uint8_t(packGlyphPixels(image, 8, 3)[1]), 0);
    EXPECT_EQ(uint8_t(packGlyphPixels(image, 4, 3)[0]), 0x0F); // first pixel low nibble
}

class FontConverterTest : public ToolTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the converter exists before
    // SetUp has run.
    FontConverter converter;

    std::string header() { return readFile("fonts.h"); }
    QByteArray binary()
    {
        QFile file(path("fonts.bin"));
        // A file that cannot be opened reads as empty, which then fails the callers' size checks.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The deciphered header, checked against the CRC over the whole file.
    QByteArray checkedHeader(const QByteArray& file)
    {
        uint32_t words[4];
        // The first 16 bytes are four little-endian words. The file must be at least that long, as
        // nothing here checks its size.
        for (int i = 0; i < 4; ++i)
            words[i] = readLe32(reinterpret_cast<const uint8_t*>(file.constData()) + 4 * i);
        // The negative count selects deciphering; its size is the number of words.
        xxteaCode(words, -4, kFontHeaderKey);
        QByteArray plain(16, '\0');
        for (int i = 0; i < 4; ++i)
            writeLe32(reinterpret_cast<uint8_t*>(plain.data()) + 4 * i, words[i]);
        const uint16_t stored = readLe16(reinterpret_cast<const uint8_t*>(plain.constData()) + 14);
        QByteArray withPlaceholder = plain;
        // The CRC cannot cover itself, so it was computed with AA 55 in its two bytes. They have
        // to be put back before the sum is repeated.
        withPlaceholder[14] = char(0xAA);
        withPlaceholder[15] = char(0x55);
        const QByteArray rest = file.mid(16);
        // The sum starts at 0xFFFF and runs on from the plain header into the rest of the file as
        // stored, so the two calls must keep this order.
        uint16_t crc = crc16Update(withPlaceholder.constData(), 16, 0xFFFF);
        crc = crc16Update(rest.constData(), size_t(rest.size()), crc);
        // A mismatch is reported but does not stop the test, and the header is returned either
        // way.
        EXPECT_EQ(crc, stored);
        return plain;
    }
};

TEST_F(FontConverterTest, DefaultSetWritesTheHeaderAndAnEmptyFontFile)
{
    // save returns an empty string on success and a message otherwise.
    ASSERT_TRUE(converter.save(path("fonts.h")).isEmpty());
    const QString text = QString::fromStdString(header());
    EXPECT_TRUE(text.startsWith("/* File " + path("fonts.h") + "\n"));
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines.filter(QRegularExpression("^/\\* (ASCII|Unicode) ")).size(), 243);
    EXPECT_TRUE(lines.contains("/* ASCII  65=A */   ") ||
                !lines.filter(QRegularExpression("^/\\* ASCII  65=A \\*/   0x")).isEmpty());
    // Code 7 is a control character, so its comment shows a blank in place of the character.
    EXPECT_FALSE(lines.filter(QRegularExpression("^/\\* ASCII   7=  \\*/   0x")).isEmpty());
    EXPECT_FALSE(
        lines.filter(QRegularExpression(QString::fromUtf8("^/\\* Unicode  171 \\(« \\) \\*/   0x")))
            .isEmpty());
    // Each glyph line but the last ends in a comma, as the last one closes the list of values.
    const QStringList glyphLines = lines.filter(QRegularExpression("^/\\* (ASCII|Unicode) "));
    for (int i = 0; i + 1 < glyphLines.size(); ++i)
        ASSERT_TRUE(glyphLines[i].endsWith(", ")) << i;
    EXPECT_FALSE(glyphLines.last().endsWith(",")) << glyphLines.last().toStdString();
    // Each glyph has a pair in the index table, a 4-digit and a 6-digit number, so 243 glyphs make
    // the 486 entries checked next.
    EXPECT_EQ(text.count(QRegularExpression("0x[0-9a-f]{4}, 0x[0-9a-f]{6}")), 243);
    EXPECT_TRUE(text.contains(QRegularExpression("_indexes\\[486\\] = \\{\n")));
    EXPECT_TRUE(text.contains(QRegularExpression("_count = 243;\n")));
    // The last row holds three pairs and closes the array without a trailing comma.
    EXPECT_TRUE(text.contains(QRegularExpression("\n0x[0-9a-f]{4}, 0x[0-9a-f]{6}, 0x[0-9a-f]{4}, "
                                                 "0x[0-9a-f]{6}, 0x[0-9a-f]{4}, 0x[0-9a-f]{6}"
                                                 "\\};\n\n$")));
    EXPECT_TRUE(text.contains("const unsigned char font_"));
    EXPECT_TRUE(text.contains("_bpp = 8;\n"));

    const QByteArray file = binary();
    // With no added characters the binary file is just its 16-byte header.
    ASSERT_EQ(file.size(), 16);
    const QByteArray plain = checkedHeader(file);
    // The header's layout as checked here: a three-byte tag, the depth at 3, the glyph count at 6,
    // the data size at 8, the language at 12 and the CRC at 14.
    EXPECT_EQ(plain.left(3), "OF0");
    EXPECT_EQ(plain[3], 8);
    EXPECT_EQ(readLe16(reinterpret_cast<const uint8_t*>(plain.constData()) + 6), 0);
    EXPECT_EQ(readLe32(reinterpret_cast<const uint8_t*>(plain.constData()) + 8), 0u);
    EXPECT_EQ(plain.mid(12, 2), "en");
}

TEST_F(FontConverterTest, AddedCharactersGoToTheFontFileInCodeOrder)
{
    // Both settings must be changed before save, which writes them into the binary header.
    converter.widgets()->box4bpp->click();
    converter.widgets()->lnLangCode->clear();
    ASSERT_TRUE(converter.analyzeFile(
        fixture("ru.jsn", "[{\"id\":1,\"text\":\"\xd0\xaf\xd0\x96\xd0\x90\xc3\xa9\"}]")));
    ASSERT_TRUE(converter.save(path("fonts.h")).isEmpty());
    const QByteArray file = binary();
    const QByteArray plain = checkedHeader(file);
    EXPECT_EQ(plain[3], 4);
    const int count = readLe16(reinterpret_cast<const uint8_t*>(plain.constData()) + 6);
    const uint32_t dataSize = readLe32(reinterpret_cast<const uint8_t*>(plain.constData()) + 8);
    ASSERT_EQ(count, 3);
    // Each table entry takes 8 bytes, so the glyph data starts at 16 + 8 * 3 = 40.
    EXPECT_EQ(file.size(), 16 + 8 * count + int(dataSize));
    EXPECT_EQ(plain.mid(12, 2), QByteArray(2, '\0'));
    const auto* table = reinterpret_cast<const uint8_t*>(file.constData()) + 16;
    // The entries are sorted by code, not in the order of the text. Each starts with the code, and
    // the second word of the first entry is 0.
    EXPECT_EQ(readLe32(table), 0x0410u);
    EXPECT_EQ(readLe32(table + 8), 0x0416u);
    EXPECT_EQ(readLe32(table + 16), 0x042Fu);
    EXPECT_EQ(readLe32(table + 4), 0u);
    // The C header lists the added characters too: 243 + 3 = 246.
    EXPECT_TRUE(QString::fromStdString(header()).contains("_count = 246;\n"));
}

TEST_F(FontConverterTest, OutputNamesAndRefusals)
{
    // Only an extension in the file name itself is replaced; the dot in the folder a.b is left
    // alone, and of x.y.h just the .h goes.
    const std::pair<const char*, const char*> names[] = {{"/d/fonts.h", "/d/fonts.bin"},
                                                         {"/d/fonts", "/d/fonts.bin"},
                                                         {"/d/a.b/fonts", "/d/a.b/fonts.bin"},
                                                         {"/d/x.y.h", "/d/x.y.bin"}};
    for (auto [header, font] : names)
        EXPECT_EQ(FontConverter::fontFilePath(header), font) << header;

    // A header named .bin would have the same path as its font file, so save refuses and must
    // leave the existing file as it was.
    writeFile("keep.bin", "old");
    EXPECT_FALSE(converter.save(path("keep.bin")).isEmpty());
    EXPECT_EQ(readFile("keep.bin"), "old");
    EXPECT_FALSE(converter.save(path("no/folder/fonts.h")).isEmpty());

    QString failure;
    // A cell width of 300 is refused, while 255 by 255 passes and gives a bare header.
    EXPECT_TRUE(languageFontFile({}, 8, {300, 10}, "en", &failure).isEmpty());
    EXPECT_FALSE(failure.isEmpty());
    // Cleared so that the message of the refused call is not taken for one of the next.
    failure.clear();
    EXPECT_EQ(languageFontFile({}, 8, {255, 255}, "en", &failure).size(), 16);
    EXPECT_TRUE(failure.isEmpty());
}

} // namespace
