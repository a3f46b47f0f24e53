#pragma once

#include "gui/Form.h"
#include "mainmenu/finetun/CurveThumbnail.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class CurveSmallbox;
class Inputbox;
class Intbox;
class Lbel;
class Model;
class Row;
struct FunctionMix;

// Every setting of one free mix in the flight mode that is active (in all
// of them while the mix is global): master value, switch, curve, the delays
// of source and switch, the share of each slave output, and the option
// bits. Values are stored as they change. F4 (or the curve thumbnail) opens
// the mix's curve editor, F2 the receiver output monitor. The rows are
// fixed when the form is built: the output columns follow the slave's
// output count, the throttle and direction rows the master, slave and model.
class MixEditForm : public Form
{
public:
    static constexpr int HelpPage = 30;
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int MaxOutputs = 4;

    // The option check buttons, in row order.
    enum Option : int
    {
        OptionSingleDirection,
        OptionMasterLink,
        OptionSlaveLink,
        OptionTrim,
        OptionSlaveRate,
        OptionDifferential,
        OptionAsymmetric,
        OptionCount
    };

    // `mixIndex` is a position in the model's free-mix list.
    MixEditForm(Model& model, int mixIndex);

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode; always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // Shows the effective master value, then paints.
    void paintForm(Canvas& canvas) override;

    // Reloads every control from the shown flight mode.
    void refresh();

    // The master value a switch level (-4000..4000) lets through, rounded
    // as the screen shows it.
    static int32_t effectiveValue(int32_t value, int32_t switchLevel);

    Intbox* valueBox() const { return value_; }
    Inputbox* switchBox() const { return switch_; }
    // Delay boxes: source negative/positive, switch negative/positive.
    Intbox* delayBox(int i) const { return delays_[i]; }
    Intbox* outputBox(int i, bool positive) const
    {
        return positive ? outputPos_[i] : outputNeg_[i];
    }
    // Output share columns (0 for a slave with one output or none).
    int outputCount() const { return outputs_; }
    Buttonbox* globalButton() const { return global_; }
    // Null when the option's row was not built.
    Buttonbox* optionButton(Option option) const { return options_[option]; }
    Buttonbox* linkSign(bool slave) const { return slave ? slaveSign_ : masterSign_; }
    Row* differentialRow() const { return differentialRow_; }
    Lbel* effectiveLabel() const { return effective_; }
    CurveSmallbox* curveThumbnail() const { return thumbnail_; }

private:
    void buildHeading();
    void buildValueRows();
    void buildOutputRows();
    void buildOptionRows(bool throttleRow, bool directionRow);
    Buttonbox* addOptionRow(Option option, TextId text);
    void showOptions(const FunctionMix& values, uint8_t mixFlags);
    void onValueChanged();
    void onOptionPressed(Option option);
    void onGlobalPressed();
    void openCurve();
    bool isGlobal();

    Model& model_;
    int mixIndex_;
    int outputs_ = 0;
    bool refreshing_ = true;
    Intbox* outputPos_[MaxOutputs] = {};
    Intbox* outputNeg_[MaxOutputs] = {};
    Intbox* value_ = nullptr;
    Lbel* effective_ = nullptr;
    Intbox* delays_[4] = {};
    Inputbox* switch_ = nullptr;
    CurveSmallbox* thumbnail_ = nullptr;
    CurveThumbnail curve_;
    Buttonbox* global_ = nullptr;
    Buttonbox* options_[OptionCount] = {};
    Buttonbox* surfaces_ = nullptr;
    Buttonbox* masterSign_ = nullptr;
    Buttonbox* slaveSign_ = nullptr;
    Row* differentialRow_ = nullptr;
};
