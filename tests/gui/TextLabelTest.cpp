/*
 * Checks two kinds of label: one that recognises "<<" and ">>" markers in its text, and one that
 * evaluates fields in braces and formats the results. Parsing, key handling and formatting are
 * tested on the objects alone. For painting, a label is drawn into a fixed cell on a cleared
 * screen, and its pixels are compared with the same text drawn directly at computed positions. The
 * final test compares a whole frame of labels with a stored image.
 */
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/FormatLabel.h"
#include "gui/widgets/TextLabel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace widget_test;

constexpr int CellX = 30;
constexpr int CellY = 40;
constexpr int CellW = 200;
constexpr int CellH = 30;

class LabelPaintTest : public DisplayFixture
{
protected:
    // Copies the cell row by row, 6000 pixels in all, so that two pictures can be compared after
    // the screen has been reused. Pixels outside the cell are not looked at.
    std::vector<uint32_t> cellPixels() const
    {
        std::vector<uint32_t> out;
        for (int y = CellY; y < CellY + CellH; ++y)
            for (int x = CellX; x < CellX + CellW; ++x)
                out.push_back(pixel(x, y));
        return out;
    }
    template <class Draw> std::vector<uint32_t> render(Draw draw)
    {
        // Starting from black each time makes the result depend on this one drawing alone.
        display->clear(0xFF000000);
        Canvas cell(&screen);
        cell.setRect(CellX, CellY, CellW, CellH);
        draw(cell);
        return cellPixels();
    }
    // Texts drawn directly at cell positions (x, y) in a colour and font.
    struct Text
    {
        const char* text;
        int x;
        int y;
    };
    std::vector<uint32_t> expected(std::vector<Text> texts, uint32_t colour, int32_t font)
    {
        return render([&](Canvas& cell) {
            drawColor = colour;
            // The positions are relative to the cell, but drawText() takes screen positions, hence
            // the added offsets.
            for (const Text& t : texts)
                cell.drawText(CellX + t.x, CellY + t.y, t.text, font);
        });
    }
};

// --- TextLabel ---

TEST(TextLabelMarkup, MarkersAreParsedOnce)
{
    // A ">>" at the end is cut off and becomes a flag, while the space before it stays. A leading
    // "<<" sets a flag but remains in the text, even after spaces. A single ">" inside the text
    // means nothing.
    const struct
    {
        const char* text;
        const char* shown;
        uint8_t flags;
    } cases[] = {
        {"Next >>", "Next ", TextLabel::ShowMarker},
        {">>", "", TextLabel::ShowMarker},
        {"  << Back", "  << Back", TextLabel::StartsWithBack},
        {"<< Up >>", "<< Up ", TextLabel::StartsWithBack | TextLabel::ShowMarker},
        {"Plain", "Plain", 0},
        {"a > b", "a > b", 0},
        {"Größe>>", "Größe", TextLabel::ShowMarker},
    };
    for (const auto& c : cases) {
        TextLabel label(c.text, true, 4, fontForRole(0));
        EXPECT_STREQ(label.text.c_str(), c.shown) << c.text;
        // Each label is built right-aligned, so that flag is always added to those found in the
        // text.
        EXPECT_EQ(label.textFlags, c.flags | TextLabel::RightAligned) << c.text;
        EXPECT_TRUE(label.isEnabled());
        EXPECT_EQ(label.padding, 4);
    }
}

TEST(TextLabelKeys, EnterNotifiesOnlyWithAHandler)
{
    TextLabel label(String("Item"), false, 0, fontForRole(0));
    // Without a handler the label leaves Enter unused, so the key can still serve something else.
    EXPECT_FALSE(label.handleEvent(KEY_ENTER, 1));
    NotifyLog log;
    log.attach(label);
    EXPECT_TRUE(label.handleEvent(KEY_ENTER, 1));
    // The second argument makes no difference: 4 notifies just as 1 does.
    EXPECT_TRUE(label.handleEvent(KEY_ENTER, 4));
    EXPECT_EQ(log.calls, 2);
    // Only the press notifies. Enter combined with the release flag is ignored.
    for (int event : {KEY_ESC, KEY_UP, KEY_ENTER | KEY_RELEASED})
        EXPECT_FALSE(label.handleEvent(event, 1));
    EXPECT_EQ(log.calls, 2);
}

TEST_F(LabelPaintTest, TextLabelPlacementAndColours)
{
    const int32_t font = fontForRole(0);
    const int y = (CellH - fontHeight(font)) / 2;
    const int markW = textWidth(font, ">>");
    const uint32_t normal = themeColor(ColourTitleText);
    const uint32_t light = themeColor(ColourHighlightText);

    Frame frame(-1, 0, 0, 0); // without focus
    auto& left = *new TextLabel("Left", false, 6, font);
    frame.addChild(&left);
    EXPECT_EQ(left.preferredHeight(), fontHeight(font));
    EXPECT_EQ(render([&](Canvas& c) { c.paintControl(left, false); }),
              expected({{"Left", 6, y}}, normal, font));
    EXPECT_EQ(render([&](Canvas& c) { c.paintControl(left, true); }),
              expected({{"Left", 6, y}}, light, font | FONT_REVERSED));

    auto& right = *new TextLabel("Deep >>", true, 6, font);
    frame.addChild(&right);
    // Measured with its trailing space, because parsing removes only the ">>".
    const int textW = textWidth(font, "Deep ");
    EXPECT_EQ(render([&](Canvas& c) { c.paintControl(right, false); }),
              expected({{"Deep ", CellW - 6 - textW - markW, y}, {">>", CellW - markW - 6, y}},
                       normal, font));

    right.visibleFlags = 0;
    // A hidden label must leave the cell exactly as an empty drawing does.
    EXPECT_EQ(render([&](Canvas& c) { c.paintControl(right, false); }), render([](Canvas&) {}));
}

TEST_F(LabelPaintTest, FocusedTextLabelDrawsOnTheFocusColour)
{
    const int32_t font = fontForRole(0);
    Frame frame(-1, 0, 0, 0);
    auto* label = new TextLabel("Chosen", false, 6, font);
    frame.addChild(label);
    ASSERT_TRUE(label->focus());
    render([&](Canvas& c) { c.paintControl(*label, false); });
    // The middle of the cell lies to the right of the short text, so the background colour shows
    // there. The mask removes the top byte, which pixel() does not return.
    EXPECT_EQ(pixel(CellX + CellW / 2, CellY + CellH / 2), themeColor(ColourFocus) & 0xFFFFFF);
    EXPECT_EQ(pixel(CellX, CellY), 0u); // rounded corner
    // Painted highlighted as well: still the focused look.
    render([&](Canvas& c) { c.paintControl(*label, true); });
    // Focus wins over highlighting. The point is 3 from the right edge but at half height, clear
    // of the rounded corners.
    EXPECT_EQ(pixel(CellX + CellW - 3, CellY + CellH / 2), themeColor(ColourFocus) & 0xFFFFFF);
}

// --- FormatLabel ---

// Resolves volt(), id(), a() and neg() to fixed values.
int32_t resolveValues(const char* name, int count, const int32_t*, uint8_t* found)
{
    const struct
    {
        const char* name;
        int32_t value;
    } values[] = {{"volt", 1234}, {"id", 300}, {"a", 7}, {"neg", -5}, {"big", -1}};
    for (const auto& v : values)
        if (count == 0 && std::strcmp(name, v.name) == 0) {
            *found = 1;
            return v.value;
        }
    return 0;
}

TEST(FormatLabelText, FieldsAreEvaluatedAndFormatted)
{
    // A digit after the brace sets the decimals, so 1234 with 2 gives 12.34 and 7 with 1 gives
    // 0.7. With x or X it is the number of hex digits: 300 is 12C, cut to 2C for two digits and
    // padded to 012C for four. The value -1 prints as eight F digits, and a ninth place is filled
    // with 0, not with the sign. An unclosed field drops the rest of the text, and 1/0 yields 1
    // instead of failing.
    const struct
    {
        const char* format;
        const char* shown;
    } cases[] = {
        {"V={volt()}2 V", "V=12.34 V"}, {"V={volt}2 V", "V=12.34 V"}, {"{id()}2x", "2C"},
        {"{id()}4x", "012C"},           {"{id()}x", "12C"},           {"{id()}X!", "12C!"},
        {"{big()}8x", "FFFFFFFF"},      {"{big()}9x", "0FFFFFFFF"},   {"{a()}", "7"},
        {"end {a()}1", "end 0.7"},      {"{a()}12", "0.07"},          {"x{a()", "x"},
        {"{neg()}1 dB", "-0.5 dB"},     {"{2*3}+{1/0}", "6+1"},       {"no fields", "no fields"},
    };
    for (const auto& c : cases) {
        FormatLabel label(c.format, fontForRole(0));
        // Has to be set before formattedText(), which looks up the names.
        label.resolveIdentifier = resolveValues;
        EXPECT_STREQ(label.formattedText().c_str(), c.shown) << c.format;
    }
}

