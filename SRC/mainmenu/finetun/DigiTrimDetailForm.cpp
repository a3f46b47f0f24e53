/*
 * Offers four trim-memory actions for one trim and shows which function that trim moves in the
 * active flight mode. The constructor lays out a header and the action rows, update() keeps the
 * function name current, and handleEvent() passes the focused row to act(), which asks, changes
 * the flight modes and closes the form. The child order is tied to RowIndex, because the focus
 * index itself selects both the action and its text. The stick picture drawn here is also
 * available to other forms through newTrimPicture().
 */
#include "mainmenu/finetun/DigiTrimDetailForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int16_t PictureWidth = 30;
constexpr int16_t PictureHeight = 16;
// Positions inside the picture: the squares start at columns 1 and 18, which leaves 12..17 free
// for the left stick's vertical mark.
constexpr int32_t GimbalSize = 11;
constexpr int32_t LeftGimbal = 1;
constexpr int32_t RightGimbal = 18;
constexpr int32_t GimbalTop = 1;
constexpr int16_t ActionsGap = 15;
constexpr uint8_t LabelPadding = 10;
constexpr int TrimPictures = 4;

// The row texts, from RowStoreOne on.
constexpr TextId ActionTexts[] = {TextId::StoreHighlightedToTrim, TextId::StoreAllToTrim,
                                  TextId::ClearHighlightedTrim, TextId::ClearAllTrims};

void paintTrimPicture(int trim, const Canvas& canvas)
{
    Canvas::Point at = canvas.getAbsolutePosition();
    // Centres the picture in a taller row, for example 5 pixels down in a height of 26; a lower
    // canvas gives 0, not a negative offset.
    at.y += std::max(0, (canvas.height() - PictureHeight) / 2);
    drawColor = themeColor(ColourForeground);
    for (int32_t x : {LeftGimbal, RightGimbal})
        canvas.drawRect(at.x + x, at.y + GimbalTop, GimbalSize, GimbalSize);
    // Trims 0 and 1 belong to the right stick, 2 and 3 to the left one.
    const int32_t gimbal = trim < 2 ? RightGimbal : LeftGimbal;
    // Even trims are horizontal and odd ones vertical: 0 is right horizontal, 1 right vertical, 2
    // left horizontal and 3 left vertical.
    const bool horizontal = trim % 2 == 0;
    drawColor = themeColor(ColourEdit);
    if (horizontal) {
        // The mark runs below the square at 1 + 11 + 2 = 14, and its end strokes cover 13..15, the
        // last rows of the 16-pixel picture.
        const int32_t y = at.y + GimbalTop + GimbalSize + 2;
        canvas.drawHLine(at.x + gimbal, at.x + gimbal + GimbalSize - 1, y);
        canvas.drawVLine(y - 1, y + 1, at.x + gimbal + 1);
        canvas.drawVLine(y - 1, y + 1, at.x + gimbal + GimbalSize - 2);
    } else {
        const int32_t x =
            at.x + (trim < 2 ? RightGimbal + GimbalSize + 1 : LeftGimbal + GimbalSize + 1);
        canvas.drawVLine(at.y + GimbalTop, at.y + GimbalTop + GimbalSize - 1, x);
        canvas.drawHLine(x - 1, x + 1, at.y + GimbalTop + 1);
        canvas.drawHLine(x - 1, x + 1, at.y + GimbalTop + GimbalSize - 2);
    }
}

} // namespace

FormComponent* newTrimPicture(int trim)
{
    // The trim number is captured by value because painting happens after this function has
    // returned.
    auto* picture = new Paintbox(PictureWidth,
                                 [trim](Canvas& canvas, bool) { paintTrimPicture(trim, canvas); });
    picture->height = PictureHeight;
    return picture;
}

DigiTrimDetailForm::DigiTrimDetailForm(Model* model, int trim)
    : model_(model ? model : &appConfig().model), trim_(trim)
{
    setTitle(&appLocale().text(TextId::DigitalTrim));
    setPanelStyle(*this);
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Esc));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // Checked before any child is made. functionLabel_ then stays null, which update() tests
    // before it indexes digitalTrims with trim_.
    if (trim_ < 0 || trim_ >= DigitalTrim::Count) {
        closeForm();
        return;
    }
    Row* header = newDisabledRow();
    if (trim_ < TrimPictures) {
        header->addChild(newTrimPicture(trim_), PictureWidth);
    } else {
        String text(appLocale().text(TextId::Trim).c_str());
        text.append(" ");
        // Trims count from 1 on the screen, so index 4 reads as 5.
        text.appendFixed(trim_ + 1, 0);
        text.append(": ");
        trimLabel_ = newLabel(text.c_str(), 0, 0, 1, false);
        header->addChild(trimLabel_);
    }
    functionLabel_ = newLabel("", 0, LabelPadding, 1, true);
    header->addChild(functionLabel_);
    addChild(header);
    // The header is child 0 and this spacer child 1, so the actions land on 2..5 as RowIndex
    // expects. A child added before them would shift every action.
    addChild(new Spacer(-1, ActionsGap));
    for (TextId text : ActionTexts) {
        Row* row = new Row();
        row->addChild(newLabel(text, 0, 0, 0, true));
        addChild(row);
    }
    // Fills in the function name at once instead of waiting for the first period.
    update(0);
}

bool DigiTrimDetailForm::update(int)
{
    if (!functionLabel_)
        return false;
    const ModelEdit read(*model_);
    const FlightMode* mode = model_->flightModeAt(model_->runtime.activeFlightMode);
    const ModelFunction* function =
        mode ? model_->findFunction(mode->digitalTrims[trim_].functionId) : nullptr;
    // The name is empty when there is no active flight mode or the trim has no function in the
    // model.
    functionLabel_->text = function ? function->label.c_str() : "";
    return true;
}

int32_t DigiTrimDetailForm::updatePeriod()
{
    return UpdateMs;
}

void DigiTrimDetailForm::act(int row)
{
    // `row` must be one of the four action rows: row 4 gives index 2, the text for clearing one
    // trim. The question comes before the edit is taken, and declining leaves the form open.
    if (!askYesNo(TextId::ApplyChanges, ActionTexts[row - RowStoreOne]))
        return;
    {
        ModelEdit edit(*model_);
        // Two tests split the four rows: row 3 is all and store, while row 4 is neither, so it
        // clears only trim_.
        const bool all = row == RowStoreAll || row == RowClearAll;
        const bool store = row == RowStoreOne || row == RowStoreAll;
        for (int m = 0; m < model_->flightModeCount; ++m) {
            FlightMode* mode = model_->flightModeAt(m);
            for (int t = 0; t < DigitalTrim::Count; ++t) {
                if (!all && t != trim_)
                    continue;
                DigitalTrim& trim = mode->digitalTrims[t];
                if (store) {
                    trim.store();
                } else {
                    // Clearing drops the current value together with the stored one.
                    trim.value = 0;
                    trim.stored = 0;
                }
            }
        }
        edit.markChanged();
    }
    closeForm();
}

bool DigiTrimDetailForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_5:
    case KEY_ENTER:
        if (focusIndex >= RowStoreOne && focusIndex <= RowClearAll)
            act(focusIndex);
        // The key counts as handled even when no action row has the focus.
        return true;
    case KEY_1:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}
