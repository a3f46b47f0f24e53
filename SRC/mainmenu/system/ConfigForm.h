#pragma once

#include "gui/Form.h"
#include "platform/Locale.h"

#include <cstdint>

class Canvas;
class Datebox;
class Inputbox;
class Lbel;
class Selectbox;
class Textbox;
class Timebox;

// The Configuration screen: the transmitter-wide settings (language, user
// name, stick mode, sound profile, date and time, units, transmit
// frequency, start question, menu navigation, screenshot switch, trainer
// port modes, microphone, signal check, vibration). Every change goes into
// the settings at once; ./Config.jsn is written when the screen closes
// (not while a model-lock code is set). A new language rebuilds the screen
// at once and, on closing, returns to the home screen.
//
// F3 (or Enter on the stick-mode row) opens the stick-mode page; holding F1
// and F2 opens the hidden link statistics.
class ConfigForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 500;
    static constexpr int StickModeRow = 2;
    static constexpr uint16_t LinkStatsKeyEvents = 5;
    static constexpr uint32_t LinkStatsKeys = 0x3; // F1 and F2
    static constexpr int UserNameLength = 16;

    ConfigForm();
    // Saves the settings (unless a model-lock code is set) and, after a
    // language change, asks for the home screen.
    ~ConfigForm() override;

    bool handleEvent(int event, int repeat) override;
    // Shows the running clock in the time box.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // Rebuilds first when a language change asked for it.
    void paintForm(Canvas& canvas) override;

    // Writes every setting from the widgets (every watched widget's notification).
    void storeSettings(FormComponent* source);
    // Hands the date and time boxes to the clock.
    void storeDateTime();

    // --- Widgets, in row order ---
    Selectbox* languageBox = nullptr;
    Textbox* userNameBox = nullptr;
    Lbel* stickModeLabel = nullptr;
    Selectbox* soundBox = nullptr;
    Datebox* dateBox = nullptr;
    Timebox* timeBox = nullptr;
    Selectbox* distanceBox = nullptr;
    Selectbox* temperatureBox = nullptr;
    Selectbox* frequencyBox = nullptr;
    Selectbox* fastStartBox = nullptr;
    Selectbox* reverseBox = nullptr;
    Selectbox* rollingBox = nullptr;
    Inputbox* screenshotBox = nullptr;
    Selectbox* ppmBox = nullptr;
    Selectbox* ppmjBox = nullptr;
    Selectbox* micBox = nullptr;
    Selectbox* checkRxBox = nullptr;
    Selectbox* vibrationLeftBox = nullptr;
    Selectbox* vibrationRightBox = nullptr;

private:
    // Makes every change of `box` store the settings it shows.
    void watchSetting(FormComponent* box);

    void build();
    void addRows();
    // A choice box over the texts watched by watchSetting.
    Selectbox* newChoiceBox(const TextId* texts, int count, int selected);
    Selectbox* addChoiceRow(TextId label, const TextId* texts, int count, int selected,
                            bool opensList);
    void addVibrationRows();
    void setStickModeText();
    void storeVibration();
    void openStickMode();

    int16_t openingLanguage_;
    bool rebuild_ = false;
    uint16_t keyCombination_ = 0;
    // Item texts of the choice boxes, handed out in build order.
    static constexpr int ItemPoolSize = 48;
    const String* itemPool_[ItemPoolSize] = {};
    int itemsUsed_ = 0;
    const String* languageItems_[Locale::MaxLanguages] = {};
};
