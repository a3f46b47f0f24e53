/*
 * Tests a menu entry that opens a form from a factory: how it is built, which keys it takes, when
 * it notifies and how it is painted. The factories, the opened form and the notify handler report
 * to the global openLog, which the loop fixture clears and points at its harness. Loop tests
 * script the keys and closings first, because pushForm runs the loop and comes back only when the
 * form has closed. Paint tests compare pixels with a tile drawn by hand, and one menu with a
 * stored image.
 */
#include "LoopHarness.h"
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "gui/widgets/PictureDrawing.h"

#include <vector>

namespace {

using namespace widget_test;

// What the factories and the opened forms did.
struct OpenLog
{
    // Counts factory calls: the OpenedForm constructor adds one, and makeNothing adds one itself
    // because it builds no form.
    int created = 0;
    int deleted = 0;
    std::vector<int> formCountAtNotify;
    std::vector<int64_t> notifyTimes;
    // Not owned; recordNotify uses it without a test for null, so it must point at the live
    // harness while a loop runs.
    LoopHarness* harness = nullptr;
};
OpenLog openLog;

class OpenedForm : public Form
{
public:
    OpenedForm() { ++openLog.created; }
    ~OpenedForm() override { ++openLog.deleted; }
};

std::unique_ptr<Form> makeOpenedForm()
{
    return std::make_unique<OpenedForm>();
}
std::unique_ptr<Form> makeNothing()
{
    ++openLog.created;
    return nullptr;
}

void recordNotify()
{
    openLog.formCountAtNotify.push_back(openLog.harness->manager.formCount());
    openLog.notifyTimes.push_back(openLog.harness->clock.now);
}

TEST(LinkConstruction, SixWaysToMakeAnEntry)
{
    const ImageData* tools = &builtinIcon(BuiltinIcon::Tools);
    const int32_t group = 3;
    const String label("Servo"), second("Travel");
    // Three ways to give the text, each with a picture or a group number: the type of the last
    // argument picks the constructor, and the other icon field keeps its empty value, 0 or null.
    const struct
    {
        Link link;
        const char* subtitle;
        int32_t layered;
        const ImageData* icon;
    } cases[] = {
        {Link("Servo", &makeOpenedForm, tools), "", 0, tools},
        {Link("Servo", &makeOpenedForm, group), "", 3, nullptr},
        {Link(label, &makeOpenedForm, tools), "", 0, tools},
        {Link(label, &makeOpenedForm, group), "", 3, nullptr},
        {Link(label, second, &makeOpenedForm, tools), "Travel", 0, tools},
        {Link(label, second, &makeOpenedForm, group), "Travel", 3, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.link.label.c_str(), "Servo");
        EXPECT_STREQ(c.link.subtitle.c_str(), c.subtitle);
        EXPECT_EQ(c.link.layeredIconId, c.layered);
        EXPECT_EQ(c.link.icon, c.icon);
        EXPECT_EQ(c.link.formFactory, &makeOpenedForm);
        EXPECT_EQ(c.link.padding, 10);
        EXPECT_EQ(c.link.width, -1);
        EXPECT_TRUE(c.link.flags & FormComponent::FlagEnabled);
    }
}

class LinkTest : public DisplayFixture
{
};

TEST_F(LinkTest, PreferredHeightCountsTheSecondLine)
{
    Link plain("Model", nullptr, static_cast<const ImageData*>(nullptr));
    // The 8 is added once, whatever the number of lines: fonts 20 and 14 high would give 28 for
    // one line and 42 for two.
    EXPECT_EQ(plain.preferredHeight(), fontHeight(fontForRole(2)) + 8);
    EXPECT_EQ(plain.preferredWidth(), -1);
    Link described(String("Model"), String("Select, new, setup"), nullptr, 1);
    EXPECT_EQ(described.preferredHeight(),
              fontHeight(fontForRole(2)) + fontHeight(fontForRole(0)) + 8);
}

TEST_F(LinkTest, WithoutFactoryEnterIsSwallowed)
{
    Link link("Nothing", nullptr, 1);
    NotifyLog log;
    log.attach(link);
    // Enter counts as handled though there is nothing to open, but no notification is sent; the
    // other codes, among them the release of Enter, come back unhandled.
    EXPECT_TRUE(link.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(log.calls, 0);
    for (int event : {KEY_ESC, KEY_UP, KEY_DOWN, KEY_ENTER | KEY_RELEASED})
        EXPECT_FALSE(link.handleEvent(event, 1)) << event;
}

// A menu form holding one focused link.
class MenuForm : public Form
{
public:
    explicit MenuForm(FormFactory factory)
    {
        link = new Link("Open", factory, 2);
        link->notifyHandler = &recordNotify;
        addChild(link);
        link->focus();
    }
    Link* link;
};

class LinkLoopTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        // openLog outlives a test, so it is emptied here, and the pointer is set afterwards since
        // the assignment clears it too. The base class comes first because it makes the harness.
        openLog = OpenLog();
        openLog.harness = harness.get();
    }
};

