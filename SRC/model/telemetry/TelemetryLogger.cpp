/*
 * Writes the telemetry log, driven by calls of tick. A tick first forwards device telemetry and
 * ages the model's values, whether or not logging is on, then opens or closes the file to match
 * the trigger and settings, and samples the Lua log variables when the step is due. A new file
 * begins with description lines whose indexes the later variable samples repeat. Lines and the
 * file path are built in the shared line_, so a line must be written before the next one is
 * started. A failed write closes the file and takes the logging setting back to receive only.
 */
#include "model/telemetry/TelemetryLogger.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelemetryItems.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Clock.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t LoggingOn = 2;
constexpr int32_t LoggingReceiveOnly = 1;
constexpr int ErrorToastSeconds = 3;
constexpr uint8_t PlainNumber = 1;
constexpr char Unmapped = '?';
constexpr const char* LogFolder = "./Log";
// sizeof counts the terminator, so this is 14 characters; it relies on the year being written with
// four digits.
constexpr int DayFolderLength = sizeof("./Log/YYYYMMDD") - 1;

// One receiver's description lines: the title (followed by the device's
// name), the voltage line and whether a quality line follows.
struct ReceiverLines
{
    const char* title;
    const char* voltage;
    bool quality;
};
constexpr ReceiverLines SingleReceiver = {"0;Rx ", "1;U Rx;V\n", true};
constexpr ReceiverLines FirstOfTwo = {"0;Rx1 ", "1;U Rx1;V\n", true};
constexpr ReceiverLines SecondOfTwo = {"0;Rx2 ", "1;U Rx2;V\n", true};
constexpr ReceiverLines BackupReceiver = {"0;RxB ", "1;U Rx;V\n", false};
constexpr const char* AntennaLines[] = {"2;A1; \n", "3;A2; \n"};
constexpr const char* QualityLine = "4;Q;%\n";

// Holds a copy of the name, so the lines can be written after the model and the device registry
// have been left.
struct LoggedReceiver
{
    uint32_t id;
    const ReceiverLines* lines;
    char name[DeviceInfo::NameSize];
};

void appendInDeviceCharset(String& line, const char* utf8)
{
    String(utf8).toDeviceCharset(line, Unmapped);
}

void appendNumber(String& line, int32_t value)
{
    line.appendFixed(value, 0);
}

// Begins a new line, while appendTransmitterKey only appends and leaves clearing to the caller.
// Description lines carry time 0.
void appendDescriptionKey(String& line, uint32_t deviceId)
{
    line.clear();
    appendLogKeyPacked(line, 0, deviceId);
}

void appendTransmitterKey(String& line, uint32_t timeMs)
{
    appendLogKey(line, timeMs, TelemetryLogger::TransmitterLow, TelemetryLogger::TransmitterHigh);
}

// Ages the values and translates the labels once, then reads the trigger:
// the logging switch in start/stop mode, else the timers' run state.
bool ageAndReadTrigger(Model& model, int32_t elapsedMs)
{
    model.ageTelemetry(elapsedMs);
    ModelEdit edit(model);
    NumberVoiceTables& voice = appLocale().numberVoiceTables;
    constexpr uint8_t TranslationBits = Telemetry::FlagTranslated | Telemetry::FlagUserLabel;
    for (Telemetry& item : model.telemetryItems) {
        // The translated bit makes this a one-time step per label and the user-label bit exempts a
        // label; items wait until the voice tables are loaded. A change is marked only when a
        // label was touched.
        if (item.param != 0 && voice.loaded && (item.flags & TranslationBits) == 0) {
            voice.translate(item.label);
            item.flags |= Telemetry::FlagTranslated;
            edit.markChanged();
        }
    }
    if (model.globalOption(Model::OptLogMode))
        return model.loggingSwitch.value() > 0;
    return loggerState() == LoggerStarted;
}

bool loggingWanted(bool trigger)
{
    const Config& config = appConfig();
    // The conditions are checked again on each tick, so losing one of them closes an open file.
    return trigger && isLuaRunning() && config.loggingStatus == LoggingOn &&
           !config.loggingStopped && config.modelLockCode == Config::NoModelLock &&
           config.isRfEnabled();
}

