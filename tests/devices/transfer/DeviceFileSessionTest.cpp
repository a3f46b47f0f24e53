/*
 * Runs a DeviceFileSession against a simulated device link and checks listing, download, upload
 * and delete, as well as refusals, timeout, abort and bad answers. Session and link share the
 * fixture's registry, through which requests pass from one to the other. A test starts an
 * operation, then moves simulated time on with step() or runPhases(); a successful operation ends
 * two phases, reaching first the confirming and then the complete state. The session takes one
 * operation at a time, and after a completed one finish() has to come before the next.
 */
#include "devices/transfer/DeviceFileSession.h"

#include "devices/registry/DeviceRegistry.h"
#include "devices/transfer/FileDeviceLink.h"
#include "model/system/Config.h"
#include "platform/ResultCode.h"
#include "support/TempWorkDir.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t SilentId = 0x12345678;
constexpr int TickMs = 20;

// A session on its own registry. Each step ticks the session, then the link
// sends the registry's next request.
class DeviceFileSessionTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        link.activate(SimulatedReceiverId);
        link.activate(SilentId);
        session.init(&appConfig().model, &registry);
    }
    void TearDown() override
    {
        // Runs before the base class teardown so that the session ends while the temporary folder
        // is still in place.
        session.finish();
        TempWorkDir::TearDown();
    }

    bool step()
    {
        const bool ended = session.tick(TickMs);
        link.serve(TickMs);
        return ended;
    }
    // Steps until a phase ends; the states seen at each end, at most `limit`
    // steps in all.
    std::vector<int> runPhases(int phases, int limit = 2000)
    {
        std::vector<int> states;
        // The default limit of 2000 steps is 40 s of simulated time. A session that hangs yields a
        // shorter list, so the caller's comparison fails instead of the loop running on.
        for (int i = 0; i < limit && static_cast<int>(states.size()) < phases; ++i) {
            if (step())
                states.push_back(session.state());
        }
        return states;
    }
    // Declared ahead of the link, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    DeviceRegistry registry;
    FileDeviceLink link{registry};
    DeviceFileSession session;
};

TEST_F(DeviceFileSessionTest, ListsTheSimulatedDeviceThenConfirmsTheEnd)
{
    ASSERT_EQ(session.listFolder(SimulatedReceiverId, ""), ResultOk);
    EXPECT_FALSE(registry.discoveryEnabled());
    EXPECT_EQ(session.listFolder(SimulatedReceiverId, ""), ResultUnsupported);

    EXPECT_EQ(runPhases(2), (std::vector<int>{FileStateConfirming, FileStateComplete}));
    uint8_t op = 0;
    EXPECT_TRUE(session.isFinished(&op));
    EXPECT_EQ(op, FileOpList);
    const DeviceFileList* list = session.folderList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    const std::pair<std::string, uint32_t> expected[] = {
        {"Filename1.txt", 100}, {"File2.bin", 1000}, {"SampleFile.bin", 150000}};
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*list)[i].name.c_str(), expected[i].first);
        EXPECT_EQ((*list)[i].size, expected[i].second);
        EXPECT_FALSE((*list)[i].isFolder());
    }
    // The starting values differ from the expected ones, so progress() has to write both. A
    // listing counts its entries as done and reports a total of 0.
    uint32_t done = 0, total = 1;
    EXPECT_TRUE(session.progress(&done, &total));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(total, 0u);
    // Completion alone does not free the session: a new listing is refused until finish(), which
    // also discards the list.
    EXPECT_EQ(session.listFolder(SimulatedReceiverId, ""), ResultUnsupported);

    session.finish();
    EXPECT_EQ(session.folderList(), nullptr);
    EXPECT_TRUE(registry.discoveryEnabled());
    EXPECT_EQ(session.listFolder(SimulatedReceiverId, ""), ResultOk);
}

TEST_F(DeviceFileSessionTest, DownloadWritesTheDeviceFileByteForByte)
{
    ASSERT_EQ(session.download("File2.bin", "./got.bin", SimulatedReceiverId, 1000), ResultOk);
    uint32_t done = 0, total = 0;
    // Forty steps, or 800 ms, stop partway through the transfer. Their return values are dropped,
    // yet both phase ends are still expected below, so no phase may end within them.
    for (int i = 0; i < 40; ++i)
        step();
    ASSERT_TRUE(session.progress(&done, &total));
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, 4000u);
    EXPECT_EQ(total, 1000u);

    EXPECT_EQ(runPhases(2), (std::vector<int>{FileStateConfirming, FileStateComplete}));
    // The size of 1000 passed to download() comes back as the total but does not bound the
    // transfer: 4000 bytes arrive and are written.
    EXPECT_EQ(readFile("got.bin"), std::string(4000, 'A'));
    EXPECT_TRUE(registry.discoveryEnabled());
    const std::vector<Bytes> opening = link.requestsOfType(PKT_FILE_READ);
    ASSERT_EQ(opening.size(), 1u);
    // The name starts at byte 7 of the request and goes out with its terminating zero, hence 10
    // bytes for 9 characters.
    EXPECT_EQ(std::string(opening[0].begin() + 7, opening[0].end()), std::string("File2.bin", 10));
}

