/*
 * Fills a list with the places in a model where a switch or control is assigned, each with a
 * readable label. Model::controlUsageList empties the list and visits the parts of the model in a
 * fixed order, passing each item and its label parts to UsageListBuilder::add. That method drops
 * unassigned items and joins the parts. The entries point into the model instead of copying it. A
 * failed append does not stop the walk but is remembered and returned at the end.
 */
#include "model/ControlUsageList.h"

#include "model/Model.h"
#include "platform/Locale.h"
#include "platform/Vector.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Text numbers of the labels.
enum UsageText : int
{
    // These values go unchanged to the locale's text lookup, so they must agree with its
    // numbering.
    TextFlightMode = 65,
    TextDualRate = 67,
    TextTrim = 115,
    TextControl = 142,
    TextTimerStart = 182,
    TextTrainer = 239,
    TextAutotrim = 273,
    TextLogging = 274,
    TextThrottleCut = 277,
    TextThrottleIdle = 278,
    TextGyro = 300,
    TextGovernor = 341,
    TextDigitalTrim = 361,
    TextAileronDiff = 367,
    TextEventSound = 372,
    TextAlarm = 432,
    TextButterfly = 441,
    TextVoiceOutput = 474,
    TextEmulatedControl = 493,
    TextSequencer = 497,
    TextRcSwitch = 517,
    TextMenuLeft = 527,
    TextMenuRight = 528,
    TextSaveControl = 574,
    TextFlightModeAnnounce = 584,
    TextControlSound = 604,
    TextTelemetryControl = 606,
    TextTimerReset = 611,
    TextPlayerNext = 646,
    TextPlayerPrevious = 647,
    TextPushToTalk = 650,
    TextMix = 701,
};

// The model's single switch assignments with their labels, in list order.
struct SingleSwitch
{
    // A function instead of a pointer to the item, so that one constant table works for whichever
    // model is passed in.
    SwitchItem& (*item)(Model& model);
    // Looked up while the list is built, so the label uses the locale in force at that time.
    int text;
};

constexpr SingleSwitch singleSwitches[] = {
    {[](Model& m) -> SwitchItem& { return m.rcSwitchControl; }, TextRcSwitch},
    {[](Model& m) -> SwitchItem& { return m.autotrimSwitch; }, TextAutotrim},
    {[](Model& m) -> SwitchItem& { return m.trainerSwitch; }, TextTrainer},
    {[](Model& m) -> SwitchItem& { return m.loggingSwitch; }, TextLogging},
    {[](Model& m) -> SwitchItem& { return m.throttleCutSwitch; }, TextThrottleCut},
    {[](Model& m) -> SwitchItem& { return m.throttleIdleSwitch; }, TextThrottleIdle},
    {[](Model& m) -> SwitchItem& { return m.menuLeftSwitch; }, TextMenuLeft},
    {[](Model& m) -> SwitchItem& { return m.menuRightSwitch; }, TextMenuRight},
    {[](Model& m) -> SwitchItem& { return m.flightModeAnnounceSwitch; }, TextFlightModeAnnounce},
    {[](Model& m) -> SwitchItem& { return m.audioPlayer.nextSwitch; }, TextPlayerNext},
    {[](Model& m) -> SwitchItem& { return m.audioPlayer.previousSwitch; }, TextPlayerPrevious},
    {[](Model& m) -> SwitchItem& { return m.voiceRec.pushToTalk; }, TextPushToTalk},
};

// Decimal text of a small number.
struct Number
{
    explicit Number(int value, const char* format = "%d")
    {
        std::snprintf(text, sizeof text, format, value);
    }
    // Holds 11 characters and the terminator, enough for a 32-bit int with plain "%d". Formats
    // that add characters rely on small values, as snprintf cuts off what does not fit.
    char text[12];
};

const char* text(int number)
{
    return appLocale().text(number).c_str();
}

class UsageListBuilder
{
public:
    explicit UsageListBuilder(Vector<ControlUsage>& list) : list_(list) {}

    // Appends the item with the parts joined as its label, unless it is
    // unassigned.
    void add(SwitchItem& item, std::initializer_list<const char*> parts)
    {
        if (!item.isAssigned())
            return;
        ControlUsage entry;
        // Points at the item inside the model, which is why callers must pass a reference to the
        // real item and not to a copy.
        entry.item = &item;
        for (const char* part : parts)
            entry.label.append(part);
        // Once set, the result stays 1 even if later appends succeed.
        if (list_.append(entry) != 0)
            result_ = 1;
    }