void appendTwoDigits(String& out, int value)
{
    out.appendUFixed(static_cast<uint32_t>(value), 0, 2, '.', true);
}

// "./Log/YYYYMMDD/hh-mm-ss" plus "-n" when n > 0, then ".log".
void buildLogPath(String& out, const DateTime& now, int suffix)
{
    out.clear();
    out.append(LogFolder);
    out.append('/');
    out.appendUFixed(now.year, 0, 4, '.', true);
    appendTwoDigits(out, now.month);
    appendTwoDigits(out, now.day);
    out.append('/');
    appendTwoDigits(out, now.hour);
    out.append('-');
    appendTwoDigits(out, now.minute);
    out.append('-');
    appendTwoDigits(out, now.second);
    if (suffix > 0) {
        out.append('-');
        appendNumber(out, suffix);
    }
    out.append(".log");
}

// The path of a log opened now that no earlier log has: false when every
// suffix is taken.
bool freeLogPath(String& out)
{
    // The clock is read once, so the folder and the names tried belong to the same second.
    DateTime now{};
    appConfig().readDateTime(&now);
    buildLogPath(out, now, 0);
    String folder;
    out.substring(folder, 0, DayFolderLength);
    // The parent must exist before the day folder can be made. Results are ignored, since the
    // folders often exist already; a real failure shows up when the file is opened.
    dirMake(LogFolder);
    dirMake(folder.c_str());
    for (int suffix = 0; suffix <= TelemetryLogger::MaxNameSuffix; ++suffix) {
        buildLogPath(out, now, suffix);
        FileInfo info;
        if (fileStat(out.c_str(), &info) == 0)
            return true;
    }
    return false;
}

} // namespace

TelemetryLogger& telemetryLogger()
{
    static TelemetryLogger logger;
    return logger;
}

String& appendLogKey(String& out, uint32_t timeMs, uint32_t id1, uint32_t id2)
{
    constexpr int TimeDigits = 9;
    constexpr int IdDigits = 5;
    constexpr bool ZeroPad = true;
    // Time 1234 with ids 7 and 300 gives 000001234;0000700300; where five digits are enough for
    // each 16-bit half.
    out.appendUFixed(timeMs, 0, TimeDigits, '.', ZeroPad);
    out.append(';');
    out.appendUFixed(id1 & 0xFFFF, 0, IdDigits, '.', ZeroPad);
    out.appendUFixed(id2 & 0xFFFF, 0, IdDigits, '.', ZeroPad);
    out.append(';');
    return out;
}

String& appendLogKeyPacked(String& out, uint32_t timeMs, uint32_t id)
{
    // The low half comes first: 0x0002000A is written as 0000100002.
    return appendLogKey(out, timeMs, id & 0xFFFF, id >> 16);
}

void TelemetryLogger::tick(Model& model, int32_t elapsedMs, int64_t wallClockMs)
{
    model.forwardDeviceTelemetry(elapsedMs);
    const bool trigger = ageAndReadTrigger(model, elapsedMs);
    TelemetryLogFile& file = telemetryLogFile();
    if (!loggingWanted(trigger)) {
        if (file.open) {
            // The logging setting stays as it is, so the next trigger opens a log again.
            file.open = false;
            // Buffered lines that cannot be written out are a failed write.
            if (fileClose(&file.handle) != 0)
                showToast(&appLocale().text(TextId::FileCorrupted), ErrorToastSeconds);
        }
        return;
    }
    if (!file.open && !open(model))
        return;
    if (accumulator_ >= SampleStepMs) {
        accumulator_ = static_cast<uint16_t>(accumulator_ - SampleStepMs);
        logLuaVariables(static_cast<uint32_t>(wallClockMs));
    } else {
        accumulator_ = static_cast<uint16_t>(accumulator_ + elapsedMs);
    }
}

