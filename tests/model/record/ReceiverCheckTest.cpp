/*
 * Checks how Model::checkReceivers compares the receiver ids in a report with those registered in
 * the model, and which pending bits it then clears or keeps. Each table row becomes model,
 * configuration and report state; the check runs once, and the test reads back the result, the
 * selector, the ids and the pending bits. Two further tests cover the RcSwitch fields and a 900
 * receiver that is not yet registered. The report, the configuration and the device registry are
 * reached through global accessors, so the fixture resets them after every test.
 */
#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t Rx1 = 0x1111;
constexpr int32_t Rx2 = 0x2222;
constexpr int32_t Rx900 = 0x9000;
constexpr int32_t Other = 0x7777;

// These bits exist only in the test. setPending and pending translate them to and from two global
// options and one bit of receiverFlags, so a row can give the whole pending state as one number.
enum Pending : uint8_t
{
    P1 = 1,
    P2 = 2,
    P900 = 4,
};

struct ReceiverCase
{
    const char* name;
    bool doublePath;
    uint8_t doublePathMode;
    int32_t wirelessMode;
    bool noBindCheck;
    uint8_t pendingBefore;
    ReceiverReport report;
    uint8_t result;
    // Bit 1 selects the primary and bit 2 the secondary, so 3 means both. The value 4 goes with
    // the 900 receiver, for which no id output is compared.
    uint8_t which;
    uint8_t pendingAfter;
};

// A report lists primary, secondary, 900 receiver, RcSwitch id, RcSwitch option and isNew. With P1
// | P2 pending, a known primary alone clears both bits on a single path, whereas double path mode
// 1 with an unknown secondary clears P1 and leaves P2.
const ReceiverCase receiverCases[] = {
    {"SinglePathKnownPrimaryConfirmsBoth",
     false,
     0,
     0,
     false,
     P1 | P2,
     {Rx1, 0, 0, 0, 0, 1},
     0,
     1,
     0},
    {"SinglePathUnknownPrimaryAsks",
     false,
     0,
     0,
     false,
     P1 | P2,
     {Other, 0, 0, 0, 0, 1},
     1,
     1,
     P1 | P2},
    {"UnknownPrimaryWithoutNewReportWaits",
     false,
     0,
     0,
     false,
     P1,
     {Other, 0, 0, 0, 0, 0},
     0,
     0,
     P1},
    {"NothingPendingAnswersAtOnce", false, 0, 0, false, 0, {Other, Other, 0, 0, 0, 1}, 0, 0, 0},
    {"TeacherModeNeedsBothReceiversPending",
     false,
     0,
     2,
     false,
     P1 | P2,
     {Rx1, Rx2, 0, 0, 0, 1},
     0,
     3,
     0},
    {"TeacherModeAsksForAnUnknownSecondary",
     false,
     0,
     2,
     false,
     P1 | P2,
     {Rx1, Other, 0, 0, 0, 1},
     1,
     3,
     P1 | P2},
    {"DoublePathModeOneConfirmsEachKnownReceiver",
     true,
     1,
     0,
     false,
     P1 | P2,
     {Rx1, Rx2, 0, 0, 0, 1},
     0,
     3,
     0},
    // The confirmed primary settles the answer; the unknown secondary stays
    // pending for a later report.
    {"DoublePathModeOneKeepsAnUnknownSecondaryPending",
     true,
     1,
     0,
     false,
     P1 | P2,
     {Rx1, Other, 0, 0, 0, 1},
     0,
     3,
     P2},
    {"DoublePathModeZeroPrimaryAloneConfirms",
     true,
     0,
     0,
     false,
     P1 | P2,
     {Rx1, 0, 0, 0, 0, 1},
     0,
     1,
     0},
    {"NoBindCheckAcceptsTheKnownSecondary",
     true,
     0,
     0,
     true,
     P1 | P2 | P900,
     {0, Rx2, 0, 0, 0, 1},
     0,
     2,
     0},
    {"KnownRx900ClearsItsPendingBit", false, 0, 0, false, P900, {0, 0, Rx900, 0, 0, 1}, 0, 0, 0},
    {"UnknownRx900Asks", false, 0, 0, false, P900, {0, 0, Other, 0, 0, 1}, 1, 4, P900},
};

