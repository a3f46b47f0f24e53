/*
 * Verifies that calls on Config end up as the right bits and bytes in the shared system state, and
 * that the radio and trainer inputs there are read back correctly. Most tests call a Config method
 * and then look at the status word or systemState(); others place ages, signals or channel values
 * in the state and ask for the derived answer. Ages stand for the time since the last data, so a
 * large age makes an input count as missing. The state outlives a single Config, which is why the
 * fixture resets it first.
 */
#include "model/system/SystemStatus.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "support/FreshSystemState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh settings record and shared words for each test.
class SystemStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset must come before Config is created, because its constructor already writes the
        // RF power into the status word.
        resetSystemState();
        config = std::make_unique<Config>();
    }
    uint16_t status() const { return statusWordBits(); }

    std::unique_ptr<Config> config;
};

} // namespace

TEST_F(SystemStatusTest, ConstructionSetsOnlyRfPowerOne)
{
    // RF power sits in the status word from bit 13 up, so level 1 is 0x2000, level 2 is 0x4000 and
    // level 3 is 0x6000.
    EXPECT_EQ(status(), 0x2000);
    EXPECT_EQ(systemState().rfOptions & Rf900HighPower, 0);
    EXPECT_FALSE(config->isChanged());
}

TEST_F(SystemStatusTest, StatusWordBits)
{
    struct Case
    {
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*operation)(Config&);
        uint16_t set;
        uint16_t cleared;
    };
    // The cases run in order on one Config and build on each other: toggleRf turns the radio off
    // because the case before it turned it on. Moving a case can change the results of later ones.
    const Case cases[] = {
        {[](Config& c) { c.requestShutdown(); }, StatusShutdown, 0},
        {[](Config& c) { c.startRangeTest(); }, StatusRangeTest, 0},
        {[](Config& c) { c.stopRangeTest(); }, 0, StatusRangeTest},
        {[](Config& c) { c.setRfEnabled(false); }, StatusRadioOff, 0},
        {[](Config& c) { c.setRfEnabled(true); }, 0, StatusRadioOff},
        {[](Config& c) { c.toggleRf(); }, StatusRadioOff, 0},
        {[](Config& c) { c.setDisabledRfModules(0); }, 0, StatusRadioOff},
        {[](Config& c) { c.activateBothModules(); }, StatusPrimaryModule | StatusSecondaryModule,
         0},
        {[](Config& c) { c.deactivatePrimaryModule(); }, StatusSecondaryModule,
         StatusPrimaryModule},
        {[](Config& c) { c.unbindPrimary(); }, StatusPrimaryUnbound, 0},
        {[](Config& c) { c.unbindSecondary(); }, StatusSecondaryUnbound, 0},
        {[](Config& c) { c.resetPrimaryPairing(); }, StatusPrimaryPairingReset, 0},
        {[](Config& c) { c.resetSecondaryPairing(); }, StatusSecondaryPairingReset, 0},
        {[](Config& c) { c.resetReceiverLink(); }, StatusLinkReset, 0},
        {[](Config& c) { c.setTransmitStandardSpeed(0); }, StatusStandardSpeedOff, 0},
        {[](Config& c) { c.setTransmitStandardSpeed(1); }, 0, StatusStandardSpeedOff},
        {[](Config& c) { c.setRfPower(3); }, 0x6000, 0},
        {[](Config& c) { c.setRfPower(2); }, 0x4000, 0x2000},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].operation(*config);
        // Checks just the named bits, since bits from earlier cases are still set.
        EXPECT_EQ(status() & cases[i].set, cases[i].set) << "case " << i;
        EXPECT_EQ(status() & cases[i].cleared, 0) << "case " << i;
    }
    // The shutdown request from the first case has survived the operations after it.
    EXPECT_TRUE(config->shutdownRequested());
    EXPECT_FALSE(config->rangeTestActive());
    EXPECT_TRUE(config->isRfEnabled());
}

