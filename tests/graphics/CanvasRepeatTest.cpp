// The canvas draws text and shapes as groups the display skips while a frame
// repeats the last one: a change of anything such a drawing reads must draw
// it again. Each case draws a picture in two variants that differ in one
// input; a reference display draws every call at once.
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "platform/FirmwareHeap.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// The root canvas of the screen and a second one cut to a smaller clip.
struct Canvases
{
    const Canvas& root;
    const Canvas& cut;
};

struct RepeatCase
{
    const char* name;
    // Draws variant 0 or 1 of the picture.
    std::function<void(const Canvases&, int variant)> draw;
};

void PrintTo(const RepeatCase& repeatCase, std::ostream* out)
{
    *out << repeatCase.name;
}

// A mono bitmap of 16 x 12 pixels.
uint8_t monoBitmap[2 * 12] = {0xF0, 0x0F, 0x81, 0x18, 0xFF, 0x00, 0x3C, 0xC3,
                              0xAA, 0x55, 0x00, 0xFF, 0x7E, 0xE7, 0x18, 0x81,
                              0x99, 0x66, 0x0F, 0xF0, 0xFF, 0xFF, 0x01, 0x80};
String suffix;

// Read through selectedLanguage() whenever the source is asked, so a case changes the language
// just by assigning it. SetUp puts it back to -1, because the language case leaves an index
// behind.
int languageIndex = -1;
int selectedLanguage()
{
    return languageIndex;
}

// U+76F4, drawn differently in Chinese and Japanese, in a Latin font.
constexpr const char* HanStraight = "A\xE7\x9B\xB4";

// A case runs several times on two displays, so whatever it varies must be set in both variants
// and not just in variant 1. The variants must also give different pixels, which the test checks
// at its end.
const RepeatCase Cases[] = {
    {"TextContent",
     [](const Canvases& c, int v) { c.root.drawText(20, 30, v ? "Hellp" : "Hello", FONT_NORMAL); }},
    {"TextBytesInPlace",
     [](const Canvases& c, int v) {
         // The text is a local buffer whose address may be the same in both variants, so only its
         // bytes tell them apart: index 7 turns "Value 10" into "Value 11".
         char text[] = "Value 10";
         text[7] = char('0' + v);
         c.root.drawText(20, 30, text, FONT_BOLD);
     }},
    {"TextFont", [](const Canvases& c,
                    int v) { c.root.drawText(20, 30, "Hello", v ? FONT_BOLD : FONT_NORMAL); }},
    {"TextPosition", [](const Canvases& c, int v) { c.root.drawText(20 + v, 30, "Hi", 0); }},
    {"TextColour",
     [](const Canvases& c, int v) {
         drawColor = v ? 0xFF00FF00 : 0xFF0000FF;
         c.root.drawText(20, 30, "Hi", 0);
     }},
    {"TextClip",
     [](const Canvases& c, int v) { (v ? c.cut : c.root).drawText(90, 95, "Wide", 2); }},
    {"TextLanguage",
     [](const Canvases& c, int v) {
         // The string is the same in both variants; only the language index differs. The lookup
         // relies on the folders that SetUp creates and scans.
         languageIndex = appLocale().findLanguageCode(v ? "jp" : "zh");
         c.root.drawText(20, 30, HanStraight, FONT_NORMAL);
     }},
    {"NumberValue",
     [](const Canvases& c, int v) { c.root.drawNumber(-12 - v, 20, 30, FONT_NORMAL, nullptr); }},
    {"NumberSuffix",
     [](const Canvases& c, int v) {
         // The same String object is passed each time, so its address says nothing about the
         // change; its contents do.
         suffix = v ? "mV" : "V";
         c.root.drawNumber(12, 20, 30, FONT_NORMAL, &suffix);
     }},
    {"NumberSuffixOrNone",
     [](const Canvases& c, int v) {
         suffix = "V";
         c.root.drawNumber(12, 20, 30, FONT_NORMAL, v ? &suffix : nullptr);
     }},
    {"NumberClip",
     [](const Canvases& c, int v) { (v ? c.cut : c.root).drawNumber(123456, 90, 95, 2, nullptr); }},
    {"MonoBitmapBytes",
     [](const Canvases& c, int v) {
         // Rows are 2 bytes, so byte 5 is the right half of row 2. The array keeps its address
         // while its contents change.
         monoBitmap[5] = v ? 0x18 : 0x81;
         c.root.drawMonoBitmap(monoBitmap, 40, 40, 16, 12, 0);
     }},
    {"MonoBitmapGrayed",
     [](const Canvases& c, int v) {
         c.root.drawMonoBitmap(monoBitmap, 40, 40, 16, 12, v ? Canvas::MonoGrayed : 0);
     }},
    {"MonoBitmapClip",
     [](const Canvases& c, int v) {
         (v ? c.cut : c.root).drawMonoBitmap(monoBitmap, 115, 100, 16, 12, 0);
     }},
    {"RectSize", [](const Canvases& c, int v) { c.root.drawRect(10, 10, 50 + v, 30); }},
    {"RoundRectRadius",
     [](const Canvases& c, int v) { c.root.drawRoundRect(10, 10, 80, 40, 6 + v); }},
    {"FilledRoundRectAlpha",
     [](const Canvases& c, int v) {
         // The colour is the same and only the alpha differs, opaque against half-transparent.
         drawColor = v ? 0x80FF8040 : 0xFFFF8040;
         c.root.fillRoundRect(10, 10, 80, 40, 9);
     }},
    {"FilledRoundRectClip",
     [](const Canvases& c, int v) { (v ? c.cut : c.root).fillRoundRect(80, 80, 80, 40, 9); }},
    {"CirclePlace", [](const Canvases& c, int v) { c.root.drawCircle(60, 60 + v, 20); }},
    {"FilledCircleRadius", [](const Canvases& c, int v) { c.root.fillCircle(60, 60, 20 + v); }},
    {"SmoothLineWidth",
     [](const Canvases& c, int v) { c.root.drawSmoothLine(5, 5, 90, 40, 2 + v); }},
};

