/*
 * Checks how the flags passed to the list builder decide which timers, telemetry values and
 * built-in entries a selection list offers, and in what order. The builder fills two parallel
 * vectors, one with names and one with items. The fixture merges them into plain entries that can
 * be compared and printed. Each test fills a fresh model, but the configuration and the device
 * registry are shared by the whole process and have to be put back afterwards.
 */
#include "gui/TelemetryItemList.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ServoTelemetry.h"
#include "model/record/Telemetry.h"
#include "model/record/Timer.h"
#include "model/system/Config.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Entry
{
    std::string name;
    int type;
    int32_t id;
    int param;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this function through the namespace of Entry and uses it to print readable
// entries when a comparison fails.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{\"" << e.name << "\", " << e.type << ", " << e.id << ", " << e.param << "}";
}

class TelemetryItemListTest : public ::testing::Test
{
protected:
    // A debug option or a device left behind would change the lists of later tests.
    void TearDown() override
    {
        appConfig().debugOptions = 0;
        deviceRegistry().reset(true);
    }
    // Turns the builder's output into entries. The name strings belong to the caller, so each is
    // copied into its entry and then deleted. The builder must also leave the model unlocked.
    std::vector<Entry> build(uint8_t flags)
    {
        Vector<String*> names;
        Vector<TimerTelemList> items;
        buildTelemetryItemList(*model, names, items, flags);
        EXPECT_EQ(names.count(), items.count());
        EXPECT_FALSE(Model::isLocked());
        std::vector<Entry> out;
        for (int i = 0; i < items.count(); ++i) {
            const TimerTelemList& item = items[static_cast<uint16_t>(i)];
            out.push_back({names[static_cast<uint16_t>(i)]->c_str(), item.type(),
                           static_cast<int32_t>(item.itemId), item.itemParam});
            delete names[static_cast<uint16_t>(i)];
        }
        return out;
    }
    void addTelemetry(uint32_t sensor, uint8_t param, const char* label, const char* unit,
                      uint8_t dataType = 0)
    {
        Telemetry item;
        item.resetFor(sensor, param);
        std::strncpy(item.label, label, Telemetry::LabelSize - 1);
        std::strncpy(item.unit, unit, Telemetry::UnitSize - 1);
        item.dataType = dataType;
        // A fatal failure here ends only this helper, not the test that called it.
        ASSERT_EQ(model->telemetryItems.append(item), 0);
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(TelemetryItemListTest, NoneAloneGivesOneEntry)
{
    EXPECT_EQ(build(ListNone), (std::vector<Entry>{{"...", 0, 0, 0}}));
}

TEST_F(TelemetryItemListTest, BuiltinsInTheirOrderWithMemoryOnlyInDebug)
{
    std::vector<Entry> list = build(ListBuiltins);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], (Entry{"Flight Modes", 3, 1, 0}));
    EXPECT_EQ(list[4], (Entry{"Antenna 900MHz", 3, 13, 0}));
    EXPECT_EQ(list[9], (Entry{"Model image", 3, 11, 0}));
    // The debug option appends "Memory" behind the ten usual entries, so their positions don't
    // shift.
    appConfig().debugOptions = 1;
    list = build(ListBuiltins);
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[10], (Entry{"Memory", 3, 6, 0}));
}

TEST_F(TelemetryItemListTest, TimersTelemetryAndServoTelemetry)
{
    Timer timer;
    timer.label = "Flight";
    ASSERT_EQ(model->addTimer(timer), 0);
    Timer unnamed;
    ASSERT_EQ(model->addTimer(unnamed), 0);
    // Parameter 0 carries the sensor's name: "Rx" becomes the prefix of the other values of sensor
    // 900 and gets no entry of its own. Sensor 901 has no such item, so "Current" stays without a
    // prefix.
    addTelemetry(900, 0, "Rx", "");
    addTelemetry(900, 1, "Voltage", "V");
    addTelemetry(900, 2, "Date", "", Telemetry::TypeDateTime);
    addTelemetry(901, 1, "Current", "A");
    ServoTelemetryItem slot;
    slot.set(77, 3, 1);
    std::strcpy(slot.label, "Temp");
    std::strcpy(slot.unit, "C");
    ASSERT_EQ(model->setServoTelemetryItem(1, slot), 1);
    deviceRegistry().addDevice(77, 0, 0, 0, 0, 0, 0, "Servo");

    const std::vector<Entry> list = build(ListTimers | ListTelemetry | ListServoTelemetry);
    int16_t firstTimer = 0;
    int16_t secondTimer = 0;
    {
        const ModelEdit read(*model);
        firstTimer = model->timer(0)->id;
        secondTimer = model->timer(1)->id;
    }
    // The date is missing because its data type was not asked for. A timer without a label appears
    // as "...". For servo telemetry the last number is the slot index plus one, so slot 1 gives 2.
    EXPECT_EQ(list, (std::vector<Entry>{{"Timer: Flight", 1, firstTimer, 0},
                                        {"...", 1, secondTimer, 0},
                                        {"Rx: Voltage [V]", 2, 900, 1},
                                        {"Current [A]", 2, 901, 1},
                                        {"Servo Pin 3: Temp [C]", 3, 14, 2}}));
    const std::vector<Entry> all = build(ListTelemetry | ListAllDataTypes);
    // Voltage, Date and Current. The date keeps its place between the others, and its empty unit
    // still prints the brackets.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], (Entry{"Rx: Date []", 2, 900, 2}));
}

TEST_F(TelemetryItemListTest, UnknownServoTelemetryDevice)
{
    ServoTelemetryItem slot;
    slot.set(55, 2, 1);
    std::strcpy(slot.label, "Load");
    ASSERT_EQ(model->setServoTelemetryItem(0, slot), 1);
    // Device 55 is not registered, so " ..." takes the place of its name, and the entry remains
    // selectable.
    EXPECT_EQ(build(ListServoTelemetry), (std::vector<Entry>{{" ... Pin 2: Load []", 3, 14, 1}}));
}

} // namespace
