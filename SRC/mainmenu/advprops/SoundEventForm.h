#pragma once

#include "gui/Form.h"
#include "mainmenu/advprops/AudioFileChoice.h"
#include "platform/Vector.h"

class AudioFilebox;
class Frame;
class Inputbox;
class Intbox;
class Model;
class Selectbox;

// The Sounds on Event screen: the model's list of event sounds, one row
// each with its switch, sound file, delay and repeat. F3 appends an entry,
// F4 deletes the focused one (no question asked); every change is written
// into the running model at once.
class SoundEventForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;

    SoundEventForm();

    bool handleEvent(int event, int repeat) override;
    // The soft keys; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // Fits the scrolling rows below the header.
    void paintForm(Canvas& canvas) override;

    // Index of the focused entry row, -1 when none.
    int focusedRow();
    // Rows anew from the model; the focus goes back to the same index.
    void rebuild();
    void refreshSoftKeys();

    Frame* rows = nullptr;
    Vector<Inputbox*> switchBoxes;
    Vector<AudioFilebox*> fileBoxes;
    Vector<Intbox*> delayBoxes;
    Vector<Selectbox*> repeatBoxes;

private:
    void addRow(int index, const struct EventSound& sound);
    // Stores row `index`; the file only when its own box changed.
    void store(int index, bool fileChanged);
    void addEntry();
    void deleteEntry(int index);

    Model* model_;
    AudioFileChoice files_;
    String seconds_;
    const String* yesNo_[2] = {};
};
