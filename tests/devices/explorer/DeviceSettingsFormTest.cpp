// The settings form against a device on a pseudo-terminal.
#include "DeviceScreenFixture.h"

#include "devices/explorer/DeviceSettingsForm.h"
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

using Bytes = PtyPeer::Bytes;

constexpr uint32_t DeviceId = 0x12345678;
constexpr uint16_t SilentAddr = 110;
constexpr uint8_t AnswerHeader = 8; // sequence, type, length, id, status
constexpr uint8_t WriteModeAt = 7;

const char* const Description = R"([
 {"Type": "Params", "HW": 513, "Protocol": 1, "Name": "Peer RX", "Data": [
   {"paramId": 1, "addr": 100, "size": 2, "spec": "RW"},
   {"paramId": 2, "addr": 102, "size": 1, "spec": "RW"},
   {"paramId": 3, "addr": 110, "size": 1, "spec": "R"}]},
 {"Type": "Lists", "HW": 513, "Protocol": 1, "Data": [{"id": 1, "keys": ["Off", "On"]}]},
 {"Type": "Page", "HW": 513, "Protocol": 1, "pageId": 1, "Name": "Peer RX", "Data": [
   {"itemType": "label", "text": "Receiver outputs", "font": 1},
   {"itemType": "int", "paramId": 1, "min": 0, "max": 1000, "text": "ms"},
   {"itemType": "list", "paramId": 2, "listId": 1},
   {"itemType": "int", "paramId": 3, "min": 0, "max": 100}]}
])";

// The device-information answer of the peer device.
Bytes identity(uint8_t sequence)
{
    Bytes answer = {sequence, '@', 23, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x01, 0x00};
    const char name[12] = "Peer RX";
    answer.insert(answer.end(), name, name + 12);
    answer.insert(answer.end(), {3, 2, 0});
    return answer;
}

// The description with the page's heading label replaced by `item`.
std::string withFirstItem(const char* item)
{
    std::string text(Description);
    const std::string heading = R"({"itemType": "label", "text": "Receiver outputs", "font": 1})";
    return text.replace(text.find(heading), heading.size(), item);
}

class DeviceSettingsPeerTest : public DeviceScreenFixture
{
protected:
    void SetUp() override
    {
        DeviceScreenFixture::SetUp();
        writeFile("Devices/Devices.jsn",
                  R"([{"HW": 513, "Name": "Peer RX", "File": "Peer RX.jsn", "Protocol": 1}])");
        writeFile("Devices/Peer RX.jsn", Description);
        memory = {{100, 0x2C}, {101, 0x01}, {102, 1}};
        startOnPeer();
        for (int i = 0; i < 200 && deviceRegistry().deviceState(DeviceId) != DEV_ACTIVE; ++i)
            bus();
        ASSERT_EQ(deviceRegistry().deviceState(DeviceId), DEV_ACTIVE);
    }

    // One bus tick; the peer answers discovery, probes, reads and writes.
    void bus()
    {
        for (const PtyPeer::Frame& frame : run(1)) {
            const Bytes& request = frame.request;
            if (request.size() < 2)
                continue;
            if (request[1] == '@' || request[1] == 'P')
                peer.answer(identity(request[0]));
            else if (request[1] == 'W' || request[1] == 'T')
                answerParameters(request);
        }
    }
    void step(DeviceSettingsForm& form, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            form.update(DeviceSettingsForm::UpdatePeriodMs);
            bus();
        }
    }

    // Reads answer every group from the memory, except the silent address,
    // whose group comes back empty; writes store the values and echo them.
    void answerParameters(const Bytes& request)
    {
        const bool write = request[1] == 'T';
        if (write)
            writeModes.push_back(request[WriteModeAt]);
        Bytes groups(request.begin() + (write ? WriteModeAt + 1 : WriteModeAt), request.end());
        (write ? writes : reads).push_back(groups);
        Bytes answer = {request[0], request[1], 0, 0x78, 0x56, 0x34, 0x12, 0};
        for (size_t at = 0; at + 3 <= groups.size();) {
            const uint16_t addr = groups[at] | groups[at + 1] << 8;
            const uint8_t count = groups[at + 2];
            answer.insert(answer.end(),
                          {groups[at], groups[at + 1], uint8_t(addr == SilentAddr ? 0 : count)});
            for (uint8_t i = 0; i < count && addr != SilentAddr; ++i) {
                if (write)
                    memory[addr + i] = groups[at + 3 + i];
                answer.push_back(memory[addr + i]);
            }
            at += 3 + (write ? count : 0);
        }
        answer[2] = uint8_t(answer.size() - 3);
        peer.answer(answer);
    }
    int readsOf(uint16_t addr) const
    {
        int n = 0;
        for (const Bytes& groups : reads)
            for (size_t at = 0; at + 3 <= groups.size(); at += 3)
                n += (groups[at] | groups[at + 1] << 8) == addr;
        return n;
    }

    std::map<uint16_t, uint8_t> memory;
    std::vector<Bytes> reads;
    std::vector<Bytes> writes;
    std::vector<uint8_t> writeModes;
};