TEST_F(SystemStatusTest, RfPowerMirrorsIntoTheRfOptionByte)
{
    config->setRfPower(3);
    // Level 3 also raises the high-power option in a separate byte, and going back to level 1 has
    // to clear it again.
    EXPECT_EQ(systemState().rfOptions & Rf900HighPower, Rf900HighPower);
    config->setRfPower(1);
    EXPECT_EQ(systemState().rfOptions & Rf900HighPower, 0);
    EXPECT_EQ(status() & StatusRfPowerMask, 0x2000);
    config->setLinkOptions(true, true);
    // Compares the whole byte, so a link option or power bit left over from before would show up
    // here.
    EXPECT_EQ(systemState().rfOptions, RfOptionLinkA);
    config->setLinkOptions(false, false);
    EXPECT_EQ(systemState().rfOptions, RfOptionLinkB);
    config->disable900Link();
    EXPECT_EQ(systemState().rfOptions & Rf900Disabled, Rf900Disabled);
}

TEST_F(SystemStatusTest, WirelessModeBits)
{
    config->setWirelessMode(2);
    // Modes 2 and 3 have one bit each and never share them; mode 4 has neither, so switching must
    // clear the old bit.
    EXPECT_EQ(status() & (StatusWirelessMode2 | StatusWirelessMode3), StatusWirelessMode2);
    EXPECT_TRUE(config->isChanged());
    config->setWirelessMode(3);
    EXPECT_EQ(status() & (StatusWirelessMode2 | StatusWirelessMode3), StatusWirelessMode3);
    // Changing the mode throws away old trainer values, so this channel must read 0 afterwards.
    systemState().trainer.student[5] = 77;
    config->setWirelessMode(4);
    EXPECT_EQ(status() & (StatusWirelessMode2 | StatusWirelessMode3), 0);
    EXPECT_EQ(config->ppmjType, 4);
    EXPECT_EQ(systemState().trainer.student[5], 0);
    config->clearChanged();
    // Setting the mode already in force does not mark the configuration as changed.
    config->setWirelessMode(4);
    EXPECT_FALSE(config->isChanged());
}

TEST_F(SystemStatusTest, RfRequestIsOfferedFiveTimes)
{
    int32_t code = 0;
    EXPECT_FALSE(rfRequestPending(&code, true));
    config->sendRfRequest(8, true);
    // With false the request is only looked at, and this does not use up one of the five offers.
    EXPECT_TRUE(rfRequestPending(&code, false));
    for (int i = 0; i < 5; ++i) {
        code = 0;
        EXPECT_TRUE(rfRequestPending(&code, true));
        EXPECT_EQ(code, 10);
    }
    EXPECT_FALSE(rfRequestPending(&code, true));

    // Starts with the bits all set to show that a new request clears just the top one, turning
    // 0xFF into 0x7F.
    systemState().rfRequest.done = 0xFF;
    config->sendRcSwitchRequest(true);
    EXPECT_TRUE(rfRequestPending(&code, false));
    EXPECT_EQ(code, RfRequestRcSwitchConnect);
    EXPECT_EQ(systemState().rfRequest.done, 0x7F);
}

TEST_F(SystemStatusTest, BindModeAndChannelMode)
{
    config->enterBindMode();
    EXPECT_EQ(systemState().rfCommand, RfCommandBind);
    config->leaveBindMode();
    EXPECT_EQ(systemState().rfCommand, 0xF0);
    config->setPpmType(3);
    config->enable24ChannelMode();
    // The 24-channel mode adds 0x20 and leaves the PPM type 3 in the low bits, giving 0x23.
    EXPECT_EQ(systemState().outputMode, 0x23);
    config->disable24ChannelMode();
    EXPECT_EQ(systemState().outputMode, 0x03);
}

TEST_F(SystemStatusTest, ReceiverConnectedOnlyWhileTheModelRuns)
{
    ReceiverLink& link = systemState().link;
    link.primaryAge = 10;
    // The link data is recent, but the model is not running yet, so no receiver is reported.
    EXPECT_FALSE(config->isReceiverConnected());
    config->model.runtime.runState = Model::RunRunning;
    {
        const ModelEdit edit(config->model);
        config->model.setGlobalOption(Model::OptReceiver1Pending, false);
    }
    EXPECT_TRUE(config->isReceiverConnected());
    // An age of 2000 is too old, so the primary link drops out. It stays that way for the rest of
    // the test, and later answers depend on the secondary link.
    link.primaryAge = 2000;
    EXPECT_FALSE(config->isReceiverConnected());

    config->model.modelFlags |= Model::FlagDoublePath;
    // On a double-path model the secondary receiver counts with option 2 or 3; with 0 its recent
    // data is ignored.
    config->model.channelOptions = 2;
    link.secondaryAge = 5;
    EXPECT_TRUE(config->isReceiverConnected());
    config->model.channelOptions = 0;
    EXPECT_FALSE(config->isReceiverConnected());
    config->model.channelOptions = 3;
    EXPECT_TRUE(config->isReceiverConnected());
}

