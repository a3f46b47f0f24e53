#pragma once

#include "gui/Form.h"
#include "model/system/PhysicalControls.h"
#include "platform/String.h"

#include <cstdint>

class Intbox;
class Lbel;
class Paintbox;
class Row;
class Selectbox;
class ValueSelectbox;

// The Sticks/Switches Setup screen: one physical control at a time, chosen
// from the list of present controls (F2/F3 step through it), with its live
// type, the settings type (for the controls whose type may change), the
// switch thresholds of proportional controls, the memory of a push button,
// the required pre-flight position and the live value with its switch state.
//
// It works on the live physical-control table of the settings. A control
// index n is table entry n, except that the places of 2 and 3 are swapped
// (the table holds "P4" before "P3"), so the list reads P1, P2, P3, P4, ...
class SwitchesForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int NoControl = -1;

    // Selects the control with that index, or the first list entry when it
    // is not present.
    explicit SwitchesForm(int controlIndex);

    bool handleEvent(int event, int repeat) override;
    // The live value and switch state of the current control.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    // Table entry of control index n (2 and 3 swapped), and back.
    static int entryOfIndex(int controlIndex);
    // Selector index showing a stored type code.
    static int typeChoiceOf(int32_t code);
    // Type code stored for a selector index.
    static int32_t typeCodeOf(int choice);

    // The current control index, NoControl when none is present.
    int currentIndex() const;
    int listCount() const { return listCount_; }
    // Fills every widget from the current control's entry.
    void refresh();

    // Widgets, by row (see the constructor).
    Selectbox* controlBox = nullptr;
    Lbel* liveTypeLabel = nullptr;
    Row* liveTypeRow = nullptr;
    Row* typeRow = nullptr;
    Lbel* typeLabel = nullptr;
    Paintbox* branchIcon = nullptr;
    ValueSelectbox* typeBox = nullptr;
    Row* onRow = nullptr;
    Intbox* onBox = nullptr;
    Row* offRow = nullptr;
    Intbox* offBox = nullptr;
    Row* memoryRow = nullptr;
    Selectbox* memoryBox = nullptr;
    Row* positionRow = nullptr;
    Selectbox* positionBox = nullptr;
    Intbox* statusBox = nullptr;
    // The three-state switch result shown by the status icon.
    int16_t shownSwitchState = 0;

private:
    void paintStatusIcon(Canvas& canvas) const;

    void buildRows();
    void showRowsForType(int32_t liveType);
    void showTypeRows(int entry);
    void storeType();
    void storeOptions(FormComponent* source);
    void stepControl(int step);
    PhysicalControl* currentControl();

    const char* names_[PhysicalControlTable::Count] = {};
    int8_t indices_[PhysicalControlTable::Count] = {};
    int listCount_ = 0;
    bool filling_ = false;
    String percent_;
    const String* typeItems_[6] = {};
    const String* positionItems_[4] = {};
};
