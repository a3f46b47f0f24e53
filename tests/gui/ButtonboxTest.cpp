/*
 * Checks how a button measures itself, reacts to Enter and paints. The event tests call
 * handleEvent directly and count two separate signals, NotifyLog for changes of the on state and
 * ActionCount for runs of the action handler. Buttons from newButton go into a Row or a Frame, and
 * that parent decides whether Enter changes isChecked. The paint tests clear the screen, paint one
 * button into a cell at a fixed place and read the pixels back. The loop test at the end sends
 * Enter through the form manager, so that key repeats reach the button as well.
 */
#include "LoopHarness.h"
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "platform/String.h"

#include <vector>

namespace {

using namespace widget_test;

// A null text gives a button without a label, not one with an empty label. The button comes from
// new and the tests never delete it; they add it to a Row or Frame.
Buttonbox* newButton(const char* text, const ImageData* icon = nullptr, uint8_t toggle = 0)
{
    auto* button = new Buttonbox(text ? new String(text) : nullptr, icon, fontForRole(0));
    button->isToggle = toggle;
    return button;
}

// Counts runs of the action, apart from the on/off notifications that NotifyLog counts. The
// handler keeps a pointer to this object, so the counter must exist for as long as the button may
// run its action.
struct ActionCount
{
    int calls = 0;
    void attach(Buttonbox& button)
    {
        button.actionHandler = [this] { ++calls; };
    }
};

class ButtonboxTest : public DisplayFixture
{
};

TEST_F(ButtonboxTest, ConstructionDefaults)
{
    Buttonbox button(new String("Save"), nullptr, fontForRole(1));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.padding, 10);
    EXPECT_EQ(button.width, -1);
    EXPECT_EQ(button.height, -1);
    EXPECT_EQ(button.isChecked, 0);
    EXPECT_EQ(button.isToggle, 0);
    EXPECT_EQ(button.alignment, Buttonbox::AlignCentre);
    EXPECT_FALSE(button.actionHandler);
    EXPECT_TRUE(button.handleEvent(KEY_ENTER, 0)); // no action: handled harmlessly
}

// The width is the wider of label and icon plus 10 on both sides, and the height is the sum of
// both plus 4. With the 58 x 22 icon and a label 40 wide that is 58 + 20 = 78 by fh + 26. The 4 is
// added once even when both parts are there, and not at all for an empty button, whose height is 0
// while its width stays 20.
TEST_F(ButtonboxTest, PreferredSizes)
{
    const int32_t font = fontForRole(0);
    const ImageData& ok = builtinIcon(BuiltinIcon::Ok);   // 16 x 14
    const ImageData& key = builtinIcon(BuiltinIcon::Key); // 58 x 22
    const int textW = textWidth(font, "Reset");
    const int fh = fontHeight(font);
    struct Case
    {
        const char* text;
        const ImageData* icon;
        int32_t width;
        int32_t height;
    } cases[] = {
        {nullptr, nullptr, 20, 0},
        {"Reset", nullptr, textW + 20, fh + 4},
        {nullptr, &ok, 16 + 20, 14 + 4},
        {"Reset", &ok, std::max(textW, 16) + 20, fh + 14 + 4},
        {"Reset", &key, std::max(textW, 58) + 20, fh + 22 + 4},
    };
    for (const Case& c : cases) {
        Buttonbox button(c.text ? new String(c.text) : nullptr, c.icon, font);
        EXPECT_EQ(button.preferredWidth(), c.width) << (c.text ? c.text : "-");
        EXPECT_EQ(button.preferredHeight(), c.height) << (c.text ? c.text : "-");
    }
}

