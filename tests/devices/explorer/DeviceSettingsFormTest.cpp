// The settings form against a device on a pseudo-terminal.
#include "DeviceSettingsPeer.h"
#include "devices/desc/DeviceCommandRecord.h"

#include "gui/widgets/CommandListControl.h"
#include "gui/widgets/FormatLabel.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/ValueGraph.h"
#include "mainmenu/advprops/CommandOverviewForm.h"
#include "model/record/ModelEdit.h"
#include "platform/ResultCode.h"
#include "support/GoldenImage.h"

#include <map>
#include <string>

namespace {

TEST_F(DeviceSettingsPeerTest, ReadsThePageInGroupsAndGivesUpASilentParameter)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    // The page appears only after its parameters are settled, either read or given up, which the
    // steps below bring about.
    EXPECT_FALSE(form.pageShown());
    step(form, 150);
    ASSERT_FALSE(reads.empty());
    // 100 (2 bytes) and 102 (1 byte) share one group; 110 has its own.
    EXPECT_EQ(reads.front(), (Bytes{100, 0, 3, 110, 0, 1}));
    // The silent address uses up its whole allowance of requests, then loses its read flag, so it
    // no longer holds back the page.
    EXPECT_EQ(readsOf(SilentAddr), DeviceParamTransfer::MaxReadRequests);
    const DevParam* silent = form.description().findParamByAddr(SilentAddr);
    EXPECT_TRUE(silent->has(DevParam::FlagC));
    EXPECT_FALSE(silent->has(DevParam::FlagRead));
    EXPECT_TRUE(form.pageShown());
    EXPECT_EQ(static_cast<Intbox*>(form.itemWidget(1))->value, 300);
    EXPECT_EQ(static_cast<ValueSelectbox*>(form.itemWidget(2))->selectedValue(), 1);

    paint(form);
    EXPECT_TRUE(matchesGoldenScreen("device_settings"));
}

// A dynamic label evaluates its fields with the description's functions.
TEST_F(DeviceSettingsPeerTest, DynamicLabelShowsTheReadParameter)
{
    // The label becomes item 0. Parameter 1 lies at address 100, where the peer holds 300.
    writeFile("Devices/Peer RX.jsn",
              withFirstItem(R"({"itemType": "label", "text": "Period {p(1)} ms", "dynamic": 1})"));
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    step(form, 150);
    ASSERT_TRUE(form.pageShown());
    auto* label = dynamic_cast<FormatLabel*>(form.itemWidget(0));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->formattedText().c_str(), "Period 300 ms");
}

// An input item shows the model's command for the description's command:
// empty until the model has it, then its source text.
TEST_F(DeviceSettingsPeerTest, InputItemFollowsTheModelsCommand)
{
    std::string withInput = withFirstItem(R"({"itemType": "input", "commandId": 4})");
    // The last ']' closes the outer array, so the Commands section is inserted as its final
    // element.
    withInput.insert(withInput.rfind(']'),
                     R"(, {"Type": "Commands", "HW": 513, "Protocol": 1, "Data": [
                           {"id": 4, "addr": 120, "size": 1, "text": "Bind"}]})");
    writeFile("Devices/Peer RX.jsn", withInput);
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    step(form, 150);
    ASSERT_TRUE(form.pageShown());
    auto* input = dynamic_cast<CommandListControl*>(form.itemWidget(0));
    ASSERT_NE(input, nullptr);
    // The reference exists before the model has the command; only the label is empty.
    ASSERT_NE(input->commandRef, nullptr);
    EXPECT_STREQ(input->commandLabel, "");

    Model& model = appConfig().model;
    {
        // The edit ends with this block, before the form is stepped again.
        ModelEdit edit(model);
        int index = -1;
        // Building the command from the item's own reference is what lets the item find it in the
        // model.
        Command command = commandOf(*input->commandRef);
        ASSERT_EQ(model.addCommand(command, &index), 0);
        model.command(index)->inputType = Command::InputConstant;
        model.command(index)->constant = 25;
    }
    // The label follows the model when the form is stepped, not at the moment of the edit.
    step(form, 2);
    EXPECT_STREQ(input->commandLabel, "X:  25%");
    ModelEdit edit(model);
    // The model belongs to appConfig() and outlives this form, so the added command is taken out
    // again.
    model.commands.clear();
}