bool TelemetryLogger::open(Model& model)
{
    TelemetryLogFile& file = telemetryLogFile();
    if (!freeLogPath(line_) || fileOpenWrite(line_.c_str(), &file.handle) != 0) {
        showToast(&appLocale().text(TextId::ErrorOpeningFile), ErrorToastSeconds);
        // Leaving the setting on would make each following tick try again and show the toast
        // again.
        appConfig().setLoggingStatus(LoggingReceiveOnly);
        return false;
    }
    file.open = true;
    // If a description line fails, writeLine has already closed the file, so the result only tells
    // tick to stop.
    return writeDescriptions(model);
}

bool TelemetryLogger::writeLine()
{
    TelemetryLogFile& file = telemetryLogFile();
    if (!file.open)
        return false;
    if (fileWrite(line_.c_str(), line_.length(), &file.handle) == 0)
        return true;
    stopAfterFailure();
    return false;
}

void TelemetryLogger::stopAfterFailure()
{
    TelemetryLogFile& file = telemetryLogFile();
    // The close result is ignored, as the failure is being reported anyway. Lowering the setting
    // keeps tick from opening another file.
    file.open = false;
    fileClose(&file.handle);
    showToast(&appLocale().text(TextId::FileCorrupted), ErrorToastSeconds);
    appConfig().setLoggingStatus(LoggingReceiveOnly);
}

// Writes model name, transmitter, assigned controls, Lua variables, receivers, servo entries and
// logged items in this order, and gives up at the first line that fails.
bool TelemetryLogger::writeDescriptions(Model& model)
{
    line_.clear();
    line_.append("# ");
    line_.append(model.name);
    line_.append('\n');
    if (!writeLine())
        return false;
    line_.clear();
    appendTransmitterKey(line_, 0);
    line_.append("0;Tx; \n");
    if (!writeLine())
        return false;

    for (int n = 1; n <= Model::SaveControls; ++n) {
        const SwitchItem& control = model.saveControls[n - 1];
        if (!control.isAssigned())
            continue;
        line_.clear();
        appendTransmitterKey(line_, 0);
        appendNumber(line_, n);
        line_.append(';');
        appendInDeviceCharset(line_, appLocale().text(TextId::Control).c_str());
        line_.append(' ');
        line_.append(control.name());
        line_.append("; \n");
        if (!writeLine())
            return false;
    }

    if (!writeLogVariableHeaders())
        return false;

    if (!writeReceiverLines(model))
        return false;

    for (int n = 0; n < ServoTelemetryItem::Count; ++n) {
        const ServoTelemetryItem& entry = model.servoTelemetry[n];
        if (!entry.inUse())
            continue;
        appendDescriptionKey(line_, entry.deviceId);
        // n counts unused entries too, so they leave gaps and an entry's index does not shift when
        // another one is switched off.
        appendNumber(line_, ServoTelemetryIndexBase + n);
        line_.append(';');
        appendNumber(line_, entry.index);
        line_.append(") ");
        appendInDeviceCharset(line_, entry.label);
        line_.append(';');
        appendInDeviceCharset(line_, entry.unit);
        line_.append('\n');
        if (!writeLine())
            return false;
    }

    const int count = model.telemetryItems.count();
    for (int i = 0; i < count; ++i) {
        line_.clear();
        {
            // The edit scope covers only building the line and ends before writeLine, so the file
            // is not written inside it.
            const ModelEdit read(model);
            // The count was read before the scope, so the list may have become shorter; telemetry
            // then returns null and the line stays empty.
            const Telemetry* item = model.telemetry(i);
            if (item && (item->flags & Telemetry::FlagLog)) {
                appendDescriptionKey(line_, item->sensorId);
                appendNumber(line_, item->param);
                line_.append(';');
                line_.append(item->label);
                line_.append(';');
                line_.append(item->unit);
                line_.append('\n');
            }
        }
        if (!line_.isEmpty() && !writeLine())
            return false;
    }
    return true;
}