TEST_F(SystemStatusTest, NoReceiverWithoutARadio)
{
    // The model runs and no receiver is pending, so the answers below rest on the freshly reset
    // ages alone.
    config->model.runtime.runState = Model::RunRunning;
    {
        const ModelEdit edit(config->model);
        config->model.setGlobalOption(Model::OptReceiver1Pending, false);
    }
    EXPECT_FALSE(config->isReceiverConnected());
    EXPECT_FALSE(config->rx900InUse());
    EXPECT_EQ(trainerChannelValue(5), 0);
    EXPECT_EQ(ppmInputValue(0), 0);
}

TEST_F(SystemStatusTest, WeakAntennaAndAlarmHoldOff)
{
    systemState().link.antennaSignal[0] = 0;
    systemState().link.antennaSignal[1] = 15;
    config->weakAntennaChecked = 0;
    // The hold-off suppresses the answer for now, even though antenna signal 0 is far weaker than
    // signal 1.
    EXPECT_EQ(config->weakAntenna(), 0); // hold-off 200
    config->receiverAlarmHoldOff = 0;
    EXPECT_EQ(config->weakAntenna(), 2);
    // The same weak antenna is reported once and not again on the next call.
    EXPECT_EQ(config->weakAntenna(), 0);

    config->receiverAlarmHoldOff = 200;
    config->receiverAlarm = 1;
    // The hold-off does not count down here; after armReceiverAlarm each tick takes 2 from it, so
    // 200 becomes 198.
    EXPECT_FALSE(config->receiverAlarmTick());
    EXPECT_EQ(config->receiverAlarmHoldOff, 200);
    config->armReceiverAlarm();
    EXPECT_FALSE(config->receiverAlarmTick());
    EXPECT_EQ(config->receiverAlarmHoldOff, 198);
    config->receiverAlarmHoldOff = 0;
    config->receiverAlarm = 1;
    EXPECT_TRUE(config->receiverAlarmTick());
    config->consumeReceiverAlarm();
    EXPECT_FALSE(config->receiverAlarmTick());
    // Consuming the alarm also allows the weak antenna check to report again.
    EXPECT_EQ(config->weakAntennaChecked, 0);
}

TEST_F(SystemStatusTest, SignalLevels)
{
    // Raw signals run up to 31 and map to 0 to 8 bars, with narrower steps at the weak end: 2
    // already gives one bar, while 13 gives five.
    const int signals[] = {0, 1, 2, 3, 4, 7, 12, 13, 26, 31};
    const int bars[] = {0, 0, 1, 1, 2, 3, 4, 5, 8, 8};
    for (size_t i = 0; i < std::size(signals); ++i) {
        EXPECT_EQ(signalLevel(signals[i]), bars[i]) << signals[i];
    }
    systemState().link.antennaSignal[3] = 31;
    // Antenna entry 3 has no effect on the level until wireless mode 3 is chosen.
    EXPECT_EQ(config->antennaSignalLevel(), 0);
    config->setWirelessMode(3);
    EXPECT_EQ(config->antennaSignalLevel(), 8);
}

TEST_F(SystemStatusTest, TrainerInputs)
{
    TrainerInput& trainer = systemState().trainer;
    trainer.ppm[2] = 1234;
    // Both ages are one below their limits, 50 for PPM frames and 2000 for the student, so the
    // values still count; at the limit itself they read 0.
    trainer.ppmFrameAge = 49;
    trainer.student[5] = -300;
    trainer.studentAge = 1999;
    EXPECT_EQ(ppmInputValue(2), 1234);
    // Channel 8 is outside the PPM inputs and reads 0 even while frames are recent.
    EXPECT_EQ(ppmInputValue(8), 0);
    EXPECT_EQ(trainerChannelValue(5), -300);
    trainer.studentAge = 2000;
    EXPECT_EQ(trainerChannelValue(5), 0);
    trainer.ppmFrameAge = 50;
    EXPECT_EQ(ppmInputValue(2), 0);
}