TEST_F(LinkLoopTest, NotifiesAfterTheOpenedFormClosed)
{
    // Enter at 100 ms makes the link push a second form, whose loop runs inside the link's event.
    // closeForm at 1000 ends that one, the link then notifies with only the menu left, and
    // closeForm at 1500 lets pushForm return.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->at(1000, [this] { harness->manager.closeForm(); }); // the opened form
    harness->at(1500, [this] { harness->manager.closeForm(); }); // the menu
    harness->manager.pushForm(std::make_unique<MenuForm>(&makeOpenedForm), false);

    EXPECT_EQ(openLog.created, 1);
    EXPECT_EQ(openLog.deleted, 1);
    ASSERT_EQ(openLog.notifyTimes.size(), 1u);
    EXPECT_GE(openLog.notifyTimes[0], 1000);
    EXPECT_LT(openLog.notifyTimes[0], 1500);
    EXPECT_EQ(openLog.formCountAtNotify[0], 1); // the menu alone
    bool opened = false;
    for (const LoopPass& pass : harness->passes)
        opened |= pass.formCount == 2;
    EXPECT_TRUE(opened);
}

TEST_F(LinkLoopTest, NullFormStillNotifies)
{
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->closeEverythingAt(600);
    // With no form to wait for, the notification comes soon after the key, before the menu closes
    // at 600.
    harness->manager.pushForm(std::make_unique<MenuForm>(&makeNothing), false);
    EXPECT_EQ(openLog.created, 1);
    ASSERT_EQ(openLog.notifyTimes.size(), 1u);
    EXPECT_LT(openLog.notifyTimes[0], 600);
}

TEST_F(LinkLoopTest, FormRefusedByAFullStackIsDeleted)
{
    // The old harness goes first: its destructor sets the loop services to null, and in a plain
    // assignment it would run after the new constructor and undo what that had set.
    harness.reset();
    // Room for one form, which the menu takes. The opened form is still built, then deleted, and
    // the link notifies once.
    harness = std::make_unique<LoopHarness>(1);
    openLog.harness = harness.get();
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->closeEverythingAt(600);
    harness->manager.pushForm(std::make_unique<MenuForm>(&makeOpenedForm), false);
    EXPECT_EQ(openLog.created, 1);
    EXPECT_EQ(openLog.deleted, 1);
    EXPECT_EQ(openLog.notifyTimes.size(), 1u);
}

class LinkPaintTest : public DisplayFixture
{
protected:
    static constexpr int X = 20;
    static constexpr int Y = 40;
    static constexpr int W = 300;
    static constexpr int H = 44;

    std::vector<uint32_t> area() const
    {
        std::vector<uint32_t> out;
        for (int y = Y; y < Y + H; ++y)
            for (int x = X; x < X + W; ++x)
                out.push_back(pixel(x, y));
        return out;
    }
    std::vector<uint32_t> paintLink(Link& link, bool highlighted)
    {
        display->clear(0xFF000000);
        Canvas cell(&screen);
        cell.setRect(X, Y, W, H);
        cell.paintControl(link, highlighted);
        return area();
    }
    // The tile and the label as they should be: icon drawn by `drawIcon`.
    template <class DrawIcon>
    std::vector<uint32_t> expected(bool focused, int textX, const char* text, DrawIcon drawIcon)
    {
        display->clear(0xFF000000);
        Canvas cell(&screen);
        cell.setRect(X, Y, W, H);
        drawColor = themeColor(focused ? ColourFocus : ColourTitleBackground);
        cell.fillRoundRect(X, Y + 2, W, H - 4, 10);
        drawIcon(cell);
        // Set again after the icon, because drawIcon may change the global colour.
        drawColor = themeColor(focused ? ColourHighlightText : ColourTitleText);
        cell.drawText(X + textX, Y + 4, text, fontForRole(2));
        return area();
    }
};

