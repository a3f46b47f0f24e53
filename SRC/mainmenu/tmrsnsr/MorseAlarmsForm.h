#pragma once

#include "gui/Form.h"
#include "gui/widgets/AudioFileChoice.h"
#include "model/record/Model.h"

class AudioFilebox;
class Buttonbox;

// The Morse-code alarm settings of the running model: the switch for all
// letters and, shown while it is on, per letter A..Z (labelled with its
// Morse code) a sound file and an enable switch. Every change is stored at
// once. F1 and F2 (play, stop) do nothing; F5 or Esc closes.
class MorseAlarmsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    // Rows before the first letter: the switch, a spacer and the heading.
    static constexpr int FirstLetterRow = 3;

    MorseAlarmsForm();

    bool handleEvent(int event, int repeat) override;
    // The F1 face; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // The letter of the focused row, or -1.
    int focusedLetter();

    Buttonbox* enableButton = nullptr;
    AudioFilebox* fileBoxes[Model::MorseLetters] = {};
    Buttonbox* letterButtons[Model::MorseLetters] = {};

private:
    void toggleEnabled();
    void showLetterRows(bool shown);
    void storeLetter(bool pressed);
    void refreshPlayKey();

    Model* model_;
    AudioFileChoice files_;
    bool loading_ = true;
};
