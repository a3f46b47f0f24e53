#pragma once

#include "gui/Form.h"
#include "gui/FormKeys.h"
#include "mainmenu/advprops/LiveValueCell.h"
#include "platform/TextId.h"

#include <cstdint>

class Lbel;
class Model;

// A list of the running model's logical switches or telemetry controls: one
// row per item with its short label, label, a describing text and the live
// value; F4 or Enter opens the item's editor (through `editor`), and the row
// is filled again when the editor closes. F5 or Esc closes the list.
class ItemListForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int MaxRows = 24;

    // Fonts and columns of a row.
    struct RowStyle
    {
        uint8_t shortLabelMargin;
        int labelRole;
        uint8_t labelMargin;
        int16_t labelColumn;
        uint8_t textMargin;
        uint8_t endMargin;
        // Percentages as the model's scale rounds them (else truncated).
        bool modelPercent;
    };

    bool handleEvent(int event, int repeat) override;
    // The live values of the enabled items; always asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }

    Lbel* labels[MaxRows] = {};
    Lbel* texts[MaxRows] = {};
    LiveValueCell values[MaxRows];

protected:
    ItemListForm(TextId title, uint8_t help, FormKey<ListItemIndex> editor, RowStyle style);

    // Item `index` of the model, or false past the list. Fills the short
    // label, label and describing text ("" for a disabled item).
    virtual bool describe(const Model& model, int index, String& shortLabel, String& label,
                          String& text) const = 0;
    // The live value of an enabled item; false for a disabled one.
    virtual bool liveValue(const Model& model, int index, int16_t& value,
                           bool& proportional) const = 0;
    // One row per item; called by the derived constructor.
    void buildRows();

    Model* model_;

private:
    void refreshRow(int index);

    FormKey<ListItemIndex> editor_;
    RowStyle style_;
};
