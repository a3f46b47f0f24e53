/*
 * Converts small pictures whose pixels are known to C header text and compares the values written
 * for each pixel format. Some tests go through the dialog, where the smooth box decides between
 * black and white and the other formats, and one calls the text function directly. Failed loads
 * and saves must report it and keep the picture loaded before.
 */
#include "ToolTest.h"

#include "tools/ImageConverter.h"
#include "tools/ImageHeader.h"
#include "ui_ImageConverter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class ImageConverterTest : public ToolTest
{
protected:
    // Ten by two: the first row black, the second white.
    QString blackOverWhite()
    {
        QImage image(10, 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, 0, qRgb(0, 0, 0));
        const QString file = path("bw.png");
        image.save(file);
        return file;
    }
    QStringList valueLines(const std::string& text)
    {
        QStringList lines = QString::fromStdString(text).split('\n');
        // The values start after the line that closes the header comment. Were that line missing,
        // indexOf would give -1 and the whole text would be returned.
        const qsizetype end = lines.indexOf(" */");
        return lines.mid(end + 1);
    }
};

TEST_F(ImageConverterTest, BlackAndWhiteRowsPackEightPixelsToAByte)
{
    ImageConverter converter;
    ASSERT_TRUE(converter.loadImage(blackOverWhite()));
    // A click toggles the box, so this relies on it being checked at first.
    converter.widgets()->smoothBox->click(); // off: black and white
    EXPECT_EQ(converter.format(), ImageFormat::BlackWhite1);
    EXPECT_FALSE(converter.widgets()->rgbRadio->isEnabled());
    ASSERT_TRUE(converter.saveHeader(path("bw.h")).isEmpty());
    const std::string text = readFile("bw.h");
    EXPECT_EQ(text.substr(0, 8 + path("bw.h").size() + 1),
              "/* File " + path("bw.h").toStdString() + "\n");
    EXPECT_NE(text.find(" * Image properties: \n * Width : 10 px\n * Height: 2 px\n"
                        " * Format: 1-bit B/W.\n */\n"),
              std::string::npos);
    // Black is a set bit and the leftmost pixel is the highest one. Ten black pixels give 0xFF and
    // then 11000000 = 0xC0, the rest of the byte being padding, and the white row starts on a new
    // byte.
    EXPECT_EQ(valueLines(text), QStringList({"0xFF, 0xC0, ", "0x00, 0x00", ""}));

    converter.widgets()->smoothBox->click(); // on again: the picture unchanged
    EXPECT_TRUE(converter.widgets()->rgbRadio->isEnabled());
    // The black and white step must not have altered the picture itself.
    EXPECT_EQ(converter.workingImage().pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(ImageConverterTest, EightAndMoreBitFormats)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0x12, 0x34, 0x56, 0x80));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    struct Case
    {
        ImageFormat format;
        const char* formatLine;
        const char* values;
    };
    // Colours are written blue, green, red and then alpha. Grey to alpha inverts the brightness
    // and ignores the pixel's own alpha: (18 * 11 + 52 * 16 + 86 * 5) / 32 = 45, and 255 - 45 =
    // 210 = 0xD2.
    const Case cases[] = {
        {ImageFormat::Alpha8, " * Format: 8-bit Alpha.", "0x80, 0xFF"},
        {ImageFormat::GrayToAlpha8, " * Format: 8-bit Alpha.", "0xD2, 0x00"},
        {ImageFormat::Rgb24, " * Format: 24-bit RGB.", "0x56,0x34,0x12, 0xff,0xff,0xff"},
        {ImageFormat::Argb32, " * Format: 32-bit ARGB.",
         "0x56,0x34,0x12,0x80, 0xff,0xff,0xff,0xff"},
    };
    for (const Case& c : cases) {
        const QStringList lines =
            QString::fromLatin1(imageHeaderText(image, c.format, "x.h")).split('\n');
        EXPECT_TRUE(lines.contains(c.formatLine)) << c.formatLine;
        // The text ends in a newline, so the last piece of the split is empty and the values are
        // in the one before.
        EXPECT_EQ(lines[lines.size() - 2], c.values);
    }
    QImage black(1, 1, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_TRUE(imageHeaderText(black, ImageFormat::GrayToAlpha8, "x").endsWith("0xFF\n"));
}

TEST_F(ImageConverterTest, FailuresChangeNothingAndAreReported)
{
    ImageConverter converter;
    // Nothing is loaded yet, so there is nothing to save.
    EXPECT_FALSE(converter.saveHeader(path("none.h")).isEmpty());
    EXPECT_FALSE(converter.loadImage(fixture("bad.png", "not a picture")));
    EXPECT_TRUE(converter.workingImage().isNull());
    ASSERT_TRUE(converter.loadImage(blackOverWhite()));
    // A failed load must leave the 10 by 2 picture in place.
    EXPECT_FALSE(converter.loadImage(path("missing.png")));
    EXPECT_EQ(converter.workingImage().size(), QSize(10, 2));
    EXPECT_FALSE(converter.saveHeader(path("no/folder/x.h")).isEmpty());
    EXPECT_EQ(converter.widgets()->pictureWidget->size(), QSize(10, 2));
}

} // namespace
