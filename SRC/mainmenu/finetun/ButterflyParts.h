#pragma once

#include "gui/FormComponent.h"
#include "gui/ModelFieldBinding.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/FieldTable.h"
#include "model/record/FlightModeFields.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

class Canvas;
class Form;
class Frame;
class Intbox;

// What the butterfly screens share: which models they serve, the values of
// one flight mode's butterfly block by group and output, storing edited
// groups into the flight modes in scope, the tuning previews and the
// "Apply" key.

namespace butterfly {

constexpr int HelpPage = 14;
constexpr int32_t UpdatePeriodMs = 100;
constexpr int MaxOutputs = 4;
constexpr FieldRange AmountRange = fieldRange(AeroFlightModeFields, "BrakeMix");
constexpr FieldRange DifferentialRange = fieldRange(AeroFlightModeFields, "BrakeDiff");
constexpr FieldRange RateRange = fieldRange(AeroFlightModeFields, "BrakeAdjust");

// The value groups of the block, each with one value per output.
enum class Group
{
    Ailerons,     // amounts of the aileron outputs
    Flaps,        // amounts of the flap outputs
    Elevator,     // amounts of the elevator outputs
    Differential, // differential change of the aileron outputs
};

} // namespace butterfly

// An aeroplane whose wing type is not 0.
bool servesButterfly(const Model& model);
// Closes the screen being built unless the model serves butterfly; true
// when it does.
bool closeUnlessButterfly(Model& model);
// "G-ABrake": the block is the same in every flight mode.
bool isButterflyGlobal(const Model& model);

// Value `output` of a group in a flight mode, and storing one limited to the
// group's range.
int32_t butterflyValue(const FlightMode& mode, butterfly::Group group, int output);
void setButterflyValue(FlightMode& mode, butterfly::Group group, int output, int32_t value);
FieldRange butterflyRange(butterfly::Group group);
// The tuning rate that moves a group.
int butterflyRateIndex(butterfly::Group group);

// The boxes of one group: box j shows output j (null: no such output).
struct ButterflyBoxes
{
    butterfly::Group group;
    Intbox* const* boxes;
};

// Stores the groups after `changed` (one of their boxes) changed, in every
// flight mode in scope, for outputs 0..outputs-1: with symmetric editing each
// value of the changed box's group moves by the box's change, limited to the
// group's range; otherwise every value takes its box's value (0 without a
// box). The caller holds the edit.
void storeButterflyBoxes(ModelEdit& edit, int shown, std::span<const ButterflyBoxes> groups,
                         int outputs, const Intbox* changed);
// Shows the groups' values of flight mode `shown` in their boxes (value and
// committed value), leaving out `except`. Takes the model's edit for reading.
void loadButterflyBoxes(Model& model, int shown, std::span<const ButterflyBoxes> groups,
                        const Intbox* except = nullptr);

// The live tuning of the active flight mode for one group: its rate and what
// the tuning control adds now (control value x rate / 4000).
struct ButterflyTuning
{
    int32_t rate = 0;
    int32_t added = 0;
};
// Reads under its own edit.
ButterflyTuning butterflyTuning(Model& model, butterfly::Group group);
// "(" + the amount plus the tuning's addition within the group's range,
// padded to 4 characters + ")"; four spaces inside while the rate is 0.
String butterflyPreviewText(const ButterflyTuning& tuning, butterfly::Group group, int32_t amount);

// A grey preview under a value box: its text right-aligned, font role 3.
class PreviewLabel : public FormComponent
{
public:
    static constexpr uint32_t Colour = 0xFF777777;

    explicit PreviewLabel(uint8_t rightPadding);

    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;

    String text;
};

// F3 "Apply": a normal key while the tuning can be applied, inactive
// otherwise (reads under its own edit).
void showApplyKey(Form& form, Model& model);
// Applies the tuning of flight mode `shown` when it can be applied.
void applyButterflyTuning(Model& model, int shown);
// Sets up a butterfly screen: title, help page, panel, F2 ":servo", F3
// "Apply" inactive, F5 "Ok".
void setButterflyFormBase(Form& form, TextId title);
// The keys of the adjustment screens after the form's own: F1 as above
// (when `symmetric`), F3 applies the tuning of the shown flight mode and
// then runs `applied`, F2, F5 and Esc as on every fine-tuning screen; true
// when handled.
bool handleAdjustKeys(Form& form, Model& model, int event, bool symmetric,
                      const std::function<void()>& applied);

// The label of model function `id`, or `fallback` when the model has none
// (the caller holds the edit).
String functionLabel(Model& model, int16_t id, TextId fallback);
// The flight mode at `index` among those in use; null outside them.
const FlightMode* flightModeIn(const Model& model, int index);
// Copies the butterfly block (amounts through tuning rates).
void copyButterflyBlock(const FlightMode& from, FlightMode& to);

// Binds `widget` to a value of the flight mode the screen shows (`shown`,
// which lives as long as the widget): `get` reads it from a flight mode,
// `set` stores it into every flight mode in scope.
template <class Widget, class Get, class Set>
void bindShownModeValue(Widget& widget, Model& model, const int16_t& shown, Get get, Set set,
                        FormComponent::NotifyHandler afterStore = {})
{
    using Value = typename BoundWidget<Widget>::Value;
    bindModelField(
        widget, model,
        [&widget, &shown, get](const Model& m) {
            const FlightMode* mode = flightModeIn(m, shown);
            return mode ? static_cast<Value>(get(*mode)) : BoundWidget<Widget>::shown(widget);
        },
        [&shown, set](Model& m, const Value& value) {
            forFlightModesInScope(m, shown, isButterflyGlobal(m),
                                  [&](FlightMode& mode) { set(mode, value); });
        },
        std::move(afterStore));
}

// The same for a member of the flight mode.
template <class Widget, class Field>
void bindShownModeMember(Widget& widget, Model& model, const int16_t& shown,
                         Field FlightMode::*member)
{
    using Value = typename BoundWidget<Widget>::Value;
    bindShownModeValue(
        widget, model, shown,
        [member](const FlightMode& mode) { return readBoundMember<Value>(mode, member); },
        [member](FlightMode& mode, const Value& value) { writeBoundMember(mode, member, value); });
}
