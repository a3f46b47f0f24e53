// The shared state words and Config's operations on them.
#include "model/system/SystemStatus.h"

#include "model/system/Config.h"

#include <cstring>

namespace {

constexpr int32_t LinkTimeout = 1999; // ms; a link older than this is lost
// Parked value: receiverAlarmTick counts down only from AlarmHoldOffArmed or less, so at 200 the
// receiver alarm stays silent until consumeReceiverAlarm or armReceiverAlarm brings it to 199.
constexpr int16_t AlarmHoldOffStart = 200;
constexpr int16_t AlarmHoldOffArmed = 199;

bool linkAlive(int32_t age)
{
    return age <= LinkTimeout;
}

uint16_t statusWord()
{
    return statusWordBits();
}

void setStatusBit(uint16_t bit, bool on)
{
    setStatusWordBits(bit, on);
}

void setRfOption(uint8_t bit, bool on)
{
    uint8_t& options = systemState().rfOptions;
    options = on ? (options | bit) : (options & ~bit);
}

// Replaces whatever request was pending and refills its five tries; the done flags are left as
// they are.
void raiseRfRequest(int32_t code)
{
    RfRequest& request = systemState().rfRequest;
    request.code = code;
    request.triesLeft = RfRequestTries;
}

} // namespace

SystemState& systemState()
{
    static SystemState state;
    return state;
}

bool rfRequestPending(int32_t* code, bool consume)
{
    RfRequest& request = systemState().rfRequest;
    if (request.triesLeft <= 0) {
        return false;
    }
    *code = request.code;
    // Without consume the caller only peeks; after five consuming calls the request reads as not
    // pending, though its code stays stored.
    if (consume) {
        --request.triesLeft;
    }
    return true;
}

int32_t ppmInputValue(int channel)
{
    const TrainerInput& trainer = systemState().trainer;
    // An age of 49 frames still counts and 50 does not. The age starts at UINT16_MAX, so channels
    // read 0 until something lowers it.
    if (channel < 0 || channel >= TrainerInput::PpmChannels ||
        trainer.ppmFrameAge > TrainerInput::PpmFrameStale) {
        return 0;
    }
    return trainer.ppm[channel];
}

int32_t trainerChannelValue(int channel)
{
    // In mode 4 channels 8..31 read 0, as the PPM frame has only eight.
    if (appConfig().wirelessMode == 4) {
        return ppmInputValue(channel);
    }
    const TrainerInput& trainer = systemState().trainer;
    if (channel < 0 || channel >= TrainerInput::StudentChannels ||
        trainer.studentAge > TrainerInput::StudentLinkStale) {
        return 0;
    }
    return trainer.student[channel];
}

int signalLevel(int signal)
{
    // The bars are the thresholds reached: signal 10 passes 2, 4, 7 and 10 and gives 4 bars,
    // signal 1 gives none.
    static constexpr int thresholds[] = {2, 4, 7, 10, 13, 17, 21, 26, 32};
    int bars = 0;
    for (int threshold : thresholds) {
        if (signal >= threshold) {
            ++bars;
        }
    }
    return bars;
}

// --- Status word -------------------------------------------------------------------

void Config::requestShutdown()
{
    setStatusBit(StatusShutdown, true);
}

bool Config::shutdownRequested() const
{
    return (statusWord() & StatusShutdown) != 0;
}

void Config::startRangeTest()
{
    setStatusBit(StatusRangeTest, true);
}

void Config::stopRangeTest()
{
    setStatusBit(StatusRangeTest, false);
}

bool Config::rangeTestActive() const
{
    return (statusWord() & StatusRangeTest) != 0;
}

// The stored bit means off, so the argument is inverted; the start word 0x2000 has it clear, which
// reads as RF enabled.
void Config::setRfEnabled(bool on)
{
    setStatusBit(StatusRadioOff, !on);
}

bool Config::isRfEnabled() const
{
    return (statusWord() & StatusRadioOff) == 0;
}

void Config::toggleRf()
{
    toggleStatusWordBits(StatusRadioOff);
}

void Config::setDisabledRfModules(uint8_t modules)
{
    systemState().disabledRfModules = modules;
    // Clearing the last disabled module also turns RF back on; a non-zero mask leaves
    // StatusRadioOff as it was.
    if (modules == 0) {
        setStatusBit(StatusRadioOff, false);
    }
}