class CanvasRepeatTest : public TempWorkDir, public ::testing::WithParamInterface<RepeatCase>
{
protected:
    void SetUp() override
    {
        // Comes first because the Lang folders below are created by relative path and have to land
        // in the temporary directory. The scan must follow their creation to find them.
        TempWorkDir::SetUp();
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        for (const char* code : {"en", "jp", "zh"})
            std::filesystem::create_directories(std::string("Lang/") + code);
        appLocale().scanLanguages();
        languageIndex = -1;
        setSelectedLanguageSource(selectedLanguage);
        reference = std::make_unique<DisplayDriver>();
        display = std::make_unique<DisplayDriver>();
        // Covers x 85 to 124 and y 90 to 109. The clip cases draw across these edges: the bitmap
        // at (115, 100) is 16 x 12 and loses its right and bottom parts.
        cut.setRect(85, 90, 40, 20);
    }
    void TearDown() override
    {
        // Unhooks the callback that SetUp installed, so no later test reads this file's language
        // index.
        setSelectedLanguageSource(nullptr);
        TempWorkDir::TearDown();
    }

    // The picture's variant framed by other calls, on both displays: logged
    // on the one under test, drawn call by call on the reference.
    void drawFrame(int variant)
    {
        for (DisplayDriver* target : {reference.get(), display.get()}) {
            // The canvases are not tied to a display; they draw on whichever one this global
            // points to, so the same two serve both targets.
            displayDriver = target;
            target->clear(0xFF302010);
            if (target == reference.get())
                target->backBuffer();
            // The colour is set again before and after the case, since some cases change it. The
            // framing calls are then the same in each frame and only the case can differ.
            drawColor = 0xFFE0E0E0;
            root.drawText(5, 200, "Before", FONT_NORMAL);
            GetParam().draw({root, cut}, variant);
            drawColor = 0xFF40C0FF;
            root.fillRoundRect(100, 300, 60, 30, 8);
            target->present();
        }
    }

    void expectSameFrames(const std::string& what)
    {
        reference->withFrontBuffer([&](const uint32_t* expected) {
            display->withFrontBuffer([&](const uint32_t* actual) {
                EXPECT_EQ(std::memcmp(expected, actual, PresentedFrame::PixelCount * 4), 0) << what;
            });
        });
    }

    std::unique_ptr<DisplayDriver> reference;
    std::unique_ptr<DisplayDriver> display;
    Canvas root;
    // Must stay declared after root, its parent, so that root is constructed first.
    Canvas cut{&root};
};

TEST_P(CanvasRepeatTest, AChangedInputDrawsAgain)
{
    drawFrame(0);
    // Taken after the first frame, so the checks measure growth from here and do not depend on
    // what that frame counted.
    const uint32_t repeated = display->repeatedFrames();
    drawFrame(0);
    expectSameFrames("variant 0 repeated");
    EXPECT_EQ(display->repeatedFrames(), repeated + 1);
    drawFrame(1);
    expectSameFrames("variant 1");
    // Unchanged: variant 1 must be drawn, not skipped as a repeat.
    EXPECT_EQ(display->repeatedFrames(), repeated + 1);
    // Lets variant 1 repeat once and then goes back, so a picture seen earlier, but not in the
    // last frame, must be drawn again.
    drawFrame(1);
    drawFrame(0);
    expectSameFrames("variant 0 again");
    // The variants draw different pixels: the case changes something.
    std::vector<uint32_t> first(PresentedFrame::PixelCount);
    // Copied because the next drawFrame presents a new picture on this display.
    display->withFrontBuffer(
        [&](const uint32_t* front) { std::memcpy(first.data(), front, first.size() * 4); });
    drawFrame(1);
    display->withFrontBuffer([&](const uint32_t* front) {
        EXPECT_NE(std::memcmp(first.data(), front, first.size() * 4), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Inputs, CanvasRepeatTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                             // This becomes part of the test's name, so each case name must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace
