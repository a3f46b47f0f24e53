/*
 * Checks the icon tables in three ways: the table data, the ink in the pixels, and rendered
 * pictures compared with golden images. Icons are reached both by enum index and by name, and the
 * tests require the two routes to agree. For the pictures, the fixture lays icons out in a grid on
 * the root canvas, reads the back buffer, directly or magnified, and hands that frame to the
 * golden comparison. The shared drawColor is set before each drawing, since mono icons take their
 * colour from it.
 */
#include "CanvasTestSupport.h"
#include "support/GoldenImage.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "graphics/ScreenIcons.h"
#include "platform/FirmwareHeap.h"

#include <cstdio>
#include <string>

namespace {

struct Expected
{
    const char* name;
    int width;
    int height;
    int bitsPerPixel;
};

// Row i is checked against BuiltinIcon(i), so the rows must stay in the order of the enum. An icon
// inserted in the middle of the enum needs its row at the same place here.
const Expected expectedIcons[] = {
    {":sndOn", 8, 16, 1},        {":sndOff", 12, 16, 1},    {":left", 22, 22, 1},
    {":right", 22, 22, 1},       {":up", 22, 22, 1},        {":down", 22, 22, 1},
    {":ok", 16, 14, 1},          {":edit", 16, 16, 1},      {":okBig", 20, 20, 1},
    {":listBig", 20, 20, 1},     {":cross", 16, 14, 1},     {":wait", 16, 14, 8},
    {":crossBig", 20, 20, 1},    {":list", 15, 15, 8},      {":modelG", 67, 56, 1},
    {":modelGKW", 67, 56, 1},    {":modelAir", 63, 56, 1},  {":modelHeli", 72, 56, 1},
    {":modelCopter", 63, 56, 1}, {":servo", 54, 24, 8},     {":play", 11, 18, 1},
    {":stop", 16, 16, 1},        {":inc", 16, 16, 1},       {":dec", 16, 16, 1},
    {":music", 16, 16, 8},       {":folder", 17, 16, 8},    {":global", 31, 16, 1},
    {":single", 30, 16, 1},      {":rec", 14, 14, 1},       {":stopSmall", 14, 14, 1},
    {":refresh", 16, 16, 8},     {":tools", 25, 23, 1},     {":add", 30, 23, 1},
    {":delete", 30, 23, 1},      {":graphBig", 44, 20, 8},  {":graph", 16, 16, 8},
    {":forward", 34, 23, 1},     {":backward", 34, 23, 1},  {":zoomIn", 38, 23, 1},
    {":zoomOut", 38, 23, 1},     {":key", 58, 22, 8},       {":file", 16, 16, 8},
    {":timer", 24, 20, 8},       {":backspace", 36, 18, 8}, {":download", 28, 23, 8},
    {":browser", 31, 23, 8},     {":help", 24, 20, 8},
};
// Stops the build when an icon is added or removed without its row, which also keeps the loop
// below inside the array.
static_assert(sizeof(expectedIcons) / sizeof(expectedIcons[0]) == BuiltinIconCount);

TEST(BuiltinIconsTest, NamesSizesAndDepthsFollowTheTable)
{
    for (int i = 0; i < BuiltinIconCount; ++i) {
        const Expected& e = expectedIcons[i];
        const ImageData* image = iconByName(e.name);
        ASSERT_NE(image, nullptr) << e.name;
        // Compares addresses, not contents: the lookup by name must return the very object that
        // the enum index gives.
        EXPECT_EQ(image, &builtinIcon(BuiltinIcon(i))) << e.name;
        EXPECT_STREQ(builtinIconName(BuiltinIcon(i)), e.name);
        EXPECT_EQ(image->width(), e.width) << e.name;
        EXPECT_EQ(image->height(), e.height) << e.name;
        EXPECT_EQ(image->bitsPerPixel(), e.bitsPerPixel) << e.name;
        EXPECT_FALSE(image->isEmpty()) << e.name;
    }
}

TEST(BuiltinIconsTest, LookupIsExactAndCaseSensitive)
{
    const ImageData* help = iconByName(":help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->width(), 24);
    EXPECT_EQ(help->height(), 20);
    EXPECT_EQ(help->bitsPerPixel(), 8);
    // Near misses: wrong case, no colon, and a trailing space must each find nothing.
    EXPECT_EQ(iconByName(":Help"), nullptr);
    EXPECT_EQ(iconByName("help"), nullptr);
    EXPECT_EQ(iconByName(":help "), nullptr);
    EXPECT_EQ(iconByName(""), nullptr);
    EXPECT_EQ(iconByName(nullptr), nullptr);
}

// Pixels set (alpha above half) inside the image and in the row padding.
struct Ink
{
    int set = 0;
    int padding = 0;
};

// Mono rows are padded to whole bytes, so a mono image 11 wide has 2 bytes per row and its bits 11
// to 15 count as padding. Images of 8 bits have one byte per pixel and no padding, so that count
// stays 0 for them.
Ink inkOf(const ImageData& image)
{
    Ink ink;
    const int bytesPerRow = image.bitsPerPixel() == 1 ? (image.width() + 7) / 8 : image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < bytesPerRow * (image.bitsPerPixel() == 1 ? 8 : 1); ++x) {
            const uint8_t* row = image.pixels() + y * bytesPerRow;
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x80 >> 2 =
            // 0x20.
            const bool on =
                image.bitsPerPixel() == 1 ? (row[x / 8] & (0x80 >> (x % 8))) != 0 : row[x] > 127;
            (x >= image.width() ? ink.padding : ink.set) += on;
        }
    return ink;
}

// Catches blank, nearly blank and nearly solid pictures. For 16 x 16 the area is 256 and the
// integer bounds are 12 and 230, so 13 to 229 set pixels pass.
void expectInkButNotSolid(const ImageData& image, const std::string& what)
{
    const Ink ink = inkOf(image);
    const int area = image.width() * image.height();
    EXPECT_GT(ink.set, area / 20) << what;
    EXPECT_LT(ink.set, area * 9 / 10) << what;
    EXPECT_EQ(ink.padding, 0) << what;
}

TEST(BuiltinIconsTest, EveryIconHasInkButIsNotSolid)
{
    for (int i = 0; i < BuiltinIconCount; ++i)
        expectInkButNotSolid(builtinIcon(BuiltinIcon(i)), builtinIconName(BuiltinIcon(i)));
}

TEST(BuiltinIconsTest, ScreenIconsHaveTheirSizesAndNoName)
{
    struct Expected
    {
        int width, height, bits;
    } expected[] = {{24, 20, 8}, {24, 20, 8}, {24, 20, 8}, {24, 20, 8}, {30, 16, 1}, {30, 16, 1}};
    static_assert(sizeof(expected) / sizeof(expected[0]) == ScreenIconCount);
    for (int i = 0; i < ScreenIconCount; ++i) {
        const ImageData& image = screenIcon(ScreenIcon(i));
        EXPECT_EQ(image.width(), expected[i].width) << i;
        EXPECT_EQ(image.height(), expected[i].height) << i;
        EXPECT_EQ(image.bitsPerPixel(), expected[i].bits) << i;
        expectInkButNotSolid(image, "screen icon " + std::to_string(i));
    }
    EXPECT_EQ(iconByName(""), nullptr);
}

// Pictures a person has looked at, compared with tests/golden: a scene of
// shapes, text and icons at their real size, and the icons magnified.
class RenderedSceneTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // The heap is set up before the Font is built, and both come before the display. The Font
        // itself is gone when SetUp returns, so only lasting effects of building it reach the
        // tests.
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        CanvasFixture::SetUp();
    }

    void expectGolden(const uint8_t* frame, const char* name)
    {
        EXPECT_TRUE(matchesGoldenImage(name, frame, DisplayDriver::Width, DisplayDriver::Height));
    }

    using IconAt = const ImageData& (*)(int index);
    // Both wrappers share one signature so that drawIconGrid can take either table. It also
    // compares the pointer with namedIcon to know which enum an index belongs to.
    static const ImageData& namedIcon(int index) { return builtinIcon(BuiltinIcon(index)); }
    static const ImageData& unnamedIcon(int index) { return screenIcon(ScreenIcon(index)); }

    // Draws the icons first..end - 1 in a grid; returns the grid's height.
    int drawIconGrid(int left, int top, int width, int first = 0, int end = BuiltinIconCount,
                     IconAt iconAt = namedIcon)
    {
        int x = left;
        int y = top;
        int rowHeight = 0;
        for (int i = first; i < end; ++i) {
            const ImageData& image = iconAt(i);
            // Starts a new row when the icon would cross the right edge. In a grid 160 wide the
            // first seven icons leave x at 152; the eighth is 16 wide and would end at 168, so it
            // moves down by the tallest height, 22, plus the gap of 4.
            if (x + image.width() > left + width) {
                x = left;
                y += rowHeight + 4;
                rowHeight = 0;
            }
            // Neighbours alternate between two opaque colours, which shows in the mono icons where
            // one ends and the next begins.
            drawColor = 0xFF000000 | (i % 2 ? 0x303030 : 0x804010);
            // One named icon is drawn grayed so that the golden image covers that mode too. The
            // pointer check keeps an equal index in the screen icon table from being taken for
            // Stop.
            root.drawImage(image.pixels(), x, y, image.width(), image.height(),
                           iconAt == namedIcon && i == int(BuiltinIcon::Stop) ? Canvas::MonoGrayed
                                                                              : 0,
                           image.bitsPerPixel());
            x += image.width() + 4;
            rowHeight = std::max(rowHeight, int(image.height()));
        }
        return y + rowHeight - top;
    }

    // The back buffer's top-left 160 x 160 pixels, magnified 3 times.
    std::vector<uint8_t> magnified() const
    {
        std::vector<uint8_t> frame(DisplayDriver::BufferSize);
        const uint8_t* back = display->backBuffer();
        // Integer division repeats each source pixel in a 3 x 3 block: output columns 3 to 5 all
        // read source column 1.
        for (int y = 0; y < DisplayDriver::Height; ++y)
            for (int x = 0; x < DisplayDriver::Width; ++x)
                for (int c = 0; c < 3; ++c)
                    frame[y * DisplayDriver::Stride + x * 3 + c] =
                        back[(y / 3) * DisplayDriver::Stride + (x / 3) * 3 + c];
        return frame;
    }
};

