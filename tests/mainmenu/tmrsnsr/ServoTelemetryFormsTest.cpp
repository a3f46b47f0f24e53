/*
 * Tests the servo telemetry list and the form that assigns a received value to one of its entries.
 * Bytes built by packet() go through the global decoder, which uses the device file written in
 * SetUp to split them into named values; the forms show these and store the chosen one in the
 * model. Received data reaches a form in two steps: a packet is fed, then the form is updated,
 * either by hand or by the running loop. After a device has been picked, another packet is needed
 * before its values are listed.
 */
#include "mainmenu/tmrsnsr/VoiceScreensTestSupport.h"

#include "devices/registry/DeviceRegistry.h"
#include "devices/telem/TelemetryDecoder.h"
#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/tmrsnsr/ServoTelemetryDetailForm.h"
#include "mainmenu/tmrsnsr/ServoTelemetryForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t ThermoId = 0x12345678;
constexpr uint32_t UnknownId = 0x0BADF00D;
constexpr uint8_t ThermoPin = 3;
constexpr uint16_t TickMs = 20;

// Two values in three bytes. Temp takes the first two, low byte first, with one decimal, so 10 01
// is 0x0110 = 272 and reads 27.2; Fan is the single byte after them.
const char* const TelemFile = R"({ "Sections": [
  { "Type": "Telem", "Protocol": 1, "Name": "Thermo",
    "Data": [ { "addr": 0, "size": 2, "decimals": 1, "label": "Temp", "unit": "C" },
              { "addr": 2, "size": 1, "label": "Fan", "unit": "%" } ] }
] })";

Bytes packet(Bytes values, uint32_t id = ThermoId, uint8_t pin = ThermoPin)
{
    // The id goes first, low byte first, then the pin and two constant bytes, so the values begin
    // at offset 7.
    Bytes bytes = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24), pin, 1, 0};
    bytes.insert(bytes.end(), values.begin(), values.end());
    return bytes;
}

class ServoTelemetryFormsTest : public TimersSensorsFixture
{
protected:
    void SetUp() override
    {
        TimersSensorsFixture::SetUp();
        // The file is written before the registry is reset and any packet is decoded, so that the
        // description is in place when it is needed.
        folder.writeFile("Devices/TELEM.jsn", TelemFile);
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(ThermoId, 0, 1, 0, 0, 1, 0, "Thermo 2");
        telemetryDecoder().setMode(TelemetryDecoder::Normal);
    }
    void TearDown() override
    {
        // Decoder and registry outlive the test, and the detail form changes what the decoder
        // does. Both are put back so that the next test starts from the same state.
        telemetryDecoder().setMode(TelemetryDecoder::Normal);
        deviceRegistry().reset(true);
        TimersSensorsFixture::TearDown();
    }

    static int feed(const Bytes& bytes)
    {
        return telemetryDecoder().process(bytes.data(), uint8_t(bytes.size()), TickMs);
    }
    static void setEntry(int index, uint32_t device, uint8_t pin, const char* label,
                         const char* unit, uint8_t decimals, Bytes value)
    {
        ServoTelemetryItem record;
        record.deviceId = device;
        record.index = pin;
        // The place in the list doubles as the value offset. Entry 0 on the thermometer's pin
        // therefore stands for Temp, which starts at byte 0.
        record.valueOffset = uint8_t(index);
        // The type is the number of bytes in the value. With an empty value the entry is in use
        // but has received nothing.
        record.valueType = uint8_t(value.size());
        record.decimals = decimals;
        // Label and unit are copied with no length check, so they must fit the fields of the
        // record.
        std::strcpy(record.label, label);
        std::strcpy(record.unit, unit);
        ModelEdit edit(model());
        model().setServoTelemetryItem(index, record);
        if (!value.empty())
            model().runtime.servoTelemetry[index].receiveValue(uint8_t(value.size()), value.data());
        edit.markChanged();
    }
    static std::string rowText(ServoTelemetryForm& form, int index)
    {
        return form.places[index]->text.c_str() + std::string("|") +
               form.labels[index]->text.c_str();
    }
};

