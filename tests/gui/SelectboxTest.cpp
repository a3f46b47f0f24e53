/*
 * Checks the selection box by calling it directly, by running it in an event loop and by comparing
 * painted pixels. A box keeps two indices: selected follows the arrow keys during editing, while
 * committed holds the stored choice that Escape goes back to. Enter starts editing, a second short
 * Enter stores the selection on its release, and an attached log records the values reported on
 * the way. Index -1 means that nothing is selected and is shown as "...". The painting tests build
 * on the same fixture and compare the box with a picture drawn by hand or with a stored screen
 * image.
 */
#include "ValueBoxTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "platform/String.h"
#include "support/GoldenImage.h"

#include <algorithm>

namespace {

using namespace value_box_test;

// The order matters, because the tests use positions as indices: 1 is "Reverse", and KEY_UP moves
// towards "Off" at 2.
const char* const Modes[] = {"Normal", "Reverse", "Off"};

class SelectboxTest : public ValueBoxFixture
{
protected:
    // A box over the three modes that is editing, with its log attached.
    Selectbox& editingBox(int index)
    {
        box = std::make_unique<Selectbox>(Modes, 3, fontForRole(0), false);
        box->select(index);
        // Attached after select(), so the log holds only what the test itself causes.
        log.attach(*box);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(box->handleEvent(KEY_ENTER, 1));
        EXPECT_TRUE(box->isEditing());
        return *box;
    }