TEST_F(DeviceSettingsPeerTest, WritesAnEditedValueAndConfirmsIt)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    step(form, 150);
    ASSERT_TRUE(form.pageShown());
    auto* box = static_cast<Intbox*>(form.itemWidget(1));
    box->setValue(555, true);
    // The handler puts the box's value into the parameter and marks it pending; the device gets it
    // during the steps that follow.
    box->notifyHandler();
    const DevParam* edited = form.description().findParamByAddr(100);
    EXPECT_TRUE(edited->has(DevParam::FlagWritePending));
    step(form, 10);
    ASSERT_EQ(writes.size(), 1u);
    // 555 is 0x022B, sent low byte first. The peer records the mode byte apart, in writeModes.
    EXPECT_EQ(writes[0], (Bytes{100, 0, 2, 0x2B, 0x02}));
    EXPECT_EQ(writeModes[0], DeviceParamTransfer::WriteModeKeepAnswer);
    EXPECT_EQ(memory[100] | memory[101] << 8, 555);
    // The device's answer with the same value clears the pending flag, and leaving the page is
    // allowed.
    EXPECT_FALSE(edited->has(DevParam::FlagWritePending));
    EXPECT_TRUE(form.navigationAllowed());
}

TEST_F(DeviceSettingsPeerTest, ExportedSettingsImportBackAndAreWritten)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    step(form, 150);
    String path;
    ASSERT_TRUE(DeviceSettingsForm::exportPath("PeerRX", path));
    EXPECT_STREQ(path.c_str(), "./Export/PeerRX.jsn");
    ASSERT_EQ(makePath(path.c_str(), true), 0);
    ASSERT_EQ(form.description().exportSettings(path.c_str(), "Peer RX"), 0);
    const std::string exported = readFile("Export/PeerRX.jsn");
    EXPECT_NE(exported.find("300"), std::string::npos) << exported;

    // The device's value is set to 7 behind the form's back, so finding 300 there afterwards
    // proves that the import wrote it.
    memory[100] = 7;
    memory[101] = 0;
    ASSERT_EQ(form.importFrom(path.c_str()), 0);
    step(form, 20);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(memory[100] | memory[101] << 8, 300);
    // A file that cannot be opened is reported through the result code.
    EXPECT_EQ(form.importFrom("./Export/missing.jsn"), ResultOpenFailed);
}

TEST_F(DeviceSettingsPeerTest, ChartShowsConsecutiveParametersAndAMissingPictureIsHarmless)
{
    // The chart names its first parameter and a count: paramId 1 with 3 values covers ids 1 to 3.
    // One bitmap name leaves its folder, the other has no file.
    writeFile("Devices/Peer RX.jsn", R"([
 {"Type": "Params", "HW": 513, "Protocol": 1, "Data": [
   {"paramId": 1, "addr": 200, "size": 1, "spec": "R"},
   {"paramId": 2, "addr": 201, "size": 1, "spec": "R"},
   {"paramId": 3, "addr": 202, "size": 1, "spec": "R"}]},
 {"Type": "Page", "HW": 513, "Protocol": 1, "pageId": 1, "Name": "Chart", "Data": [
   {"itemType": "chart", "paramId": 1, "values": 3, "min": -5, "max": 50, "height": 40},
   {"itemType": "bitmap", "text": "../Apps/x", "ext": 2},
   {"itemType": "bitmap", "text": "missing", "ext": 2}]}
])");
    // The one-byte values are signed, so 0xFE is plotted as -2.
    memory = {{200, 10}, {201, 0xFE}, {202, 30}};
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), PeerDeviceId);
    step(form, 20);
    ASSERT_TRUE(form.pageShown());
    const auto* graph = static_cast<ValueGraph*>(form.itemWidget(0));
    EXPECT_EQ(std::vector<int16_t>(graph->points, graph->points + 3),
              (std::vector<int16_t>{10, -2, 30}));
    EXPECT_EQ(graph->rangeMin, -5);
    paint(form); // the refused and the missing picture paint without harm
}

TEST(DeviceSettingsExportTest, ExportNameStaysInsideTheExportFolder)
{
    // Refused are the empty name and names with a slash, a backslash or a colon. "C:x" has no
    // separator, so the colon alone must be enough.
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {{"Gyro", true},  {"", false},    {"../Apps/x", false}, {"a/b", false},
                 {"/abs", false}, {"C:x", false}, {"a\\b", false}};
    for (const auto& c : cases) {
        String path;
        EXPECT_EQ(DeviceSettingsForm::exportPath(c.name, path), c.accepted) << c.name;
    }
}

TEST_F(DeviceSettingsPeerTest, UnknownDeviceClosesAtOnce)
{
    // No device has this id. The form must remove itself within a few loop passes, without waiting
    // for answers or keys.
    harness->manager.pushForm(FormTable::create(form_key::DeviceSettings, PeerDeviceId + 1), true);
    EXPECT_EQ(harness->manager.formCount(), 0);
    EXPECT_LT(harness->passes.size(), 5u);
}

} // namespace