// Buttons that are not toggles act as a radio group inside a Row: Enter turns one on and the
// others off. Only a button whose state really changes notifies, while the action runs on each
// press.
TEST_F(ButtonboxTest, RadioGroupInARow)
{
    Row row;
    Buttonbox* a = newButton("A");
    Buttonbox* b = newButton("B");
    Buttonbox* c = newButton("C");
    row.addChild(a);
    row.addChild(b);
    row.addChild(c);
    NotifyLog logA, logB, logC;
    logA.attach(*a);
    logB.attach(*b);
    logC.attach(*c);
    ActionCount actionB;
    actionB.attach(*b);

    EXPECT_TRUE(a->handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(a->isChecked, 1);
    EXPECT_EQ(logA.calls, 1);

    // One press changes two buttons, so both logs go up by one: A for going off, B for going on.
    EXPECT_TRUE(b->handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(a->isChecked, 0);
    EXPECT_EQ(b->isChecked, 1);
    EXPECT_EQ(logA.calls, 2); // turned off
    EXPECT_EQ(logB.calls, 1);
    EXPECT_EQ(logC.calls, 0); // was off, stays off, no notification
    EXPECT_EQ(actionB.calls, 1);

    // Pressing the button that is on again (an auto-repeat too): no
    // notification, but the action runs and the key is handled.
    EXPECT_TRUE(b->handleEvent(KEY_ENTER, 3));
    EXPECT_EQ(b->isChecked, 1);
    EXPECT_EQ(logB.calls, 1);
    EXPECT_EQ(actionB.calls, 2);
}

// A toggle flips its own state only. It neither clears its siblings nor is cleared when a radio
// button in the same row goes on.
TEST_F(ButtonboxTest, TogglesFlipAndIgnoreTheirSiblings)
{
    Row row;
    Buttonbox* first = newButton("1", nullptr, 1);
    Buttonbox* second = newButton("2", nullptr, 1);
    Buttonbox* radio = newButton("R");
    row.addChild(first);
    row.addChild(second);
    row.addChild(radio);
    NotifyLog log1, log2;
    log1.attach(*first);
    log2.attach(*second);

    second->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(second->isChecked, 1);
    first->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(first->isChecked, 1);
    EXPECT_EQ(second->isChecked, 1); // a sibling toggle stays on
    radio->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(first->isChecked, 1);
    EXPECT_EQ(second->isChecked, 1);
    // Repeat number 2 flips the toggle just as a first press does. That gives log1 its second
    // call, for on and then off, while log2 stays at the single change of its own button.
    first->handleEvent(KEY_ENTER, 2);
    EXPECT_EQ(first->isChecked, 0);
    EXPECT_EQ(log1.calls, 2);
    EXPECT_EQ(log2.calls, 1);
}

// The on state needs a Row as parent. In a Frame, or with no parent, Enter is still handled and
// runs the action, but isChecked stays 0 and no change is notified.
TEST_F(ButtonboxTest, OutsideARowOnlyTheActionRuns)
{
    Frame frame(-1, 0, 0, 0);
    Buttonbox* inFrame = newButton("F");
    frame.addChild(inFrame);
    Buttonbox alone(new String("Alone"), nullptr, fontForRole(0));
    for (Buttonbox* button : {inFrame, &alone}) {
        // Fresh counters in each pass, so the expected 0 and 1 hold for both buttons.
        NotifyLog log;
        log.attach(*button);
        ActionCount action;
        action.attach(*button);
        EXPECT_TRUE(button->handleEvent(KEY_ENTER, 1));
        EXPECT_EQ(button->isChecked, 0);
        EXPECT_EQ(log.calls, 0);
        EXPECT_EQ(action.calls, 1);
    }
}

// The button sits in a Row on purpose: elsewhere isChecked would stay 0 even for Enter, and the
// last check would prove nothing.
TEST_F(ButtonboxTest, OnlyEnterPressIsHandled)
{
    Row row;
    Buttonbox* button = newButton("X");
    row.addChild(button);
    ActionCount action;
    action.attach(*button);
    // The release of Enter is refused too; otherwise one press and release would run the action
    // twice. The message is in hex so that the release flag can be told from the key code.
    for (int event : {KEY_ENTER | KEY_RELEASED, KEY_ESC, KEY_UP, KEY_DOWN, KEY_1, KEY_MENU})
        EXPECT_FALSE(button->handleEvent(event, 1)) << std::hex << event;
    EXPECT_EQ(action.calls, 0);
    EXPECT_EQ(button->isChecked, 0);
}

// Paints a single button into a cell of 120 x 36 at (40, 60). As the cell is away from the
// screen's corner, a mix-up of cell and screen coordinates shows up in the pixels.
class ButtonboxPaintTest : public ButtonboxTest
{
protected:
    static constexpr int X = 40;
    static constexpr int Y = 60;
    static constexpr int W = 120;
    static constexpr int H = 36;

    void paintButton(Buttonbox& button, bool highlighted, int w = W, int h = H)
    {
        // Without this clear, ink of an earlier paint would remain and be taken for part of the
        // button. The upper byte is forced to opaque.
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(X, Y, w, h);
        cell.paintControl(button, highlighted);
    }
    // Leftmost and rightmost columns of the cell holding a pixel other than
    // the screen background.
    std::pair<int, int> inkColumns() const
    {
        // Columns are scanned from left to right, so the first hit fixes left and the last one
        // leaves right. Both are relative to the cell, and both stay -1 when nothing was painted.
        // The scan covers W x H whatever size paintButton was given.
        int left = -1, right = -1;
        for (int x = X; x < X + W; ++x)
            for (int y = Y; y < Y + H; ++y) {
                if (pixel(x, y) != rgb(ColourBackground)) {
                    if (left < 0)
                        left = x - X;
                    right = x - X;
                }
            }
        return {left, right};
    }
    // The upper byte is dropped because pixel() results are compared as plain 24-bit colours.
    static uint32_t rgb(int index) { return themeColor(index) & 0xFFFFFF; }
};

// With neither label nor icon, the pixels found come from the button's background and focus frame
// alone.
TEST_F(ButtonboxPaintTest, OnStateBackgroundAndFocusFrame)
{
    Buttonbox empty(nullptr, nullptr, fontForRole(0));
    empty.isChecked = 1;
    paintButton(empty, false);
    // The fill is inset by 2: in a cell 36 high it covers rows 2 to 33, and rows 1 and 34 stay
    // clear. The samples are taken in the middle column, away from the rounded corners.
    EXPECT_EQ(pixel(X + W / 2, Y + 2), rgb(ColourEdit));
    EXPECT_EQ(pixel(X + W / 2, Y + H - 3), rgb(ColourEdit));
    EXPECT_EQ(pixel(X + W / 2, Y + 1), rgb(ColourBackground));
    EXPECT_EQ(pixel(X + W / 2, Y + H - 2), rgb(ColourBackground));
    EXPECT_EQ(pixel(X + 1, Y + H / 2), rgb(ColourBackground));

    // The highlight replaces the fill by a frame inset by 1, with its corners at (1, 1) and (118,
    // 34).
    paintButton(empty, true);
    EXPECT_EQ(pixel(X + 1, Y + 1), rgb(ColourHighlightText));
    EXPECT_EQ(pixel(X + W - 2, Y + H - 2), rgb(ColourHighlightText));
    EXPECT_EQ(pixel(X + W / 2, Y + H / 2), rgb(ColourBackground)); // no fill while highlighted
    EXPECT_EQ(pixel(X, Y), rgb(ColourBackground));

    // The frame belongs to the on state: an empty button that is off paints nothing even when
    // highlighted.
    empty.isChecked = 0;
    paintButton(empty, true);
    EXPECT_EQ(inkColumns(), std::make_pair(-1, -1)); // nothing at all

    empty.isChecked = 1;
    // The button is still on, so a visible one would paint its fill here.
    empty.visibleFlags = 0;
    paintButton(empty, false);
    EXPECT_EQ(inkColumns(), std::make_pair(-1, -1));
}

TEST_F(ButtonboxPaintTest, LabelPlacementFollowsTheAlignment)
{
    const int32_t font = fontForRole(0);
    const char* text = "Mid";
    const int textW = textWidth(font, text);
    Buttonbox button(new String(text), nullptr, font);
    // The label is placed in the 100 columns between the paddings. For a text 30 wide it starts at
    // 10 when left, at 120 - 10 - 30 = 80 when right and at (100 - 30) / 2 + 10 = 45 when centred.
    for (int alignment : {Buttonbox::AlignLeft, Buttonbox::AlignRight, Buttonbox::AlignCentre}) {
        button.alignment = alignment;
        paintButton(button, false);
        const auto [left, right] = inkColumns();
        // The glyphs' ink lies within the advance box of the text.
        const int start = alignment == Buttonbox::AlignLeft    ? 10
                          : alignment == Buttonbox::AlignRight ? W - 10 - textW
                                                               : (W - 20 - textW) / 2 + 10;
        // Glyphs may leave up to two empty columns at either end of their advance box, hence the
        // tolerance of 2 on both sides.
        EXPECT_GE(left, start) << alignment;
        EXPECT_LE(left, start + 2) << alignment;
        EXPECT_LE(right, start + textW - 1) << alignment;
        EXPECT_GE(right, start + textW - 3) << alignment;
    }
}

// The button is given a font with FONT_GRAYED, yet none of the expected fonts has it: an enabled
// button sets the flags by its state. Drawing the same text directly and comparing the pixels
// checks position, colour and font together.
TEST_F(ButtonboxPaintTest, LabelTopIsAtTwoInTheForegroundColour)
{
    const int32_t font = fontForRole(0) | FONT_GRAYED;
    Buttonbox button(new String("Hg"), nullptr, font);
    struct Case
    {
        uint8_t checked;
        bool highlighted;
        int colour;
        int32_t drawFont;
    } cases[] = {
        {0, false, ColourTitleText, fontForRole(0)},
        {0, true, ColourHighlightText, fontForRole(0) | FONT_REVERSED},
        {1, false, ColourEditText, fontForRole(0) | FONT_REVERSED},
    };
    for (const Case& c : cases) {
        button.isChecked = c.checked;
        paintButton(button, c.highlighted);
        // Only the 100 columns between the paddings are compared. Both vectors must be filled in
        // the same row order, or equal pictures would differ.
        std::vector<uint32_t> painted;
        for (int y = Y; y < Y + H; ++y)
            for (int x = X + 10; x < X + W - 10; ++x)
                painted.push_back(pixel(x, y));
        // Expected: background as the button paints it, then the text drawn
        // directly where it belongs.
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(X, Y, W, H);
        if (c.checked) {
            // The drawing calls take their colour from the global drawColor, so it is set before
            // the fill and again before the text. The coordinates are those of the screen, which
            // is why X and Y are added although the canvas already has its rectangle.
            drawColor = themeColor(ColourEdit);
            cell.fillRoundRect(X + 2, Y + 2, W - 4, H - 4, 5);
        }
        drawColor = themeColor(c.colour);
        cell.drawText(X + (W - 20 - textWidth(font, "Hg")) / 2 + 10, Y + 2, "Hg", c.drawFont);
        std::vector<uint32_t> expected;
        for (int y = Y; y < Y + H; ++y)
            for (int x = X + 10; x < X + W - 10; ++x)
                expected.push_back(pixel(x, y));
        EXPECT_EQ(painted, expected) << int(c.checked) << c.highlighted;
    }
}

TEST_F(ButtonboxPaintTest, IconIsCentredInTheBandBelowTheLabel)
{
    const ImageData& cross = builtinIcon(BuiltinIcon::Cross); // 16 x 14
    Buttonbox check(nullptr, &cross, fontForRole(0));
    // The cell is 40 high here, more than the H that inkColumns scans, so the test does its own
    // scan below.
    paintButton(check, false, W, 40);
    // Without label: T = 2, y = 2 + (40 - 2 - 14) / 2 = 14; x = 10 + (100 - 16) / 2 = 52.
    int top = -1, bottom = -1, left = W, right = -1;
    for (int y = Y; y < Y + 40; ++y)
        for (int x = X; x < X + W; ++x)
            if (pixel(x, y) != rgb(ColourBackground)) {
                if (top < 0)
                    top = y - Y;
                bottom = y - Y;
                left = std::min(left, x - X);
                right = std::max(right, x - X);
            }
    // The icon's box covers rows 14 to 27 and columns 52 to 67. Its ink may be smaller than the
    // box, so the limits are one-sided, but at least 9 rows must be covered. If nothing were
    // painted, top would still be -1 and fail here.
    EXPECT_GE(top, 14);
    EXPECT_LE(bottom, 14 + 13);
    EXPECT_GE(left, 52);
    EXPECT_LE(right, 52 + 15);
    EXPECT_LE(bottom - top, 13);
    EXPECT_GE(bottom - top, 8);
}

TEST_F(ButtonboxPaintTest, ButtonsMatchGolden)
{
    Frame frame(-1, 5, 0, 0);
    boxInTheme(frame);

    auto* radios = new Row;
    const char* names[] = {"Glider", "Plane", "Heli"};
    for (const char* name : names)
        radios->addChild(newButton(name));
    frame.addChild(radios);

    auto* checks = new Row;
    Buttonbox* on = newButton(nullptr, &builtinIcon(BuiltinIcon::Ok), 1);
    Buttonbox* off = newButton(nullptr, &builtinIcon(BuiltinIcon::Cross), 1);
    Buttonbox* big = newButton("Servo", &builtinIcon(BuiltinIcon::Servo));
    Buttonbox* left = newButton("Left");
    left->alignment = Buttonbox::AlignLeft;
    checks->addChild(on);
    checks->addChild(off);
    checks->addChild(big);
    checks->addChild(left, 90);
    frame.addChild(checks);

    // Goes through handleEvent so that the row applies its radio rule. The states in the second
    // row are set directly, which bypasses that rule and the notifications.
    static_cast<Buttonbox*>(radios->childAt(1))->handleEvent(KEY_ENTER, 1);
    on->isChecked = 1;
    big->isChecked = 1;
    radios->childAt(1)->focus();

    Canvas canvas(&screen);
    canvas.setRect(10, 10, 300, 110);
    canvas.paintControl(frame, false);
    // The same frame is painted twice, first with the focus on "Plane" and now with it on "Servo",
    // so one image shows both focus positions. The lower area ends at 130 + 110 = 240, within the
    // 250 rows compared.
    checks->childAt(2)->focus();
    Canvas lower(&screen);
    lower.setRect(10, 130, 300, 110);
    lower.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("buttonbox_rows", 0, 0, 320, 250));
}

// A form whose only child is a focused action button.
class ButtonForm : public Form
{
public:
    // The button takes the focus at once, as the keys of the loop go to the focused widget.
    ButtonForm()
    {
        button = new Buttonbox(new String("Go"), nullptr, fontForRole(0));
        addChild(button);
        button->focus();
    }
    Buttonbox* button;
};

class ButtonboxLoopTest : public LoopFixture
{
};

// Each repeat of a held Enter counts as a press of its own and runs the action again.
TEST_F(ButtonboxLoopTest, HeldEnterPressesAgainOnEveryRepeat)
{
    ActionCount action;
    auto* form = new ButtonForm;
    action.attach(*form->button);
    // Key and close are scheduled before pushForm, because the events have already been delivered
    // when that call returns. The unique_ptr takes the form over, so the test does not touch it
    // afterwards.
    harness->holdKey(KEY_ENTER, 100, 1350);
    harness->closeEverythingAt(1600);
    harness->manager.pushForm(std::unique_ptr<Form>(form), false);
    const auto enters = harness->keysOf(KEY_ENTER);
    // Must stop the test on failure, since back() of an empty vector is undefined. Repeat numbers
    // start at 1 and have no gaps, so the last one equals the number of events.
    ASSERT_GE(enters.size(), 4u); // the press and at least three repeats
    EXPECT_EQ(enters.back().repeat, int(enters.size()));
    EXPECT_EQ(action.calls, int(enters.size()));
}

} // namespace
