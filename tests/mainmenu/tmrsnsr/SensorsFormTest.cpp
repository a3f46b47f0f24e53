/*
 * Tests the sensor list and the transmitter status form against a model seeded with a vario and a
 * GPS device. Most checks open the form directly, find a row by sensor id and param, work its
 * selectors or soft keys and read the model, often after a save and reload. Deleting and renaming
 * run through the manager loop instead, because they depend on what happens while the form stays
 * open. There, callbacks have to be booked before the form is pushed, since the push returns only
 * after the form has closed.
 */
#include "SensorScreensTestSupport.h"

#include "gui/keyboards/KeyboardForm.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/tmrsnsr/SensorsForm.h"
#include "mainmenu/tmrsnsr/TxStatusForm.h"
#include "model/record/SwitchItem.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

namespace {

class SensorsFormTest : public SensorScreensFixture
{
protected:
    // A vario (altitude in m, voltage in V, temperature in °C) and a GPS
    // device with one coordinate.
    static void seedTwoDevices()
    {
        addSensor(VarioId, 0, "Vario");
        addSensor(VarioId, 1, "Altitude", "m");
        addSensor(VarioId, 2, "Voltage", "V");
        // The degree sign is the single byte B0 here, while the screen text further down has it as
        // UTF-8. The literal is split because the C would otherwise be read as another hex digit
        // of the escape.
        addSensor(VarioId, 3, "Temp.",
                  "\xB0"
                  "C");
        addSensor(GpsId, 0, "GPS");
        addSensor(GpsId, 1, "Latitude", "").dataType = Telemetry::TypeGps;
    }
    static std::unique_ptr<SensorsForm> open()
    {
        return formAs<SensorsForm>(FormTable::create(form_key::Sensors));
    }
    // The form row of an entry, or -1.
    static int rowOf(SensorsForm& form, uint32_t id, uint8_t param)
    {
        for (int row = SensorsForm::FixedRows; row < form.childCount(); ++row) {
            const SensorsForm::RowInfo& info = form.rowInfo(row);
            // The kind is compared as well, so a row of another kind with the same id and param is
            // not taken for the entry.
            if (info.sensorId == id && info.param == param &&
                info.kind == (param == 0 ? SensorsForm::RowDevice : SensorsForm::RowValue))
                return row;
        }
        return -1;
    }
    static void choose(Selectbox* box, int index)
    {
        box->select(index);
        box->notifyHandler();
    }
};

TEST_F(SensorsFormTest, EmptyListShowsOnlyTheFixedRows)
{
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->childCount(), SensorsForm::FixedRows);
    EXPECT_STREQ(form->softKeys[2].text()->c_str(), "(0)");
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled);
    // The key counts as handled even though it is disabled and there is nothing to delete.
    EXPECT_TRUE(form->handleEvent(KEY_4, 0));
    EXPECT_EQ(form->childCount(), SensorsForm::FixedRows);
}

TEST_F(SensorsFormTest, ListsDevicesWithTheirValuesAndStoresEverySelector)
{
    seedTwoDevices();
    appConfig().temperatureFahrenheit = 1;
    auto form = open();
    // Fixed rows, then per device a gap and its row, then its values.
    EXPECT_EQ(form->childCount(), SensorsForm::FixedRows + 2 + 3 + 2 + 1);
    // Counts the stored entries, devices included, and not the rows: four for the vario and two
    // for the GPS.
    EXPECT_STREQ(form->softKeys[2].text()->c_str(), "(6)");
    const int altitude = rowOf(*form, VarioId, 1);
    const int voltage = rowOf(*form, VarioId, 2);
    const int temperature = rowOf(*form, VarioId, 3);
    EXPECT_EQ(rowOf(*form, VarioId, 0), altitude - 1);
    EXPECT_EQ(form->rowInfo(altitude - 2).kind, SensorsForm::RowSpacer);
    EXPECT_GT(rowOf(*form, GpsId, 1), temperature);
    ASSERT_NE(form->rowInfo(altitude).unit, nullptr) << "m: a unit choice";
    EXPECT_EQ(form->rowInfo(voltage).unit, nullptr) << "V: no unit choice";
    EXPECT_EQ(form->rowInfo(temperature).unit, nullptr);
    EXPECT_STREQ(form->rowInfo(altitude - 1).deviceName->text.c_str(), "Vario");
    // The entry is stored in °C; the Fahrenheit setting made before opening changes the unit that
    // the row shows.
    auto* temperatureRow = static_cast<Row*>(form->childAt(temperature));
    EXPECT_STREQ(static_cast<Lbel*>(temperatureRow->childAt(2))->text.c_str(), "\xC2\xB0"
                                                                               "F");

    model().findTelemetry(VarioId, 2)->unitIndex = 3; // a stray choice
    choose(form->rowInfo(altitude).unit, 2);
    // Choice 0 turns logging off. Storing this row also writes its unit, which is how the stray 3
    // set above becomes 0.
    choose(form->rowInfo(voltage).logging, 0);
    choose(form->receiverBox, 0);
    const Telemetry& stored = *model().findTelemetry(VarioId, 1);
    EXPECT_EQ(stored.unitIndex, 2);
    // Logging was never touched for this value, so changing its unit must leave the flag set.
    EXPECT_TRUE(stored.flags & Telemetry::FlagLog);
    EXPECT_FALSE(model().findTelemetry(VarioId, 2)->flags & Telemetry::FlagLog);
    EXPECT_EQ(model().findTelemetry(VarioId, 2)->unitIndex, 0) << "no selector stores 0";
    EXPECT_FALSE(model().modelFlags & Model::FlagLogReceiver);

    appConfig().debugOptions = 1;
    auto debugging = open();
    // With debugging on, the name is followed by the two halves of the id in decimal, low half
    // first: 0x00A40001 gives 00001 and 0x00A4, which is 164.
    EXPECT_STREQ(debugging->rowInfo(altitude - 1).deviceName->text.c_str(), "Vario [00001:00164]");

    auto loaded = savedAndLoaded();
    EXPECT_EQ(loaded->findTelemetry(VarioId, 1)->unitIndex, 2);
    EXPECT_FALSE(loaded->findTelemetry(VarioId, 2)->flags & Telemetry::FlagLog);
    EXPECT_FALSE(loaded->modelFlags & Model::FlagLogReceiver);
}

