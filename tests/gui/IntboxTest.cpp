#include "ValueBoxTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

using namespace value_box_test;

class IntboxTest : public ValueBoxFixture
{
protected:
    // A box that is editing, with its value log attached.
    Intbox* editingBox(int32_t min, int32_t max, int32_t value, int32_t step = 1)
    {
        box = std::make_unique<Intbox>(min, max, value, step, 3, nullptr, fontForRole(0));
        log.attach(*box);
        EXPECT_TRUE(box->handleEvent(KEY_ENTER, 1));
        EXPECT_TRUE(box->isEditing());
        return box.get();
    }

    std::unique_ptr<Intbox> box;
    ValueLog<Intbox> log{[](Intbox& b) { return b.value; }};
};

TEST_F(IntboxTest, ConstructionAndPreferredSize)
{
    String unit("%");
    const int32_t font = fontForRole(0);
    Intbox plain(-100, 100, 500, 1, 4, &unit, font);
    EXPECT_EQ(plain.value, 500); // not limited
    EXPECT_EQ(plain.committed, 500);
    EXPECT_EQ(plain.defaultValue, 500);
    EXPECT_EQ(plain.intFlags, Intbox::ShowText);
    EXPECT_EQ(plain.padding, 5);
    EXPECT_TRUE(plain.isEnabled());
    const int32_t reserved = 4 * glyphAdvance(font, '0') + textWidth(font, "%");
    EXPECT_EQ(plain.preferredWidth(), reserved + 10 + 20);
    EXPECT_EQ(plain.preferredHeight(), fontHeight(font));
    plain.intFlags |= Intbox::NoMark;
    EXPECT_EQ(plain.preferredWidth(), reserved + 10);

    Intbox off(0, 10, 0, 1, 1, nullptr, font);
    off.intFlags |= Intbox::ZeroIsOff | Intbox::NoMark;
    const int32_t wider = std::max(glyphAdvance(font, '0'), textWidth(font, "Off"));
    EXPECT_EQ(off.preferredWidth(), wider + 10);
}

TEST_F(IntboxTest, FormatTextWritesDecimalsUnitsAndOff)
{
    struct Case
    {
        int32_t value;
        int decimals;
        int minChars;
        const char* unit;
        bool zeroIsOff;
        const char* text;
    } cases[] = {
        {125, 1, 0, "V", false, "12.5V"},  {-5, 1, 0, nullptr, false, "-0.5"},
        {7, 0, 3, nullptr, false, "  7"},  {0, 2, 0, "s", true, "Off"},
        {0, 2, 0, nullptr, false, "0.00"}, {-1234, 3, 0, nullptr, false, "-1.234"},
    };
    for (const Case& c : cases) {
        Intbox b(-10000, 10000, c.value, 1, c.minChars, nullptr, fontForRole(0));
        b.setDecimals(c.decimals);
        b.setUnitText(c.unit);
        if (c.zeroIsOff)
            b.intFlags |= Intbox::ZeroIsOff;
        String text;
        int32_t textW = 0, reservedW = 0;
        b.formatText(text, textW, reservedW);
        EXPECT_STREQ(text.c_str(), c.text);
        EXPECT_EQ(textW, textWidth(fontForRole(0), c.text));
        EXPECT_GE(reservedW, textW);
        EXPECT_EQ(b.decimals(), c.decimals);
    }
    Intbox negative(0, 1, 0, 1, 0, nullptr, 0);
    negative.setDecimals(-3);
    EXPECT_EQ(negative.decimals(), -3);
}

TEST_F(IntboxTest, UnitOwnership)
{
    String borrowed("mm");
    Intbox b(0, 10, 1, 1, 1, nullptr, fontForRole(0));
    b.setUnitText("km");
    EXPECT_TRUE(b.intFlags & Intbox::OwnsUnit);
    EXPECT_STREQ(b.unit->c_str(), "km");
    b.setUnit(&borrowed); // frees the owned one (the sanitizer checks)
    EXPECT_FALSE(b.intFlags & Intbox::OwnsUnit);
    EXPECT_EQ(b.unit, &borrowed);
    b.setUnitText(nullptr);
    EXPECT_EQ(b.unit, nullptr);
    b.setUnitText("deg"); // deleted with the widget
}

