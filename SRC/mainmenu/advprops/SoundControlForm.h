#pragma once

#include "gui/Form.h"
#include "gui/widgets/AudioFileChoice.h"
#include "model/record/EventSound.h"

class AudioFilebox;
class Inputbox;
class Model;
class ValueSelectbox;

// The Sound of Proportional Controls screen: for each of the model's six
// control sounds the watched control, the kind of signal (none, a beep at
// the centre, a voice file, the vibration alarm) and, for the voice, the
// sound file. Every change is written into the running model at once.
class SoundControlForm : public Form
{
public:
    static constexpr int Rows = SoundOfControl::Count;
    static constexpr int ModeVoice = 2;

    SoundControlForm();

    bool handleEvent(int event, int repeat) override;

    Inputbox* controlBoxes[Rows] = {};
    ValueSelectbox* modeBoxes[Rows] = {};
    AudioFilebox* fileBoxes[Rows] = {};

private:
    void build();
    void load();
    // Stores row `index`; the file only when its own box changed.
    void store(int index, bool fileChanged);

    Model* model_;
    AudioFileChoice files_;
    bool loading_ = false;
    const String* modeItems_[4] = {};
};
