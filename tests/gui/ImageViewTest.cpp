#include "WidgetTestSupport.h"

#include "../graphics/ImageTestSupport.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/ImageFile.h"
#include "gui/widgets/ImageView.h"
#include "platform/ResultCode.h"

#include <string>

namespace {

using namespace widget_test;

constexpr int X = 20;
constexpr int Y = 30;
constexpr int W = 100;

// A working folder, a fresh heap and a display for every test.
class ImageViewTest : public ImageFileTest
{
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        display->clear(0xFF000000);
    }
    void TearDown() override
    {
        display.reset();
        ImageFileTest::TearDown();
    }

    void paintView(ImageView& view, int h, uint32_t ground = 0xFF000000)
    {
        display->clear(ground);
        Canvas cell(&screen);
        cell.setRect(X, Y, W, h);
        cell.paintControl(view, false);
    }
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // A PNG of w x h whose row r is red r * 2.
    void writeRowPng(const std::string& name, int w, int h)
    {
        std::string rgb;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                rgb += {static_cast<char>(r * 2), 0, 0};
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_EQ(encodeRgbPng(reinterpret_cast<const uint8_t*>(rgb.data()), uint16_t(w),
                               uint16_t(h), &png, &size),
                  0);
        writeFile(name, std::string(reinterpret_cast<char*>(png), size));
        heapFree(png, firmwarePool());
    }

    std::unique_ptr<DisplayDriver> display;
    Canvas screen;
};

TEST_F(ImageViewTest, ConstructionAndPreferredHeight)
{
    ImageView cross(":cross", 0, fontForRole(0));
    EXPECT_EQ(cross.bitmap, &builtinIcon(BuiltinIcon::Cross));
    EXPECT_EQ(cross.imageMode, ImageView::ModeBuiltin);
    EXPECT_TRUE(cross.isEnabled());
    EXPECT_EQ(cross.padding, 10);
    EXPECT_EQ(cross.preferredHeight(), fontHeight(fontForRole(0)) + 4);
    EXPECT_EQ(cross.preferredWidth(), -1);

    ImageView unknown(String(":nothing"), 1, fontForRole(0));
    EXPECT_EQ(unknown.bitmap, nullptr);
    EXPECT_EQ(unknown.imageMode, ImageView::ModeBuiltin | ImageView::ModePicture);
    ImageView file("Img/a.png", 0xFD, fontForRole(0));
    EXPECT_EQ(file.imageMode, ImageView::ModePicture);
    EXPECT_EQ(file.bitmap, nullptr);
    EXPECT_EQ(file.loadResult, 0);
    EXPECT_TRUE(file.picture.isEmpty());
}

TEST_F(ImageViewTest, BuiltinIconIsCentredAtTheTop)
{
    writeFile(":cross", "not an image"); // must never be read
    ImageView view(":cross", 0, fontForRole(0));
    const uint32_t ground = 0x808080;
    paintView(view, 30, 0xFF000000 | ground);
    EXPECT_EQ(view.loadResult, 0);
    EXPECT_EQ(view.bitmap, &builtinIcon(BuiltinIcon::Cross));
    // 16 x 14 at x = (100 - 16) / 2 = 42, y = 2.
    int top = 99, bottom = -1, left = 999, right = -1;
    for (int y = Y; y < Y + 30; ++y)
        for (int x = X; x < X + W; ++x)
            if (pixel(x, y) != ground) {
                top = std::min(top, y - Y);
                bottom = std::max(bottom, y - Y);
                left = std::min(left, x - X);
                right = std::max(right, x - X);
            }
    EXPECT_GE(top, 2);
    EXPECT_LE(bottom, 15);
    EXPECT_GE(left, 42);
    EXPECT_LE(right, 57);
    EXPECT_GT(bottom - top, 6);
}

