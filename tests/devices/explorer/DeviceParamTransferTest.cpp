/*
 * Checks how parameter reads and writes are packed into request slots and how answers are filed
 * back, with no link and no loop. Each test writes a generated description to disk, loads it into
 * desc, and then calls requestPass and applyAnswer on the transfer built on that same desc.
 * Requests are observed as raw payloads in the registry's slots, answers are handwritten bytes. A
 * queued request stays pending until the slots are freed, so a test that needs a further read
 * request frees them between passes.
 */
#include "devices/explorer/DeviceParamTransfer.h"

#include "devices/desc/DeviceDescription.h"
#include "devices/registry/DeviceRegistry.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"
#include "support/TempWorkDir.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t DeviceId = 0x12345678;
constexpr uint8_t PayloadAt = 7; // after sequence, type, length and id

// A description with the given parameters ({addr, size}, all read and
// written) and one page listing them.
std::string description(const std::vector<std::pair<int, int>>& params)
{
    // Both lists grow in one pass so that a parameter and its page item carry the same id. Ids
    // count from 1 in the order of params.
    std::string data;
    std::string items;
    int id = 1;
    for (auto [addr, size] : params) {
        data += (data.empty() ? "" : ",") + std::string("{\"paramId\": ") + std::to_string(id) +
                ", \"addr\": " + std::to_string(addr) + ", \"size\": " + std::to_string(size) +
                ", \"spec\": \"RW\"}";
        // The id advances here, in the second use, after the parameter entry above has taken it.
        items += (items.empty() ? "" : ",") + std::string("{\"itemType\": \"int\", \"paramId\": ") +
                 std::to_string(id++) + ", \"min\": 0, \"max\": 100}";
    }
    return R"([{"Type": "Params", "HW": 513, "Protocol": 1, "Name": "Unit", "Data": [)" + data +
           R"(]}, {"Type": "Page", "HW": 513, "Protocol": 1, "pageId": 1, "Name": "Unit", "Data": [)" +
           items + "]}]";
}

class DeviceParamTransferTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
        std::strcpy(appConfig().languageCode, "en");
        deviceRegistry().reset(true);
        // The 513 and "Unit" recur in Devices.jsn below and in description(); change them
        // together.
        deviceRegistry().addDevice(DeviceId, 0, 513, 0, 0, 1, 0, "Unit");
        writeFile("Devices/Devices.jsn",
                  R"([{"HW": 513, "Name": "Unit", "File": "Unit.jsn", "Protocol": 1}])");
    }
    void TearDown() override
    {
        deviceRegistry().reset(true);
        TempWorkDir::TearDown();
    }
    void load(const std::vector<std::pair<int, int>>& params)
    {
        writeFile("Devices/Unit.jsn", description(params));
        // A failed assert returns from this helper only, and the calling test runs on.
        ASSERT_EQ(desc.load(*deviceRegistry().findDevice(DeviceId), 1, "", true), 0)
            << desc.errorLine << " " << description(params);
    }
    // The payloads of the queued requests of one type, in slot order.
    static std::vector<Bytes> queued(uint8_t type)
    {
        std::vector<Bytes> out;
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            const RequestSlot& slot = deviceRegistry().slot(i);
            // Demanding more than PayloadAt bytes skips requests without a payload and keeps the
            // copied range valid.
            if (slot.state == SLOT_PENDING && slot.length > PayloadAt && slot.packet[1] == type)
                out.emplace_back(slot.packet + PayloadAt, slot.packet + slot.length);
        }
        return out;
    }
    void freeSlots() { deviceRegistry().reset(false); }

    // Must stay declared before transfer, whose initializer uses it.
    DeviceDescription desc;
    DeviceParamTransfer transfer{desc, deviceRegistry(), DeviceId};
};

TEST_F(DeviceParamTransferTest, ContiguousParametersShareOneGroupAndTheAnswerFillsThem)
{
    load({{100, 2}, {102, 1}});
    EXPECT_TRUE(transfer.requestPass(false).queued);
    // A read group is the address, low byte first, and a byte count: 100, 0 and 2 + 1 = 3.
    ASSERT_EQ(queued('W'), (std::vector<Bytes>{{100, 0, 3}}));
    // The answer repeats the group's three bytes before the data. 0x34, 0x12 is low byte first and
    // gives 0x1234; the single byte 0xFE is signed and gives -2.
    const uint8_t answer[] = {100, 0, 3, 0x34, 0x12, 0xFE};
    const DeviceParamTransfer::Filing filing = transfer.applyAnswer(answer, sizeof answer, true);
    EXPECT_TRUE(filing.known);
    EXPECT_EQ(desc.findParamByAddr(100)->intValue(), 0x1234);
    EXPECT_EQ(desc.findParamByAddr(102)->intValue(), -2);
    EXPECT_TRUE(desc.findParamByAddr(102)->has(DevParam::FlagDisplayStale));
}