TEST_F(RenderedSceneTest, ShapesTextAndIcons)
{
    display->clear(0xFFF0F0F0);
    drawColor = 0xFF8C4A1E;
    root.fillRect(0, 0, 480, 40);
    drawColor = 0xFFFFFFFF;
    root.drawText(10, 8, "Canvas scene 123", FONT_BOLD);
    root.drawNumber(-4711, 360, 8, FONT_NORMAL, nullptr);
    drawColor = 0xFF2060C0;
    root.fillRoundRect(10, 50, 140, 60, 12);
    // Half-transparent and overlapping the first shape at x 80 to 149, y 80 to 109, so the golden
    // image also records the blending.
    drawColor = 0x8030A030;
    root.fillRoundRect(80, 80, 140, 60, 30);
    drawColor = 0xFF202020;
    root.drawRoundRect(240, 50, 100, 60, 10);
    root.drawRect(350, 50, 120, 60);
    drawColor = 0xFF1010D0;
    root.fillCircle(60, 200, 40);
    root.drawCircle(160, 200, 40);
    drawColor = 0xFF108010;
    root.drawSmoothLine(220, 160, 470, 240, 1);
    root.drawSmoothLine(220, 240, 300, 160, 3);
    root.drawLine(320, 160, 470, 160, 4);
    drawColor = 0xFF202020;
    drawIconGrid(10, 260, 460);
    expectGolden(display->backBuffer(), "canvas-scene");
}

TEST_F(RenderedSceneTest, IconsMagnified)
{
    // Two pages, each a 160 x 160 grid magnified 3 times.
    const int pages[][2] = {{0, 19}, {19, BuiltinIconCount}};
    // The end index is exclusive, so icon 19 is drawn on the second page only. The clear at the
    // start of each page removes the icons of the page before.
    for (int page = 0; page < 2; ++page) {
        display->clear(0xFFFFFFFF);
        drawIconGrid(0, 0, 160, pages[page][0], pages[page][1]);
        expectGolden(magnified().data(), page == 0 ? "builtin-icons-1" : "builtin-icons-2");
    }
    display->clear(0xFFFFFFFF);
    drawIconGrid(0, 0, 160, 0, ScreenIconCount, unnamedIcon);
    expectGolden(magnified().data(), "screen-icons");
}

} // namespace
