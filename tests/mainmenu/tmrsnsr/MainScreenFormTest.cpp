/*
 * Tests the form that sets the page switches and the top bar item of the model. A test puts
 * sources and stored settings in the model, opens the form, finds entries by type, id and param
 * instead of by position, and then reads back the box or the model. Debug options and the stored
 * item are set before opening, because the choices and the first selection are checked on a
 * freshly opened form.
 */
#include "SensorScreensTestSupport.h"

#include "gui/widgets/Inputbox.h"
#include "gui/widgets/OptionSelector.h"
#include "mainmenu/tmrsnsr/MainScreenForm.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <string>

namespace {

// This and MemoryTile go into the param of a built-in tile with id 0, whereas ServoTelemetryTile
// is the id itself and its param tells the entry.
constexpr uint8_t ClockTile = 15;
constexpr uint8_t MemoryTile = 6;
constexpr int32_t ServoTelemetryTile = 14;

class MainScreenFormTest : public SensorScreensFixture
{
protected:
    static std::unique_ptr<MainScreenForm> open()
    {
        return formAs<MainScreenForm>(FormTable::create(form_key::MainScreen));
    }
    static int choiceOf(MainScreenForm& form, uint8_t type, int32_t id, uint8_t index)
    {
        for (int i = 0; i < form.choiceCount(); ++i) {
            const TimerTelemList& c = form.choice(i);
            if (c.type() == type && int32_t(c.itemId) == id && c.itemParam == index)
                return i;
        }
        return -1;
    }
    // A vario with a plain value and a clock, a GPS position, and one
    // servo-telemetry entry.
    static void seedSources()
    {
        addSensor(VarioId, 0, "Vario");
        addSensor(VarioId, 1, "Altitude", "m");
        // addSensor() returns the record stored in the model, so the type set here is what the
        // form sees.
        addSensor(VarioId, 2, "Clock").dataType = Telemetry::TypeDateTime;
        addSensor(GpsId, 0, "GPS");
        addSensor(GpsId, 1, "Latitude").dataType = Telemetry::TypeGps;
        model().servoTelemetry[3].set(0x00C30001, 2, 1);
    }
};

TEST_F(MainScreenFormTest, OffersTheTopBarChoices)
{
    seedSources();
    struct Case
    {
        uint8_t debug;
        bool memoryOffered;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        appConfig().debugOptions = c.debug;
        auto form = open();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->choice(0).type(), TimerTelemList::TypeEmpty);
        EXPECT_STREQ(form->topBarBox->itemText(0),
                     (uiText(TextId::Default) + " (" + uiText(TextId::FlightModes) + ")").c_str());
        EXPECT_EQ(choiceOf(*form, TimerTelemList::TypeBuiltinTile, 0, ClockTile), 1);
        // A missing choice gives -1, so the comparison with 0 turns the position into offered or
        // not.
        EXPECT_EQ(choiceOf(*form, TimerTelemList::TypeBuiltinTile, 0, MemoryTile) > 0,
                  c.memoryOffered);
        EXPECT_GT(choiceOf(*form, TimerTelemList::TypeTelemetry, VarioId, 1), 0);
        EXPECT_EQ(choiceOf(*form, TimerTelemList::TypeTelemetry, VarioId, 2), -1) << "a clock";
        EXPECT_EQ(choiceOf(*form, TimerTelemList::TypeTelemetry, GpsId, 1), -1) << "a position";
        // Counted from one here: servoTelemetry[3] is offered with param 4.
        EXPECT_GT(choiceOf(*form, TimerTelemList::TypeBuiltinTile, ServoTelemetryTile, 4), 0);
    }
}

TEST_F(MainScreenFormTest, OpensOnTheStoredItemOrTheDefault)
{
    seedSources();
    struct Case
    {
        const char* what;
        int32_t id;
        uint8_t param;
        uint8_t type;
        uint8_t debug;
        bool matches;
    } cases[] = {
        {"a sensor value", int32_t(VarioId), 1, TimerTelemList::TypeTelemetry, 0, true},
        {"a sensor no longer listed", int32_t(VarioId), 9, TimerTelemList::TypeTelemetry, 0, false},
        {"memory while debugging", 0, MemoryTile, TimerTelemList::TypeBuiltinTile, 1, true},
        {"memory otherwise", 0, MemoryTile, TimerTelemList::TypeBuiltinTile, 0, false},
    };
    for (const Case& c : cases) {
        appConfig().debugOptions = c.debug;
        model().clockSensorId = c.id;
        model().clockParam = c.param;
        model().clockType = c.type;
        // Cleared after the setup, so that a nonzero value below could only come from opening the
        // form.
        model().modified = 0;
        auto form = open();
        // An entry that is not on offer selects choice 0, the default, while the model keeps what
        // was stored.
        const int expected = c.matches ? choiceOf(*form, c.type, c.id, c.param) : 0;
        EXPECT_EQ(form->topBarBox->selected, expected) << c.what;
        EXPECT_EQ(model().clockParam, c.param) << "opening rewrites nothing";
        EXPECT_EQ(model().modified, 0);
    }
}

TEST_F(MainScreenFormTest, StoresThePageControlsAndTheTopBarItem)
{
    seedSources();
    auto form = open();
    SwitchItem left;
    left.assign(3, -1, false, false, false, false, 0, true);
    SwitchItem right;
    right.assign(4, -1, true, false, false, false, 0, true);
    form->previousBox->source = left;
    // The source is set first, because the handler is what carries it into the model.
    form->previousBox->notifyHandler();
    form->nextBox->source = right;
    form->nextBox->notifyHandler();
    form->topBarBox->select(choiceOf(*form, TimerTelemList::TypeTelemetry, VarioId, 1));
    form->topBarBox->notifyHandler();
    EXPECT_EQ(model().clockSensorId, int32_t(VarioId));
    EXPECT_EQ(model().clockParam, 1);
    EXPECT_EQ(model().clockType, TimerTelemList::TypeTelemetry);

    auto loaded = savedAndLoaded();
    EXPECT_EQ(int(loaded->menuLeftSwitch.controlId), 3);
    EXPECT_EQ(int(loaded->menuRightSwitch.controlId), 4);
    EXPECT_EQ(loaded->clockSensorId, int32_t(VarioId));
    EXPECT_EQ(loaded->clockParam, 1);

    // The same form goes on after the save: a tile replaces the sensor, so the id returns to 0 and
    // the tile number lands in clockParam.
    form->topBarBox->select(choiceOf(*form, TimerTelemList::TypeBuiltinTile, 0, ClockTile));
    form->topBarBox->notifyHandler();
    EXPECT_EQ(model().clockSensorId, 0);
    EXPECT_EQ(model().clockParam, ClockTile);
    EXPECT_EQ(model().clockType, TimerTelemList::TypeBuiltinTile);
    // -1 means no selection, which is stored as telemetry with param 0 and not as the clock picked
    // before.
    form->topBarBox->select(-1);
    form->topBarBox->notifyHandler();
    EXPECT_EQ(model().clockType, TimerTelemList::TypeTelemetry) << "no selection";
    EXPECT_EQ(model().clockParam, 0);
}

TEST_F(MainScreenFormTest, LookRight)
{
    seedSources();
    model().clockSensorId = int32_t(VarioId);
    model().clockParam = 1;
    model().clockType = TimerTelemList::TypeTelemetry;
    auto form = open();
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("main_screen_settings"));
}

} // namespace
