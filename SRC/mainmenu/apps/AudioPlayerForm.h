#pragma once

#include "gui/Form.h"

#include <cstdint>

class Frame;
class Lbel;

// "Audio Player": the player screen with its large top label and its file
// list (the up-directory, back and next rows). The emulated transmitter
// plays nothing, so the list has no files, the label stays blank and the
// play, stop and volume keys do nothing. F1 opens the model's audio
// settings (AudioFilesForm); Esc closes the screen.
//
// The volume keys look inactive when a control sets the master volume, or
// at the end of the volume range they would move to.
class AudioPlayerForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 200;
    static constexpr uint8_t MaxVolume = 16;

    AudioPlayerForm();

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;
    // Always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // --- State ---
    Lbel& topLabel() const { return *topLabel_; }
    Frame& list() const { return *list_; }

private:
    void buildList();
    void setVolumeKeyLooks();

    Lbel* topLabel_ = nullptr;
    Frame* list_ = nullptr;
};
