#pragma once

#include "gui/Form.h"
#include "mainmenu/finetun/ButterflyParts.h"

#include <cstdint>

class Buttonbox;
class Intbox;
class Model;
class Row;

// The butterfly amounts of the aileron and flap outputs and the butterfly
// differential of the aileron outputs in the shown flight mode, one column
// per output (S1..S4; a row with fewer outputs leaves the right columns
// empty). Under each value a grey preview shows what it would
// become if the tuning were applied now; F3 "Apply" applies it. With
// symmetric editing a change of one output moves the others of its row by
// the same amount. The shown flight mode follows the active one; every
// change is stored at once. A model without butterfly closes the screen at
// once.
class AileronFlapAdjustForm : public Form
{
public:
    // The value rows, in screen order.
    enum ValueRow
    {
        AileronRow,
        DifferentialRow,
        FlapRow,
        ValueRows,
    };

    explicit AileronFlapAdjustForm(Model& model);

    bool handleEvent(int event, int repeat) override;
    // Follows the active flight mode, renews the previews and F3's look;
    // always redraws.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    int columns() const { return columns_; }
    // Box of output i of a row; null when the output does not exist.
    Intbox* valueBox(ValueRow row, int i) const { return boxes_[row][i]; }
    PreviewLabel* preview(ValueRow row, int i) const { return previews_[row][i]; }

private:
    void buildRows();
    void addValueRow(ValueRow row, const String& label, int role, int count);
    void addPreviewRow(ValueRow row, int count);
    // Empty cells for the columns right of a row's `count` outputs.
    void addColumnFillers(Row& line, int count);
    void refresh();
    void store(const Intbox* changed);
    void renewPreviews();

    Model& model_;
    bool refreshing_ = true;
    int outputs_[ValueRows] = {}; // outputs of each row
    int columns_ = 1;
    int16_t columnWidth_ = 0;
    Intbox* boxes_[ValueRows][butterfly::MaxOutputs] = {};
    PreviewLabel* previews_[ValueRows][butterfly::MaxOutputs] = {};
    ButterflyBoxes groups_[ValueRows];
};
