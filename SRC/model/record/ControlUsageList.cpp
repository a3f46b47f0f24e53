/*
 * Builds a list of the places in a model where a control is assigned, each with a two-column
 * label. Model::controlUsageList() walks the model's switch items in a fixed order and hands each
 * to a UsageListBuilder, which drops the unassigned ones and joins the label parts. The builder
 * also remembers whether an append failed, and that becomes the result of the whole walk.
 */
#include "model/record/ControlUsageList.h"

#include "model/record/Model.h"
#include "platform/Locale.h"
#include "platform/Vector.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The model's single switch assignments with their labels, in list order.
struct SingleSwitch
{
    // A function and not a member pointer, because some items lie inside audioPlayer or voiceRec,
    // where a pointer to a member of Model cannot reach.
    SwitchItem& (*item)(Model& model);
    TextId text;
};

constexpr SingleSwitch singleSwitches[] = {
    {[](Model& m) -> SwitchItem& { return m.rcSwitchControl; }, TextId::RcSwitch},
    {[](Model& m) -> SwitchItem& { return m.autotrimSwitch; }, TextId::AutoTrimSwitch},
    {[](Model& m) -> SwitchItem& { return m.trainerSwitch; }, TextId::TrainerSwitch},
    {[](Model& m) -> SwitchItem& { return m.loggingSwitch; }, TextId::StartLoggingSwitch},
    {[](Model& m) -> SwitchItem& { return m.throttleCutSwitch; }, TextId::ThrottleCutSwitch},
    {[](Model& m) -> SwitchItem& { return m.throttleIdleSwitch; }, TextId::ThrottleIdleSwitch},
    {[](Model& m) -> SwitchItem& { return m.menuLeftSwitch; }, TextId::SwitchToPreviousPage},
    {[](Model& m) -> SwitchItem& { return m.menuRightSwitch; }, TextId::SwitchToFollowingPage},
    {[](Model& m) -> SwitchItem& { return m.flightModeAnnounceSwitch; },
     TextId::AnnounceCurrentFlightMode},
    {[](Model& m) -> SwitchItem& { return m.audioPlayer.nextSwitch; }, TextId::PlayNext},
    {[](Model& m) -> SwitchItem& { return m.audioPlayer.previousSwitch; }, TextId::PlayPrevious},
    {[](Model& m) -> SwitchItem& { return m.voiceRec.pushToTalk; }, TextId::PushToTalk},
};

// Decimal text of a small number.
struct Number
{
    // The format must take exactly one int. Text beyond 11 characters is cut, which is just enough
    // for any 32-bit int with the plain "%d".
    explicit Number(int value, const char* format = "%d")
    {
        std::snprintf(text, sizeof text, format, value);
    }
    char text[12];
};

// Holds a reference to the caller's list, so the builder must not outlive it.
class UsageListBuilder
{
public:
    explicit UsageListBuilder(Vector<ControlUsage>& list) : list_(list) {}

    // Appends the item with the parts joined as its label, unless it is
    // unassigned.
    void add(SwitchItem& item, std::initializer_list<const char*> parts)
    {
        // The one place that filters, so callers pass every item without checking it first.
        if (!item.isAssigned())
            return;
        ControlUsage entry;
        // The entry points at the model's own item, not at a copy. It is valid only as long as
        // that item stays where it is, so a list built before elements were added or removed
        // should be built again.
        entry.item = &item;
        for (const char* part : parts)
            entry.label.append(part);
        // A failed append does not stop the walk: later items are still tried, and the result
        // stays 1 even if they succeed.
        if (list_.append(entry) != 0)
            result_ = 1;
    }

    void addFlightMode(Model& model, FlightMode& mode)
    {
        add(mode.modeSwitch,
            {appLocale().text(TextId::FlightModes).c_str(), "| ", mode.label.c_str()});
        add(mode.aileronDiffSwitch, {appLocale().text(TextId::AileronDifferential).c_str()});
        add(mode.brakeSwitch, {appLocale().text(TextId::Butterfly).c_str()});
        add(mode.trimControl5, {appLocale().text(TextId::DigitalTrim).c_str(), "|5"});
        add(mode.trimControl6, {appLocale().text(TextId::DigitalTrim).c_str(), "|6"});
        for (int i = 0; i < FlightMode::GyroValues; ++i) {
            // The values are labelled in groups of three, group number first: i = 4 gives group 4
            // / 3 + 1 = 2 and value 4 % 3 + 1 = 2, so the label ends in " 2|2".
            const Number sensitivity(i / 3 + 1, " %d|");
            add(mode.gyro[i], {appLocale().text(TextId::GyroSens).c_str(), sensitivity.text,
                               Number(i % 3 + 1).text});
        }
        for (int i = 0; i < FlightMode::GovernorValues; ++i)
            add(mode.governor[i],
                {appLocale().text(TextId::Governor).c_str(), "|", Number(i + 1).text});
        for (uint16_t i = 0; i < mode.functionSpecs.count(); ++i) {
            const ModelFunction* function = model.function(i);
            add(mode.functionSpecs[i].drSwitch,
                {appLocale().text(TextId::DualRateExponential).c_str(), "|",
                 function ? function->label.c_str() : "??"});
        }
        for (uint16_t i = 0; i < mode.mixValues.count(); ++i)
            add(mode.mixValues[i].mixSwitch,
                {appLocale().text(TextId::Mix).c_str(), "|", Number(i + 1).text});
    }

