#pragma once

#include "gui/Form.h"

class Buttonbox;
class Inputbox;
class Model;
class TextLabel;

// The audio player's settings of the running model: its audio file (Enter
// on the file row opens the file selector on ./Audio, "wav" and "mp3"), the
// controls that step to the next and the previous file, and whether playback
// continues. Every change goes straight into the model, as a model edit that
// marks it changed. F5 and Esc close the screen; F1 and F2 (play, stop) do
// nothing.
class AudioFilesForm : public Form
{
public:
    static constexpr const char* AudioFolder = "./Audio";

    AudioFilesForm();

    // --- Virtual operations ---
    bool handleEvent(int event, int repeat) override;

    // --- Widgets ---
    TextLabel& fileLabel() const { return *fileLabel_; }
    Inputbox& nextBox() const { return *nextBox_; }
    Inputbox& previousBox() const { return *previousBox_; }
    Buttonbox& continueButton() const { return *continueButton_; }

private:
    void addModelLine();
    void addFileRow();
    void addControlRows();
    void chooseFile();
    void showPath();

    Model* model_;
    TextLabel* fileLabel_ = nullptr;
    Inputbox* nextBox_ = nullptr;
    Inputbox* previousBox_ = nullptr;
    Buttonbox* continueButton_ = nullptr;
};
