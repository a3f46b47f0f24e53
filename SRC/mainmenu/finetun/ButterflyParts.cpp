/*
 * Holds the logic the butterfly screens share: reading and writing one flight mode's block by
 * group and output, and previewing and applying the live tuning. Edits go from the boxes through
 * storeButterflyBoxes() and setButterflyValue(), which limits each value, into the flight modes in
 * scope; loadButterflyBoxes() brings them back. Previews combine butterflyTuning() with
 * butterflyPreviewText(). Some functions take their own ModelEdit while others rely on the
 * caller's, so check which kind you are calling.
 */
#include "mainmenu/finetun/ButterflyParts.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <iterator>

using butterfly::Group;

namespace {

constexpr int32_t FullScale = 4000;
constexpr int PreviewDigits = 4;
constexpr int PreviewFontRole = 3;
// All amounts share the array brakeMix: ailerons start at slot 0, flaps at 4 and the elevator at
// 8, leaving each group room for MaxOutputs values. Flap output 2 is therefore slot 4 + 2 = 6.
constexpr int FlapSlot = 4;
constexpr int ElevatorSlot = 8;

int amountSlot(Group group)
{
    return group == Group::Flaps ? FlapSlot : group == Group::Elevator ? ElevatorSlot : 0;
}

// The box of `groups` that is `changed`: its group and output; false when
// none.
bool findChangedBox(std::span<const ButterflyBoxes> groups, const Intbox* changed, Group& group,
                    int& output)
{
    for (const ButterflyBoxes& g : groups) {
        for (int j = 0; j < butterfly::MaxOutputs; ++j) {
            // The null test matters because missing outputs are null boxes too; without it, a null
            // `changed` would match the first empty cell.
            if (changed && g.boxes[j] == changed) {
                group = g.group;
                output = j;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool servesButterfly(const Model& model)
{
    return model.modelType == Model::TypeAircraft && model.wingType != 0;
}

bool closeUnlessButterfly(Model& model)
{
    bool served = false;
    {
        // The inner block ends the edit before closeForm() is called.
        const ModelEdit read(model);
        served = servesButterfly(model);
    }
    if (!served)
        closeForm();
    return served;
}

bool isButterflyGlobal(const Model& model)
{
    return model.globalOption(Model::OptGlobalAirbrake);
}

// The output is not checked here, so callers must keep it within 0..MaxOutputs-1. The differential
// has its own array; the other groups are found through amountSlot().
int32_t butterflyValue(const FlightMode& mode, Group group, int output)
{
    if (group == Group::Differential)
        return mode.brakeDiff[output];
    return mode.typeBlock.brakeMix[amountSlot(group) + output];
}

void setButterflyValue(FlightMode& mode, Group group, int output, int32_t value)
{
    const FieldRange range = butterflyRange(group);
    // Limiting comes before the narrowing casts, so a sum that runs past the range stops at its
    // end.
    const int32_t limited = constrainInt(value, range.low, range.high);
    if (group == Group::Differential)
        mode.brakeDiff[output] = static_cast<int8_t>(limited);
    else
        mode.typeBlock.brakeMix[amountSlot(group) + output] = static_cast<int16_t>(limited);
}

FieldRange butterflyRange(Group group)
{
    return group == Group::Differential ? butterfly::DifferentialRange : butterfly::AmountRange;
}

int butterflyRateIndex(Group group)
{
    switch (group) {
    case Group::Ailerons:
        return FlightMode::BrakeAdjustAilerons;
    case Group::Flaps:
        return FlightMode::BrakeAdjustFlaps;
    case Group::Elevator:
        return FlightMode::BrakeAdjustElevator;
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumeration.
    case Group::Differential:
        break;
    }
    return FlightMode::BrakeAdjustDifferential;
}

void storeButterflyBoxes(ModelEdit& edit, int shown, std::span<const ButterflyBoxes> groups,
                         int outputs, const Intbox* changed)
{
    Model& model = edit.model();
    const FlightMode* source = model.flightModeAt(shown);
    if (!source)
        return;
    Group changedGroup = Group::Ailerons;
    int changedOutput = 0;
    const bool found = findChangedBox(groups, changed, changedGroup, changedOutput);
    // The box already holds the new value while the record still has the old one, so their
    // difference is the user's step. It must be taken before the loop: the shown mode is itself
    // written there, after which the difference would be gone.
    const int32_t delta =
        found ? changed->value - butterflyValue(*source, changedGroup, changedOutput) : 0;
    const bool symmetric = isSymmetricEdit();
    forFlightModesInScope(model, shown, isButterflyGlobal(model), [&](FlightMode& mode) {
        for (const ButterflyBoxes& g : groups) {
            for (int j = 0; j < outputs && j < butterfly::MaxOutputs; ++j) {
                if (symmetric) {
                    // A step from 20 to 25 gives delta 5, so a neighbour at 30 becomes 35, and
                    // with global scope an output at 10 in another mode becomes 15. Each value is
                    // limited on its own, so one at its limit stays while the rest move on, and
                    // their spacing changes.
                    if (found && g.group == changedGroup && delta != 0)
                        setButterflyValue(mode, g.group, j,
                                          butterflyValue(mode, g.group, j) + delta);
                } else {
                    // Without symmetry the boxes are the whole truth: all groups passed in are
                    // rewritten, and an output without a box is set to 0.
                    setButterflyValue(mode, g.group, j, g.boxes[j] ? g.boxes[j]->value : 0);
                }
            }
        }
    });
    edit.markChanged();
}

void loadButterflyBoxes(Model& model, int shown, std::span<const ButterflyBoxes> groups,
                        const Intbox* except)
{
    const ModelEdit read(model);
    const FlightMode* mode = model.flightModeAt(shown);
    if (!mode)
        return;
    for (const ButterflyBoxes& g : groups) {
        for (int j = 0; j < butterfly::MaxOutputs; ++j) {
            // `except` lets a caller leave one box as it is, such as the one being edited, while
            // its neighbours take their new values.
            if (g.boxes[j] && g.boxes[j] != except)
                g.boxes[j]->setValue(butterflyValue(*mode, g.group, j), true);
        }
    }
}

ButterflyTuning butterflyTuning(Model& model, Group group)
{
    ButterflyTuning tuning;
    const ModelEdit read(model);
    // Tuning follows the flight mode that is active now, not an index from a screen. Without such
    // a mode the result stays at rate 0 and addition 0.
    FlightMode* active = model.activeFlightModeRecord(false);
    if (!active)
        return tuning;
    tuning.rate = active->brakeAdjust[butterflyRateIndex(group)];
    // Multiplying before dividing keeps the fraction: a control value of -2000 with rate 50 gives
    // -100000 / 4000 = -25, whereas -2000 / 4000 would already be 0 in whole numbers. With no
    // control assigned the rate is still reported and the addition is 0, so a preview shows the
    // plain amount.
    if (active->brakeAdjustSwitch.isAssigned())
        tuning.added = active->brakeAdjustSwitch.value() * tuning.rate / FullScale;
    return tuning;
}

String butterflyPreviewText(const ButterflyTuning& tuning, Group group, int32_t amount)
{
    String text("(");
    if (tuning.rate == 0) {
        // Four spaces match PreviewDigits, so the brackets enclose the same number of characters
        // with or without a number.
        text.append("    ");
    } else {
        const FieldRange range = butterflyRange(group);
        // The sum is limited just as a store would limit it: with a range ending at 100, an amount
        // of 90 and an addition of 25 show 100, not 115.
        text.appendFixed(constrainInt(amount + tuning.added, range.low, range.high), 0,
                         PreviewDigits);
    }
    text.append(")");
    return text;
}

PreviewLabel::PreviewLabel(uint8_t rightPadding)
{
    padding = rightPadding;
}

int32_t PreviewLabel::preferredHeight()
{
    return fontHeight(fontForRole(PreviewFontRole));
}

void PreviewLabel::paint(Canvas& canvas, bool /*highlighted*/)
{
    if (!isVisible() || canvas.isClipEmpty())
        return;
    const int32_t font = fontForRole(PreviewFontRole);
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = Colour;
    // The text ends `padding` short of the right edge: in a canvas 80 wide with padding 5, a text
    // 30 wide starts at 45. Vertically it is centred.
    canvas.drawText(at.x + canvas.width() - padding - textWidth(font, text.c_str()),
                    at.y + (canvas.height() - fontHeight(font)) / 2, text.c_str(), font);
}

// The state is read in an inner block, so the edit is over before the key is changed.
void showApplyKey(Form& form, Model& model)
{
    bool active = false;
    {
        const ModelEdit read(model);
        active = model.isBrakeAdjustActive();
    }
    form.softKeys[2].setText(active ? SoftKey::TextKey : SoftKey::TextDisabled,
                             &appLocale().text(TextId::Apply));
}

void applyButterflyTuning(Model& model, int shown)
{
    ModelEdit edit(model);
    // The second call runs only if the tuning is active, and the model is marked as changed only
    // if that call reports success, so pressing F3 with nothing to apply leaves no mark.
    if (model.isBrakeAdjustActive() && model.applyButterflyAdjust(shown))
        edit.markChanged();
}

void setButterflyFormBase(Form& form, TextId title)
{
    form.setTitle(&appLocale().text(title));
    form.helpPage = butterfly::HelpPage;
    setPanelStyle(form);
    // The array counts from 0, so index 1 is F2, 2 is F3 and 4 is F5. F3 starts inactive; screens
    // that use it call showApplyKey() afterwards.
    form.softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    form.softKeys[2].setText(SoftKey::TextDisabled, &appLocale().text(TextId::Apply));
    form.softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

const FlightMode* flightModeIn(const Model& model, int index)
{
    // The smaller of the two limits keeps the index inside the array even if the stored count
    // exceeds it. With 3 modes in use, 0..2 give a mode while -1 and 3 give null.
    const int modes = std::min<int>(model.flightModeCount, FlightMode::MaxModes);
    return index >= 0 && index < modes ? &model.flightModes[index] : nullptr;
}

// The global scope relies on this list being complete: a butterfly field missing here would keep
// differing between flight modes after the switch to global. The arrays are copied at their full
// size, whether or not the model uses all outputs.
void copyButterflyBlock(const FlightMode& from, FlightMode& to)
{
    std::copy_n(from.typeBlock.brakeMix, std::size(from.typeBlock.brakeMix), to.typeBlock.brakeMix);
    to.brakeSwitch = from.brakeSwitch;
    to.brakeDelayPos = from.brakeDelayPos;
    to.brakeDelayNeg = from.brakeDelayNeg;
    to.brakeOffset = from.brakeOffset;
    std::copy_n(from.brakeDiff, std::size(from.brakeDiff), to.brakeDiff);
    to.brakeSmooth = from.brakeSmooth;
    to.brakeElevatorCurve = from.brakeElevatorCurve;
    to.brakeAdjustSwitch = from.brakeAdjustSwitch;
    std::copy_n(from.brakeAdjust, std::size(from.brakeAdjust), to.brakeAdjust);
}

String functionLabel(Model& model, int16_t id, TextId fallback)
{
    // The lookup may find nothing, and the locale's text then stands in, so the caller gets a
    // label either way.
    const ModelFunction* function = model.findFunction(id);
    return function ? String(function->label.c_str()) : appLocale().text(fallback);
}

bool handleAdjustKeys(Form& form, Model& model, int event, bool symmetric,
                      const std::function<void()>& applied)
{
    // F3 counts as handled even when there was nothing to apply, and `applied` runs in both cases.
    // It must hold a callable, since calling an empty std::function throws.
    if (event == KEY_3) {
        applyButterflyTuning(model, form.screenIndex);
        applied();
        return true;
    }
    return (symmetric && handleSymmetricKey(form, event)) || handleMonitorAndCloseKeys(event);
}