TEST_F(SensorsFormTest, DeletedValuesStayDeletedWhileTheirDeviceKeepsSending)
{
    seedTwoDevices();
    // Falls between the script, which adds the voltage again, and the closing of the form, so it
    // sees whether the open form has removed the value once more.
    harness->at(1000, [] {
        EXPECT_FALSE(hasSensor(model(), VarioId, 2)) << "removed again while open";
        EXPECT_TRUE(hasSensor(model(), VarioId, 1));
    });
    runForm(form_key::Sensors, 3000, [](Form& screen) {
        auto& form = dynamic_cast<SensorsForm&>(screen);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled) << "on a fixed row";
        form.childAt(rowOf(form, VarioId, 2))->focus();
        // Moving the focus is followed by an update so that the soft key can be checked for the
        // newly focused row.
        form.update(0);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconKey);
        form.handleEvent(KEY_4, 0);
        // The row is looked up afresh, because the deletion before it has shifted the rows.
        form.childAt(rowOf(form, GpsId, 1))->focus();
        form.handleEvent(KEY_4, 0);
        EXPECT_EQ(rowOf(form, GpsId, 0), -1) << "its last value gone: the device too";
        EXPECT_NE(rowOf(form, VarioId, 0), -1);
        addSensor(VarioId, 2, "Voltage", "V"); // arrives again
    });
    EXPECT_FALSE(hasSensor(model(), VarioId, 2));
    auto loaded = savedAndLoaded();
    EXPECT_FALSE(hasSensor(*loaded, VarioId, 2));
    EXPECT_FALSE(hasSensor(*loaded, GpsId, 0));
    // Six entries less the voltage, the latitude and the GPS device leave the vario, its altitude
    // and its temperature.
    EXPECT_EQ(loaded->telemetryItems.count(), 3);

    addSensor(VarioId, 2, "Voltage", "V"); // closed: the parser may add it again
    // A deletion is remembered by the form that made it. Opening another one for a while must
    // therefore leave the returned value alone.
    runForm(form_key::Sensors, 500, [](Form&) {});
    EXPECT_TRUE(hasSensor(model(), VarioId, 2));
}

TEST_F(SensorsFormTest, AutoClearsTheListOnlyAfterYes)
{
    seedTwoDevices();
    auto form = open();
    // The answer is shared by all message boxes and must be set before the key, as the box replies
    // within the event: 0 is No, 1 is Yes.
    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_1, 0);
    EXPECT_EQ(model().telemetryItems.count(), 6);
    AnsweringMessageBox::answer = 1;
    form->handleEvent(KEY_1, 0);
    EXPECT_EQ(model().telemetryItems.count(), 0);
    EXPECT_EQ(form->childCount(), SensorsForm::FixedRows);
    ASSERT_EQ(AnsweringMessageBox::titles.size(), 2u);
    EXPECT_EQ(AnsweringMessageBox::titles[0], uiText(TextId::ResetTelemetrySettings));
}