TEST_F(LinkPaintTest, LayeredIconBoxAndTextStart)
{
    Frame frame(-1, 0, 0, 0);
    auto* link = new Link("Model", nullptr, 1);
    frame.addChild(link);
    // Height 44: s = 4, a 32 x 32 icon at (4, 6), text at x = 40.
    EXPECT_EQ(paintLink(*link, false), expected(false, 40, "Model", [](Canvas& cell) {
                  Canvas box(&cell);
                  box.setRect(4, 6, 32, 32);
                  drawLayeredIcon(1, box, 0, 0, 32, false);
              }));
    // The focused look appears when exactly one of focus and highlighting is set. Here focus alone
    // gives it; both together give the normal look, as does neither.
    link->focus();
    EXPECT_EQ(paintLink(*link, false), expected(true, 40, "Model", [](Canvas& cell) {
                  Canvas box(&cell);
                  box.setRect(4, 6, 32, 32);
                  drawLayeredIcon(1, box, 0, 0, 32, true);
              }));
    // Focused and painted highlighted: the normal look.
    EXPECT_EQ(paintLink(*link, true), expected(false, 40, "Model", [](Canvas& cell) {
                  Canvas box(&cell);
                  box.setRect(4, 6, 32, 32);
                  drawLayeredIcon(1, box, 0, 0, 32, false);
              }));
}

TEST_F(LinkPaintTest, BitmapIconOrNoneAtTheLeft)
{
    Frame frame(-1, 0, 0, 0);
    const ImageData& tools = builtinIcon(BuiltinIcon::Tools); // 25 x 23
    auto* withIcon = new Link("Tools", nullptr, &tools);
    auto* bare = new Link("Bare", nullptr, static_cast<const ImageData*>(nullptr));
    frame.addChild(withIcon);
    frame.addChild(bare);
    // Highlighted without focus, so the focused look again. The icon covers x 5 to 29, a gap of 5
    // follows and the text starts at 35; (44 - 23) / 2 is cut to row 10.
    EXPECT_EQ(paintLink(*withIcon, true), expected(true, 5 + 5 + 25, "Tools", [&](Canvas& cell) {
                  drawColor = themeColor(ColourHighlightText);
                  cell.drawImage(tools.pixels(), 5, (H - 23) / 2, 25, 23, 0, 1);
              }));
    EXPECT_EQ(paintLink(*bare, false), expected(false, 5, "Bare", [](Canvas&) {}));
    bare->setVisible(false);
    display->clear(0xFF000000);
    const auto blank = area();
    EXPECT_EQ(paintLink(*bare, false), blank);
}

TEST_F(LinkPaintTest, MenuOfLinksMatchesGolden)
{
    Frame frame(-1, 5, 0, 0);
    boxInTheme(frame);
    frame.addChild(new Link(String("Model"), String("Select, new, setup"), nullptr, 1));
    auto* focused = new Link(String("Fine Tuning"), String("Trims, rates, mixes"), nullptr, 2);
    frame.addChild(focused);
    frame.addChild(new Link(String("System"), String("Configuration"), nullptr, 6));
    frame.addChild(new Link("Tools", nullptr, &builtinIcon(BuiltinIcon::Tools)));
    frame.addChild(new Link("Plain entry", nullptr, static_cast<const ImageData*>(nullptr)));
    focused->focus();
    Canvas canvas(&screen);
    // The canvas ends at 310 across and 330 down, inside the 320 x 340 pixels compared.
    canvas.setRect(10, 10, 300, 320);
    canvas.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("link_menu", 0, 0, 320, 340));
}

} // namespace