class ReceiverCheckTest : public ::testing::TestWithParam<ReceiverCase>
{
protected:
    void SetUp() override
    {
        model.receiverId1 = Rx1;
        model.receiverId2 = Rx2;
        model.receiver900Id = Rx900;
        model.receiverFlags |= Model::Receiver900Enabled;
        // The table relies on a running model: in any case where the run state is RunReady, as in
        // a later test, a pending primary is left waiting.
        model.runtime.runState = Model::RunRunning;
    }
    void TearDown() override
    {
        systemState().receiverReport = ReceiverReport();
        appConfig().wirelessMode = 0;
        appConfig().noBindCheck = 0;
        deviceRegistry().reset(true);
    }
    void setPending(uint8_t bits)
    {
        {
            const ModelEdit edit(model);
            model.setGlobalOption(Model::OptReceiver1Pending, bits & P1);
            model.setGlobalOption(Model::OptReceiver2Pending, bits & P2);
        }
        if (bits & P900)
            model.receiverFlags |= Model::Receiver900Pending;
        else
            model.receiverFlags &= ~Model::Receiver900Pending;
    }
    uint8_t pending()
    {
        return (model.globalOption(Model::OptReceiver1Pending) ? P1 : 0) |
               (model.globalOption(Model::OptReceiver2Pending) ? P2 : 0) |
               ((model.receiverFlags & Model::Receiver900Pending) ? P900 : 0);
    }
    uint8_t check()
    {
        const ModelEdit edit(model);
        return model.checkReceivers(&which, &primaryOut, &secondaryOut);
    }

    Model model;
    // No row expects 0xFF, so an expected selector of 0 passes only if the check really wrote it.
    uint8_t which = 0xFF;
    int32_t primaryOut = 0;
    int32_t secondaryOut = 0;
};

TEST_P(ReceiverCheckTest, ComparesReportedAndRegisteredReceivers)
{
    const ReceiverCase& c = GetParam();
    if (c.doublePath)
        model.modelFlags |= Model::FlagDoublePath;
    model.channelOptions = c.doublePathMode;
    appConfig().wirelessMode = c.wirelessMode;
    appConfig().noBindCheck = c.noBindCheck ? 1 : 0;
    setPending(c.pendingBefore);
    systemState().receiverReport = c.report;

    EXPECT_EQ(check(), c.result);
    EXPECT_EQ(which, c.which);
    EXPECT_EQ(pending(), c.pendingAfter);
    if (c.which & 1) {
        EXPECT_EQ(primaryOut, c.report.primaryId);
    }
    if (c.which & 2) {
        EXPECT_EQ(secondaryOut, c.report.secondaryId);
    }
    EXPECT_EQ(systemState().receiverReport.isNew, 0);
    // The changed option has to mirror the pending bits exactly: going from P1 | P2 to P2 sets it,
    // while an unknown receiver that leaves P1 | P2 in place does not.
    EXPECT_EQ(model.globalOption(Model::OptReceiversChanged), c.pendingAfter != c.pendingBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverCheckTest, ::testing::ValuesIn(receiverCases),
                         [](const ::testing::TestParamInfo<ReceiverCase>& info) {
                             // The row name becomes part of the test name, so it must be unique
                             // and made of letters and digits only.
                             return std::string(info.param.name);
                         });

// This is a plain test on the parameterised fixture, so it must not call GetParam.
TEST_F(ReceiverCheckTest, NewRcSwitchAnd900ReceiverAreTakenEvenWhenNotRunning)
{
    model.runtime.runState = Model::RunReady;
    // With no 900 receiver registered, the reported id is adopted; a registered one would be
    // compared instead, as in the table.
    model.receiver900Id = 0;
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchPending, true);
    }
    setPending(P1 | P900);
    systemState().receiverReport = {Other, 0, Rx900, 0x5555, 3, 1};

    EXPECT_EQ(check(), 0);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(model.rcSwitchId, 0x5555);
    EXPECT_EQ(model.rcSwitchOption, 3);
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
    EXPECT_EQ(model.receiver900Id, Rx900);
    EXPECT_EQ(pending(), P1) << "the primary waits for the running model";
    EXPECT_NE(deviceRegistry().findDevice(static_cast<uint32_t>(Rx900)), nullptr)
        << "the registry was refilled with the receivers";
    EXPECT_EQ(systemState().receiverReport.isNew, 0);
}

TEST_F(ReceiverCheckTest, RegisteredRcSwitchKeepsItsId)
{
    // A nonzero id counts as registered: the reported 0x5555 is not taken over, yet the pending
    // option is still cleared.
    model.rcSwitchId = 0x4444;
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptRcSwitchPending, true);
    }
    systemState().receiverReport = {0, 0, 0, 0x5555, 3, 1};
    check();
    EXPECT_EQ(model.rcSwitchId, 0x4444);
    EXPECT_FALSE(model.globalOption(Model::OptRcSwitchPending));
}

} // namespace
