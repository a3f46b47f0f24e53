#pragma once

#include "gui/Form.h"
#include "mainmenu/finetun/CurveThumbnail.h"
#include "model/record/ModelFunction.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class CurveSmallbox;
class Frame;
class Intbox;
class Model;
class Row;

// The "Function Curves" screen: one row per model function with its curve
// thumbnail, its two output delays, its flight-mode-delay flag and whether
// its curve is global, all of the flight mode that is active. The thumbnail
// (or F4) opens the function's curve editor. Changes are stored at once; a
// global function's values go into every flight mode. The flight-mode-delay
// flags of linked functions (elevon, V-tail and mixed swash partners) are
// set together.
class FuncCurveForm : public Form
{
public:
    static constexpr int HelpPage = 54;
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int16_t ButtonColumn = 48;

    // The widgets of one function's row.
    struct FunctionRow
    {
        CurveSmallbox* thumbnail = nullptr;
        Intbox* delayNeg = nullptr;
        Intbox* delayPos = nullptr;
        Buttonbox* flightModeDelay = nullptr;
        Buttonbox* global = nullptr;
        CurveThumbnail curve;
    };

    // On the running model when `model` is null.
    explicit FuncCurveForm(Model* model = nullptr);

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The list's height from the canvas, then the lines framing the two
    // button columns.
    void paintForm(Canvas& canvas) override;

    // Reloads every row from the shown flight mode.
    void refresh();

    // The functions whose flight-mode-delay flags go with function `id`'s
    // (itself included), by the model's tail and swash; answers the count.
    static int linkedFunctions(const Model& model, int16_t id, int16_t out[3]);

    int rowCount() const { return rowCount_; }
    const FunctionRow& row(int i) const { return rows_[i]; }
    Frame* list() const { return list_; }

private:
    void buildHeader();
    void buildRows();
    void onDelayChanged(int index);
    void onFlightModeDelayPressed(int index);
    void onGlobalPressed(int index);
    void openEditor();
    void updateEditKey();
    // The row index with the focus, or -1.
    int focusedRow() const;

    Model* model_;
    bool refreshing_ = true;
    Row* header_ = nullptr;
    Frame* list_ = nullptr;
    FunctionRow rows_[ModelFunction::MaxFunctions];
    int rowCount_ = 0;
};