    std::unique_ptr<Selectbox> box;
    ValueLog<Selectbox> log{[](Selectbox& b) { return b.selected; }};
};

TEST_F(SelectboxTest, ConstructionAndSizes)
{
    const int32_t font = fontForRole(0);
    String a("ab"), b("xy"), c("long item");
    const String* strings[] = {&a, &b, &c};
    Selectbox fromStrings(strings, 2, font, true);
    EXPECT_EQ(fromStrings.itemKind, Selectbox::StringItems);
    EXPECT_EQ(fromStrings.selected, 0);
    EXPECT_EQ(fromStrings.committed, 0);
    EXPECT_EQ(fromStrings.boxFlags, Selectbox::RightAlign);
    EXPECT_EQ(fromStrings.padding, 5);
    EXPECT_TRUE(fromStrings.isEnabled());
    // Equal widths: the later item counts as the widest.
    if (textWidth(font, "ab") == textWidth(font, "xy")) {
        EXPECT_EQ(fromStrings.widest, 1);
    }
    // The same array with its third item included: the widths are measured again, so widest moves
    // to index 2.
    fromStrings.setItems(strings, 3);
    EXPECT_EQ(fromStrings.widest, 2);
    // The 10 is the padding of 5 on both sides, and the 20 is the strip at the right edge that
    // holds the mark.
    EXPECT_EQ(fromStrings.preferredWidth(), textWidth(font, "long item") + 10 + 20);
    EXPECT_EQ(fromStrings.preferredHeight(), fontHeight(font));

    Selectbox texts(Modes, 3, font, false);
    EXPECT_EQ(texts.itemKind, Selectbox::TextItems);
    EXPECT_STREQ(texts.shownText(), "Normal");

    // A null array makes the box empty even though the count says 3, and the width then comes from
    // the "..." placeholder.
    Selectbox empty(static_cast<const char* const*>(nullptr), 3, font, false);
    EXPECT_EQ(empty.selected, -1);
    EXPECT_EQ(empty.widest, -1);
    EXPECT_STREQ(empty.shownText(), "...");
    EXPECT_EQ(empty.preferredWidth(), textWidth(font, "...") + 30);
}

TEST_F(SelectboxTest, SelectAcceptsNegativeAndRefusesTooLarge)
{
    Selectbox b(Modes, 3, fontForRole(0), false);
    EXPECT_EQ(b.select(2), 3);
    EXPECT_EQ(b.selected, 2);
    // The result is 3 for the accepted index 2 and for the refused index 3 alike, so a caller has
    // to read selected to learn whether the choice took effect.
    EXPECT_EQ(b.select(3), 3);
    EXPECT_EQ(b.selected, 2);
    b.select(-7);
    EXPECT_EQ(b.selected, -1);
    EXPECT_EQ(b.committed, -1);
    EXPECT_STREQ(b.shownText(), "...");
}

TEST_F(SelectboxTest, FewerItemsDropTheSelection)
{
    String a("A"), b("B");
    const String* two[] = {&a, &b};
    Selectbox box(Modes, 3, fontForRole(0), false);
    box.select(2);
    // Index 2 doesn't exist among two items. The selection is dropped to -1 instead of being moved
    // to the last item.
    box.setItems(two, 2);
    EXPECT_EQ(box.selected, -1);
    EXPECT_EQ(box.committed, -1);
    EXPECT_STREQ(box.shownText(), "...");
    box.select(1);
    // Index 1 is still in range, so replacing the items keeps it.
    box.setItems(two, 2);
    EXPECT_EQ(box.selected, 1);
    box.setItems(two, 0);
    EXPECT_EQ(box.selected, -1);
    EXPECT_EQ(box.widest, -1);
}

TEST_F(SelectboxTest, KeysOutsideEditingAreLeftToTheForm)
{
    Selectbox b(Modes, 3, fontForRole(0), false);
    // A result of false means the box did not use the key. Arrows count as the box's own only
    // after Enter has started editing.
    for (int key : {KEY_UP, KEY_DOWN, KEY_ESC, KEY_MENU, KEY_RELEASED, KEY_1, KEY_5})
        EXPECT_FALSE(b.handleEvent(key, 1)) << key;
}

TEST_F(SelectboxTest, SteppingStopsAtBothEnds)
{
    Selectbox& b = editingBox(2);
    EXPECT_TRUE(b.handleEvent(KEY_UP, 1));
    EXPECT_EQ(b.selected, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b.handleEvent(KEY_DOWN, 1));
    EXPECT_EQ(b.selected, 0);
    // Starting at 2, the Up is absorbed without a change, and the three Downs give 1, 0 and a stop
    // at 0. Steps that change nothing are handled but not reported.
    EXPECT_EQ(log.values, (std::vector<int32_t>{1, 0}));
    // While editing, the box keeps the menu key to itself but still lets digits through.
    EXPECT_TRUE(b.handleEvent(KEY_MENU, 1));
    EXPECT_FALSE(b.handleEvent(KEY_3, 1));
}

TEST_F(SelectboxTest, EscapeRestoresAndShortEnterCommits)
{
    Selectbox& b = editingBox(0);
    b.handleEvent(KEY_UP, 1);
    b.handleEvent(KEY_UP, 1);
    EXPECT_TRUE(b.handleEvent(KEY_ESC, 1));
    // Two steps up report 1 and 2. Escape puts the stored index 0 back and reports that as well,
    // so listeners that followed the preview return to the old value.
    EXPECT_EQ(log.values, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_FALSE(b.isEditing());
    EXPECT_EQ(b.selected, 0);

    b.handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(b.handleEvent(KEY_RELEASED, 0)); // release of the starting press
    b.handleEvent(KEY_UP, 1);
    b.handleEvent(KEY_ENTER, 1);
    // Editing ends on a release, not on a press. The box therefore has to tell the release of the
    // Enter that started editing, which it passes on, from the release of the second Enter, which
    // commits index 1.
    EXPECT_TRUE(b.handleEvent(KEY_RELEASED, 0));
    EXPECT_FALSE(b.isEditing());
    EXPECT_EQ(b.committed, 1);
}

TEST_F(SelectboxTest, LongEnterSelectsTheDefaultInTheLoop)
{
    // Default 0 is a valid item and is reported once. Defaults 7 and -1 are outside the three
    // items, so the long press changes nothing. The committed index stays 2 in each case, because
    // a long press does not commit.
    struct Case
    {
        int16_t defaultIndex;
        std::vector<int32_t> notified;
        int16_t committedAfterRelease;
    } cases[] = {{0, {0}, 2}, {7, {}, 2}, {-1, {}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultIndex);
        // Destroys the old harness before the next one is built. Assignment alone would construct
        // the new one while the old one still existed.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        auto* b = new Selectbox(Modes, 3, fontForRole(0), false);
        b->select(2);
        b->defaultIndex = c.defaultIndex;
        ValueLog<Selectbox> values{[](Selectbox& s) { return s.selected; }};
        values.attach(*b);
        bool editing = false;
        int16_t committed = -1;
        // The first hold of 100 starts editing, and the second, lasting 1000, is the long press.
        harness->holdKey(KEY_ENTER, 100, 200);
        harness->holdKey(KEY_ENTER, 300, 1300);
        // The state is copied at 1400, after the release at 1300 and before everything closes at
        // 1500. The checks below use these copies and don't touch the box again.
        harness->at(1400, [&] {
            editing = b->isEditing();
            committed = b->committed;
        });
        harness->closeEverythingAt(1500);
        harness->manager.pushForm(std::make_unique<HostForm>(b), false);
        // Two holds produce three Enter events, so holding the key repeats the event.
        EXPECT_EQ(harness->keysOf(KEY_ENTER).size(), 3u);
        EXPECT_EQ(values.values, c.notified);
        EXPECT_TRUE(editing);
        EXPECT_EQ(committed, c.committedAfterRelease);
    }
}

TEST_F(SelectboxTest, EmptyBoxStepsNowhere)
{
    box = std::make_unique<Selectbox>(Modes, 0, fontForRole(0), false);
    log.attach(*box);
    box->handleEvent(KEY_ENTER, 1);
    // With no items there is nothing to step to, yet the box still consumes each key, including
    // both Enters.
    for (int key : {KEY_UP, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ESC})
        EXPECT_TRUE(box->handleEvent(key, 1));
    EXPECT_EQ(box->selected, -1);
    EXPECT_TRUE(log.values.empty());
}

TEST_F(SelectboxTest, ValueSelectboxMapsValues)
{
    const uint16_t values[] = {5, 10, 20};
    ValueSelectbox b(Modes, 3, fontForRole(0), false);
    b.values = values;
    b.selectValue(10);
    EXPECT_EQ(b.selected, 1);
    EXPECT_EQ(b.selectedValue(), 10);
    b.selectValue(7);
    EXPECT_EQ(b.selected, -1);
    EXPECT_STREQ(b.shownText(), "...");
    // Reading the value is not free of side effects: with nothing selected, selectedValue()
    // selects index 0 and returns its value 5. The checks for -1 and "..." must therefore come
    // first.
    EXPECT_EQ(b.selectedValue(), 5);
    EXPECT_EQ(b.selected, 0);
    // 65556 keeps only its low 16 bits, which are 20, found at index 2.
    b.selectValue(65536 + 20); // taken as 16 bits
    EXPECT_EQ(b.selected, 2);

    ValueSelectbox plain(Modes, 3, fontForRole(0), false);
    // Without a table the index itself is the value. After -1 the read falls back to index 0.
    plain.selectValue(2);
    EXPECT_EQ(plain.selectedValue(), 2);
    plain.selectValue(-1);
    EXPECT_EQ(plain.selectedValue(), 0);

    // An empty box has no item to fall back to, so it returns -1 with or without a table.
    for (const uint16_t* table : {static_cast<const uint16_t*>(nullptr), values}) {
        ValueSelectbox empty(Modes, 0, fontForRole(0), false);
        empty.values = table;
        EXPECT_EQ(empty.selectedValue(), -1);
    }
}

// --- Painting ---

class SelectboxPaintTest : public SelectboxTest
{
protected:
    static constexpr int X = 30, Y = 50, H = 30;

    // The box as it should look: mark and text drawn directly, the text
    // clipped to its area.
    std::vector<uint8_t> expected(const char* text, int32_t font, int w, int textX, uint32_t colour)
    {
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(X, Y, w, H);
        const ImageData& list = builtinIcon(BuiltinIcon::List);
        drawColor = colour;
        cell.drawImage(list.pixels(), w - 20, (fontHeight(font) - 15) / 2, 15, 15, 0, 8);
        Canvas area(&cell);
        area.setRect(0, 0, w - 25, H);
        area.drawText(X + textX, Y, text, font);
        return {display->backBuffer(), display->backBuffer() + DisplayDriver::BufferSize};
    }
    // Returns a copy, as expected() does, because both pictures are made in the same back buffer.
    std::vector<uint8_t> drawn(Selectbox& b, int w, bool highlighted)
    {
        paintIn(b, X, Y, w, H, highlighted);
        return {display->backBuffer(), display->backBuffer() + DisplayDriver::BufferSize};
    }
};

TEST_F(SelectboxPaintTest, TextSitsBesideTheMark)
{
    const int32_t font = fontForRole(0);
    const char* const longItem[] = {"A rather long choice text"};
    const int tw = textWidth(font, "Reverse");
    // At width 150 the text area is 125 wide, so right-aligned text starts at 125 - tw, with no
    // padding. At width 80 only 55 remain, and the long text starts at 0 instead of at a negative
    // position.
    struct Case
    {
        const char* const* items;
        int index;
        bool right;
        int width;
        int textX;
        bool highlighted;
    } cases[] = {
        {Modes, 1, false, 150, 5, false},
        {Modes, 1, true, 150, 125 - tw, true},
        {longItem, 0, true, 80, 0, false}, // wider than its area: from 0, cut at the mark
    };
    for (const Case& c : cases) {
        // Passes just enough items to include the tested index, which for longItem is the single
        // entry it has.
        Selectbox b(c.items, 1 + c.index, font, c.right);
        b.select(c.index);
        const uint32_t colour = themeColor(c.highlighted ? ColourHighlightText : ColourTitleText);
        EXPECT_EQ(drawn(b, c.width, c.highlighted),
                  expected(b.shownText(), font, c.width, c.textX, colour))
            << c.width;
    }
}

TEST_F(SelectboxPaintTest, EditingDrawsItsBackground)
{
    Selectbox& b = editingBox(0);
    paintIn(b, X, Y, 150, H);
    // Both points avoid text and mark: one lies in the left padding, the other under the mark near
    // the bottom edge.
    EXPECT_EQ(pixel(X + 3, Y + H / 2), theme(ColourEdit));
    EXPECT_EQ(pixel(X + 140, Y + H - 2), theme(ColourEdit));
    b.setVisible(false);
    paintIn(b, X, Y, 150, H);
    EXPECT_EQ(pixel(X + 3, Y + H / 2), theme(ColourBackground));
}

TEST_F(SelectboxPaintTest, BoxesMatchGolden)
{
    const int32_t font = fontForRole(0);
    Frame frame(-1, 5, 0, 0);
    auto addLine = [&](const char* name, Selectbox* box) {
        return addSettingLine(frame, name, box, 160);
    };
    addLine("Direction", new Selectbox(Modes, 3, font, false))->select(1);
    Selectbox* focused = addLine("Mode", new Selectbox(Modes, 3, font, true));
    addLine("Source", new Selectbox(Modes, 3, font, false))->select(-1);
    Selectbox* edited = addLine("Output", new Selectbox(Modes, 3, font, false));
    edited->select(2);

    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 320, 150);
    // The focus goes to the line that contains the box, not to the box itself.
    focused->parent->focus();
    canvas.paintControl(frame, false);
    // The same frame is painted a second time below the first, now with "Output" being edited, so
    // one stored image covers both states.
    edited->handleEvent(KEY_ENTER, 1);
    Canvas lower(&screen);
    lower.setRect(10, 170, 320, 150);
    lower.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("selectbox_lines", 0, 0, 340, 330));
}

} // namespace
