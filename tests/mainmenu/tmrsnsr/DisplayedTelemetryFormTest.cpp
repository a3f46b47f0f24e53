/*
 * Checks the form that arranges the telemetry items of each flight mode, and the page-break marks
 * that go with it. The fixture installs a small registry of Lua windows, which lets a test decide
 * how much room a window takes. Tests fill the lists of the flight modes, open the form, send keys
 * or pick from its boxes, and compare the lists afterwards. Child 0 of the form switches between
 * shared and separate lists and the items follow, so item n sits at child n + 1 and in itemBoxes[n
 * + 1].
 */
#include "SensorScreensTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/SystemServices.h"
#include "gui/dialogs/SelectOptionPopup.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/OptionSelector.h"
#include "mainmenu/tmrsnsr/DisplayedPageBreaks.h"
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"
#include "model/record/ModelEdit.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

namespace {

constexpr int32_t TerminalBox = 7;
constexpr int32_t Battery = 9;
constexpr int32_t AppId = 0x1234;

// Lua windows of one application: window 1 of size `sizes[0]`, window 2 of
// `sizes[1]`; a negative size is not registered.
class WindowApps : public AppServices
{
public:
    // The slot returned lives inside this object, so the object must outlast any use of the
    // pointer.
    AppTelemetrySlot* findTelemetryWindow(int32_t applicationId, int window) override
    {
        // The window number is tested before it is used as an index; the order of the conditions
        // keeps sizes[window - 1] within its two entries.
        if (applicationId != AppId || window < 1 || window > 2 || sizes[window - 1] < 0)
            return nullptr;
        slots[window - 1].index = uint8_t(window);
        slots[window - 1].sizeCode = uint8_t(sizes[window - 1]);
        return &slots[window - 1];
    }
    // Negative at the start, so no window exists until a test sets a size.
    int sizes[2] = {-1, -1};
    AppTelemetrySlot slots[2];
};

// Type and double-size flag share the one byte `kind`, which is why the tests read them back
// through type() and isDoubleSize().
TimerTelemList item(uint8_t type, int32_t id, uint8_t param = 0, bool isDouble = false)
{
    TimerTelemList entry;
    entry.kind = uint8_t(type | (isDouble ? TimerTelemList::DoubleSize : 0));
    entry.itemId = id;
    entry.itemParam = param;
    return entry;
}

TimerTelemList single(int32_t tile = Battery)
{
    return item(TimerTelemList::TypeBuiltinTile, tile);
}

TimerTelemList twice()
{
    return item(TimerTelemList::TypeBuiltinTile, Battery, 0, true);
}

class DisplayedTelemetryFormTest : public SensorScreensFixture
{
protected:
    void SetUp() override
    {
        SensorScreensFixture::SetUp();
        // Done after the base set-up and undone before the base tear-down. The global pointer
        // refers to a member of this fixture, so it must be reset before the fixture is destroyed.
        setAppServices(&apps);
    }
    void TearDown() override
    {
        setAppServices(nullptr);
        SensorScreensFixture::TearDown();
    }
    static void show(int mode, const TimerTelemList& entry)
    {
        model().flightModes[mode].displayedItems.append(entry);
    }
    static const TimerTelemList& shown(int mode, int index)
    {
        return model().flightModes[mode].displayedItems[uint16_t(index)];
    }
    static int shownCount(int mode) { return model().flightModes[mode].displayedItems.count(); }
    // Builds the form without pushing it to a manager: no loop runs, and the tests call its
    // handlers themselves.
    static std::unique_ptr<DisplayedTelemetryForm> open()
    {
        return formAs<DisplayedTelemetryForm>(FormTable::create(form_key::DispSensors));
    }
    // Ignores the double-size flag, so a single entry finds its choice whatever size is shown.
    // Gives -1 when the item is not offered.
    static int choiceOf(DisplayedTelemetryForm& form, const TimerTelemList& wanted)
    {
        for (int i = 0; i < form.choiceCount(); ++i) {
            const TimerTelemList& c = form.choice(i);
            if (c.type() == wanted.type() && int32_t(c.itemId) == int32_t(wanted.itemId) &&
                c.itemParam == wanted.itemParam)
                return i;
        }
        return -1;
    }
    // Two flight modes in use, each with its own list.
    static void twoModes()
    {
        {
            // The inner braces end this edit before the next one starts.
            const ModelEdit edit(model());
            model().setGlobalOption(Model::OptGlobalTelemetry, false);
        }
        FlightMode second;
        ModelEdit edit(model());
        ASSERT_EQ(model().addFlightMode(second), 0);
        // Emptied so that tests know exactly what mode 1 holds, whatever list the new mode came
        // with.
        model().flightModes[1].displayedItems.clear();
    }

