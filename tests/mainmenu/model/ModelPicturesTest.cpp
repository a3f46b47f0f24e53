/*
 * Checks the menu's built-in pictures for size, depth and content, and the choice of a list
 * picture by model type. The pictures are drawn below one another on one RGB sheet, which is
 * compared with a golden image, so a changed pixel shows up even where the counts still hold.
 */
#include "mainmenu/model/ModelPictures.h"

#include "graphics/ImageData.h"
#include "model/record/Model.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Size
{
    int width;
    int height;
    int bits;
};

// Ink of the picture's pixel (0 none .. 255 full).
int ink(const ImageData& image, int x, int y)
{
    const auto* pixels = static_cast<const uint8_t*>(image.pixels());
    // One-bit rows are padded to whole bytes, leftmost pixel in the highest bit. At width 39 a row
    // takes (39 + 7) / 8 = 5 bytes, so pixel (10, 2) is in byte 2 * 5 + 1 = 11 under mask 0x80 >>
    // 2 = 0x20.
    if (image.bitsPerPixel() == 1)
        return (pixels[y * ((image.width() + 7) / 8) + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    return pixels[y * image.width() + x];
}

TEST(ModelPicturesTest, EveryPictureHasItsSizeAndIsDrawn)
{
    const Size sizes[ModelPictureCount] = {{39, 28, 1},  {30, 24, 1}, {30, 24, 1},  {42, 20, 8},
                                           {310, 40, 8}, {96, 40, 8}, {100, 40, 8}, {96, 40, 8},
                                           {80, 80, 8},  {96, 32, 8}, {24, 20, 8}};
    constexpr int SheetWidth = 320;
    int sheetHeight = 0;
    // The heights add up to 388 and the eleven gaps of 4 to 44, so the sheet is 320 x 432. The
    // widest picture, 310, still fits.
    for (const Size& size : sizes)
        sheetHeight += size.height + 4;
    std::vector<uint8_t> sheet(SheetWidth * sheetHeight * 3, 255);
    int top = 0;
    for (int i = 0; i < ModelPictureCount; ++i) {
        const ImageData& image = modelPicture(ModelPicture(i));
        // These must be ASSERTs: the sheet was sized from the table, so a larger picture would be
        // written past its row or its end.
        ASSERT_EQ(image.width(), sizes[i].width) << i;
        ASSERT_EQ(image.height(), sizes[i].height) << i;
        ASSERT_EQ(image.bitsPerPixel(), sizes[i].bits) << i;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int value = ink(image, x, y);
                inked += value > 0;
                uint8_t* p = &sheet[((top + y) * SheetWidth + x) * 3];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - value);
            }
        }
        EXPECT_GT(inked, image.width()) << i;
        top += image.height() + 4;
    }
    EXPECT_TRUE(matchesGoldenImage("model_pictures", sheet.data(), SheetWidth, sheetHeight));
    EXPECT_EQ(&modelTypePicture(Model::TypeHelicopter), &modelPicture(ModelPicture::ListHeli));
    // A type number without a picture of its own gets the general one.
    EXPECT_EQ(&modelTypePicture(7), &modelPicture(ModelPicture::ListGeneral));
}

} // namespace