TEST_F(DeviceSettingsPeerTest, ReadsThePageInGroupsAndGivesUpASilentParameter)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
    EXPECT_FALSE(form.pageShown());
    step(form, 150);
    ASSERT_FALSE(reads.empty());
    // 100 (2 bytes) and 102 (1 byte) share one group; 110 has its own.
    EXPECT_EQ(reads.front(), (Bytes{100, 0, 3, 110, 0, 1}));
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
    writeFile("Devices/Peer RX.jsn",
              withFirstItem(R"({"itemType": "label", "text": "Period {p(1)} ms", "dynamic": 1})"));
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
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
    withInput.insert(withInput.rfind(']'),
                     R"(, {"Type": "Commands", "HW": 513, "Protocol": 1, "Data": [
                           {"id": 4, "addr": 120, "size": 1, "text": "Bind"}]})");
    writeFile("Devices/Peer RX.jsn", withInput);
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
    step(form, 150);
    ASSERT_TRUE(form.pageShown());
    auto* input = dynamic_cast<CommandListControl*>(form.itemWidget(0));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->commandRef, nullptr);
    EXPECT_STREQ(input->commandLabel, "");

    Model& model = appConfig().model;
    {
        ModelEdit edit(model);
        int index = -1;
        Command command = commandOf(*static_cast<const DevCommand*>(input->commandRef));
        ASSERT_EQ(model.addCommand(command, &index), 0);
        model.command(index)->inputType = Command::InputConstant;
        model.command(index)->constant = 25;
    }
    step(form, 2);
    EXPECT_STREQ(input->commandLabel, "X:  25%");
    ModelEdit edit(model);
    model.commands.clear();
}

TEST_F(DeviceSettingsPeerTest, WritesAnEditedValueAndConfirmsIt)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
    step(form, 150);
    ASSERT_TRUE(form.pageShown());
    auto* box = static_cast<Intbox*>(form.itemWidget(1));
    box->setValue(555, true);
    box->notifyHandler();
    const DevParam* edited = form.description().findParamByAddr(100);
    EXPECT_TRUE(edited->has(DevParam::FlagWritePending));
    step(form, 10);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (Bytes{100, 0, 2, 0x2B, 0x02}));
    EXPECT_EQ(writeModes[0], DeviceParamTransfer::WriteModeKeepAnswer);
    EXPECT_EQ(memory[100] | memory[101] << 8, 555);
    EXPECT_FALSE(edited->has(DevParam::FlagWritePending));
    EXPECT_TRUE(form.navigationAllowed());
}

TEST_F(DeviceSettingsPeerTest, ExportedSettingsImportBackAndAreWritten)
{
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
    step(form, 150);
    String path;
    ASSERT_TRUE(DeviceSettingsForm::exportPath("PeerRX", path));
    EXPECT_STREQ(path.c_str(), "./Export/PeerRX.jsn");
    ASSERT_EQ(makePath(path.c_str(), true), 0);
    ASSERT_EQ(form.description().exportSettings(path.c_str(), "Peer RX"), 0);
    const std::string exported = readFile("Export/PeerRX.jsn");
    EXPECT_NE(exported.find("300"), std::string::npos) << exported;

    memory[100] = 7;
    memory[101] = 0;
    ASSERT_EQ(form.importFrom(path.c_str()), 0);
    step(form, 20);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(memory[100] | memory[101] << 8, 300);
    EXPECT_EQ(form.importFrom("./Export/missing.jsn"), ResultOpenFailed);
}

TEST_F(DeviceSettingsPeerTest, ChartShowsConsecutiveParametersAndAMissingPictureIsHarmless)
{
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
    memory = {{200, 10}, {201, 0xFE}, {202, 30}};
    DeviceSettingsForm form(&appConfig().model, &deviceRegistry(), DeviceId);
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
    harness->manager.pushForm(FormTable::create(form_key::DeviceSettings, DeviceId + 1), true);
    EXPECT_EQ(harness->manager.formCount(), 0);
    EXPECT_LT(harness->passes.size(), 5u);
}

} // namespace