    WindowApps apps;
};

TEST_F(DisplayedTelemetryFormTest, PageBreaksFollowTheHomeScreenPages)
{
    // The size codes are set before markPageBreaks runs, as that function is handed only the items
    // and has to ask the services about windows.
    apps.sizes[0] = 0;
    apps.sizes[1] = 3;
    const TimerTelemList terminal = single(TerminalBox);
    const TimerTelemList window = item(TimerTelemList::TypeLuaWindow, AppId, 1);
    const TimerTelemList doubleWindow = item(TimerTelemList::TypeLuaWindow, AppId, 1, true);
    const TimerTelemList wholePage = item(TimerTelemList::TypeLuaWindow, AppId, 2);
    // An application the registry does not know: the lookup gives null, and the item counts as
    // taking no room.
    const TimerTelemList unknown = item(TimerTelemList::TypeLuaWindow, AppId + 1, 1);
    // A page holds six singles, so seven break above item 6. A double does not split across rows:
    // after one single it skips a slot, then two singles fill the page and item 4 breaks. The
    // terminal box after a single starts a new page and leaves room for two singles there, giving
    // breaks at 1 and 4. Five singles, the unknown window and one more single still fit, so the
    // break comes at 7.
    struct Case
    {
        const char* what;
        std::vector<TimerTelemList> items;
        std::vector<int> breaks;
    } cases[] = {
        {"seven singles",
         {single(), single(), single(), single(), single(), single(), single()},
         {6}},
        {"double after one", {single(), twice(), single(), single(), single()}, {4}},
        {"double in the last slot",
         {single(), single(), single(), single(), single(), twice()},
         {5}},
        {"terminal box mid-page", {single(), terminal, single(), single(), single()}, {1, 4}},
        {"sized Lua windows", {window, doubleWindow, single(), wholePage, single()}, {3, 4}},
        {"unregistered window takes no room",
         {single(), single(), single(), single(), single(), unknown, single(), single()},
         {7}},
    };
    for (const Case& c : cases) {
        std::vector<bool> marks(c.items.size());
        // Has room for MaxItems marks, so no case may list more items than that. It is cleared
        // anew for each case.
        bool breakAbove[TimerTelemList::MaxItems] = {};
        markPageBreaks(c.items.data(), int(c.items.size()), breakAbove);
        std::vector<int> found;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (breakAbove[i])
                found.push_back(int(i));
        EXPECT_EQ(found, c.breaks) << c.what;
    }
}

TEST_F(DisplayedTelemetryFormTest, EmptyListGreysEveryKeyButAdd)
{
    model().flightModes[0].displayedItems.clear();
    auto form = open();
    ASSERT_TRUE(form);
    // Only the shared-list switch is left, so there is no item to move or delete.
    EXPECT_EQ(form->childCount(), 1);
    EXPECT_EQ(form->softKeys[0].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form->softKeys[1].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled);
}

TEST_F(DisplayedTelemetryFormTest, AddingAskesForTheItemAndItsSize)
{
    model().flightModes[0].displayedItems.clear();
    addSensor(VarioId, 0, "Vario");
    addSensor(VarioId, 1, "Altitude", "m");
    int altitude = -1;
    // Queued before the form runs, because KEY_3 waits inside the popup. `altitude` is captured by
    // reference: it is still -1 here and is filled in by the lambda below before the popup step
    // comes at 500.
    harness->at(500, [&] {
        auto* popup = dynamic_cast<SelectOptionPopup*>(harness->manager.topForm());
        ASSERT_NE(popup, nullptr);
        popup->target->select(altitude);
        popup->choiceResult = 1;
        harness->manager.closeForm();
    });
    runForm(form_key::DispSensors, 2000, [&](Form& screen) {
        auto& form = dynamic_cast<DisplayedTelemetryForm&>(screen);
        altitude = choiceOf(form, item(TimerTelemList::TypeTelemetry, VarioId, 1));
        ASSERT_GT(altitude, 0);
        form.handleEvent(KEY_3, 0);
        // Reached only after the popup and the size question are done, so the new item must
        // already be in place and focused.
        EXPECT_EQ(form.focusIndex, 1);
        EXPECT_EQ(form.doubleBoxes[1]->selected, 1);
    });
    ASSERT_EQ(shownCount(0), 1);
    EXPECT_EQ(shown(0, 0).type(), TimerTelemList::TypeTelemetry);
    EXPECT_EQ(int(shown(0, 0).itemId), int(VarioId));
    EXPECT_EQ(shown(0, 0).itemParam, 1);
    EXPECT_TRUE(shown(0, 0).isDoubleSize());
    ASSERT_EQ(AnsweringMessageBox::titles.size(), 1u);
    EXPECT_EQ(AnsweringMessageBox::titles[0], uiText(TextId::UseDoubleSize));

    auto loaded = savedAndLoaded();
    const TimerTelemList& back = loaded->flightModes[0].displayedItems[0];
    EXPECT_EQ(back.kind, TimerTelemList::TypeTelemetry | TimerTelemList::DoubleSize);
    EXPECT_EQ(back.itemParam, 1);
}

TEST_F(DisplayedTelemetryFormTest, TerminalBoxOffersReceiverBoxesOnlyWithTwoReceivers)
{
    model().flightModes[0].displayedItems.clear();
    show(0, single());
    auto form = open();
    const int terminal = choiceOf(*form, single(TerminalBox));
    ASSERT_GT(terminal, 0);
    form->itemBoxes[1]->select(terminal);
    form->itemBoxes[1]->notifyHandler();
    // The terminal box has no size to choose, so the second box is left without entries.
    EXPECT_EQ(form->doubleBoxes[1]->count, 0);
    EXPECT_EQ(int(shown(0, 0).itemId), TerminalBox);

    // With this flag the same second box no longer means size but picks one of two receivers. A
    // new form is opened after the flag is set.
    model().modelFlags |= Model::FlagDoublePath;
    auto doublePath = open();
    EXPECT_EQ(doublePath->doubleBoxes[1]->count, 2);
    EXPECT_STREQ(doublePath->doubleBoxes[1]->itemText(1), "OB 2");
}

TEST_F(DisplayedTelemetryFormTest, SharedListMovesInEveryModeButWritesOnlyEqualLengths)
{
    twoModes();
    // The lists are filled while still separate, to {1, 4, 9} and {1, 4}, because their different
    // lengths are what the test is about.
    for (int32_t tile : {1, 4, 9})
        show(0, single(tile));
    for (int32_t tile : {1, 4})
        show(1, single(tile));
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalTelemetry, true);
    }
    auto form = open();
    form->childAt(1)->focus();
    // The lists become {4, 1, 9} and {4, 1}, and the focus follows the moved item to child 2.
    form->handleEvent(KEY_1, 0); // items 0 and 1 change places in both lists
    EXPECT_EQ(form->focusIndex, 2);
    EXPECT_EQ(int(shown(0, 1).itemId), 1);
    EXPECT_EQ(int(shown(1, 1).itemId), 1);
    // Now {4, 9, 1} and still {4, 1}: a swap is made only where both places exist.
    form->handleEvent(KEY_1, 0); // items 1 and 2: only the longer list has both
    EXPECT_EQ(int(shown(0, 2).itemId), 1);
    EXPECT_EQ(int(shown(1, 1).itemId), 1);

    const int memoryless = choiceOf(*form, single(10));
    // Replaces item 0 in the shown list alone, giving {10, 9, 1} against {4, 1}.
    form->itemBoxes[1]->select(memoryless);
    form->itemBoxes[1]->notifyHandler();
    EXPECT_EQ(int(shown(0, 0).itemId), 10);
    EXPECT_EQ(int(shown(1, 0).itemId), 4) << "a list of another length keeps its item";

    form->childAt(1)->focus();
    // Deleting goes by position in both lists: {9, 1} and {1} remain.
    form->handleEvent(KEY_4, 0);
    EXPECT_EQ(shownCount(0), 2);
    EXPECT_EQ(shownCount(1), 1);
}

