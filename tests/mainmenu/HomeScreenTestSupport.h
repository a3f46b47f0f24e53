#pragma once

#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/LoopHarness.h"
#include "mainmenu/HomeScreenForm.h"
#include "model/record/ModelEdit.h"
#include "model/record/SwitchItem.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Locale.h"
#include "support/TempWorkDir.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// A form that counts its openings and closes itself at its first update.
class CountingForm : public Form
{
public:
    explicit CountingForm(int* opened) { ++*opened; }
    bool update(int) override
    {
        screenManager().closeForm();
        return false;
    }
    int32_t updatePeriod() override { return 20; }
};

// Logical switches 0..3 as switch sources the test sets.
class TestSwitches : public SwitchSources
{
public:
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        if (index < 0 || index >= 4)
            return false;
        *value = outputs[index];
        return true;
    }
    int32_t outputs[4] = {-4000, -4000, -4000, -4000};
};

// A temporary working folder a fixture can own beside its own base.
class WorkFolder : public TempWorkDir
{
public:
    using TempWorkDir::readFile;
    using TempWorkDir::SetUp;
    using TempWorkDir::TearDown;
    using TempWorkDir::writeFile;
    void TestBody() override {}
};

// The loop harness, inside a temporary working folder, with a running model seeded as a test needs
// it: two timers, a vario sensor with two values and built-in tiles.
class HomeScreenFixture : public LoopFixture
{
protected:
    static constexpr uint32_t VarioId = 0x00A40001;

    void SetUp() override
    {
        folder.SetUp();
        LoopFixture::SetUp();
        FormTable::clear();
        setSwitchSources(&switches);
        setLoggerState(LoggerStopped);
        systemState().usbConnected = 0;
        Model& m = model();
        m.clear(true);
        m.ensureDefaultContent();
        m.runtime.runState = Model::RunRunning;
        m.name.assign("Trainer 40");
        appConfig().wirelessMode = 0;
        applyColourScheme(appConfig().colorScheme); // as the boot does
    }
    void TearDown() override
    {
        model().clear(true);
        model().ensureDefaultContent();
        setSwitchSources(nullptr);
        setLoggerState(LoggerStopped);
        FormTable::clear();
        LoopFixture::TearDown();
        folder.TearDown();
    }

    static Model& model() { return appConfig().model; }

    static SwitchItem logicSwitch(int index)
    {
        SwitchItem item;
        item.assign(0, static_cast<int8_t>(index), false, false, true, false, 0, true);
        return item;
    }

    // Appends a timer shown in every flight mode; answers its id.
    static int16_t addTimer(const char* label, int32_t init, int32_t dest, int32_t current,
                            uint8_t resetType = 0)
    {
        Timer timer;
        timer.set(String(label), init, dest, Timer::TypeStandard, 0, SwitchItem(), resetType,
                  Timer::SoundAndVibration, 0, SwitchItem());
        const ModelEdit edit(model());
        model().addTimer(timer);
        Timer& added = model().timers[static_cast<uint16_t>(model().timers.count() - 1)];
        added.currentTime = current;
        return added.id;
    }

    // Adds a vario item; a parameter other than 0 with a fresh value.
    static void addSensor(uint8_t param, const char* label, const char* unit, int32_t value,
                          uint8_t decimals)
    {
        Model& m = model();
        Telemetry record;
        record.resetFor(VarioId, param);
        std::strncpy(record.label, label, Telemetry::LabelSize - 1);
        std::strncpy(record.unit, unit, Telemetry::UnitSize - 1);
        m.addTelemetry(record);
        if (param != 0) {
            Telemetry& item = *m.findTelemetry(VarioId, param);
            m.telemetryRuntime(item).setValue(item, 0, value, decimals);
        }
    }

    // A displayed item of flight mode 0.
    static void show(uint8_t type, int32_t id, uint8_t param = 0, bool isDouble = false)
    {
        Model& m = model();
        FlightMode& mode = m.flightModes[0];
        TimerTelemList item;
        item.kind = static_cast<uint8_t>(type | (isDouble ? TimerTelemList::DoubleSize : 0));
        item.itemId = id;
        item.itemParam = param;
        mode.displayedItems.append(item);
    }

    // Two timers, altitude (double) and climb of a vario, the battery tile
    // on page 1 and the flight mode on page 2.
    void seedTwoPages()
    {
        Model& m = model();
        const int16_t flight = addTimer("Flight", 300000, 0, 183400);
        const int16_t motor = addTimer("Motor", 0, 600000, 65300);
        m.flightModes[0].displayedItems.clear();
        addSensor(0, "Vario", "", 0, 0);
        addSensor(1, "Altitude", "m", 1234, 1);
        addSensor(2, "Climb", "m/s", -25, 1);
        show(TimerTelemList::TypeTimer, flight);
        show(TimerTelemList::TypeTimer, motor);
        show(TimerTelemList::TypeTelemetry, VarioId, 1, true);
        show(TimerTelemList::TypeTelemetry, VarioId, 2);
        show(TimerTelemList::TypeBuiltinTile, 9);
        show(TimerTelemList::TypeBuiltinTile, 1);
    }

    // Pushes a new home screen and runs the loop until `untilMs`.
    HomeScreenForm* runHome(int64_t untilMs)
    {
        home = new HomeScreenForm;
        harness->closeEverythingAt(untilMs);
        harness->manager.pushForm(std::unique_ptr<Form>(home), false);
        return home;
    }

    // Registers a counting form under the key.
    template <int N, typename Argument> static void countOpenings(const FormKey<Argument>& key)
    {
        if constexpr (std::is_void_v<Argument>)
            FormTable::add(key, []() -> std::unique_ptr<Form> {
                return std::make_unique<CountingForm>(&openings<N>);
            });
        else
            FormTable::add(key, [](Argument) -> std::unique_ptr<Form> {
                return std::make_unique<CountingForm>(&openings<N>);
            });
    }
    template <int N> static inline int openings = 0;

    WorkFolder folder;
    TestSwitches switches;
    HomeScreenForm* home = nullptr;
};