TEST_F(DeviceFileSessionTest, UploadSendsNumberedBlocksAndAnEmptyLastOne)
{
    struct Case
    {
        size_t size;
        std::vector<size_t> blockBytes; // data bytes of blocks 2, 3, ...
    };
    // A block holds up to 20 data bytes, and an empty block closes the upload even after a short
    // one: 45 bytes go out as 20, 20, 5 and 0. An empty file still sends that one empty block.
    const Case cases[] = {{0, {0}}, {20, {20, 0}}, {45, {20, 20, 5, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        link.requests.clear();
        std::string contents;
        for (size_t i = 0; i < c.size; ++i)
            contents += static_cast<char>('a' + i % 26);
        writeFile("up.bin", contents);
        ASSERT_EQ(session.upload("./up.bin", "up.bin", SimulatedReceiverId), ResultOk);
        EXPECT_EQ(runPhases(2), (std::vector<int>{FileStateConfirming, FileStateComplete}));

        const std::vector<Bytes> blocks = link.requestsOfType(PKT_FILE_DATA);
        ASSERT_EQ(blocks.size(), c.blockBytes.size());
        std::string received;
        for (size_t b = 0; b < blocks.size(); ++b) {
            // Byte 3 is the block number, which starts at 2 for the first data block; the data
            // itself begins at byte 4.
            EXPECT_EQ(blocks[b][3], b + 2);
            EXPECT_EQ(blocks[b].size() - 4, c.blockBytes[b]);
            received.append(blocks[b].begin() + 4, blocks[b].end());
        }
        EXPECT_EQ(received, contents);
        session.finish();
    }
}

TEST_F(DeviceFileSessionTest, DeleteIsConfirmedWithDiscoveryLeftOn)
{
    ASSERT_EQ(session.deleteFile("File2.bin", SimulatedReceiverId), ResultOk);
    // Unlike a listing, a delete does not switch discovery off while it runs.
    EXPECT_TRUE(registry.discoveryEnabled());
    EXPECT_EQ(runPhases(2), (std::vector<int>{FileStateConfirming, FileStateComplete}));
    ASSERT_EQ(link.requestsOfType(PKT_FILE_DELETE).size(), 1u);
    EXPECT_FALSE(link.requestsOfType(PKT_FILE_STATUS).empty());
}

TEST_F(DeviceFileSessionTest, SilentDeviceFailsAfterASecondWithoutAnswer)
{
    link.script = [](const Bytes&) { return Bytes{}; };
    ASSERT_EQ(session.download("x.bin", "./part.bin", SilentId, 10), ResultOk);
    int steps = 0;
    // The count leaves out the step that ends the phase. One second is 50 steps of 20 ms, with 2
    // steps of tolerance; the cap of 200 stops the loop if the session does not time out.
    while (!step() && steps < 200)
        ++steps;
    EXPECT_EQ(session.state(), FileStateFailed);
    EXPECT_NEAR(steps * TickMs, 1000, 2 * TickMs);
    EXPECT_TRUE(registry.discoveryEnabled());
    uint32_t done = 0, total = 0;
    EXPECT_FALSE(session.progress(&done, &total));
    uint8_t op = 0;
    // A failed operation does not count as finished, yet op is still filled in with what was
    // tried.
    EXPECT_FALSE(session.isFinished(&op));
    EXPECT_EQ(op, FileOpDownload);
    // The partial file is closed: it can be deleted and nothing writes it.
    EXPECT_EQ(fileDelete("./part.bin"), ResultOk);
    // The failure is reported by one step; two more seconds of ticking must not report it again.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(step());
    EXPECT_EQ(session.state(), FileStateFailed);
}

TEST_F(DeviceFileSessionTest, RefusesLongNamesBusySessionsAndUnopenableFiles)
{
    const std::string longName(23, 'n');
    const std::string longest(22, 'n');
    writeFile("up.bin", "x");
    EXPECT_EQ(session.listFolder(SilentId, longName.c_str()), ResultUnsupported);
    EXPECT_EQ(session.download(longName.c_str(), "./d.bin", SilentId, 1), ResultUnsupported);
    EXPECT_EQ(session.upload("./up.bin", longName.c_str(), SilentId), ResultUnsupported);
    EXPECT_EQ(session.deleteFile(longName.c_str(), SilentId), ResultUnsupported);
    EXPECT_EQ(session.download("a", "./d.bin", SilentId, -1), ResultUnsupported);
    EXPECT_EQ(session.upload("./missing.bin", "a", SilentId), ResultOpenFailed);
    EXPECT_EQ(session.download("a", "../outside.bin", SilentId, 1), ResultOpenFailed);
    // The refusals above leave no operation, no request and no content in d.bin, so the session is
    // still free for the delete that follows.
    EXPECT_EQ(session.op(), FileOpNone);
    EXPECT_TRUE(link.requests.empty());
    EXPECT_TRUE(readFile("d.bin").empty());

    ASSERT_EQ(session.deleteFile(longest.c_str(), SilentId), ResultOk);
    // No step has run since the delete was accepted, so accepting it is enough to make the session
    // busy.
    EXPECT_EQ(session.download("a", "./d.bin", SilentId, 1), ResultUnsupported);
    EXPECT_EQ(session.upload("./up.bin", "a", SilentId), ResultUnsupported);
}

TEST_F(DeviceFileSessionTest, AbortFreesTheSlotsAndClosesTheFile)
{
    ASSERT_EQ(session.download("File2.bin", "./part.bin", SimulatedReceiverId, 1000), ResultOk);
    for (int i = 0; i < 20; ++i)
        step();
    session.abort();
    EXPECT_EQ(session.state(), FileStateAborted);
    EXPECT_EQ(session.op(), FileOpNone);
    uint8_t op = 0;
    EXPECT_FALSE(session.isFinished(&op));
    EXPECT_TRUE(registry.discoveryEnabled());
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        // EXPECT_EQ takes its arguments by reference, which cannot bind to a packed field, so the
        // value is copied first.
        const int32_t state = registry.slot(i).state; // a packed field
        EXPECT_EQ(state, SLOT_FREE);
    }
    // Some data was written in the 400 ms before the abort. The same size after 20 more steps
    // shows that no late block reaches the file.
    const size_t written = readFile("part.bin").size();
    EXPECT_GT(written, 0u);
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(readFile("part.bin").size(), written);
    // After an abort the next operation starts without a finish() in between.
    EXPECT_EQ(session.listFolder(SimulatedReceiverId, ""), ResultOk);
}

// A scripted device that answers every file request but the status
// question with one bad answer.
TEST_F(DeviceFileSessionTest, BadAnswersFailTheOperation)
{
    struct Case
    {
        const char* what;
        uint8_t op;
        Bytes answer; // without the sequence byte
    };
    // The byte after the type letter counts those that follow: {'d', 3, 2, 'x', 'y'} has three,
    // block number 2 and two data bytes. The list entries carry a size of 5 in four bytes, low
    // byte first, then a name without its closing zero or no name. The delete answer holds
    // SilentId, low byte first, and then 1.
    const Case cases[] = {
        {"device error", FileOpDownload, {'f', 1, 9}},
        {"block out of order", FileOpDownload, {'d', 3, 2, 'x', 'y'}},
        {"entry not terminated", FileOpList, {'d', 7, 1, 5, 0, 0, 0, 'a', 'b'}},
        {"entry without a name", FileOpList, {'d', 5, 1, 5, 0, 0, 0}},
        {"delete refused", FileOpDelete, {'g', 5, 0x78, 0x56, 0x34, 0x12, 1}},
        {"upload acknowledges the wrong block", FileOpUpload, {'e', 1, 4}},
    };
    writeFile("up.bin", "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes answer = c.answer;
        // The answer is captured by copy because the link keeps the script after this loop body
        // has ended.
        link.script = [answer](const Bytes& request) {
            if (request[1] < PKT_FILE_LIST || request[1] == PKT_FILE_STATUS)
                return Bytes{};
            // The request's sequence byte is repeated in front, so the answer belongs to that
            // request and is judged by its content.
            Bytes packet{request[0]};
            packet.insert(packet.end(), answer.begin(), answer.end());
            return packet;
        };
        int result = ResultOk;
        switch (c.op) {
        case FileOpDownload:
            result = session.download("a", "./d.bin", SilentId, 5);
            break;
        case FileOpList:
            result = session.listFolder(SilentId, "");
            break;
        case FileOpDelete:
            result = session.deleteFile("a", SilentId);
            break;
        default:
            result = session.upload("./up.bin", "a", SilentId);
        }
        ASSERT_EQ(result, ResultOk);
        // Twenty steps are 400 ms, well short of the one-second timeout, so the failure has to
        // come from the answer and not from silence.
        EXPECT_EQ(runPhases(1, 20), std::vector<int>{FileStateFailed});
        EXPECT_EQ(session.folderList(), nullptr);
        EXPECT_TRUE(registry.discoveryEnabled());
        session.finish();
        registry.reset(false);
    }
}

} // namespace