TEST_F(IntboxTest, SetValueLimitsAndNotifiesOnChange)
{
    Intbox b(0, 100, 50, 1, 3, nullptr, fontForRole(0));
    log.attach(b);
    b.setValue(500, true);
    EXPECT_EQ(b.value, 100);
    EXPECT_EQ(b.committed, 100);
    b.setValue(500, true);
    EXPECT_EQ(log.values, (std::vector<int32_t>{100}));
    b.setValue(-5, false);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(b.committed, 100);
    b.intFlags |= Intbox::FreeValue;
    b.setValue(500, true);
    EXPECT_EQ(b.value, 500);
    b.setValue(700, false); // only a commit is free
    EXPECT_EQ(b.value, 100);
    EXPECT_EQ(log.values, (std::vector<int32_t>{100, 0, 500, 100}));
}

TEST_F(IntboxTest, KeysOutsideEditingAreLeftToTheForm)
{
    Frame frame(-1, 5, 0, 0);
    auto* b = new Intbox(0, 100, 50, 1, 3, nullptr, fontForRole(0));
    frame.addChild(b);
    for (int key : {KEY_UP, KEY_DOWN, KEY_ESC, KEY_MENU, KEY_RELEASED, KEY_1, KEY_5})
        EXPECT_FALSE(b->handleEvent(key, 1)) << key;
    b->setDisabled(true);
    EXPECT_TRUE(b->handleEvent(KEY_ENTER, 1)); // handled, but cannot edit
    EXPECT_FALSE(b->isEditing());
}

TEST_F(IntboxTest, StepsStopAtTheLimitsAndMenuMultiplies)
{
    Intbox* b = editingBox(0, 100, 98);
    EXPECT_TRUE(b->handleEvent(KEY_MENU, 1));
    EXPECT_EQ(b->stepExponent, 1);
    EXPECT_STREQ(toastText.c_str(), "x10");
    EXPECT_TRUE(b->handleEvent(KEY_UP, 1));
    EXPECT_EQ(b->value, 100);
    EXPECT_TRUE(b->handleEvent(KEY_UP, 1));
    EXPECT_EQ(log.values, (std::vector<int32_t>{100}));
    for (int i = 0; i < 20; ++i)
        b->handleEvent(KEY_DOWN, 1);
    EXPECT_EQ(b->value, 0);
    for (int key : {KEY_1, KEY_5})
        EXPECT_FALSE(b->handleEvent(key, 1));
    // The multiplier wraps after 1000 and resets when editing ends.
    for (const char* expected : {"x100", "x1000", "x1", "x10"}) {
        b->handleEvent(KEY_MENU, 1);
        EXPECT_STREQ(toastText.c_str(), expected);
    }
    b->handleEvent(KEY_ESC, 1);
    EXPECT_EQ(b->stepExponent, 0);
}

TEST_F(IntboxTest, EscapeRestoresTheCommittedValue)
{
    Intbox* b = editingBox(0, 100, 50);
    for (int i = 0; i < 3; ++i)
        b->handleEvent(KEY_UP, 1);
    EXPECT_TRUE(b->handleEvent(KEY_ESC, 1));
    EXPECT_EQ(log.values, (std::vector<int32_t>{51, 52, 53, 50}));
    EXPECT_EQ(b->committed, 50);
    EXPECT_FALSE(b->isEditing());
}

TEST_F(IntboxTest, ShortEnterCommitsOnRelease)
{
    Intbox* b = editingBox(0, 100, 50);
    EXPECT_FALSE(b->handleEvent(KEY_RELEASED, 0)); // the release of the starting Enter
    b->handleEvent(KEY_DOWN, 1);
    b->handleEvent(KEY_MENU, 1);
    EXPECT_TRUE(b->handleEvent(KEY_ENTER, 1));
    EXPECT_TRUE(b->handleEvent(KEY_RELEASED, 0));
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(b->committed, 49);
    EXPECT_EQ(b->stepExponent, 0);
}

TEST_F(IntboxTest, MultiplierToastUsesTheDecimals)
{
    Intbox* b = editingBox(0, 1000, 125, 5);
    b->setDecimals(1);
    b->setUnitText("V");
    b->handleEvent(KEY_MENU, 1);
    EXPECT_STREQ(toastText.c_str(), "x5.0");
    EXPECT_EQ(toastEndMs - hostClockMs(), 1000);
    String text;
    int32_t tw = 0, rw = 0;
    b->formatText(text, tw, rw);
    EXPECT_STREQ(text.c_str(), "12.5V");
}

// --- In the firmware loop ---