TEST(FormatLabelBasics, DisabledAndKeys)
{
    FormatLabel label("x", FormatLabel::Centred | 0xF8, 3, fontForRole(3));
    EXPECT_FALSE(label.isEnabled());
    // Of the bits passed in, only the alignment survives; the extra 0xF8 is masked off.
    EXPECT_EQ(label.formatFlags, FormatLabel::Centred);
    EXPECT_EQ(label.padding, 3);
    EXPECT_EQ(label.preferredHeight(), fontHeight(fontForRole(3)));
    FormatLabel plain(String("y"), fontForRole(0));
    EXPECT_EQ(plain.padding, 10);
    EXPECT_EQ(plain.formatFlags, 0);
    EXPECT_FALSE(plain.resolveIdentifier);
    // Although disabled, the label still consumes Enter, but not Escape or Up.
    EXPECT_TRUE(label.handleEvent(KEY_ENTER, 1));
    EXPECT_FALSE(label.handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(label.handleEvent(KEY_UP, 1));
}

TEST_F(LabelPaintTest, FormatLabelAlignment)
{
    const int32_t font = fontForRole(0);
    const char* shown = "V=12.34";
    const int textW = textWidth(font, shown);
    // Comes out as 0: with no height set, the text starts at the top of the cell.
    const int y = (fontHeight(font) - fontHeight(font)) / 2;
    // Padding counts on the left and on the right but not for centred text. When both bits are
    // set, right alignment wins.
    const struct
    {
        uint8_t bits;
        int x;
    } cases[] = {{0, 8},
                 {FormatLabel::RightAligned, CellW - 8 - textW},
                 {FormatLabel::Centred, (CellW - textW) / 2},
                 {FormatLabel::Centred | FormatLabel::RightAligned, CellW - 8 - textW}};
    for (const auto& c : cases) {
        FormatLabel label("V={volt()}2", c.bits, 8, font);
        label.resolveIdentifier = resolveValues;
        EXPECT_EQ(render([&](Canvas& cell) { cell.paintControl(label, false); }),
                  expected({{shown, c.x, y}}, themeColor(ColourForeground), font))
            << int(c.bits);
    }
    FormatLabel label("V={volt()}2", 0, 8, font);
    label.resolveIdentifier = resolveValues;
    // Once a height is set, the text is centred within those 20, not within the cell's 30.
    label.height = 20;
    EXPECT_EQ(render([&](Canvas& cell) { cell.paintControl(label, true); }),
              expected({{shown, 8, (20 - fontHeight(font)) / 2}}, themeColor(ColourHighlightText),
                       font | FONT_REVERSED));
}

TEST_F(LabelPaintTest, LabelsMatchGolden)
{
    Frame frame(-1, 5, 0, 0);
    boxInTheme(frame);
    frame.addChild(new TextLabel("<< Back", false, 6, fontForRole(0)));
    auto* focused = new TextLabel("Receiver settings >>", false, 6, fontForRole(0));
    frame.addChild(focused);
    frame.addChild(new TextLabel("Right aligned >>", true, 6, fontForRole(0)));
    // Shows "Battery 12.34 V  id 012C", which puts a decimal and a hex field into one label.
    auto* format = new FormatLabel("Battery {volt()}2 V  id {id()}4x", 0, 6, fontForRole(0));
    format->resolveIdentifier = resolveValues;
    frame.addChild(format);
    auto* centred = new FormatLabel("{a()}1 dB", FormatLabel::Centred, 6, fontForRole(1));
    centred->resolveIdentifier = resolveValues;
    frame.addChild(centred);
    focused->focus();
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 260, 150);
    canvas.paintControl(frame, false);
    lcdFlush();
    // The region is the canvas with a margin of 10 on each side, so drawing beyond its edges would
    // show up too.
    EXPECT_TRUE(matchesGoldenScreen("text_and_format_labels", 0, 0, 280, 170));
}

} // namespace
