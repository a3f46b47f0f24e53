#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "model/record/TelCommand.h"

#include <cstdint>

class CommandListControl;
class Model;
struct DevCommand;

// "Command Overview": the running model's commands grouped by device. A
// header row names each device (its registry name, "..." when unknown); a
// command row shows its number, its input with the live value, its text and
// ">>". Opened with a device description's command, the form first adds that
// command to the model (or finds the one with the same device and command
// id) and focuses its row; a full list shows "Limit reached. All slots are
// full.".
//
// F3 deletes the focused command after "Really delete?", F4 or Enter opens
// its editor; on a header row both do nothing and are greyed. F5 or Esc
// closes. The input texts and values are refreshed every 100 ms.
class CommandOverviewForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int MaxRows = 2 * Command::MaxCommands;
    static constexpr int LimitToastSeconds = 2;

    // `description`: a DevCommand to add, or null.
    explicit CommandOverviewForm(CommandDescription description);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // The command shown in row `row`, -1 for a header row or past the rows.
    int commandAt(int row) const;
    int rowCount() const { return rowCount_; }

    CommandListControl* inputs[MaxRows] = {};

private:
    // Adds (or finds) the description's command: its index, or -1.
    int addDescribed(const DevCommand& description);
    // Builds the rows again and focuses the row of `command` (else the
    // first row that takes the focus).
    void buildRows(int command);
    void focusCommand(int command);
    void deleteFocused();
    void refreshSoftKeys();

    Model* model_;
    int rowCount_ = 0;
    int8_t rowCommand_[MaxRows] = {};
};
