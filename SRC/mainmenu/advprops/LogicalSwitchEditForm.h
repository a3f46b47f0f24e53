#pragma once

#include "gui/Form.h"
#include "mainmenu/advprops/ItemEditorHead.h"
#include "mainmenu/advprops/LiveValueCell.h"

class Buttonbox;
class Inputbox;
class Intbox;
class LogicSwitch;
class Model;
class Row;
class Selectbox;

// The editor of one logical switch of the running model: label and
// Enabled, the two sources with their conditions and comparison values in
// percent, the operator, the rising and falling delay or ramp with their
// times, and the live value. Every change is written at once; the rows
// after the first are shown only while the switch is enabled.
class LogicalSwitchEditForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int ConditionCount = 7;
    static constexpr int OperatorCount = 9;

    // Switch `index`; an index without a switch closes the form at its
    // first update.
    explicit LogicalSwitchEditForm(int index);

    bool handleEvent(int event, int repeat) override;
    // The live value while enabled.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // One source row: its Inputbox, condition box and percent box.
    struct SourceRow
    {
        Inputbox* source = nullptr;
        Selectbox* condition = nullptr;
        Intbox* percent = nullptr;
    };

    ItemEditorHead head;
    SourceRow sources[2];
    Selectbox* operatorBox = nullptr;
    Buttonbox* upTypeBox = nullptr;
    Intbox* upTimeBox = nullptr;
    Buttonbox* downTypeBox = nullptr;
    Intbox* downTimeBox = nullptr;
    LiveValueCell live;

private:
    enum class Toggle
    {
        None,
        Enabled,
        UpType,
        DownType,
    };

    void build(const LogicSwitch& item);
    Row* buildSourceRow(int which, const char* caption);
    Row* buildConditionRow();
    void load();
    void store(Toggle toggle);
    void refreshVisibility();

    Model* model_;
    int index_;
    bool loading_ = false;
    const String* operatorItems_[OperatorCount] = {};
};