TEST_F(ServoTelemetryFormsTest, ListShowsEntriesWithTheirValuesAndClearsOne)
{
    setEntry(1, ThermoId, ThermoPin, "Temp", "C", 1, {0x10, 0x01});
    // Four bytes, low byte first: 0x00009C40 is 40000, more than the 32000 the list can show.
    setEntry(2, UnknownId, 5, "Rpm", "", 0, {0x40, 0x9C, 0x00, 0x00}); // 40000
    setEntry(3, ThermoId, 4, "Fan", "%", 0, {});
    auto form = make<ServoTelemetryForm>(form_key::ServoTelemetry);
    ASSERT_EQ(form->rows->childCount(), ServoTelemetryItem::Count);
    auto* last = static_cast<Row*>(form->rows->childAt(ServoTelemetryItem::Count - 1));
    EXPECT_STREQ(static_cast<Lbel*>(last->childAt(0))->text.c_str(), "16)");
    EXPECT_EQ(rowText(*form, 0), "|");
    EXPECT_EQ(rowText(*form, 1), "Thermo 2 " + uiText(TextId::Pin) + " 3|Temp");
    // The registry has no device with this id, so dots stand in for the name.
    EXPECT_EQ(rowText(*form, 2), " ...  " + uiText(TextId::Pin) + " 5|Rpm");
    EXPECT_FALSE(form->values[0]->isVisible());
    EXPECT_TRUE(form->values[1]->isVisible());
    EXPECT_EQ(form->values[1]->value, 272);
    EXPECT_EQ(form->values[1]->decimals(), 1);
    EXPECT_EQ(form->values[2]->value, 32000) << "clamped in the list";
    EXPECT_FALSE(form->values[3]->isVisible()) << "no value arrived";
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled) << "entry 1 is empty";

    // Makes the value look as if it had stopped arriving; the entry itself remains in use.
    model().runtime.servoTelemetry[1].age = ServoTelemetryItem::NoValue;
    // KEY_UP goes down the list, from row 0 to row 1.
    form->handleEvent(KEY_UP, 0);
    // A full period is passed so that the refresh of the values is due.
    form->update(ServoTelemetryForm::UpdatePeriodMs);
    ASSERT_EQ(form->focusedRow(), 1);
    EXPECT_FALSE(form->values[1]->isVisible()) << "hidden once its values stop";
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
    // Cleared so that the check after the key can tell that clearing the entry marks the model as
    // changed.
    model().modified = 0;
    form->handleEvent(KEY_3, 0);
    EXPECT_FALSE(model().servoTelemetry[1].inUse());
    EXPECT_NE(model().modified, 0);
    EXPECT_EQ(rowText(*form, 1), "|");
    EXPECT_EQ(form->focusedRow(), 1);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled);

    Model loaded;
    saveAndLoad(loaded);
    EXPECT_FALSE(loaded.servoTelemetry[1].inUse());
    // Entry 2 keeps its place after entry 1 is cleared: the entries do not move up.
    EXPECT_EQ(uint32_t(loaded.servoTelemetry[2].deviceId), UnknownId);
    EXPECT_STREQ(loaded.servoTelemetry[2].label, "Rpm");
}

TEST_F(ServoTelemetryFormsTest, DetailListsDevicesWatchesOneAndAssignsAValue)
{
    // The manager takes ownership when the list is pushed at the end. The plain pointer is kept to
    // press keys beforehand and to recognise the list in a callback.
    auto* list = make<ServoTelemetryForm>(form_key::ServoTelemetry).release();
    list->handleEvent(KEY_UP, 0);
    list->handleEvent(KEY_UP, 0);
    ASSERT_EQ(list->focusedRow(), 2);

    ServoTelemetryDetailForm* detail = nullptr;
    std::vector<int> rowCounts;
    const int64_t start = harness->clock.now;
    // The inner function holds its own copy of the bytes, since the packet passed in is a
    // temporary that is gone by the time the loop runs it.
    auto tickFeed = [](const Bytes& bytes) { return [bytes] { feed(bytes); }; };
    // Enter on row 2 opens the detail form for entry 2, which is the entry checked at the end.
    harness->holdKey(KEY_ENTER, start + 100, start + 150);
    harness->at(start + 200, [&] {
        detail = dynamic_cast<ServoTelemetryDetailForm*>(harness->manager.topForm());
        rowCounts.push_back(detail ? detail->rows->childCount() : -1);
    });
    harness->at(start + 220, tickFeed(packet({0x10, 0x01, 40})));
    // Same device id but another pin, which the form lists as a device of its own.
    harness->at(start + 240, tickFeed(packet({1}, ThermoId, 4)));
    harness->at(start + 300, [&] { rowCounts.push_back(detail->rows->childCount()); });
    harness->holdKey(KEY_ENTER, start + 400, start + 450); // watch the first device
    // Picking a device does not fill in its values; this packet does.
    harness->at(start + 500, tickFeed(packet({0x10, 0x01, 40})));
    harness->at(start + 600, [&] {
        rowCounts.push_back(detail->rows->childCount());
        rowCounts.push_back(detail->deviceSelected);
    });
    // Up moves from the device row to its first value, Temp, and Enter then assigns it and closes
    // the detail form.
    harness->holdKey(KEY_UP, start + 700, start + 750);
    harness->holdKey(KEY_ENTER, start + 800, start + 850); // assign "Temp"
    harness->at(start + 1000, [&] {
        rowCounts.push_back(harness->manager.topForm() == list);
        feed(packet({0x10, 0x01, 40}));
    });
    harness->closeEverythingAt(start + 2000);
    // Runs the loop until all forms are closed. The callbacks refer to locals of this test, which
    // are still alive because the push has not returned.
    harness->manager.pushForm(std::unique_ptr<Form>(list), true);

    EXPECT_EQ(rowCounts, (std::vector<int>{0, 2, 3, 1, 1}))
        << "empty, two devices, the watched device with its two values, back in the list";
    const ServoTelemetryItem& entry = model().servoTelemetry[2];
    EXPECT_EQ(uint32_t(entry.deviceId), ThermoId);
    EXPECT_EQ(entry.index, ThermoPin);
    EXPECT_EQ(entry.valueOffset, 0);
    EXPECT_STREQ(entry.label, "Temp");
    EXPECT_EQ(telemetryDecoder().sensors(), nullptr) << "the decoder is back to normal";
}

