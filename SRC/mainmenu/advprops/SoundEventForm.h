#pragma once

#include "gui/widgets/AudioFileChoice.h"
#include "gui/widgets/EntryListForm.h"
#include "platform/Vector.h"

class AudioFilebox;
class Inputbox;
class Intbox;
class Selectbox;

// The Sounds on Event screen: the model's list of event sounds, one row
// each with its switch, sound file, delay and repeat. F3 appends an entry,
// F4 deletes the focused one (no question asked); every change is written
// into the running model at once.
class SoundEventForm : public EntryListForm
{
public:
    SoundEventForm();

    // F1 and F2 do nothing; everything else as the list.
    bool handleEvent(int event, int repeat) override;
    void refreshSoftKeys() override;

    Vector<Inputbox*> switchBoxes;
    Vector<AudioFilebox*> fileBoxes;
    Vector<Intbox*> delayBoxes;
    Vector<Selectbox*> repeatBoxes;

private:
    void clearRows() override;
    void addRows() override;
    int entryCount() const override;
    int appendEntry() override;
    void removeEntry(int index) override;
    void addRow(int index, const struct EventSound& sound);
    // Stores row `index`; the file only when its own box changed.
    void store(int index, bool fileChanged);

    AudioFileChoice files_;
    String seconds_;
    const String* yesNo_[2] = {};
};
