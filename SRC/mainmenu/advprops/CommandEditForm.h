#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Command;
class Inputbox;
class Intbox;
class Model;
class Selectbox;

// The editor of one command of the running model: the device's name and id,
// then the input the command takes its value from. A command that cannot be
// driven shows an empty, disabled Mode; a switch command offers "Control"
// only; a proportional one "Control", "Channel" and "Constant", with only the
// row of the chosen mode shown. Every change is written at once. F5 or Esc
// closes; an index without a command closes the form at its first update.
class CommandEditForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;

    // Rows (children of the form) below the device line.
    enum RowIndex : int
    {
        RowMode = 3,
        RowControl = 4,
        RowChannel = 5,
        RowConstant = 6,
    };

    explicit CommandEditForm(int index);
    ~CommandEditForm() override;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    Selectbox* modeBox = nullptr;
    Inputbox* controlBox = nullptr;
    Selectbox* channelBox = nullptr;
    Intbox* constantBox = nullptr;

private:
    void build(const Command& command);
    void load(const Command& command);
    // Mode items and visible rows after the command's kind and input type.
    void refreshRows();
    void store();

    Model* model_;
    int index_;
    bool loading_ = false;
    const String* modeItems_[3] = {};
    Vector<String*> channelNames_;
};