uint8_t Config::disabledRfModules() const
{
    return systemState().disabledRfModules;
}

void Config::activatePrimaryModule()
{
    setStatusBit(StatusPrimaryModule, true);
}

void Config::activateSecondaryModule()
{
    setStatusBit(StatusSecondaryModule, true);
}

void Config::activateBothModules()
{
    setStatusBit(StatusPrimaryModule | StatusSecondaryModule, true);
}

void Config::deactivatePrimaryModule()
{
    setStatusBit(StatusPrimaryModule, false);
}

void Config::deactivateSecondaryModule()
{
    setStatusBit(StatusSecondaryModule, false);
}

// --- Pairing -----------------------------------------------------------------------

void Config::unbindPrimary()
{
    // Cleared here at once, so primaryPaired() is false without waiting for the radio side to act
    // on the status bit.
    systemState().link.primaryPaired = 0;
    setStatusBit(StatusPrimaryUnbound, true);
}

void Config::unbindSecondary()
{
    systemState().link.secondaryPaired = 0;
    setStatusBit(StatusSecondaryUnbound, true);
}

void Config::resetPrimaryPairing()
{
    systemState().link.primaryPaired = 0;
    setStatusBit(StatusPrimaryPairingReset, true);
}

void Config::resetSecondaryPairing()
{
    systemState().link.secondaryPaired = 0;
    setStatusBit(StatusSecondaryPairingReset, true);
}

void Config::reset900Pairing()
{
    systemState().link.rx900Paired = 0;
}

void Config::disable900Link()
{
    systemState().link.rx900Paired = 0;
    setRfOption(Rf900Disabled, true);
}

bool Config::primaryPaired() const
{
    return systemState().link.primaryPaired != 0;
}

bool Config::secondaryPaired() const
{
    return systemState().link.secondaryPaired != 0;
}

bool Config::rx900Paired() const
{
    return systemState().link.rx900Paired != 0;
}

// --- RF requests and commands ------------------------------------------------------

void Config::unbindRcSwitch()
{
    raiseRfRequest(RfRequestRcSwitchUnbind);
    std::memset(systemState().link.rcSwitchValues, 0, sizeof systemState().link.rcSwitchValues);
}

void Config::sendRcSwitchRequest(bool clearDone)
{
    raiseRfRequest(RfRequestRcSwitchConnect);
    // raiseRfRequest leaves done alone, so the mark of an earlier request survives unless
    // clearDone is passed.
    if (clearDone) {
        systemState().rfRequest.done &= ~RfRequestDone;
    }
}

void Config::sendRfRequest(int32_t code, bool flag)
{
    // The flag is added to the code: 8 with the flag is sent as 10.
    raiseRfRequest(code + (flag ? RfRequestFlag : 0));
}

void Config::enterBindMode()
{
    systemState().rfCommand |= RfCommandBind;
}

void Config::leaveBindMode()
{
    uint8_t& command = systemState().rfCommand;
    // Drops both bind bits and sets the four high bits, so 0x01 becomes 0xF0; bits 2 and 3 are
    // kept.
    command = static_cast<uint8_t>((command & ~RfCommandBindMask) | RfCommandBindEnded);
}

void Config::setLinkOptions(bool a, bool b)
{
    setRfOption(RfOptionLinkA, a);
    // Stored inverted: the bit is set when b is false.
    setRfOption(RfOptionLinkB, !b);
}

void Config::setPower900High(bool on)
{
    setRfOption(Rf900HighPower, on);
}

void Config::enable24ChannelMode()
{
    systemState().outputMode |= Output24Channels;
}

void Config::disable24ChannelMode()
{
    systemState().outputMode &= ~Output24Channels;
}

// --- Receiver link -----------------------------------------------------------------

void Config::resetReceiverLink()
{
    // Assigning a fresh ReceiverLink also puts the link ages back to LinkAgeNever, so
    // isReceiverConnected() is false until a packet age is written.
    systemState().link = ReceiverLink();
    setStatusBit(StatusLinkReset, true);
    receiverAlarmHoldOff = AlarmHoldOffStart;
}

// Keeps pairing, antenna signals and link ages, so a live link still counts as connected, unlike
// after resetReceiverLink.
void Config::clearReceiverValues()
{
    ReceiverLink& link = systemState().link;
    std::memset(link.receiverValues, 0, sizeof link.receiverValues);
    std::memset(link.voltageExtremes, 0, sizeof link.voltageExtremes);
    receiverAlarmHoldOff = AlarmHoldOffStart;
}