TEST_F(DisplayedTelemetryFormTest, SharingTheListAsksBeforeCopyingIt)
{
    twoModes();
    show(0, single(1));
    show(1, single(4));
    show(1, single(9));
    auto form = open();
    form->childAt(0)->focus();
    // No must leave everything as it was: the option, the second list and the icon.
    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_ENTER, 0);
    EXPECT_FALSE(model().globalOption(Model::OptGlobalTelemetry));
    EXPECT_EQ(shownCount(1), 2);
    EXPECT_EQ(form->globalBox->icon, &builtinIcon(BuiltinIcon::Single));

    AnsweringMessageBox::answer = 1;
    // Yes replaces mode 1's {4, 9} with the {1} of mode 0; the old entries are dropped, not
    // merged.
    form->handleEvent(KEY_ENTER, 0);
    EXPECT_TRUE(model().globalOption(Model::OptGlobalTelemetry));
    EXPECT_EQ(form->globalBox->icon, &builtinIcon(BuiltinIcon::Global));
    ASSERT_EQ(shownCount(1), 1);
    EXPECT_EQ(int(shown(1, 0).itemId), 1);
    EXPECT_EQ(AnsweringMessageBox::titles,
              std::vector<std::string>(2, uiText(TextId::ApplyChanges)));
}