bool TelemetryLogger::writeReceiverLines(Model& model)
{
    // Three slots cover the most that can be added: receiver 1, receiver 2 and the 900 receiver.
    // Zero-filling leaves an empty name for a device the registry does not know.
    LoggedReceiver receivers[3] = {};
    int count = 0;
    {
        const ModelEdit read(model);
        if (!(model.modelFlags & Model::FlagLogReceiver))
            return true;
        const bool doublePath = (model.modelFlags & Model::FlagDoublePath) != 0;
        const auto add = [&](int32_t id, const ReceiverLines& lines) {
            if (id == 0)
                return;
            LoggedReceiver& receiver = receivers[count++];
            receiver.id = static_cast<uint32_t>(id);
            receiver.lines = &lines;
            if (const DeviceInfo* device = deviceRegistry().findDevice(receiver.id))
                std::snprintf(receiver.name, sizeof receiver.name, "%s", device->name);
        };
        add(model.receiverId1, doublePath ? FirstOfTwo : SingleReceiver);
        if (doublePath)
            add(model.receiverId2, SecondOfTwo);
        if (model.receiverFlags & Model::Receiver900Enabled)
            add(model.receiver900Id, BackupReceiver);
    }
    for (int r = 0; r < count; ++r) {
        const LoggedReceiver& receiver = receivers[r];
        const auto write = [&](const char* text, const char* name) {
            appendDescriptionKey(line_, receiver.id);
            line_.append(text);
            // The title still needs its name and line end; the other texts already end with a line
            // break.
            if (name) {
                line_.append(name);
                line_.append("; \n");
            }
            return writeLine();
        };
        if (!write(receiver.lines->title, receiver.name) ||
            !write(receiver.lines->voltage, nullptr))
            return false;
        for (const char* antenna : AntennaLines) {
            if (!write(antenna, nullptr))
                return false;
        }
        if (receiver.lines->quality && !write(QualityLine, nullptr))
            return false;
    }
    return true;
}

bool TelemetryLogger::writeLogVariableHeaders()
{
    const int slots = logVariableSlots();
    for (int s = 1; s <= slots; ++s) {
        String name, unit;
        if (!logVariableInfo(s, &name, &unit))
            continue;
        line_.clear();
        appendTransmitterKey(line_, 0);
        // The index equals the one logLuaVariables writes, which is what links a sample to its
        // name.
        appendNumber(line_, LogVariableIndexBase + s);
        line_.append(';');
        appendInDeviceCharset(line_, name.c_str());
        line_.append(';');
        appendInDeviceCharset(line_, unit.isEmpty() ? " " : unit.c_str());
        line_.append('\n');
        if (!writeLine())
            return false;
    }
    return true;
}

bool TelemetryLogger::logLuaVariables(uint32_t timeMs)
{
    line_.clear();
    int groups = 0;
    // The samples array holds MaxLogVariables entries, so slots beyond that are not logged.
    const int slots = std::min(logVariableSlots(), MaxLogVariables);
    LogVariableSample samples[MaxLogVariables];
    // Disabled Lua ends logging the same way as a failed write, with the toast and the lowered
    // setting.
    if (slots > 0 && sampleLogVariables(samples) == LogVariablesLuaDisabled) {
        stopAfterFailure();
        return false;
    }
    for (int s = 1; s <= slots; ++s) {
        const LogVariableSample& sample = samples[s - 1];
        // Slots without a sample are left out, which is why each group carries its own index.
        if (!sample.sampled)
            continue;
        // The time and key are written once per line; further groups on it are joined by a
        // semicolon.
        if (groups == 0)
            appendTransmitterKey(line_, timeMs);
        else
            line_.append(';');
        appendNumber(line_, LogVariableIndexBase + s);
        line_.append(';');
        appendNumber(line_, PlainNumber);
        line_.append(';');
        appendNumber(line_, sample.decimals);
        line_.append(';');
        line_.appendUFixed(static_cast<uint32_t>(sample.value), 0);
        // A full line goes out at once, and the next group starts a new one with the same time,
        // since timeMs is fixed for the call.
        if (++groups == GroupsPerLine) {
            line_.append('\n');
            if (!writeLine())
                return false;
            line_.clear();
            groups = 0;
        }
    }
    // Writes the last, partly filled line; after a full one groups is 0 and nothing is left.
    if (groups > 0) {
        line_.append('\n');
        return writeLine();
    }
    return true;
}
