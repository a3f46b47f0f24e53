#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class FormComponent;
class Frame;
class Inputbox;
class Intbox;
class Model;
class Selectbox;
class Spacer;

// The Digital Trim screen: the six digital trims of the active flight mode
// on two pages. The function page shows which function each trim moves, its
// scope (global, separate, flight-mode group A or B) and its current and
// stored value; the range page its mode, step and range on each side. Turning
// the knob past the end of a row continues on the same row of the other
// page. Trims 5 and 6 also have the control that steps them. Every change is
// stored at once and copied into the flight modes that share the trim. F3
// opens the trim picture, F4 the trim-memory actions of the focused trim.
class DigiTrimForm : public Form
{
public:
    static constexpr int TrimCount = 6;
    static constexpr int32_t UpdateMs = 100;
    // Extra function choices after the model's functions.
    static constexpr int16_t SpecialFunctions[4] = {35, 36, 42, 41};

    // On the running model when `model` is null.
    explicit DigiTrimForm(Model* model = nullptr);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // Shows the function page (true) or the range page.
    void showPage(bool functionPage);
    void refresh();

    bool functionPage() const { return functionPage_; }
    Frame* list() const { return list_; }
    Selectbox* functionBox(int trim) const { return widgets_[trim].function; }
    Buttonbox* scopeButton(int trim) const { return widgets_[trim].scope; }
    Intbox* valueBox(int trim) const { return widgets_[trim].value; }
    Intbox* storedBox(int trim) const { return widgets_[trim].stored; }
    Selectbox* modeBox(int trim) const { return widgets_[trim].mode; }
    Intbox* stepBox(int trim) const { return widgets_[trim].step; }
    Intbox* maxNegBox(int trim) const { return widgets_[trim].maxNeg; }
    Intbox* maxPosBox(int trim) const { return widgets_[trim].maxPos; }
    Inputbox* controlBox(int trim) const { return widgets_[trim].control; }

private:
    struct TrimWidgets
    {
        Inputbox* control = nullptr;
        Selectbox* function = nullptr;
        Buttonbox* scope = nullptr;
        Intbox* value = nullptr;
        Intbox* stored = nullptr;
        Selectbox* mode = nullptr;
        Spacer* modeSpacer = nullptr;
        Intbox* step = nullptr;
        Intbox* maxNeg = nullptr;
        Intbox* maxPos = nullptr;
    };

    void buildFunctionNames();
    void buildPage(int flipDirection);
    void buildHeader();
    void addRow(int trim);
    void store();
    void chooseScope();
    void applyModeRule();
    void showValues();
    int focusedTrim() const;

    Model* model_;
    int16_t shownFlightMode_ = 0;
    bool functionPage_ = true;
    bool refreshing_ = true;
    bool focusMoved_ = false;
    FormComponent* lastMovedRow_ = nullptr;
    int flipPending_ = 0; // +1 flip came from Up, -1 from Down
    Frame* list_ = nullptr;
    Vector<String> functionNames_;
    Vector<const char*> functionItems_;
    Vector<int16_t> functionIds_;
    const char* modeNames_[5] = {};
    TrimWidgets widgets_[TrimCount];
};
