/*
 * Exercises the image code from the pixel record up to the file loaders, the screenshot writer and
 * the picture caches. Pattern images and generated files give each byte a predictable value, so
 * copies, crops and scalings can be compared byte for byte. The file tests place a fixture or
 * generated file in the work folder, load it by relative path, then check the result code, the
 * image and often the heap. Used size of the firmware pool is the common measure for leaks: it is
 * read before an operation and compared afterwards.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageData.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFileCache.h"
#include "graphics/Screenshot.h"
#include "platform/FirmwareHeap.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

class ImageDataTest : public ::testing::Test
{
protected:
    void SetUp() override { freshGraphicsHeap(); }
};

// A 24- or 32-bit image whose every byte is a function of its position.
ImageData patternImage(int width, int height, int bitsPerPixel)
{
    ImageData image;
    // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function returning
    // void.
    EXPECT_EQ(image.allocate(width, height, bitsPerPixel), 0);
    // The i / 13 term keeps the pattern from repeating every 256 bytes, as i * 7 alone would: byte
    // 0 is 0, but byte 256 is 19. A copy taken from the wrong offset therefore shows up.
    for (uint32_t i = 0; i < image.byteSize(); ++i)
        image.pixels()[i] = static_cast<uint8_t>(i * 7 + i / 13);
    return image;
}

// Returns a copy, so a snapshot stays valid after the image is changed or freed.
std::vector<uint8_t> bytesOf(const ImageData& image)
{
    return {image.pixels(), image.pixels() + image.byteSize()};
}

} // namespace

// --- Record operations ------------------------------------------------------------

TEST_F(ImageDataTest, AllocateTakesOnlyColourDepths)
{
    ImageData image;
    EXPECT_EQ(image.allocate(3, 2, 24), 0);
    // Rows carry no padding: 3 x 2 pixels of 3 bytes make 18, where rows aligned to four bytes
    // would make 24.
    EXPECT_EQ(image.byteSize(), 18u);
    EXPECT_EQ(image.bitsPerPixel(), 24);
    EXPECT_EQ(image.pixels()[17], 0) << "new pixels are blank";
    EXPECT_EQ(image.allocate(3, 2, 32), 0);
    EXPECT_EQ(image.byteSize(), 24u);

    // Taken while the 24-byte image is still held. The first refused size must already release it;
    // the later rounds start from an empty record.
    const uint64_t used = heapUsedSize(firmwarePool());
    for (auto [width, height, depth] :
         {std::tuple{3, 2, 8}, {0, 2, 24}, {3, 0, 32}, {70000, 1, 24}, {4000, 4000, 32}}) {
        EXPECT_EQ(image.allocate(width, height, depth), 1);
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(image.bitsPerPixel(), 0);
    }
    EXPECT_LT(heapUsedSize(firmwarePool()), used) << "the old pixels were freed";
}

TEST_F(ImageDataTest, AttachedPixelsAreNeverFreed)
{
    // Static because the record keeps this very pointer, so the array has to outlive it. At one
    // bit per pixel, 8 x 2 needs one byte per row.
    static const uint8_t icon[2] = {0x80, 0x01};
    {
        ImageData image(icon, 8, 2, 1);
        EXPECT_EQ(image.pixels(), icon);
        EXPECT_FALSE(image.isEmpty());
        // Clearing forgets the pointer without handing it to the heap, which never allocated this
        // array.
        image.clear();
        EXPECT_TRUE(image.isEmpty());
    }
    ImageData moved(icon, 8, 2, 1);
    ImageData target = std::move(moved);
    // Reading the source after the move is deliberate: a move must leave it empty, so that two
    // records never hold the same pixels.
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(target.pixels(), icon);
}

TEST_F(ImageDataTest, CropCopiesTheRectangleInsideTheImage)
{
    const ImageData source = patternImage(5, 4, 24);
    ImageData part;
    // Column 1, row 2 is pixel 2 * 5 + 1 = 11 of the source, so the first copied row starts at
    // byte 33 and is 9 bytes long.
    ASSERT_EQ(source.crop(part, 1, 2, 3, 2), 0);
    ASSERT_EQ(part.width(), 3);
    ASSERT_EQ(part.height(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(
            std::memcmp(part.pixels() + row * 9, source.pixels() + ((2 + row) * 5 + 1) * 3, 9), 0);

    // Reaching past the edge copies what lies inside.
    ASSERT_EQ(source.crop(part, 3, 3, 4, 4), 0);
    // Columns 3 and 4 of row 3 are the last two pixels of the source, hence 6 matching bytes. The
    // result still has the requested 4 x 4 size, and the rest must be blank although the record
    // was used before.
    EXPECT_EQ(std::memcmp(part.pixels(), source.pixels() + (3 * 5 + 3) * 3, 6), 0);
    EXPECT_EQ(part.pixels()[6], 0);
    EXPECT_EQ(part.pixels()[4 * 3], 0) << "second row lies outside";

    // Starting outside copies nothing.
    ASSERT_EQ(source.crop(part, 6, 0, 2, 2), 0);
    // A start beyond the edge still counts as success and gives a blank 2 x 2 image, 12 zero
    // bytes. Callers can't tell this case by the result code.
    EXPECT_EQ(bytesOf(part), std::vector<uint8_t>(12, 0));

    // Borrows the source's bytes merely to get a one-bit record; what they hold doesn't matter.
    ImageData mask(source.pixels(), 8, 1, 1);
    EXPECT_EQ(mask.crop(part, 0, 0, 1, 1), 1) << "only colour depths";
}

TEST_F(ImageDataTest, FitToTheSameSizeCopies)
{
    const ImageData source = patternImage(7, 3, 32);
    for (int mode = 0; mode <= 2; ++mode) {
        ImageData copy;
        source.fit(copy, 7, 3, mode);
        EXPECT_EQ(bytesOf(copy), bytesOf(source)) << mode;
    }
}

TEST_F(ImageDataTest, FitSizesFollowTheMode)
{
    const ImageData source = patternImage(400, 200, 24);
    ImageData result;
    // The tighter side sets the scale: 225 / 400 = 0.5625 against 182 / 200 = 0.91. The height
    // becomes 200 * 0.5625 = 112.5 and is cut to 112.
    source.fit(result, 225, 182, ImageData::FitInside);
    EXPECT_EQ(result.width(), 225);
    EXPECT_EQ(result.height(), 112);
    source.fit(result, 100, 100, ImageData::FitStretch);
    EXPECT_EQ(result.width(), 100);
    EXPECT_EQ(result.height(), 100);

    const ImageData tall = patternImage(100, 400, 24);
    // Here the height decides: 182 / 400 = 0.455, so the width is 45.5, cut to 45.
    tall.fit(result, 225, 182, ImageData::FitInside);
    EXPECT_EQ(result.width(), 45);
    EXPECT_EQ(result.height(), 182);
}

TEST_F(ImageDataTest, FillCutsTheMiddleAndStretchesIt)
{
    const ImageData source = patternImage(400, 200, 24);
    ImageData filled;
    source.fit(filled, 480, 440, ImageData::FitFill);
    ASSERT_EQ(filled.width(), 480);
    ASSERT_EQ(filled.height(), 440);

    ImageData middle, expected;
    // The height needs the larger scale, 440 / 200 = 2.2. At that scale 480 columns come from 480
    // / 2.2 = 218 source columns, and (400 - 218) / 2 = 91 is the left edge.
    ASSERT_EQ(source.crop(middle, 91, 0, 218, 200), 0);
    middle.fit(expected, 480, 440, ImageData::FitStretch);
    EXPECT_EQ(bytesOf(filled), bytesOf(expected));
}

TEST_F(ImageDataTest, BilinearScalingInterpolatesEveryChannel)
{
    ImageData source;
    ASSERT_EQ(source.allocate(2, 1, 32), 0);
    const uint8_t pixels[8] = {0, 100, 255, 0, 255, 100, 0, 200};
    std::memcpy(source.pixels(), pixels, 8);
    ImageData wide;
    // Results are cut, not rounded: a quarter of 255 is 63.75 and gives 63. The last column stops
    // at three quarters of the way, so it never reaches the second source pixel. Alpha is
    // interpolated like the colours, 0 to 200 giving 0, 50, 100, 150.
    source.fit(wide, 4, 1, ImageData::FitStretch);
    // Positions 0, 0.25, 0.5, 0.75 of the way between the two pixels.
    const std::vector<uint8_t> expected = {0,   100, 255, 0,   63,  100, 191, 50,
                                           127, 100, 127, 100, 191, 100, 63,  150};
    EXPECT_EQ(bytesOf(wide), expected);

    // One pixel high: the missing neighbour is the edge itself.
    ImageData doubled;
    source.fit(doubled, 2, 2, ImageData::FitStretch);
    EXPECT_EQ(std::memcmp(doubled.pixels(), doubled.pixels() + 8, 8), 0);
}

TEST_F(ImageDataTest, FitIntoItselfAndOtherModes)
{
    ImageData image = patternImage(40, 20, 24);
    // Source and target may be the same record, so the old pixels have to last until the scaled
    // ones are complete.
    image.fit(image, 10, 10, ImageData::FitInside);
    EXPECT_EQ(image.width(), 10);
    EXPECT_EQ(image.height(), 5);

    const std::vector<uint8_t> before = bytesOf(image);
    ImageData untouched = patternImage(3, 3, 24);
    // An unknown mode leaves the target alone, whereas an empty source, tested below, clears it.
    image.fit(untouched, 20, 20, 3);
    EXPECT_EQ(untouched.width(), 3) << "another mode does nothing";
    image.fit(image, 20, 20, 3);
    EXPECT_EQ(bytesOf(image), before);

    ImageData empty, result = patternImage(2, 2, 24);
    empty.fit(result, 20, 20, ImageData::FitInside);
    EXPECT_TRUE(result.isEmpty()) << "nothing to scale";
    image.fit(result, 0, 20, ImageData::FitStretch);
    EXPECT_TRUE(result.isEmpty());
}

TEST_F(ImageDataTest, WriteRgb24UsesTheBackgroundOnlyForTransparentPixels)
{
    ImageData image;
    ASSERT_EQ(image.allocate(3, 1, 32), 0);
    // The alphas 0, 1 and 255 show that there is no blending: alpha 1 already keeps the pixel's
    // own colour in full.
    const uint8_t pixels[12] = {1, 2, 3, 0, 4, 5, 6, 1, 7, 8, 9, 255};
    std::memcpy(image.pixels(), pixels, 12);

    uint8_t buffer[10];
    std::memset(buffer, 0xEE, sizeof buffer);
    // Three pixels need 9 bytes. With 8 the call reports 4 and must not write a partial row.
    EXPECT_EQ(image.writeRgb24(buffer, 8, 0xFF112233), 4);
    EXPECT_EQ(buffer[0], 0xEE) << "nothing written";
    EXPECT_EQ(image.writeRgb24(buffer, 9, 0xFF112233), 0);
    const uint8_t expected[9] = {0x11, 0x22, 0x33, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(std::memcmp(buffer, expected, 9), 0);
    // The tenth byte is a guard against writing past the stated size.
    EXPECT_EQ(buffer[9], 0xEE);

    ImageData rgb = patternImage(3, 1, 24);
    std::memset(buffer, 0xEE, sizeof buffer);
    // A 24-bit image also returns 0 but leaves the buffer untouched, so a result of 0 alone
    // doesn't mean that pixels were written.
    EXPECT_EQ(rgb.writeRgb24(buffer, 9, 0), 0);
    EXPECT_EQ(buffer[0], 0xEE);

    ASSERT_EQ(image.toRgb24(image, 0xFF112233), 0);
    EXPECT_EQ(image.bitsPerPixel(), 24);
    EXPECT_EQ(std::memcmp(image.pixels(), expected, 9), 0);
    EXPECT_EQ(rgb.toRgb24(rgb, 0), 0);
    EXPECT_EQ(rgb.bitsPerPixel(), 24);
}

// --- PNG ------------------------------------------------------------------------------

namespace {

struct PngCase
{
    const char* name;
    const char* fixture;
    int width;
    int height;
    int bitsPerPixel;
    // May cover more than one pixel; its length sets how many leading bytes are compared. The Rgb8
    // case lists 9 bytes, the whole first row.
    std::vector<uint8_t> firstPixel;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PngCase.
// Without it, failures would print the raw bytes of the struct.
void PrintTo(const PngCase& c, std::ostream* out)
{
    *out << c.name;
}

class PngDepthTest : public ImageFileTest, public ::testing::WithParamInterface<PngCase>
{
};

} // namespace

TEST_P(PngDepthTest, LoadsInTheDepthOfItsColourType)
{
    copyFixture(GetParam().fixture, "picture.png");
    ImageData image;
    ASSERT_EQ(loadPngFile(image, "picture.png"), ResultOk);
    EXPECT_EQ(image.width(), GetParam().width);
    EXPECT_EQ(image.height(), GetParam().height);
    EXPECT_EQ(image.bitsPerPixel(), GetParam().bitsPerPixel);
    const std::vector<uint8_t> first(image.pixels(), image.pixels() + GetParam().firstPixel.size());
    EXPECT_EQ(first, GetParam().firstPixel);
}

// The expected bytes are in stored order, blue first. Grey and palette pictures are widened to 32
// bits, and a fully transparent palette entry keeps its colour. The case names become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDepthTest,
    ::testing::Values(
        PngCase{"Rgb8", "rgb8.png", 3, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0}},
        PngCase{"Rgb16", "rgb16.png", 1, 1, 24, {0x9A, 0x56, 0x12}},
        PngCase{"Rgba8", "rgba8.png", 1, 1, 32, {30, 20, 10, 40}},
        PngCase{"Grey8", "grey8.png", 2, 1, 32, {0, 0, 0, 255, 200, 200, 200, 255}},
        PngCase{"GreyAlpha8", "greyalpha8.png", 1, 1, 32, {77, 77, 77, 128}},
        PngCase{
            "PaletteWithTransparency", "palette.png", 2, 1, 32, {50, 150, 250, 0, 3, 2, 1, 255}}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

TEST_F(ImageFileTest, PngFailuresLeaveTheImageAsItWas)
{
    const std::string valid = imageFixture("rgb8.png");
    // The closing IEND chunk of a PNG takes 12 bytes, so dropping 20 also damages the chunk before
    // it.
    writeFile("truncated.png", valid.substr(0, valid.size() - 20));
    std::string badCrc = valid;
    // The signature (8), chunk length (4), type (4) and IHDR data (13) fill bytes 0 to 28. Byte 30
    // thus lies in the IHDR checksum, and the header fields themselves stay valid.
    badCrc[30] ^= 0x40;
    writeFile("badcrc.png", badCrc);
    writeFile("text.png", "not a picture");
    writeFile("empty.png", "");
    copyFixture("wide70000.png", "wide.png");
    copyFixture("huge5000.png", "huge.png");

    ImageData image = patternImage(2, 2, 24);
    const std::vector<uint8_t> before = bytesOf(image);
    // Measured with the 2 x 2 image in place; an equal value after each failure shows that the
    // decoder's buffers were released and the old pixels kept.
    const uint64_t used = heapUsedSize(firmwarePool());
    const struct
    {
        const char* path;
        int result;
    } cases[] = {{"missing.png", ResultOpenFailed},   {"truncated.png", ResultFileCorrupted},
                 {"badcrc.png", ResultFileCorrupted}, {"text.png", ResultFileCorrupted},
                 {"empty.png", ResultFileCorrupted},  {"wide.png", ResultFileCorrupted},
                 {"huge.png", ResultFileCorrupted}};
    for (const auto& [path, result] : cases) {
        EXPECT_EQ(loadPngFile(image, path), result) << path;
        EXPECT_EQ(bytesOf(image), before) << path;
        EXPECT_EQ(heapUsedSize(firmwarePool()), used) << path;
    }
}

TEST_F(ImageFileTest, EncipheredExtensionIsDecodedAsItIs)
{
    // Both copies hold plain PNG bytes. loadPngFile goes by the content whatever the extension,
    // while loadImageFile refuses the .bin name before that matters.
    copyFixture("rgb8.png", "picture.BIN");
    copyFixture("rgb8.png", "lower.bin");
    ImageData image;
    EXPECT_EQ(loadPngFile(image, "picture.BIN"), ResultOk);
    EXPECT_EQ(image.bitsPerPixel(), 24);
    EXPECT_EQ(loadPngFile(image, "lower.bin"), ResultOk);
    EXPECT_EQ(loadImageFile(image, "lower.bin"), ResultUnsupported);
}

// --- loadImageFile ----------------------------------------------------------------------

TEST_F(ImageFileTest, ExtensionChoosesTheLoader)
{
    copyFixture("gradient444.jpg", "photo.Jpeg");
    copyFixture("gradient444.jpg", "photo.JPG");
    copyFixture("rgba8.png", "icon.PnG");
    // Valid PNG content under a .bmp name: the refusal shows that the name decides, not the
    // content.
    copyFixture("rgb8.png", "picture.bmp");
    ImageData image;
    EXPECT_EQ(loadImageFile(image, "photo.Jpeg"), ResultOk);
    EXPECT_EQ(image.bitsPerPixel(), 24);
    EXPECT_EQ(image.width(), 37);
    EXPECT_EQ(loadImageFile(image, "photo.JPG"), ResultOk);
    EXPECT_EQ(loadImageFile(image, "icon.PnG"), ResultOk);
    EXPECT_EQ(image.bitsPerPixel(), 32);
    // A new record, since the first one still holds the icon and couldn't show that failed loads
    // leave an image empty.
    ImageData other;
    EXPECT_EQ(loadImageFile(other, "picture.bmp"), ResultUnsupported);
    EXPECT_EQ(loadImageFile(other, "noextension"), ResultUnsupported);
    EXPECT_EQ(loadImageFile(other, "missing.png"), ResultOpenFailed);
    EXPECT_TRUE(other.isEmpty());
}

// A picture with more pixels than the caller allows is refused.
TEST_F(ImageFileTest, PicturesAboveThePixelLimitAreRefused)
{
    copyFixture("gradient444.jpg", "photo.jpg");
    copyFixture("rgb8.png", "picture.png");
    const struct
    {
        const char* path;
        uint32_t pixels; // width x height of the file
    } cases[] = {{"photo.jpg", 37 * 21}, {"picture.png", 3 * 2}};
    for (const auto& [path, pixels] : cases) {
        ImageData image;
        const uint64_t used = heapUsedSize(firmwarePool());
        // The limit is inclusive: the 37 x 21 photo has 777 pixels, so 776 refuses it and 777 lets
        // it through.
        EXPECT_EQ(loadImageFile(image, path, pixels - 1), ResultFileCorrupted) << path;
        EXPECT_TRUE(image.isEmpty()) << path;
        EXPECT_EQ(heapUsedSize(firmwarePool()), used) << path;
        EXPECT_EQ(loadImageFile(image, path, pixels), ResultOk) << path;
    }
}

TEST_F(ImageFileTest, LoadingAgainReleasesTheOldPixels)
{
    copyFixture("gradient420.jpg", "photo.jpg");
    ImageData image;
    ASSERT_EQ(loadImageFile(image, "photo.jpg"), ResultOk);
    const uint64_t used = heapUsedSize(firmwarePool());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(loadImageFile(image, "photo.jpg"), ResultOk);
    EXPECT_EQ(heapUsedSize(firmwarePool()), used);
    EXPECT_EQ(loadImageFile(image, "missing.jpg"), ResultOpenFailed);
    // Unlike loadPngFile, which keeps the previous picture on failure, loadImageFile leaves the
    // record empty.
    EXPECT_TRUE(image.isEmpty());
}

// --- Monochrome BMP --------------------------------------------------------------------

TEST_F(ImageFileTest, MonoBmpIsTurnedTopDownAndInvertedForABlackPalette)
{
    writeFile("black.bmp", makeBmp(32, 15, 1, true));
    writeFile("white.bmp", makeBmp(8, 3, 1, false));

    ImageData* image = nullptr;
    ASSERT_EQ(loadMonoBmp("black.bmp", &image), ResultOk);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->height(), 15);
    EXPECT_EQ(image->bitsPerPixel(), 1);
    // Top row is the file's last row (14), complemented.
    EXPECT_EQ(image->pixels()[0], static_cast<uint8_t>(~(14 * 16)));
    // Each row takes 32 / 8 = 4 bytes, so this is the last byte of the bottom row, byte 59. It
    // comes from the file's first row, where the fourth byte is 3, and the complement makes it
    // 252.
    EXPECT_EQ(image->pixels()[14 * 4 + 3], static_cast<uint8_t>(~3));
    // The loader hands ownership to the caller, who releases the record with std::free, not with
    // delete or heapFree.
    std::free(image);

    // Rows of one byte carry three bytes of padding in the file.
    ASSERT_EQ(loadMonoBmp("white.bmp", &image), ResultOk);
    // File rows 2, 1 and 0 in that order, not complemented because this palette isn't black first.
    // The padding is dropped, so the rows lie one byte apart.
    const uint8_t expected[3] = {32, 16, 0};
    EXPECT_EQ(std::memcmp(image->pixels(), expected, 3), 0);
    std::free(image);
}

TEST_F(ImageFileTest, MonoBmpRefusals)
{
    std::string smallHeader = makeBmp(8, 8, 1, false);
    // Offset 14 follows the BMP file header and holds the size of the info header; 12 is less than
    // the usual 40.
    putLittleEndian(smallHeader, 14, 12, 4);
    std::string notBmp = makeBmp(8, 8, 1, false);
    notBmp[1] = 'X';
    const std::string valid = makeBmp(32, 15, 1, false);
    // The 200 x 200 case has a width divisible by 8 and sides shorter than the 480 mark, so it is
    // refused for its total size. A negative height is BMP's sign for top-down rows. A file one
    // byte short reports ResultOpenFailed, not ResultFileCorrupted.
    struct
    {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {{"fourbit.bmp", makeBmp(32, 4, 4, false), ResultIndexOutOfRange},
                 {"oddwidth.bmp", makeBmp(12, 4, 1, false), ResultIndexOutOfRange},
                 {"wide.bmp", makeBmp(488, 4, 1, false), ResultIndexOutOfRange},
                 {"tall.bmp", makeBmp(8, 481, 1, false), ResultIndexOutOfRange},
                 {"topdown.bmp", makeBmp(8, -4, 1, false), ResultIndexOutOfRange},
                 {"many.bmp", makeBmp(200, 200, 1, false), ResultIndexOutOfRange},
                 {"nopixels.bmp", makeBmp(0, 4, 1, false), ResultIndexOutOfRange},
                 {"notbmp.bmp", notBmp, ResultUnsupported},
                 {"shortheader.bmp", smallHeader, ResultUnsupported},
                 {"tiny.bmp", "BM", ResultUnsupported},
                 {"truncated.bmp", valid.substr(0, valid.size() - 1), ResultOpenFailed}};
    for (const auto& c : cases) {
        writeFile(c.name, c.bytes);
        ImageData* image = nullptr;
        EXPECT_EQ(loadMonoBmp(c.name, &image), c.result) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
    }
    ImageData* image = nullptr;
    EXPECT_EQ(loadMonoBmp("missing.bmp", &image), ResultOpenFailed);
}

// --- Screenshots --------------------------------------------------------------------------

namespace {

std::vector<uint8_t> testFrame()
{
    std::vector<uint8_t> frame(480 * 480 * 3);
    // 251 doesn't divide the row length of 1440 bytes, so neighbouring rows differ and a shifted
    // or repeated row is noticed.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i % 251);
    return frame;
}

} // namespace

TEST_F(ImageFileTest, ScreenshotIsAnRgbPngOfTheFrame)
{
    const std::vector<uint8_t> frame = testFrame();
    String name;
    ASSERT_EQ(saveScreenshotOf(frame.data(), &name), ResultOk);
    EXPECT_STREQ(name.c_str(), "Screen001.png");
    // Bytes 24 and 25 of a PNG are the bit depth and colour type in IHDR; colour type 2 is RGB
    // without alpha.
    EXPECT_EQ(readFile("Screen001.png").substr(24, 2), std::string("\x08\x02", 2)) << "8-bit RGB";

    ImageData image;
    ASSERT_EQ(loadPngFile(image, "Screen001.png"), ResultOk);
    ASSERT_EQ(image.width(), 480);
    ASSERT_EQ(image.bitsPerPixel(), 24);
    for (size_t i = 0; i < frame.size(); i += 3) {
        // The frame is red first and loaded images are blue first, so the outer two channels swap
        // places.
        ASSERT_EQ(image.pixels()[i], frame[i + 2]);
        ASSERT_EQ(image.pixels()[i + 2], frame[i]);
    }
}

TEST_F(ImageFileTest, ScreenshotNumberFollowsTheHighest)
{
    writeFile("Screen007.png", "");
    writeFile("SCREEN012.PNG", "");
    writeFile("Screen1000.png", "");
    writeFile("Screen900.jpg", "");
    writeFile(".Screen500.png", "");
    std::filesystem::create_directory(workDir() + "/Screen800.png");
    const std::vector<uint8_t> frame = testFrame();
    // The file name is appended to the text already in the string, which lets a caller pass a
    // drive prefix. Of the entries above, 7 and 12 count, in either letter case; four digits,
    // another extension, a leading dot or a directory don't. The next number is therefore 13.
    String name("x:");
    ASSERT_EQ(saveScreenshotOf(frame.data(), &name), ResultOk);
    EXPECT_STREQ(name.c_str(), "x:Screen013.png");
    ASSERT_EQ(saveScreenshotOf(frame.data(), nullptr), ResultOk);
    EXPECT_FALSE(readFile("Screen014.png").empty());
}

TEST_F(ImageFileTest, NoScreenshotAfterNumber999)
{
    writeFile("screen999.png", "x");
    writeFile("Screen998.png", "x");
    const std::vector<uint8_t> frame = testFrame();
    String name;
    // Numbering goes on from the highest and doesn't return to gaps, so 999 blocks saving although
    // 001 is free.
    EXPECT_EQ(saveScreenshotOf(frame.data(), &name), ResultOpenFailed);
    EXPECT_TRUE(name.isEmpty());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(workDir()))
        ++files;
    // Just the two prepared files remain: the failed call leaves no empty or partial file behind.
    EXPECT_EQ(files, 2);
}

TEST_F(ImageFileTest, ScreenshotWithoutDisplayFails)
{
    String name;
    EXPECT_EQ(saveScreenshot(&name), ResultDeviceFailure);
    EXPECT_TRUE(name.isEmpty());
}

// --- Caches ---------------------------------------------------------------------------------

namespace {

// Writes a width x height RGB PNG with a diagonal pattern.
void writePatternPng(const std::string& path, int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // i / 3 is the pixel number. With a width of 64, byte 200 belongs to pixel 66, column 2 of row
    // 1, channel 2, and gets 2 * 3 + 1 * 5 + 2 * 40 = 91.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>((i / 3 % width) * 3 + (i / 3 / width) * 5 + i % 3 * 40);
    uint8_t* png = nullptr;
    size_t size = 0;
    ASSERT_EQ(encodeRgbPng(rgb.data(), static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           &png, &size),
              ResultOk);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(png), size);
    // The encoder's output comes from the firmware pool and has to go back to that pool, not to
    // std::free.
    heapFree(png, firmwarePool());
}

} // namespace

TEST_F(ImageFileTest, BackgroundIsFilledTo480x440In24Bits)
{
    writePatternPng("Back.png", 64, 48);
    const ImageData& background = cachedBackgroundImage("Back.png");
    EXPECT_EQ(background.width(), 480);
    EXPECT_EQ(background.height(), 440);
    EXPECT_EQ(background.bitsPerPixel(), 24);

    // With the file gone, a picture can come only from the cache.
    std::filesystem::remove(workDir() + "/Back.png");
    EXPECT_EQ(&cachedBackgroundImage("BACK.PNG"), &background);
    EXPECT_EQ(background.width(), 480) << "same path in another case is not loaded again";
    EXPECT_TRUE(cachedBackgroundImage("other.png").isEmpty());
    // One path is kept at a time: the request for other.png gave up this picture, and loading it
    // again needs the deleted file.
    EXPECT_TRUE(cachedBackgroundImage("Back.png").isEmpty());
}

TEST_F(ImageFileTest, TransparentBackgroundBecomesWhite)
{
    // The middle of the 2 x 1 picture that fills the box is its transparent pixel.
    copyFixture("palette.png", "back.png");
    // Filling 480 x 440 from 2 x 1 scales by 440, so 480 / 440 cuts to one column, starting at (2
    // - 1) / 2 = 0. That is the pixel with alpha 0.
    const ImageData& background = cachedBackgroundImage("back.png");
    ASSERT_EQ(background.bitsPerPixel(), 24);
    ASSERT_EQ(background.width(), 480);
    EXPECT_EQ(bytesOf(background), std::vector<uint8_t>(480 * 440 * 3, 255));
}

TEST_F(ImageFileTest, ModelPictureSizesAreMadeOnceEach)
{
    writePatternPng("model.png", 400, 200);
    const ImageData& loaded = cachedModelImage("model.png", ModelImageAsLoaded);
    EXPECT_EQ(loaded.width(), 400);
    const ImageData& large = cachedModelImage("model.png", ModelImageLarge);
    EXPECT_EQ(large.width(), 225);
    EXPECT_EQ(large.height(), 112);
    // A size number outside the named ones gets the large picture, the same record and not a copy.
    EXPECT_EQ(&cachedModelImage("model.png", 7), &large);

    const ImageData& small = cachedModelImage("MODEL.png", ModelImageSmall);
    // The small picture is scaled from the large one, not from the loaded one. Both routes end at
    // 202 x 101, so only the bytes can tell them apart, and the last check makes sure that they
    // do.
    ImageData fromLarge, fromLoaded;
    large.fit(fromLarge, 215, 101, ImageData::FitInside);
    loaded.fit(fromLoaded, 215, 101, ImageData::FitInside);
    ASSERT_EQ(small.width(), fromLarge.width());
    EXPECT_EQ(bytesOf(small), bytesOf(fromLarge));
    EXPECT_NE(bytesOf(small), bytesOf(fromLoaded));

    EXPECT_TRUE(cachedModelImage("missing.png", ModelImageSmall).isEmpty());
}
