// The settings form's confirmed lists, live preview and failure exits,
// driven by keys in the loop against a device on a pseudo-terminal.
#include "DeviceSettingsPeer.h"

#include "gui/Keys.h"
#include "gui/widgets/Selectbox.h"
#include "support/UiText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The peer's description with this one page instead of its own.
std::string withPage(const std::string& items)
{
    return withPages(settingsPage(1, items));
}

int commandOverviews = 0;

std::unique_ptr<Form> recordCommandOverview(CommandDescription)
{
    ++commandOverviews;
    return nullptr;
}

using DeviceSettingsEditsTest = DeviceSettingsPeerTest;

// Changing a list with "confirm": No shows the old entry again and writes
// nothing; Yes writes the new value.
TEST_F(DeviceSettingsEditsTest, ConfirmedListWritesOnlyOnYes)
{
    writeFile("Devices/Peer RX.jsn",
              withPage(R"({"itemType": "list", "paramId": 2, "listId": 1, "confirm": 1})"));
    const struct
    {
        int64_t answer;
        int shown;
        std::vector<Bytes> writes;
    } cases[] = {{0, 0, {}}, {1, 1, {{102, 0, 1, 1}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        memory[102] = 0;
        writes.clear();
        freshHarness();
        const int64_t answer = c.answer;
        harness->services.messageBox = [answer] { return std::make_unique<AnsweringForm>(answer); };
        int shown = -1;
        runInLoop(
            [&](LoopHarness& loop) {
                press(loop, KEY_ENTER, 0); // edit
                press(loop, KEY_UP, 1);    // "On"
                press(loop, KEY_ENTER, 2); // commit
                beforeKey(loop, 5, [&shown](DeviceSettingsForm& form) {
                    shown = static_cast<ValueSelectbox*>(form.itemWidget(0))->selectedValue();
                });
            },
            FirstKeyMs + 5 * KeyGapMs);
        ASSERT_EQ(harness->services.messageTexts.size(), 1u);
        EXPECT_EQ(harness->services.messageExtras.size(), 1u);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(memory[102], c.shown);
    }
}

// On an "fs-val" value F4 is "Apply" and switches the live preview: while
// it is on, the value goes to the device every 100 ms with the live bit and
// no answer wanted; F4 again stops it.
TEST_F(DeviceSettingsEditsTest, F4AppliesTheFocusedValueLive)
{
    writeFile("Devices/Peer RX.jsn",
              withPage(R"({"itemType": "int", "paramId": 1, "min": 0, "max": 1000,
                           "meaning": "fs-val"})"));
    int keyKind = -1;
    std::string keyText;
    int onKind = -1;
    size_t liveWhileOn = 0;
    size_t liveAtOff = 0;
    runInLoop(
        [&](LoopHarness& loop) {
            beforeKey(loop, 0, [&](DeviceSettingsForm& form) {
                keyKind = form.softKeys[3].kind;
                keyText = form.softKeys[3].text() ? form.softKeys[3].text()->c_str() : "";
            });
            press(loop, KEY_4, 0);
            beforeKey(loop, 3, [&](DeviceSettingsForm& form) {
                onKind = form.softKeys[3].kind;
                liveWhileOn = std::count(writeModes.begin(), writeModes.end(),
                                         DeviceParamTransfer::WriteModeLive);
            });
            press(loop, KEY_4, 3);
            beforeKey(loop, 4, [&](DeviceSettingsForm&) {
                liveAtOff = std::count(writeModes.begin(), writeModes.end(),
                                       DeviceParamTransfer::WriteModeLive);
            });
        },
        FirstKeyMs + 8 * KeyGapMs);
    EXPECT_EQ(keyKind, SoftKey::TextKey);
    EXPECT_EQ(keyText, uiText(TextId::Apply));
    EXPECT_EQ(onKind, SoftKey::TextOn);
    EXPECT_GE(liveWhileOn, 5u);
    EXPECT_EQ(std::count(writeModes.begin(), writeModes.end(), DeviceParamTransfer::WriteModeLive),
              liveAtOff)
        << "no live writes after the second F4";
    const Bytes value = {100, 0, 2, 0x2C, 0x01};
    EXPECT_NE(std::find(writes.begin(), writes.end(), value), writes.end());
}

// Without a live value F4 opens the Command Overview.
TEST_F(DeviceSettingsEditsTest, F4OpensTheCommandOverviewOtherwise)
{
    commandOverviews = 0;
    FormTable::add(form_key::CommandOverview, recordCommandOverview);
    runInLoop([](LoopHarness& loop) { press(loop, KEY_4, 0); }, FirstKeyMs + KeyGapMs);
    EXPECT_EQ(commandOverviews, 1);
    EXPECT_TRUE(writeModes.empty());
}

// A lost device, and a read or a write that the device answers as failed,
// each close the form with their toast and free the request slots.
TEST_F(DeviceSettingsEditsTest, FailuresCloseWithTheirToast)
{
    enum Failure
    {
        Disconnect,
        ReadFails,
        WriteFails,
    };
    const struct
    {
        Failure failure;
        TextId toast;
    } cases[] = {{Disconnect, TextId::DeviceDisconnected},
                 {ReadFails, TextId::UnableToReadParameters},
                 {WriteFails, TextId::UnableToWriteParameters}};
    for (const auto& c : cases) {
        SCOPED_TRACE(uiText(c.toast));
        freshHarness();
        readStatus = c.failure == ReadFails ? 1 : 0;
        writeStatus = c.failure == WriteFails ? 1 : 0;
        constexpr int64_t EndMs = FirstKeyMs + 20000;
        runInLoop(
            [&](LoopHarness& loop) {
                loop.at(FirstKeyMs, [this, &c] {
                    if (c.failure == Disconnect) {
                        online = false;
                        deviceRegistry().findDevice(PeerDeviceId)->state = DEV_SILENT;
                    } else if (c.failure == WriteFails) {
                        if (DeviceSettingsForm* form = shownForm()) {
                            DevParam* param = form->description().findParam(1);
                            param->store(7);
                            param->flags |= DevParam::FlagValid | DevParam::FlagWritePending;
                        }
                    }
                });
            },
            EndMs);
        EXPECT_LT(harness->clock.now, EndMs) << "the form closed itself";
        EXPECT_EQ(std::string(toastText.c_str()), uiText(c.toast));
        EXPECT_FALSE(deviceRegistry().hasPendingRequest(PeerDeviceId));
    }
}

} // namespace
