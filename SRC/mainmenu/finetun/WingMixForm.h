#pragma once

#include "gui/Form.h"
#include "model/record/FieldTable.h"
#include "model/record/Model.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class FlightMode;
class Intbox;
class Row;

// The wing and tail mix screens: two rows of percentages for up to four
// servos of the shown flight mode (aileron differential, delta, V-tail and
// ailevator mixes). Every change is stored at once: with "Sym." a changed
// box moves every servo of its row by the same difference, each value held
// in its range; with the screen's scope global every flight mode gets it.
// The values follow the active flight mode every 100 ms.
class WingMixForm : public Form
{
public:
    static constexpr int MaxServos = 4;
    static constexpr int Rows = 2;
    static constexpr int32_t UpdateMs = 100;

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    int servoCount() const { return servos_; }
    // Box of servo `servo` in row 0 (top) or 1 (bottom); null past the
    // servo count.
    Intbox* valueBox(int row, int servo) const;
    Buttonbox* scopeButton() const { return scope_; }
    // Width of one servo column: narrower the more servos there are.
    static int16_t columnWidth(int servos);

protected:
    struct Settings
    {
        TextId title;
        uint8_t helpPage;
        Model::GlobalOption scope;
        FieldRange range;
    };

    // The servos are the ailerons' outputs, at most four; `servos` >= 0
    // takes that count instead.
    explicit WingMixForm(const Settings& settings, int servos = -1);

    // The four values of row `row` of `mode`.
    virtual int8_t* rowValues(FlightMode& mode, int row) = 0;
    // Copies what the screen keeps beside its rows when its scope turns
    // global.
    virtual void copyExtras(const FlightMode& from, FlightMode& to);
    // Reloads the widgets from the shown flight mode.
    virtual void refresh();

    // The scope button (":global" / ":single").
    Buttonbox* newScopeButton();
    // "S1".."Sn" (each followed by `suffix`) over the servo columns.
    void addServoHeader(int role, const char* suffix);
    // A titled row of servo boxes bound to row `row`.
    void addValueRow(const char* title, int row, int32_t initial, bool editMark);
    // The label of function `id`, or `fallback` when the model has none.
    String functionLabel(int16_t id, TextId fallback);

    bool isGlobal() const;
    // Reloads every box except `except` from `mode`.
    void reloadBoxes(FlightMode& mode, const Intbox* except);

    Model& model_;
    bool loading_ = true;

private:
    void onValueChanged(int row, int servo);
    void onScopePressed();

    Model::GlobalOption scopeOption_;
    FieldRange range_;
    int servos_;
    Intbox* boxes_[Rows][MaxServos] = {};
    Buttonbox* scope_ = nullptr;
};
