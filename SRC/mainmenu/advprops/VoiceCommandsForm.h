#pragma once

#include "gui/Form.h"
#include "model/sounds/VoiceCommandSet.h"
#include "platform/String.h"

#include <cstdint>

class Buttonbox;
class Inputbox;
class Model;
class Row;
class Selectbox;
class TextLabel;
class Textbox;

// The Voice Commands screen: the model's recognition mode (off,
// push-to-talk, keyword), its push-to-talk switch, the names of the 15
// commands (common to all models) with the model's enable mark for each, and
// the way to the learn screens and to resetting a command's samples.
//
// Rows: 0 mode, 1 push-to-talk switch (push-to-talk only), 2 "Keyword
// settings >>" (keyword only), 3 spacer, 4 header, 5..19 the commands 1..15;
// rows 3 and following are shown while the mode is not off.
class VoiceCommandsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 20;
    static constexpr int FirstCommandRow = 5;
    static constexpr int CommandRows = VoiceCommandSet::CommandCount - 1;
    static constexpr int ModeRow = 0;
    static constexpr int SwitchRow = 1;
    static constexpr int KeywordRow = 2;

    VoiceCommandsForm();

    bool handleEvent(int event, int repeat) override;
    // Refreshes the soft keys; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // The command of the focused row: 0 on the keyword entry, 1..15 on a
    // command row, -1 elsewhere.
    int focusedCommand();

    Selectbox* modeBox = nullptr;
    Inputbox* switchBox = nullptr;
    TextLabel* keywordEntry = nullptr;
    Textbox* nameBoxes[CommandRows] = {};
    Buttonbox* enableBoxes[CommandRows] = {};

private:
    void build();
    void addCommandRow(int command);
    // Fills the widgets from the model and the command set.
    void load();
    void showRowsForMode(int mode);
    // Stores mode, switch and names; `fromMode` when the mode box changed.
    void onChanged(bool fromMode);
    void onEnabledToggled(int command);
    void onLearn(int command);
    void refreshSoftKeys();
    void openSettings(bool distancesHidden);

    Model* model_;
    bool loading_ = false;
    int shownMode_ = 0;
    String resultText_;
    const String* modeItems_[3] = {};
};
