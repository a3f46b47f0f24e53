#pragma once

#include "gui/Form.h"
#include "model/system/Config.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Intbox;

// The Sound Volume screen: the main, beep, vario and playback volumes, each
// with an optional control that sets it in flight, and the switch that stops
// audio playback. A level whose control is assigned cannot be edited; it
// follows the control and the screen shows it within 100 ms. The mute icon
// shows while the main volume is 0. Every change goes into the settings at
// once; Config.jsn is written when the screen closes (not while a model-lock
// code is set). F5 or Esc close it.
class SoundVolumeForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int LevelCount = 4; // Config::VolumeKind 0..3

    SoundVolumeForm();
    // Saves the settings (see above).
    ~SoundVolumeForm() override;

    bool handleEvent(int event, int repeat) override;
    // Shows the levels as the controls set them; true.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // Writes every field into the settings (the widgets' callback).
    void store();

    // --- Widgets, by level ---
    Intbox* levelBoxes[LevelCount] = {};
    Inputbox* controlFields[LevelCount] = {};
    Inputbox* stopField = nullptr;
    Buttonbox* muteIcon = nullptr;

private:
    // Shows the settings in the widgets without storing them back.
    void refresh();
    void showLevels();

    bool filling_ = false;
};