    int result() const { return result_; }

private:
    Vector<ControlUsage>& list_;
    int result_ = 0;
};

} // namespace

int Model::controlUsageList(Vector<ControlUsage>& list)
{
    list.clear();
    UsageListBuilder usage(list);
    for (const SingleSwitch& single : singleSwitches)
        usage.add(single.item(*this), {appLocale().text(single.text).c_str()});
    // The loops here bind references because add() stores the item's address; a loop variable held
    // by value would leave the entry pointing at a copy that is gone after the pass.
    for (ModelFunction& function : functions) {
        usage.add(function.control,
                  {appLocale().text(TextId::Function).c_str(), "|", function.label.c_str()});
        usage.add(function.trimControl,
                  {appLocale().text(TextId::Trim).c_str(), "|", function.label.c_str()});
    }
    // These items all get the same label, as do the emulated controls below, so only the item
    // pointer tells such entries apart.
    for (SwitchItem& control : saveControls)
        usage.add(control, {appLocale().text(TextId::LogInputControls).c_str()});
    for (TrainerSwitch& emulated : trainerSwitches)
        usage.add(emulated.control, {appLocale().text(TextId::EmulatedControls).c_str()});
    for (Sequencer& sequencer : sequencers)
        usage.add(sequencer.switchItem,
                  {appLocale().text(TextId::Sequencer).c_str(), "|", sequencer.label.c_str()});
    for (uint16_t i = 0; i < timers.count(); ++i) {
        Timer& timer = timers[i];
        // Numbered from 1 with at least two digits: the timer at index 2 becomes "T03". Both
        // switches of the timer share this text and differ in the words in brackets.
        const Number name(i + 1, "T%02d");
        usage.add(timer.startSwitch, {name.text, "|", timer.label.c_str(), " (",
                                      appLocale().text(TextId::Timer).c_str(), ")"});
        usage.add(timer.resetSwitch, {name.text, "|", timer.label.c_str(), " (",
                                      appLocale().text(TextId::ResetSwitch).c_str(), ")"});
    }
    for (uint16_t i = 0; i < voiceOutputs.count(); ++i)
        usage.add(voiceOutputs[i].triggerSwitch,
                  {appLocale().text(TextId::VoiceOutput).c_str(), "|", Number(i + 1).text});
    for (TelemetryControl& control : telemetryControls)
        usage.add(control.enableSwitch, {control.shortLabel, "|", control.label.c_str(), " (",
                                         appLocale().text(TextId::TelemetryControls).c_str(), ")"});
    for (EventSound& sound : eventSounds)
        usage.add(sound.eventSwitch,
                  {appLocale().text(TextId::SoundsOnEvent).c_str(), "|", sound.file});
    for (SoundOfControl& sound : controlSounds)
        usage.add(sound.control,
                  {appLocale().text(TextId::SoundOfPropControls).c_str(), "|", sound.file});
    // The number belongs to the first column here, directly after the alarm text, and the file
    // name fills the second.
    for (uint16_t i = 0; i < alarms.count(); ++i)
        usage.add(alarms[i].alarmSwitch, {appLocale().text(TextId::Alarm).c_str(),
                                          Number(i + 1).text, "|", alarms[i].file});
    for (LogicSwitch& logic : logicSwitches) {
        usage.add(logic.switch1, {logic.shortLabel, "|1 ", logic.label.c_str()});
        usage.add(logic.switch2, {logic.shortLabel, "|2 ", logic.label.c_str()});
    }
    // Only the flight modes in use are walked, so switches left in the others do not appear.
    for (int i = 0; i < flightModeCount; ++i)
        usage.addFlightMode(*this, flightModes[i]);
    return usage.result();
}