TEST_F(IntboxTest, LongEnterRestoresTheDefaultAndKeepsEditing)
{
    auto* b = new Intbox(0, 100, 20, 1, 3, nullptr, fontForRole(0));
    b->setValue(50, true);
    log.attach(*b);
    log.values.clear();
    bool editingAfterHold = false;
    bool editingAfterRelease = false;
    harness->holdKey(KEY_ENTER, 100, 200);  // starts editing
    harness->holdKey(KEY_ENTER, 300, 1300); // held past the first repeat
    harness->at(1250, [&] { editingAfterHold = b->isEditing(); });
    harness->at(1400, [&] { editingAfterRelease = b->isEditing(); });
    harness->holdKey(KEY_ESC, 1500, 1600);
    harness->closeEverythingAt(1800);
    harness->manager.pushForm(std::make_unique<HostForm>(b), false);

    // One repeat only: the long press stops further repeats.
    EXPECT_EQ(harness->keysOf(KEY_ENTER).size(), 3u);
    EXPECT_TRUE(editingAfterHold);
    EXPECT_TRUE(editingAfterRelease);
    EXPECT_EQ(log.values, (std::vector<int32_t>{20, 50}));
}

TEST_F(IntboxTest, HeldKnobStepsFasterAndFaster)
{
    auto* b = new Intbox(0, 1000, 0, 1, 4, nullptr, fontForRole(0));
    int32_t committedValue = -1;
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_UP, 300, 1350);
    harness->holdKey(KEY_ENTER, 1500, 1600);
    harness->at(1700, [&] { committedValue = b->committed; });
    harness->closeEverythingAt(1800);
    harness->manager.pushForm(std::make_unique<HostForm>(b), false);

    int32_t deliveries = 0;
    for (const ScannedKey& key : harness->keysOf(KEY_UP))
        deliveries += key.repeat;
    EXPECT_GT(deliveries, int32_t(harness->keysOf(KEY_UP).size()));
    EXPECT_EQ(committedValue, deliveries);
}

TEST_F(IntboxTest, EditsInsideASettingLine)
{
    auto* form = new Form;
    auto* b =
        addSettingLine(*form, "Travel", new Intbox(0, 100, 50, 1, 3, nullptr, fontForRole(0)), -1);
    Row* row = static_cast<Row*>(b->parent);
    row->focus();
    bool rowFocusedAfter = false;
    int32_t committedAfter = -1;
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_UP, 300, 350);
    harness->holdKey(KEY_UP, 400, 450);
    harness->holdKey(KEY_ENTER, 500, 600);
    harness->at(700, [&] {
        rowFocusedAfter = row->isFocusedLeaf();
        committedAfter = b->committed;
    });
    harness->closeEverythingAt(800);
    harness->manager.pushForm(std::unique_ptr<Form>(form), false);
    EXPECT_TRUE(rowFocusedAfter);
    EXPECT_EQ(committedAfter, 52);
}

// --- Painting ---

class IntboxPaintTest : public IntboxTest
{
protected:
    static constexpr int X = 20, Y = 40, W = 160, H = 30;
};

TEST_F(IntboxPaintTest, TextIsRightAlignedBesideTheMark)
{
    const int32_t font = fontForRole(0);
    Intbox b(0, 999, 42, 1, 3, nullptr, font);
    const int32_t tw = textWidth(font, "42");
    const int32_t f = fontHeight(font);
    for (bool mark : {true, false}) {
        b.intFlags = mark ? Intbox::ShowText : Intbox::ShowText | Intbox::NoMark;
        paintIn(b, X, Y, W, H);
        std::vector<uint8_t> drawn(display->backBuffer(),
                                   display->backBuffer() + DisplayDriver::BufferSize);
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(X, Y, W, H);
        drawColor = themeColor(ColourTitleText);
        cell.drawText(X + W - 5 - (mark ? 20 : 0) - tw, Y + (H - f) / 2, "42", font);
        if (mark) {
            const ImageData& list = builtinIcon(BuiltinIcon::List);
            cell.drawImage(list.pixels(), W - 5 - 15, (f - 15) / 2, 15, 15, 0, 8);
        }
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), display->backBuffer())) << mark;
    }
}

TEST_F(IntboxPaintTest, EditingBackgroundCoversTheTextPartWithABar)
{
    const int32_t font = fontForRole(0);
    Intbox b(0, 100, 50, 1, 3, nullptr, font);
    b.focus();
    b.handleEvent(KEY_ENTER, 1);
    paintIn(b, X, Y, W, H);
    EXPECT_EQ(pixel(X + 10, Y + H / 2), theme(ColourEdit));
    b.intFlags |= Intbox::ShowBar;
    paintIn(b, X, Y, W, H);
    const int32_t x0 = W - 3 * glyphAdvance(font, '0') - 10 - 20;
    EXPECT_EQ(pixel(X + x0 + 3, Y + H / 2), theme(ColourEdit));
    // Left of the text part: the bar, filled half in the editing colour.
    EXPECT_EQ(pixel(X + 4, Y + H / 2), theme(ColourEdit));
    EXPECT_EQ(pixel(X + x0 - 6, Y + H / 2), theme(ColourBackground));
}

