/*
 * Builds a fixed table of labels once and then rewrites their texts in place. The constructor
 * stores each value label in a member and calls update() itself, so the page is filled before its
 * first timed refresh. Later updates read the raw samples from the configuration's control table
 * and the memory figures from the formatting helpers.
 */
#include "mainmenu/system/DebugForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t LabelPadding = 5;
constexpr int16_t MemoryCaptionWidth = 190;
constexpr int16_t MemoryValueWidth = 250;
constexpr int16_t ValueColumnWidth = 65;
constexpr int YesItem = 1;

constexpr const char* ColumnHeads[DebugForm::ColumnCount] = {"P1", "P2", "P3", "P4"};
// Indexed by the Line enum, as is LineFirstEntry, so the three orders must agree.
constexpr const char* LineCaptions[DebugForm::LineCount] = {"Value", "Missing", "L-SW", "R-SW"};
// First physical-control entry of each line's columns; -1 shows "-".
constexpr int LineFirstEntry[DebugForm::LineCount] = {0, -1, 8, 12};

Lbel* label(const char* text, int role = 0)
{
    return new Lbel(text, 0, LabelPadding, fontForRole(role));
}

} // namespace

DebugForm::DebugForm()
{
    Locale& locale = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    setTitle(&locale.text(TextId::Menu));

    backlitItems_[0] = &locale.text(TextId::No);
    backlitItems_[1] = &locale.text(TextId::Yes);
    Row* backlit = new Row();
    backlit->addChild(label("Backlit"));
    auto* choice = new Selectbox(backlitItems_, 2, fontForRole(0), false);
    choice->select(YesItem);
    backlit->addChild(choice);
    addChild(backlit);

    // Walks over the addresses of the two members, so one body creates both rows and stores each
    // new label in the right member.
    for (Lbel** value : {&internalMemory, &externalMemory}) {
        Row* row = new Row();
        row->addChild(label(value == &internalMemory ? "Memory Internal" : "Memory External"),
                      MemoryCaptionWidth);
        *value = label("");
        row->addChild(*value, MemoryValueWidth);
        addChild(row);
    }

    Row* heads = new Row();
    // The same caption width as in the memory rows, so the columns begin at the same x as the
    // memory values.
    heads->addChild(label("Inputs", 3), MemoryCaptionWidth);
    for (const char* head : ColumnHeads)
        heads->addChild(label(head, 3), ValueColumnWidth);
    addChild(heads);
    for (int line = 0; line < LineCount; ++line) {
        Row* row = new Row();
        row->addChild(label(LineCaptions[line]), MemoryCaptionWidth);
        // A reference to the table slot, so the assignment fills `values`, which update() relies
        // on.
        for (Lbel*& value : values[line]) {
            value = label("");
            row->addChild(value, ValueColumnWidth);
        }
        addChild(row);
    }
    update(0);
}

bool DebugForm::update(int /*elapsedMs*/)
{
    PhysicalControlTable& controls = appConfig().controls;
    for (int line = 0; line < LineCount; ++line) {
        for (int column = 0; column < ColumnCount; ++column) {
            String& text = values[line][column]->text;
            // Needed because the branches below append; without it each refresh would lengthen the
            // text. The entry is the line's first plus the column: third column of L-SW is 8 + 2 =
            // 10.
            text.clear();
            if (LineFirstEntry[line] < 0)
                text.append("-");
            else
                text.appendFixed(controls.at(LineFirstEntry[line] + column)->rawValue, 0);
        }
    }
    formatNotAvailable(internalMemory->text, "");
    formatMemoryUsage(externalMemory->text, "");
    return true;
}

bool DebugForm::handleEvent(int event, int /*repeat*/)
{
    // Form::handleEvent() is not called, so no key reaches the widgets and the Backlit box keeps
    // the item chosen at construction.
    return closeOnOkOrEsc(event);
}