TEST_F(ServoTelemetryFormsTest, AValueHeldAlreadyIsNotAssignedTwiceAndEscStepsBack)
{
    // Holds the same device, pin and offset as Temp, but with an outdated label and no decimals,
    // so a refresh from the decoder can be noticed.
    setEntry(0, ThermoId, ThermoPin, "Old", "C", 0, {});
    // The 5 is the entry that a chosen value would go to.
    auto form = make<ServoTelemetryDetailForm>(form_key::ServoTelemetryDetail, 5);
    feed(packet({0x10, 0x01, 40}));
    form->update(ServoTelemetryDetailForm::UpdatePeriodMs);
    ASSERT_EQ(form->rows->childCount(), 1);
    auto* device = static_cast<Row*>(form->rows->childAt(0));
    EXPECT_STREQ(static_cast<Lbel*>(device->childAt(0))->text.c_str(), "Thermo 2: 3");
    // The left text is the name and pin from the registry, while this one is the name from the
    // device file.
    EXPECT_STREQ(static_cast<Lbel*>(device->childAt(1))->text.c_str(), "Thermo  >>");
    form->handleEvent(KEY_ENTER, 0);
    feed(packet({0x10, 0x01, 40}));
    form->update(ServoTelemetryDetailForm::UpdatePeriodMs);
    // Row 0 is the device, so Temp is row 1 and Fan row 2.
    ASSERT_EQ(form->recordRows.count(), 3);
    device = static_cast<Row*>(form->rows->childAt(0));
    EXPECT_STREQ(static_cast<Lbel*>(device->childAt(1))->text.c_str(), "Thermo")
        << "no marker while a device is watched";
    const auto& temp = form->recordRows[1];
    EXPECT_STREQ(temp.value->text.c_str(), "27.2");
    EXPECT_EQ(temp.assign->icon, &builtinIcon(BuiltinIcon::Ok)) << "entry 1 holds it";
    EXPECT_STREQ(model().servoTelemetry[0].label, "Temp") << "refreshed from the decoder";
    EXPECT_EQ(form->recordRows[2].assign->icon, &builtinIcon(BuiltinIcon::Cross));

    // Ticks the box of a value that entry 0 holds. Nothing may be stored in entry 5, or two
    // entries would show the same value.
    temp.assign->isChecked = 1;
    temp.assign->notifyHandler();
    EXPECT_FALSE(model().servoTelemetry[5].inUse()) << "held by entry 1 already";

    form->handleEvent(KEY_ESC, 0);
    EXPECT_FALSE(form->deviceSelected);
    // Going back needs new data as well: the listing is filled from packets that arrive after Esc.
    feed(packet({0x10, 0x01, 40}));
    form->update(ServoTelemetryDetailForm::UpdatePeriodMs);
    EXPECT_EQ(form->rows->childCount(), 1) << "the device listing again";
}

TEST_F(ServoTelemetryFormsTest, LookRight)
{
    setEntry(0, ThermoId, ThermoPin, "Temp", "C", 1, {0x10, 0x01});
    setEntry(1, UnknownId, 5, "Rpm", "", 0, {0x40, 0x9C, 0x00, 0x00});
    {
        auto form = make<ServoTelemetryForm>(form_key::ServoTelemetry);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("servo_telemetry"));
    }
    auto form = make<ServoTelemetryDetailForm>(form_key::ServoTelemetryDetail, 2);
    // Painted before any packet is fed, to capture the form while it waits.
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("servo_telemetry_waiting"));
    feed(packet({0x10, 0x01, 40}));
    feed(packet({1}, ThermoId, 4));
    form->update(ServoTelemetryDetailForm::UpdatePeriodMs);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("servo_telemetry_devices"));
    form->handleEvent(KEY_ENTER, 0);
    feed(packet({0x10, 0x01, 40}));
    form->update(ServoTelemetryDetailForm::UpdatePeriodMs);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("servo_telemetry_values"));
}

} // namespace
