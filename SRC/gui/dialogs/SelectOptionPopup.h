#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class FormComponent;
class ImageData;
class OptionSelector;

// The two-level "Select Option" picker of an OptionSelector: the category
// list (System, Timers, Lua, Servo Telemetry, Telemetry and the "none"
// source) and, one level down, the sources of one category under a Back
// row. It opens on the level that holds the selected source. Choosing a
// source selects it in the selector and closes (result 1 when that changed
// the selection); Esc goes up a level, and closes from the category list.
class SelectOptionPopup : public Form
{
public:
    // The selector is borrowed and must outlive the popup.
    explicit SelectOptionPopup(OptionSelector* target);

    // --- Virtual operations ---
    // Rows first (focus moves, the rows that lead to another level); then
    // Esc/F1 and Enter/F5 as described above.
    bool handleEvent(int event, int repeat) override;
    // 1 once the popup changed the selection, else 0.
    int64_t result() override;

    // Builds the category list (0 or CategoryNone) or the source list of a
    // category bit.
    void buildLevel(uint16_t category);

    // --- Record ---
    String titleText;
    int32_t openedIndex;
    int32_t choiceResult = 0;
    uint16_t level = 0; // 0: category list; else the listed category bit
    OptionSelector* target;
    // Per row: the category bit (category list) or the source index (0 for
    // the Back row).
    Vector<uint16_t> rowValues;
    int32_t backFocus = 0;      // focused category row when a source list was built
    uint8_t rebuildPending = 0; // a row asked for `level`

private:
    void rowChosen();
    void buildCategoryList();
    void buildSourceList(uint16_t category);
    // A row of a disabled icon button and the text component.
    void addIconRow(const ImageData* icon, FormComponent* text, int16_t textColumn);
    // Name of source k; empty when the names vector is shorter.
    const char* sourceName(uint16_t k) const;
    // Selects the source in the target (result 1 when it changed) and closes.
    void choose(int source);
};