void Config::setWirelessMode(int32_t mode)
{
    // An unchanged mode must leave early, or the student channels could be wiped and the
    // configuration marked changed for nothing.
    if (mode == wirelessMode) {
        return;
    }
    markChanged();
    if (mode == 2 || mode == 4) {
        std::memset(systemState().trainer.student, 0, sizeof systemState().trainer.student);
    }
    if (mode == 4) {
        ppmjType = 4;
    }
    // Both bits are written for any new mode, so leaving mode 2 or 3 clears its bit.
    setStatusBit(StatusWirelessMode2, mode == 2);
    setStatusBit(StatusWirelessMode3, mode == 3);
    wirelessMode = mode;
}

bool Config::isReceiverConnected() const
{
    if (model.runtime.runState != Model::RunRunning) {
        return false;
    }
    const ReceiverLink& link = systemState().link;
    const bool receiver1Pending = model.globalOption(Model::OptReceiver1Pending);
    if (model.modelFlags & Model::FlagDoublePath) {
        const bool alive1 = linkAlive(link.primaryAge) && !receiver1Pending;
        const bool alive2 =
            linkAlive(link.secondaryAge) && !model.globalOption(Model::OptReceiver2Pending);
        // Double path mode 0 needs both receivers, 1 only the first, 2 only the second, and any
        // other value accepts either.
        switch (model.channelOptions & Model::ChannelDoublePathModeMask) {
        case 0:
            return alive1 && alive2;
        case 1:
            return alive1;
        case 2:
            return alive2;
        default:
            return alive1 || alive2;
        }
    }
    if (wirelessMode == 2) {
        return link.primaryAge < 2000;
    }
    // Without double path a recent packet on either link is enough, but a pending receiver 1 still
    // reports not connected.
    if (!linkAlive(link.primaryAge) && !linkAlive(link.secondaryAge)) {
        return false;
    }
    return !receiver1Pending;
}

bool Config::rx900InUse() const
{
    return model.runtime.runState == Model::RunRunning && systemState().link.rx900Age < 2000 &&
           (model.receiverFlags & Model::Receiver900Enabled) != 0;
}

int Config::antennaSignalLevel() const
{
    const uint8_t* signal = systemState().link.antennaSignal;
    const int antennas = wirelessMode == 3 ? 4 : 2;
    int strongest = 0;
    for (int i = 0; i < antennas; ++i) {
        strongest = signal[i] > strongest ? signal[i] : strongest;
    }
    return signalLevel(strongest);
}

// Gives the 1-based number of the first antenna with a signal of 2..31, or 0. It looks once:
// weakAntennaChecked is set even when nothing is found, and consumeReceiverAlarm clears it for
// another look.
int Config::weakAntenna()
{
    if (receiverAlarmHoldOff > 0 || weakAntennaChecked || !checkRx) {
        return 0;
    }
    weakAntennaChecked = 1;
    const uint8_t* signal = systemState().link.antennaSignal;
    const int antennas = wirelessMode == 3 ? 4 : 2;
    for (int i = 0; i < antennas; ++i) {
        if (signal[i] >= 2 && signal[i] <= 31) {
            return i + 1;
        }
    }
    return 0;
}

// The hold-off counts calls, not milliseconds: from 199 it takes 199 calls to reach 0, and the
// next call reports receiverAlarm. Flags that arrive while it counts are erased; at the parked 200
// they are kept but not reported.
bool Config::receiverAlarmTick()
{
    if (receiverAlarmHoldOff < 1) {
        return receiverAlarm != 0;
    }
    if (receiverAlarmHoldOff <= AlarmHoldOffArmed) {
        --receiverAlarmHoldOff;
        receiverAlarm = 0;
    }
    return false;
}

void Config::armReceiverAlarm()
{
    receiverAlarm = 0;
    receiverAlarmHoldOff = AlarmHoldOffArmed;
}

// Lowers a parked 200 to 199, which lets receiverAlarmTick start counting, and allows one more
// weakAntenna() check.
void Config::consumeReceiverAlarm()
{
    if (receiverAlarmHoldOff > 0) {
        --receiverAlarmHoldOff;
    }
    receiverAlarm = 0;
    weakAntennaChecked = 0;
}
