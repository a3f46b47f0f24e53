#pragma once

#include "gui/Form.h"
#include "mainmenu/tmrsnsr/SensorScreens.h"
#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Model;
class OptionSelector;
class Selectbox;

// The Displayed Telemetry screen: the items the home screen shows in its
// telemetry area for the active flight mode (timers, sensor values,
// built-in tiles, Lua windows), one row each with its double-size choice,
// and a line where the home screen begins a new page. F1/F2 move the
// focused item down/up, F3 appends one and opens its choice, F4 removes
// it; the globe button makes all flight modes share one list. F5 or Esc
// closes. Follows the active flight mode while open.
class DisplayedTelemetryForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int MaxRows = TimerTelemList::MaxItems + 1;

    DisplayedTelemetryForm();
    ~DisplayedTelemetryForm() override;

    bool handleEvent(int event, int repeat) override;
    // Takes a new active flight mode: rebuilds and asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // The rows, then the page-break lines.
    void paintForm(Canvas& canvas) override;

    int shownMode() const { return shownMode_; }
    int choiceCount() const { return items_.count(); }
    const TimerTelemList& choice(int index) const { return items_[uint16_t(index)]; }
    // Child rows 1..n, one per item.
    OptionSelector* itemBoxes[MaxRows] = {};
    Selectbox* doubleBoxes[MaxRows] = {};
    Buttonbox* globalBox = nullptr;
    // The item rows above which a new home-screen page begins.
    int pageBreakRows(int* rows, int capacity) const;

private:
    void rebuild(int focusRow);
    void addItemRow(int row, const TimerTelemList& item);
    int choiceOf(const TimerTelemList& item) const;
    // The double-size choices that fit the item (count 0: none).
    void setDoubleChoices(Selectbox& box, const TimerTelemList& item) const;
    void storeRow(int row);
    // Items first and first + 1 change places in every list that has both
    // (only the shown one without "G-Telem").
    void swapItems(int first);
    void appendItem();
    void removeItem(int row);
    void toggleGlobal();
    void updateSoftKeys();
    int shownCount() const;
    bool isGlobal() const;

    Model& model_;
    int shownMode_ = 0;
    bool building_ = false;
    Vector<String*> names_;
    Vector<TimerTelemList> items_;
    sensor_screens::NoYesItems noYes_;
    String receiverBoxes_[2];
    const String* receiverBoxItems_[2] = {};
};