TEST_F(DisplayedTelemetryFormTest, FollowsTheActiveFlightMode)
{
    twoModes();
    show(1, single(4));
    auto form = open();
    EXPECT_EQ(form->childCount(), 1 + shownCount(0));
    // Nothing has changed yet, so update reports false. It reports true after the flight mode
    // changes and by then has rebuilt the rows: the switch and the single item of mode 1.
    EXPECT_FALSE(form->update(DisplayedTelemetryForm::UpdatePeriodMs));
    model().runtime.activeFlightMode = 1;
    EXPECT_TRUE(form->update(DisplayedTelemetryForm::UpdatePeriodMs));
    EXPECT_EQ(form->shownMode(), 1);
    EXPECT_EQ(form->childCount(), 2);
}

TEST_F(DisplayedTelemetryFormTest, LookRight)
{
    model().flightModes[0].displayedItems.clear();
    for (int32_t tile : {1, 4, 9, 2, 5, 10})
        show(0, single(tile));
    // Six singles fill the first page, so this double begins the second one.
    show(0, item(TimerTelemList::TypeBuiltinTile, 8, 0, true));
    auto form = open();
    form->handleEvent(KEY_UP, 0);
    form->handleEvent(KEY_UP, 0);
    // Child 2 is item 1, so the golden image is taken with a list item in focus.
    EXPECT_EQ(form->focusIndex, 2);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("displayed_telemetry"));
}

} // namespace