TEST_F(SensorsFormTest, RenamingADeviceMarksTheNameAsTheUsers)
{
    seedTwoDevices();
    // Booked ahead because renameFocusedDevice() does not return until the keyboard is done. The
    // loop runs this callback meanwhile, with the keyboard as the top form.
    harness->at(500, [this] {
        auto* keyboard = dynamic_cast<KeyboardForm*>(harness->manager.topForm());
        ASSERT_NE(keyboard, nullptr);
        keyboard->text.assign("Vario left");
        keyboard->handleEvent(KEY_5, 0);
    });
    runForm(form_key::Sensors, 3000, [](Form& screen) {
        auto& form = dynamic_cast<SensorsForm&>(screen);
        auto* device = static_cast<Row*>(form.childAt(rowOf(form, VarioId, 0)));
        device->focus();
        form.renameFocusedDevice();
        // Reads the row again right after the rename, so the open list has to show the new name
        // without being reopened.
        EXPECT_STREQ(form.rowInfo(rowOf(form, VarioId, 0)).deviceName->text.c_str(), "Vario left");
    });
    const Telemetry& device = *model().findTelemetry(VarioId, 0);
    EXPECT_STREQ(device.label, "Vario left");
    EXPECT_TRUE(device.flags & Telemetry::FlagUserLabel);
}

TEST_F(SensorsFormTest, FocusedValueShowsItsReading)
{
    // A date or time packs three bytes. With decimals 1 they are day, month and year, so 15, 7, 26
    // reads 2026/07/15; with decimals 0 they are hour, minute and second. A position holds degrees
    // in the upper half and thousandths of a minute in the lower, so 12345 reads 12.345. The last
    // two cases differ only in running: a plain number shows as a dash when the model is not
    // running, whereas the time is shown even then.
    struct Case
    {
        uint8_t type;
        uint8_t decimals;
        int32_t value;
        bool running;
        const char* shown;
    } cases[] = {
        {Telemetry::TypeDateTime, 1, (15 << 16) | (7 << 8) | 26, true, "2026/07/15"},
        {Telemetry::TypeDateTime, 0, (9 << 16) | (5 << 8) | 3, false, "9:05:03"},
        {Telemetry::TypeGps, 2, (49 << 16) | 12345, true,
         "49\xC2\xB0"
         "12.345'S"},
        {0, 1, 1234, true, "123.4m"},
        {0, 1, 1234, false, "-"},
    };
    for (const Case& c : cases) {
        // Drops the entries of the case before, so that each case has just its own device and
        // value.
        resetRunningModel();
        addSensor(VarioId, 0, "Vario");
        Telemetry& item = addSensor(VarioId, 1, "Value", "m");
        item.dataType = c.type;
        {
            ModelEdit edit(model());
            model().telemetryRuntime(item).setValue(item, c.type, c.value, c.decimals);
        }
        model().runtime.runState = c.running ? Model::RunRunning : Model::RunLoaded;
        auto form = open();
        form->childAt(rowOf(*form, VarioId, 1))->focus();
        EXPECT_STREQ(form->focusedReading().c_str(), c.shown) << c.shown;
    }
}

TEST_F(SensorsFormTest, TransmitterStatusStoresAlarmLoggingAndControls)
{
    TxStatusForm form(model());
    EXPECT_EQ(form.alarmsBox->selected, 1) << "logged by default";
    form.alarmsBox->select(0);
    form.alarmsBox->notifyHandler();
    SwitchItem control;
    control.assign(3, -1, false, false, false, false, 0, true);
    form.controlBoxes[2]->source = control;
    form.controlBoxes[2]->notifyHandler();
    EXPECT_FALSE(model().modelFlags & Model::FlagLogAlarms);
    auto loaded = savedAndLoaded();
    EXPECT_FALSE(loaded->modelFlags & Model::FlagLogAlarms);
    EXPECT_EQ(int(loaded->saveControls[2].controlId), 3);
    // Box 2 fills place 2 alone; place 0 still has no control, which shows as an id of 0 or less.
    EXPECT_LE(int(loaded->saveControls[0].controlId), 0);
}

TEST_F(SensorsFormTest, LookRight)
{
    seedTwoDevices();
    {
        // The block ends the edit before the form is opened and reads the model.
        ModelEdit edit(model());
        Telemetry& altitude = *model().findTelemetry(VarioId, 1);
        model().telemetryRuntime(altitude).setValue(altitude, 0, 1234, 1);
    }
    model().runtime.runState = Model::RunRunning;
    auto form = open();
    form->childAt(rowOf(*form, VarioId, 1))->focus();
    form->update(0);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("sensors_list"));
    TxStatusForm status(model());
    paintScreen(status, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("sensors_tx_status"));
}

} // namespace
