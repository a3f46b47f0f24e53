#include "model/ControlUsageList.h"

#include "model/Model.h"
#include "platform/Locale.h"

#include <new>

namespace {

// Collects the entries of one model.
class UsageCollector
{
public:
    UsageCollector(Model& model, ControlUsageList& list) : model_(model), list_(list) {}

    void collect()
    {
        collectModelSwitches();
        collectFunctions();
        for (SwitchItem& item : model_.saveControls) {
            add(item, text(574));
        }
        for (TrainerSwitch& emulated : model_.trainerSwitches) {
            add(emulated.control, text(493));
        }
        for (Sequencer& sequencer : model_.sequencers) {
            add(sequencer.switchItem, columns(497, sequencer.label));
        }
        collectTimers();
        collectSounds();
        for (LogicSwitch& logic : model_.logicSwitches) {
            add(logic.switch1, logicLabel(logic, "|1 "));
            add(logic.switch2, logicLabel(logic, "|2 "));
        }
        for (int m = 0; m < model_.flightModeCount && m < FlightMode::MaxModes; ++m) {
            collectFlightMode(model_.flightModes[m]);
        }
    }

private:
    static const String& text(int number) { return appLocale().text(number); }

    // Text `number`, '|' and `second`.
    static String columns(int number, const char* second)
    {
        String label(text(number));
        label.append('|');
        label.append(second);
        return label;
    }
    static String columns(int number, const String& second)
    {
        return columns(number, second.c_str());
    }
    static String numbered(int number, int n)
    {
        String label(text(number));
        label.append('|');
        label.appendFixed(n, 0);
        return label;
    }
    static String logicLabel(const LogicSwitch& logic, const char* separator)
    {
        String label(logic.shortLabel);
        label.append(separator);
        label.append(logic.label);
        return label;
    }

    void add(SwitchItem& item, const String& label)
    {
        if (!item.isAssigned()) {
            return;
        }
        ControlUsage usage;
        usage.item = &item;
        usage.label = label;
        list_.append(usage);
    }

    void collectModelSwitches()
    {
        add(model_.rcSwitchControl, text(517));
        add(model_.autotrimSwitch, text(273));
        add(model_.trainerSwitch, text(239));
        add(model_.loggingSwitch, text(274));
        add(model_.throttleCutSwitch, text(277));
        add(model_.throttleIdleSwitch, text(278));
        add(model_.menuLeftSwitch, text(527));
        add(model_.menuRightSwitch, text(528));
        add(model_.flightModeAnnounceSwitch, text(584));
        add(model_.audioPlayer.nextSwitch, text(646));
        add(model_.audioPlayer.previousSwitch, text(647));
        add(model_.voiceRec.pushToTalk, text(650));
    }

    void collectFunctions()
    {
        for (ModelFunction& function : model_.functions) {
            add(function.control, columns(142, function.label));
            add(function.trimControl, columns(115, function.label));
        }
    }

    void collectTimers()
    {
        int index = 0;
        for (Timer& timer : model_.timers) {
            ++index;
            for (int part = 0; part < 2; ++part) {
                String label("T");
                label.appendFixed(index, 0, 2, '.', true);
                label.append('|');
                label.append(timer.label);
                label.append(" (");
                label.append(text(part == 0 ? 182 : 611));
                label.append(')');
                add(part == 0 ? timer.startSwitch : timer.resetSwitch, label);
            }
        }
    }

    void collectSounds()
    {
        int number = 0;
        for (VoiceTelemetry& output : model_.voiceOutputs) {
            add(output.triggerSwitch, numbered(474, ++number));
        }
        for (TelemetryControl& control : model_.telemetryControls) {
            String label(control.shortLabel);
            label.append('|');
            label.append(control.label);
            label.append(" (");
            label.append(text(606));
            label.append(')');
            add(control.enableSwitch, label);
        }
        for (EventSound& sound : model_.eventSounds) {
            add(sound.eventSwitch, columns(372, sound.file));
        }
        for (SoundOfControl& sound : model_.controlSounds) {
            add(sound.control, columns(604, sound.file));
        }
        number = 0;
        for (AlarmSound& alarm : model_.alarms) {
            String label(text(432));
            label.appendFixed(++number, 0);
            label.append('|');
            label.append(alarm.file);
            add(alarm.alarmSwitch, label);
        }
    }

    void collectFlightMode(FlightMode& mode)
    {
        String modeLabel(text(65));
        modeLabel.append("| ");
        modeLabel.append(mode.label);
        add(mode.modeSwitch, modeLabel);
        add(mode.aileronDiffSwitch, text(367));
        add(mode.brakeSwitch, text(441));
        add(mode.trimControl5, numbered(361, 5));
        add(mode.trimControl6, numbered(361, 6));
        for (int g = 0; g < FlightMode::GyroValues / 3; ++g) {
            for (int p = 0; p < 3; ++p) {
                String label(text(300));
                label.append(' ');
                label.appendFixed(g + 1, 0);
                label.append('|');
                label.appendFixed(p + 1, 0);
                add(mode.gyro[3 * g + p], label);
            }
        }
        for (int p = 0; p < FlightMode::GovernorValues; ++p) {
            add(mode.governor[p], numbered(341, p + 1));
        }
        int index = 0;
        for (FunctionSpec& spec : mode.functionSpecs) {
            const ModelFunction* function = model_.function(index++);
            add(spec.drSwitch, columns(67, function ? function->label.c_str() : "??"));
        }
        index = 0;
        for (FunctionMix& mix : mode.mixValues) {
            add(mix.mixSwitch, numbered(701, ++index));
        }
    }

    Model& model_;
    ControlUsageList& list_;
};

} // namespace

std::unique_ptr<ControlUsageList> buildControlUsageList(Model& model)
{
    std::unique_ptr<ControlUsageList> list(new (std::nothrow) ControlUsageList());
    if (list) {
        UsageCollector(model, *list).collect();
    }
    return list;
}