TEST_F(DeviceParamTransferTest, AGroupGrowsUpToTheAnswerLimit)
{
    load({{10, 4}, {14, 4}, {18, 4}, {22, 4}, {26, 4}});
    const DeviceParamTransfer::PassResult pass = transfer.requestPass(false);
    EXPECT_TRUE(pass.queued);
    // 3 + 16 = 19 bytes; the fifth parameter would make 23 and starts a
    // second request, which waits while the first is pending.
    EXPECT_EQ(queued('W').front(), (Bytes{10, 0, 16}));
    // One pass can report both: the first group was queued, the second refused. A refused group
    // does not count as a read attempt, so address 26 stays at 0.
    EXPECT_TRUE(pass.refused);
    EXPECT_EQ(desc.findParamByAddr(26)->readAttempts, 0);
    EXPECT_EQ(desc.findParamByAddr(10)->readAttempts, 1);
}

TEST_F(DeviceParamTransferTest, AfterAShortAnswerRequestsAreSizedForTwentyBytes)
{
    load({{10, 4}, {14, 4}, {18, 4}, {22, 4}, {26, 2}});
    transfer.requestPass(false);
    EXPECT_EQ(queued('W').front(), (Bytes{10, 0, 18})); // a 21-byte answer
    freeSlots();
    // Two bytes cannot even hold the address and count, so nothing is filed and the transfer
    // switches to short packets.
    const uint8_t tooShort[] = {1, 2};
    const DeviceParamTransfer::Filing filing =
        transfer.applyAnswer(tooShort, sizeof tooShort, true);
    EXPECT_FALSE(filing.known);
    EXPECT_TRUE(transfer.shortPackets);
    transfer.requestPass(false);
    // Under the smaller limit 3 + 18 = 21 bytes no longer fit, so the two-byte parameter is left
    // out: 3 + 16 = 19.
    EXPECT_EQ(queued('W').front(), (Bytes{10, 0, 16}));
}

TEST_F(DeviceParamTransferTest, ANeverAnsweredParameterIsGivenUpAfterTenRequests)
{
    load({{40, 1}});
    int requests = 0;
    // Fifteen passes exceed the request limit, so the count shows that asking stops. The slots are
    // freed each time because a pending request would hold back the next one.
    for (int pass = 0; pass < 15; ++pass) {
        requests += transfer.requestPass(false).queued ? 1 : 0;
        freeSlots();
    }
    EXPECT_EQ(requests, DeviceParamTransfer::MaxReadRequests);
    const DevParam* param = desc.findParamByAddr(40);
    EXPECT_TRUE(param->has(DevParam::FlagC));
    EXPECT_FALSE(param->has(DevParam::FlagRead));
    EXPECT_FALSE(param->has(DevParam::FlagWrite));
}

TEST_F(DeviceParamTransferTest, WritesGoOutOnlyWhenEverythingIsReadAndAreConfirmedByTheAnswer)
{
    load({{100, 2}, {102, 1}});
    // Fills both parameters, 1 and 2, because a write is held back while a value is still unread.
    const uint8_t read[] = {100, 0, 3, 1, 0, 2};
    transfer.applyAnswer(read, sizeof read, true);
    DevParam* first = desc.findParamByAddr(100);
    first->store(500);
    first->flags |= DevParam::FlagWritePending;
    const DeviceParamTransfer::PassResult pass = transfer.requestPass(false);
    EXPECT_TRUE(pass.wrote);
    ASSERT_EQ(queued('T').size(), 1u);
    const Bytes written = queued('T').front();
    // A write payload starts with the mode, then address, size and value: 500 is 0x01F4, sent as
    // 0xF4, 0x01.
    EXPECT_EQ(written, (Bytes{DeviceParamTransfer::WriteModeKeepAnswer, 100, 0, 2, 0xF4, 0x01}));

    // 0xF3, 0x01 is 499, one less than the value written.
    const uint8_t other[] = {100, 0, 2, 0xF3, 0x01};
    transfer.applyAnswer(other, sizeof other, false);
    EXPECT_TRUE(first->has(DevParam::FlagWritePending)) << "a different value is no confirmation";
    const uint8_t same[] = {100, 0, 2, 0xF4, 0x01};
    transfer.applyAnswer(same, sizeof same, false);
    EXPECT_FALSE(first->has(DevParam::FlagWritePending));
}

TEST_F(DeviceParamTransferTest, AReadAnswerLeavesAPendingEditAlone)
{
    load({{100, 2}});
    DevParam* param = desc.findParamByAddr(100);
    param->store(777);
    // No answer has been filed here, so the test marks the value valid itself.
    param->flags |= DevParam::FlagValid | DevParam::FlagWritePending;
    // Carries the value 5, which must not replace the edited 777.
    const uint8_t stale[] = {100, 0, 2, 5, 0};
    transfer.applyAnswer(stale, sizeof stale, true);
    EXPECT_EQ(param->intValue(), 777);
    EXPECT_TRUE(param->has(DevParam::FlagWritePending));
}

} // namespace
