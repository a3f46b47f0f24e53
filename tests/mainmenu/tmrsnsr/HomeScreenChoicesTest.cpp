/*
 * Shows that telemetry picked in the settings forms ends up on the home screen. The test seeds a
 * sensor with two values, picks them through the option boxes of the display form and the main
 * screen form, then lets the home screen run and compares it with a stored picture. The forms and
 * the home screen meet in the model held by the configuration, so the picks must be stored before
 * the home screen opens.
 */
#include "SensorScreensTestSupport.h"

#include "gui/ColourScheme.h"
#include "gui/widgets/OptionSelector.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/tmrsnsr/DisplayedTelemetryForm.h"
#include "mainmenu/tmrsnsr/MainScreenForm.h"
#include "model/system/SystemStatus.h"
#include "model/tick/TimerRuntime.h"
#include "support/GoldenImage.h"

namespace {

constexpr int32_t ModelTimeTile = 10;

class HomeScreenChoicesTest : public SensorScreensFixture
{
protected:
    void SetUp() override
    {
        SensorScreensFixture::SetUp();
        setLoggerState(LoggerStopped);
        systemState().usbConnected = 0;
        applyColourScheme(appConfig().colorScheme);
    }

    static void addValue(uint8_t param, const char* label, const char* unit, int32_t value)
    {
        Telemetry& item = addSensor(VarioId, param, label, unit);
        ModelEdit edit(model());
        // The trailing 1 is the number of decimals, so 1234 stands for 123.4 m and -25 for -2.5
        // m/s.
        model().telemetryRuntime(item).setValue(item, 0, value, 1);
    }
    // Compares type() and not kind, because kind can also carry the DoubleSize bit. Gives -1 when
    // the entry is not offered, which choose() turns into a failure.
    template <typename FormType> static int choiceOf(FormType& form, const TimerTelemList& wanted)
    {
        for (int i = 0; i < form.choiceCount(); ++i) {
            const TimerTelemList& c = form.choice(i);
            if (c.type() == wanted.type() && int32_t(c.itemId) == int32_t(wanted.itemId) &&
                c.itemParam == wanted.itemParam)
                return i;
        }
        return -1;
    }
    static void choose(Selectbox* box, int index)
    {
        ASSERT_GE(index, 0);
        box->select(index);
        box->notifyHandler();
    }
    static TimerTelemList entry(uint8_t type, int32_t id, uint8_t param)
    {
        TimerTelemList item;
        item.kind = type;
        item.itemId = id;
        item.itemParam = param;
        return item;
    }
};

TEST_F(HomeScreenChoicesTest, HomeScreenShowsTheChosenTelemetryAndTopBarItem)
{
    addSensor(VarioId, 0, "Vario");
    addValue(1, "Altitude", "m", 1234);
    addValue(2, "Climb", "m/s", -25);
    model().flightModes[0].displayedItems.clear();
    for (int i = 0; i < 3; ++i)
        model().addDisplayedItem(0, TimerTelemList::TypeEmpty, -1);
    {
        DisplayedTelemetryForm form;
        const TimerTelemList altitude = entry(TimerTelemList::TypeTelemetry, VarioId, 1);
        // Box 1 belongs to displayedItems[0]: the check further down finds its telemetry type and
        // its double size there.
        choose(form.itemBoxes[1], choiceOf(form, altitude));
        choose(form.doubleBoxes[1], 1);
        choose(form.itemBoxes[2], choiceOf(form, entry(TimerTelemList::TypeTelemetry, VarioId, 2)));
        choose(form.itemBoxes[3],
               choiceOf(form, entry(TimerTelemList::TypeBuiltinTile, ModelTimeTile, 0)));
    }
    {
        MainScreenForm form;
        choose(form.topBarBox, choiceOf(form, entry(TimerTelemList::TypeTelemetry, VarioId, 2)));
    }
    const TimerTelemList& first = model().flightModes[0].displayedItems[0];
    EXPECT_EQ(first.kind, TimerTelemList::TypeTelemetry | TimerTelemList::DoubleSize);

    model().runtime.runState = Model::RunRunning;
    HeaderBarForm bar;
    // The bar is a local object, so the manager has to let go of it before the test ends.
    harness->manager.setHeaderBar(&bar);
    harness->closeEverythingAt(400);
    harness->manager.pushForm(std::make_unique<HomeScreenForm>(), false);
    harness->manager.setHeaderBar(nullptr);
    EXPECT_TRUE(matchesGoldenScreen("home_chosen_telemetry"));
}

} // namespace
