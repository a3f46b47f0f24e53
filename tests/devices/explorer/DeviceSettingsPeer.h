#pragma once

// The settings form against a device on a pseudo-terminal: the peer answers
// discovery and probes and reads and writes a parameter memory.

#include "DeviceScreenFixture.h"

#include "devices/explorer/DeviceSettingsForm.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using Bytes = PtyPeer::Bytes;

inline constexpr uint32_t PeerDeviceId = 0x12345678;
inline constexpr uint16_t SilentAddr = 110;
inline constexpr uint8_t WriteModeAt = 7;
inline constexpr uint8_t AnswerStatusAt = 7;

inline const char* const Description = R"([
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
inline Bytes identity(uint8_t sequence)
{
    Bytes answer = {sequence, '@', 23, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x01, 0x00};
    const char name[12] = "Peer RX";
    answer.insert(answer.end(), name, name + 12);
    answer.insert(answer.end(), {3, 2, 0});
    return answer;
}

// The description with the page's heading label replaced by `item`.
inline std::string withFirstItem(const char* item)
{
    std::string text(Description);
    const std::string heading = R"({"itemType": "label", "text": "Receiver outputs", "font": 1})";
    return text.replace(text.find(heading), heading.size(), item);
}

// Key script timing of the loop tests: the n-th key is held from
// FirstKeyMs + n * KeyGapMs for KeyHoldMs.
inline constexpr int64_t FirstKeyMs = 600;
inline constexpr int64_t KeyGapMs = 400;
inline constexpr int64_t KeyHoldMs = 100;

// The peer's description with these page sections (and further sections)
// instead of its own page.
inline std::string withPages(const std::string& pages, const std::string& extraSections = "")
{
    std::string text(Description);
    const size_t firstPage = text.find(R"({"Type": "Page")");
    text.replace(firstPage, text.rfind(']') - firstPage, pages + extraSections + "\n");
    return text;
}

// A page section whose items are the given JSON objects.
inline std::string settingsPage(int id, const std::string& items)
{
    return R"({"Type": "Page", "HW": 513, "Protocol": 1, "pageId": )" + std::to_string(id) +
           R"(, "Name": "Page )" + std::to_string(id) + R"(", "Data": [)" + items + "]}";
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
        for (int i = 0; i < 200 && deviceRegistry().deviceState(PeerDeviceId) != DEV_ACTIVE; ++i)
            bus();
        ASSERT_EQ(deviceRegistry().deviceState(PeerDeviceId), DEV_ACTIVE);
    }

    // One bus tick; the peer answers discovery, probes, reads and writes.
    void bus()
    {
        for (const PtyPeer::Frame& frame : run(1)) {
            const Bytes& request = frame.request;
            if (request.size() < 2 || !online)
                continue;
            if (request[1] == '@' || request[1] == 'P')
                peer.answer(identity(request[0]));
            else if (request[1] == 'W' || request[1] == 'T')
                answerParameters(request);
        }
    }
    // The form opened through the form table in the loop harness, with a bus
    // tick after every 20 ms; `script` adds keys and checks, and every form
    // is closed at `endMs`.
    void runInLoop(const std::function<void(LoopHarness&)>& script, int64_t endMs)
    {
        for (int64_t t = 0; t < endMs; t += DeviceSettingsForm::UpdatePeriodMs)
            harness->at(t, [this] { bus(); });
        script(*harness);
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(FormTable::create(form_key::DeviceSettings, PeerDeviceId), true);
    }
    // A new loop harness for the next case of a table (the old one goes
    // first: each gives back the loop services and screen manager it found),
    // with the device answering again and no toast.
    void freshHarness()
    {
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        installToastHandler();
        setToastText(nullptr, 0);
        online = true;
        for (int i = 0; i < 200 && deviceRegistry().deviceState(PeerDeviceId) != DEV_ACTIVE; ++i)
            bus();
        ASSERT_EQ(deviceRegistry().deviceState(PeerDeviceId), DEV_ACTIVE);
    }
    // Presses `key` as the n-th key of the script (0 first).
    static void press(LoopHarness& loop, int32_t key, int n)
    {
        const int64_t at = FirstKeyMs + n * KeyGapMs;
        loop.holdKey(static_cast<uint32_t>(key), at, at + KeyHoldMs);
    }
    // Runs `check` on the shown form just before the n-th key.
    void beforeKey(LoopHarness& loop, int n, std::function<void(DeviceSettingsForm&)> check)
    {
        loop.at(FirstKeyMs + n * KeyGapMs - KeyHoldMs, [this, check] {
            DeviceSettingsForm* form = shownForm();
            ASSERT_NE(form, nullptr);
            check(*form);
        });
    }
    // The settings form on top of the loop's stack, or null.
    DeviceSettingsForm* shownForm() const
    {
        return dynamic_cast<DeviceSettingsForm*>(harness->manager.topForm());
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
        answer[AnswerStatusAt] = write ? writeStatus : readStatus;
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

    bool online = true; // false: the peer answers nothing
    // The status byte of read and write answers (not 0: failed).
    uint8_t readStatus = 0;
    uint8_t writeStatus = 0;
    std::map<uint16_t, uint8_t> memory;
    std::vector<Bytes> reads;
    std::vector<Bytes> writes;
    std::vector<uint8_t> writeModes;
};
