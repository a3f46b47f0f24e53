#pragma once

#include "gui/Form.h"
#include "model/record/Model.h"
#include "platform/String.h"
#include "platform/TextId.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;
class Lbel;
class Row;
class Selectbox;

// The Wireless Modes/Trainer screen: the wireless mode (Default, Student,
// Teacher, Teacher with the PPM input, Double Path), pairing of the primary,
// secondary and 900 MHz modules, the 900 MHz backup, the Double Path alarm,
// the 24-channel multimode, the trainer switch and, per model function and
// per emulated control, the student channel with its share and live value.
// Every value is stored at once. F1 switches the transmission (or single
// modules) off after a question and on again; F5 and Esc close.
class TrainerForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int32_t PairingPauseMs = 1000;
    static constexpr int32_t TeacherWindowMs = 10000;
    static constexpr int ToastSeconds = 3;

    enum WirelessMode : int32_t
    {
        ModeDefault = 0,
        ModeStudent = 1,
        ModeTeacher = 2,
        ModeDoublePath = 3,
        ModeTeacherPpm = 4,
    };
    // Switched-off module sets of the settings.
    enum RfModules : uint8_t
    {
        RfAllOn = 0,
        RfPrimaryOff = 1,
        RfSecondaryOff = 2,
        RfBothOff = 3,
        Rf900Off = 4,
    };
    static constexpr int ModeCount = 5;

    TrainerForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    void paintForm(Canvas& canvas) override;

    // The mode the model runs in: Double Path when the model says so, else
    // the settings' wireless mode.
    static int32_t currentMode();
    // A receiver whose id allows the Student mode.
    static bool studentCapable(int32_t receiverId);
    // The selected mode value (Default when nothing is selected).
    int32_t selectedMode();

    // Widgets (see the constructor for the rows).
    Selectbox* modeBox = nullptr;
    Inputbox* trainerSwitchBox = nullptr;
    Buttonbox* pairPrimaryButton = nullptr;
    Buttonbox* pairSecondaryButton = nullptr;
    Buttonbox* enable900Button = nullptr;
    Buttonbox* pair900Button = nullptr;
    Selectbox* alarmBox = nullptr;
    Buttonbox* channels24Button = nullptr;
    Row* rows[11] = {}; // rows 0..10 by their number; null for the spacers 6 and 9
    Row* emulatedHeader = nullptr;

    struct FunctionRow
    {
        Row* row;
        Lbel* mode;
        Buttonbox* onOff;
        Intbox* bar;
        Intbox* value;
        Intbox* channel;
    };
    struct EmulatedRow
    {
        Row* row;
        Inputbox* control;
        Buttonbox* onOff;
        Intbox* bar;
        Intbox* channel;
    };
    Vector<FunctionRow> functionRows;
    EmulatedRow emulatedRows[Model::TrainerSwitches] = {};
    int32_t teacherWindowMs = 0;
    bool contentShown() const { return contentShown_; }

private:
    void buildRows(Model& model);
    void buildFunctionTable(Model& model);
    void buildEmulatedTable(Model& model);
    Row* settingRow(TextId caption, FormComponent* widget);
    Row* addCheckRow(TextId caption, Buttonbox** button, bool on);
    void handleMode();
    void showForMode(int32_t mode);
    // Shows the rows for the selected mode, or hides the whole content.
    void showContent(bool on);
    void store();
    void storeFunction(Model& model, int index);
    void storeEmulated(Model& model, int index);
    void pairPrimary();
    void pairSecondary();
    void pair900();
    void toggle900();
    void toggle24Channels();
    void refreshPairingIcons(Model& model);
    void countDownTeacherWindow();
    void setLiveBars();
    void switchTransmission();
    void refreshRfKey();
    bool transmissionFullyOn() const;

    Model& model_;
    bool filling_ = true;
    bool contentShown_ = true;
    int32_t iconPauseMs_ = 0;
    int tableStart_ = 0; // first child of the two tables
    Lbel* enabledHeader_ = nullptr;
    Lbel* valueHeader_ = nullptr;
    Lbel* channelHeader_ = nullptr;
    String percent_;
    const String* modeTexts_[ModeCount] = {};
    const String* alarmTexts_[4] = {};
    const String* offTexts_[5] = {};
};