    void addFlightMode(Model& model, FlightMode& mode)
    {
        add(mode.modeSwitch, {text(TextFlightMode), "| ", mode.label.c_str()});
        add(mode.aileronDiffSwitch, {text(TextAileronDiff)});
        add(mode.brakeSwitch, {text(TextButterfly)});
        add(mode.trimControl5, {text(TextDigitalTrim), "|5"});
        add(mode.trimControl6, {text(TextDigitalTrim), "|6"});
        for (int i = 0; i < FlightMode::GyroValues; ++i) {
            // The values are numbered in groups of three: i = 5 gives " 2|" and then 3, so the
            // label ends in " 2|3". The temporary Number lives until add returns, long enough for
            // its text to be joined.
            const Number sensitivity(i / 3 + 1, " %d|");
            add(mode.gyro[i], {text(TextGyro), sensitivity.text, Number(i % 3 + 1).text});
        }
        for (int i = 0; i < FlightMode::GovernorValues; ++i)
            add(mode.governor[i], {text(TextGovernor), "|", Number(i + 1).text});
        for (uint16_t i = 0; i < mode.functionSpecs.count(); ++i) {
            const ModelFunction* function = model.function(i);
            add(mode.functionSpecs[i].drSwitch,
                {text(TextDualRate), "|", function ? function->label.c_str() : "??"});
        }
        for (uint16_t i = 0; i < mode.mixValues.count(); ++i)
            add(mode.mixValues[i].mixSwitch, {text(TextMix), "|", Number(i + 1).text});
    }

    int result() const { return result_; }

private:
    Vector<ControlUsage>& list_;
    int result_ = 0;
};

} // namespace

int Model::controlUsageList(Vector<ControlUsage>& list)
{
    // Entries from an earlier call are dropped, so the list can be reused.
    list.clear();
    UsageListBuilder usage(list);
    for (const SingleSwitch& single : singleSwitches)
        usage.add(single.item(*this), {text(single.text)});
    // The loops here bind by reference because add stores the item's address; a loop copy would
    // leave a dangling pointer.
    for (ModelFunction& function : functions) {
        usage.add(function.control, {text(TextControl), "|", function.label.c_str()});
        usage.add(function.trimControl, {text(TextTrim), "|", function.label.c_str()});
    }
    // Save controls share one label, so only the item pointer tells them apart.
    for (SwitchItem& control : saveControls)
        usage.add(control, {text(TextSaveControl)});
    for (TrainerSwitch& emulated : trainerSwitches)
        usage.add(emulated.control, {text(TextEmulatedControl)});
    for (Sequencer& sequencer : sequencers)
        usage.add(sequencer.switchItem, {text(TextSequencer), "|", sequencer.label.c_str()});
    for (uint16_t i = 0; i < timers.count(); ++i) {
        Timer& timer = timers[i];
        // Counts from 1 with two digits, so the first timer is "T01". Both switches of a timer use
        // this name and differ in the text in brackets.
        const Number name(i + 1, "T%02d");
        usage.add(timer.startSwitch,
                  {name.text, "|", timer.label.c_str(), " (", text(TextTimerStart), ")"});
        usage.add(timer.resetSwitch,
                  {name.text, "|", timer.label.c_str(), " (", text(TextTimerReset), ")"});
    }
    for (uint16_t i = 0; i < voiceOutputs.count(); ++i)
        usage.add(voiceOutputs[i].triggerSwitch, {text(TextVoiceOutput), "|", Number(i + 1).text});
    for (TelemetryControl& control : telemetryControls)
        usage.add(control.enableSwitch, {control.shortLabel, "|", control.label.c_str(), " (",
                                         text(TextTelemetryControl), ")"});
    for (EventSound& sound : eventSounds)
        usage.add(sound.eventSwitch, {text(TextEventSound), "|", sound.file});
    for (SoundOfControl& sound : controlSounds)
        usage.add(sound.control, {text(TextControlSound), "|", sound.file});
    // The number belongs to the first column here, directly after the alarm text, and the file
    // name fills the second.
    for (uint16_t i = 0; i < alarms.count(); ++i)
        usage.add(alarms[i].alarmSwitch,
                  {text(TextAlarm), Number(i + 1).text, "|", alarms[i].file});
    for (LogicSwitch& logic : logicSwitches) {
        usage.add(logic.switch1, {logic.shortLabel, "|1 ", logic.label.c_str()});
        usage.add(logic.switch2, {logic.shortLabel, "|2 ", logic.label.c_str()});
    }
    // Stops at flightModeCount, so assignments in flight modes beyond it are not listed.
    for (int i = 0; i < flightModeCount; ++i)
        usage.addFlightMode(*this, flightModes[i]);
    // A result of 1 means at least one entry could not be appended, so the list may be incomplete.
    return usage.result();
}