TEST_F(ImageViewTest, FailuresShowTheErrorFrameAndAreNotRetried)
{
    writeFile("bad.png", "garbage");
    writeFile("bad.jpg", "garbage");
    const struct
    {
        const char* name;
        uint8_t mode;
        int32_t result; // 0: not loaded at all (built-in)
    } cases[] = {
        {":nothing", 0, 0},
        {"missing.png", 1, ResultOpenFailed},
        {"bad.png", 1, ResultFileCorrupted},
        {"bad.jpg", 1, ResultFileCorrupted},
        {"missing.bmp", 0, ResultOpenFailed},
        {"../outside.png", 1, ResultOpenFailed},
        {"/etc/passwd", 0, ResultOpenFailed},
    };
    const uint32_t ink = themeColor(ColourTitleText) & 0xFFFFFF;
    for (const auto& c : cases) {
        ImageView view(c.name, c.mode, fontForRole(0));
        paintView(view, 40);
        EXPECT_EQ(view.loadResult, c.result) << c.name;
        // The frame at (1, 1) of (W - 2) x (40 - 2).
        EXPECT_EQ(pixel(X + 1, Y + 30), ink) << c.name;
        EXPECT_EQ(pixel(X + W - 2, Y + 30), ink) << c.name;
        EXPECT_EQ(pixel(X + W / 2, Y + 38), ink) << c.name;
        EXPECT_EQ(pixel(X + W / 2, Y + 39), 0u) << c.name;
    }

    // A file that failed stays failed even when a good one appears.
    ImageView view("late.png", 1, fontForRole(0));
    paintView(view, 40);
    EXPECT_EQ(view.loadResult, ResultOpenFailed);
    writeRowPng("late.png", 8, 8);
    paintView(view, 40);
    EXPECT_EQ(view.loadResult, ResultOpenFailed);
    EXPECT_TRUE(view.picture.isEmpty());
}

TEST_F(ImageViewTest, TallPictureIsCentredAndCut)
{
    writeRowPng("Img/tall.png", 20, 100);
    ImageView view("Img/tall.png", 1, fontForRole(0));
    view.height = 60;
    paintView(view, 60);
    ASSERT_EQ(view.loadResult, 0);
    // y = (58 - 100) / 2 + 2 = -19: the view's top row shows picture row 19.
    EXPECT_EQ(pixel(X + W / 2, Y), 19u * 2);
    EXPECT_EQ(pixel(X + W / 2, Y + 59), 78u * 2);
    // x = (100 - 20) / 2 = 40.
    EXPECT_EQ(pixel(X + 39, Y + 10), 0u);
    EXPECT_EQ(pixel(X + 40, Y + 10), 29u * 2);
    EXPECT_EQ(pixel(X + 59, Y + 10), 29u * 2);
    EXPECT_EQ(pixel(X + 60, Y + 10), 0u);
}

TEST_F(ImageViewTest, HidingReleasesAndShowingLoadsAgain)
{
    writeRowPng("pic.png", 10, 10);
    writeFile("mono.bmp", makeBmp(16, 8, 1, false));
    ImageView picture("pic.png", 1, fontForRole(0));
    ImageView mono("mono.bmp", 0, fontForRole(0));

    paintView(picture, 30);
    EXPECT_EQ(picture.picture.width(), 10);
    paintView(mono, 30);
    ASSERT_NE(mono.bitmap, nullptr);
    EXPECT_EQ(mono.bitmap->width(), 16);

    picture.setVisible(false);
    mono.setVisible(false);
    paintView(picture, 30);
    paintView(mono, 30);
    EXPECT_TRUE(picture.picture.isEmpty());
    EXPECT_EQ(mono.bitmap, nullptr);

    writeRowPng("pic.png", 12, 6);
    picture.setVisible(true);
    mono.setVisible(true);
    paintView(picture, 30);
    paintView(mono, 30);
    EXPECT_EQ(picture.picture.width(), 12);
    EXPECT_NE(mono.bitmap, nullptr); // freed by the destructor
}

} // namespace