TEST_F(IntboxPaintTest, PlainBarFillsInProportion)
{
    Intbox b(0, 100, 50, 1, 3, nullptr, fontForRole(0));
    b.intFlags = Intbox::ShowBar;
    paintIn(b, X, Y, 101, 20);
    // Odd width 101: fill 50 x 97 / 100 = 48 pixels from x 2.
    EXPECT_EQ(pixel(X + 40, Y + 10), theme(ColourFocus));
    EXPECT_EQ(pixel(X + 2 + 50, Y + 10), theme(ColourBackground));
    paintIn(b, X, Y, 101, 20, true);
    EXPECT_EQ(pixel(X + 60, Y + 10), theme(ColourBox)); // highlighted track

    b.min = b.max = 100; // empty range: track only, no fill
    paintIn(b, X, Y, 101, 20);
    EXPECT_EQ(pixel(X + 10, Y + 10), theme(ColourBackground));
}

TEST_F(IntboxPaintTest, CentredBarGrowsFromTheMiddle)
{
    Intbox b(-100, 100, -50, 1, 3, nullptr, fontForRole(0));
    b.intFlags = Intbox::ShowBar | Intbox::CentredBar;
    paintIn(b, X, Y, 101, 20);
    const uint32_t fill = theme(ColourFocus);
    const uint32_t track = theme(ColourBackground);
    // Middle at 50; half 49, length 24.5 rounded to 25.
    EXPECT_EQ(pixel(X + 50, Y + 0), fill);
    EXPECT_EQ(pixel(X + 30, Y + 10), fill);
    EXPECT_EQ(pixel(X + 52, Y + 10), track);
    EXPECT_EQ(pixel(X + 22, Y + 10), track);

    b.value = 50;
    paintIn(b, X, Y, 101, 20);
    EXPECT_EQ(pixel(X + 70, Y + 10), fill);
    EXPECT_EQ(pixel(X + 48, Y + 10), track);

    b.max = 0; // no room on that side: the middle line alone
    paintIn(b, X, Y, 101, 20);
    EXPECT_EQ(pixel(X + 50, Y + 10), fill);
    EXPECT_EQ(pixel(X + 60, Y + 10), track);
}

TEST_F(IntboxPaintTest, DisabledBarIsFaint)
{
    Intbox b(0, 100, 100, 1, 3, nullptr, fontForRole(0));
    b.intFlags = Intbox::ShowBar;
    b.setDisabled(true);
    paintIn(b, X, Y, 101, 20);
    const uint32_t got = pixel(X + 50, Y + 10);
    EXPECT_NE(got, theme(ColourFocus));
    EXPECT_NE(got, theme(ColourBackground));
}

TEST_F(IntboxPaintTest, BoxesMatchGolden)
{
    const int32_t font = fontForRole(0);
    Frame frame(-1, 5, 0, 0);
    auto addLine = [&](const char* name, Intbox* box) {
        return addSettingLine(frame, name, box, 200);
    };
    Intbox* travel = addLine("Travel", new Intbox(0, 150, 100, 1, 3, nullptr, font));
    travel->setUnitText("%");
    Intbox* delay = addLine("Delay", new Intbox(0, 100, 125, 1, 3, nullptr, font));
    delay->setDecimals(1);
    delay->setUnitText("s");
    Intbox* trim = addLine("Trim", new Intbox(-100, 100, -40, 1, 4, nullptr, font));
    trim->intFlags |= Intbox::ShowBar | Intbox::CentredBar;
    Intbox* volume = addLine("Volume", new Intbox(0, 100, 70, 1, 3, nullptr, font));
    volume->intFlags |= Intbox::ShowBar;
    Intbox* off = addLine("Timer", new Intbox(0, 100, 0, 1, 3, nullptr, font));
    off->intFlags |= Intbox::ZeroIsOff | Intbox::NoMark;
    Intbox* level = addLine("Level", new Intbox(0, 100, 30, 1, 0, nullptr, font));
    level->intFlags = Intbox::ShowBar;
    level->setDisabled(true);

    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 320, 240);
    volume->focus();
    volume->handleEvent(KEY_ENTER, 1);
    delay->parent->focus();
    canvas.paintControl(frame, false);
    Canvas lower(&screen);
    lower.setRect(10, 250, 320, 220);
    volume->focus();
    volume->handleEvent(KEY_ENTER, 1);
    lower.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("intbox_lines", 0, 0, 340, 480));
}

} // namespace
