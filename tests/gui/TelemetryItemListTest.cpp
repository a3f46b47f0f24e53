#include "gui/TelemetryItemList.h"
#include "devices/DeviceRegistry.h"
#include "model/Config.h"
#include "model/DisplayedTelemetry.h"
#include "model/Model.h"
#include "model/ServoTelemetry.h"
#include "model/Telemetry.h"
#include "model/Timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class TelemetryItemListTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (String* name : names)
            delete name;
        appConfig().debugOptions = 0;
    }
    void build(uint32_t flags) { buildTelemetryItemList(*model, names, items, flags); }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const String* name : names)
            out.emplace_back(name->c_str());
        return out;
    }
    static Telemetry sensor(uint32_t id, uint8_t param, const char* label, const char* unit,
                            uint8_t dataType = 1)
    {
        Telemetry t;
        t.sensorId = id;
        t.param = param;
        std::strncpy(t.label, label, Telemetry::LabelSize - 1);
        std::strncpy(t.unit, unit, Telemetry::UnitSize - 1);
        t.dataType = dataType;
        return t;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    Vector<String*> names;
    Vector<TimerTelemList> items;
};

TEST_F(TelemetryItemListTest, NoneAloneGivesTheDots)
{
    build(TelemetryListFlag::None);
    EXPECT_EQ(shown(), (std::vector<std::string>{"..."}));
    EXPECT_EQ(items[0].type(), TimerTelemList::TypeEmpty);
    EXPECT_EQ(int(items[0].itemId), 0);
}

TEST_F(TelemetryItemListTest, BuiltinValuesWithMemoryOnlyInDebug)
{
    build(TelemetryListFlag::Builtin);
    ASSERT_EQ(names.count(), 10);
    EXPECT_EQ(shown()[4], "Antenna 900MHz");
    EXPECT_EQ(int(items[4].itemId), 13);
    EXPECT_EQ(items[0].type(), TimerTelemList::TypeBuiltinTile);
    TearDown();
    names.clear();
    items.clear();
    appConfig().debugOptions = 1;
    build(TelemetryListFlag::Builtin);
    ASSERT_EQ(names.count(), 11);
    EXPECT_EQ(shown().back(), "Memory");
    EXPECT_EQ(int(items[10].itemId), 6);
}

TEST_F(TelemetryItemListTest, SensorsAreNamedAfterTheirDevice)
{
    model->telemetryItems.append(sensor(100, 0, "Rx", ""));
    model->telemetryItems.append(sensor(100, 1, "Volt", "V"));
    model->telemetryItems.append(sensor(100, 2, "Hidden", "x", 5));
    model->telemetryItems.append(sensor(200, 1, "Temp", "C"));
    build(TelemetryListFlag::Sensors);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Rx: Volt [V]", "Temp [C]"}));
    EXPECT_EQ(items[0].type(), TimerTelemList::TypeTelemetry);
    EXPECT_EQ(int(items[0].itemId), 100);
    EXPECT_EQ(int(items[0].itemParam), 1);
    TearDown();
    names.clear();
    items.clear();
    build(TelemetryListFlag::Sensors | TelemetryListFlag::AllDataTypes);
    EXPECT_EQ(names.count(), 3);
}

TEST_F(TelemetryItemListTest, TimersAndUnregisteredServoTelemetry)
{
    Timer named;
    named.label = "Flight";
    ASSERT_EQ(model->addTimer(named), 0);
    ASSERT_EQ(model->addTimer(Timer()), 0);
    ServoTelemetryItem slot;
    slot.set(0x12345678, 7, 1);
    std::strcpy(slot.label, "Temp");
    std::strcpy(slot.unit, "C");
    ASSERT_EQ(model->setServoTelemetryItem(2, slot), 1);
    build(TelemetryListFlag::Timers | TelemetryListFlag::ServoTelemetry);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Timer: Flight", "Timer: ...", " ... Pin 7: Temp [C]"}));
    EXPECT_EQ(items[2].type(), TimerTelemList::TypeBuiltinTile);
    EXPECT_EQ(int(items[2].itemId), 14);
    EXPECT_EQ(int(items[2].itemParam), 3);
}

} // namespace
