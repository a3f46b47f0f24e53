/*
 * Carries a model's use of physical controls over to new controls, following a list of moves. The
 * stick trims go first, because they are matched by the control ids the functions had before the
 * move; then the usage items are rewritten. The pre-flight positions go into the control table
 * next, and from there into the model's own control record. Each step looks up old ids in the same
 * unchanged list, so two controls can trade places. The model's layout marker is needed by the
 * middle steps, so the model is accepted only at the end.
 */
#include "mainmenu/model/ControlRemap.h"

#include "gui/Formatting.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/PhysicalControls.h"

namespace {

constexpr int StickCount = 4;

// The new control of `from`, or `from` itself when no move names it.
int16_t movedControl(const ControlMove* moves, int count, int16_t from, bool* moved = nullptr)
{
    // The first matching move wins and its result is not looked up again: with moves 1 to 2 and 2
    // to 1, control 1 becomes 2 and stays 2.
    for (int i = 0; i < count; ++i) {
        if (moves[i].from == from) {
            if (moved) {
                *moved = true;
            }
            return moves[i].to;
        }
    }
    return from;
}

// The function of a trim uses physical control `controlId`.
bool trimFollowsControl(Model& model, const DigitalTrim& trim, int16_t controlId)
{
    // A trim whose function is not found, or whose function has no physical control, follows no
    // stick.
    const ModelFunction* function = model.findFunction(trim.functionId);
    return function && function->control.isPhysical() && function->control.controlId == controlId;
}

void moveStickTrims(Model& model, FlightMode& mode, const ControlMove* moves, int count)
{
    // Trims are read from these copies, since one move may overwrite a slot that a later move
    // still has to read.
    DigitalTrim copies[StickCount];
    bool filled[StickCount] = {};
    for (int i = 0; i < StickCount; ++i) {
        copies[i] = mode.digitalTrims[i];
    }
    for (int r = 0; r < count; ++r) {
        const ControlMove& move = moves[r];
        const int target = stickTrimSlot(move.to);
        // Only a move between two different sticks shifts trims. When a stick is moved to another
        // kind of control or to none, its trim stays in its slot.
        if (move.from < 1 || move.from > StickCount || move.to == move.from || target < 0) {
            continue;
        }
        for (int i = 0; i < StickCount; ++i) {
            if (!trimFollowsControl(model, copies[i], move.from)) {
                continue;
            }
            mode.digitalTrims[target] = copies[i];
            filled[target] = true;
            // The old slot is emptied unless a moved trim already sits there. Swapping sticks 1
            // and 2: the first move fills slot 1 and empties slot 0; the second fills slot 0 and
            // must leave slot 1 alone, as it now holds the first trim.
            if (!filled[i]) {
                mode.digitalTrims[i] = DigitalTrim();
            }
        }
    }
}

void moveRequirements(Model& model, PhysicalControlTable& table, const ControlMove* moves,
                      int count, const PreflightRequirement* requirements, int requirementCount)
{
    // All requirements are wiped first, so a control that was moved away from does not keep its
    // old one. The caller must therefore have collected the list beforehand.
    for (PhysicalControl& control : table.controls) {
        if (control.isPresent()) {
            control.setOptions(PhysicalControl::PositionNone, control.isLatching());
        }
    }
    uint32_t ownReversed = 0;
    const int16_t* own = switchLayout(EmulatedSwitchLayout, &ownReversed);
    uint32_t modelReversed = 0;
    const int16_t* modelLayout = switchLayout(model.foreignModelMarker, &modelReversed);
    // With no layout known for the marker, the model's switches are taken as mounted like this
    // transmitter's.
    if (!modelLayout) {
        modelLayout = own;
        modelReversed = ownReversed;
    }
    for (int i = 0; i < requirementCount; ++i) {
        const PreflightRequirement& requirement = requirements[i];
        const int16_t target = movedControl(moves, count, requirement.controlId);
        int index = -1;
        // A requirement whose control moves to 0 or to a control that is not present is dropped.
        PhysicalControl* control = target > 0 ? table.find(target, &index) : nullptr;
        if (!control || !control->isPresent()) {
            continue;
        }
        uint8_t position = requirement.position;
        // Low and high swap only if exactly one of the two controls is mounted reversed; if both
        // are, the reversals cancel out. Any other position is kept.
        if (mountedReversed(own, ownReversed, target) !=
            mountedReversed(modelLayout, modelReversed, requirement.controlId)) {
            if (position == PhysicalControl::PositionLow)
                position = PhysicalControl::PositionHigh;
            else if (position == PhysicalControl::PositionHigh)
                position = PhysicalControl::PositionLow;
        }
        control->setOptions(position, control->isLatching());
    }
}

// A model that records its control layout writes the required positions
// from that record: it takes the table's new positions.
void recordRequirements(Model& model, PhysicalControlTable& table)
{
    if (model.controlSetups.isEmpty()) {
        return;
    }
    for (ModelControlSetup& setup : model.controlSetups) {
        const PhysicalControl* control = table.find(setup.id, nullptr);
        // A recorded control that the table does not have ends up with no required position.
        setup.reqPos =
            control ? control->requiredPosition() : uint8_t(PhysicalControl::PositionNone);
    }
    for (const PhysicalControl& control : table.controls) {
        if (!control.isPresent() || control.requiredPosition() == PhysicalControl::PositionNone) {
            continue;
        }
        bool recorded = false;
        for (const ModelControlSetup& setup : model.controlSetups) {
            recorded = recorded || setup.id == control.id;
        }
        // Adds a control that has a requirement but no record yet, as long as the record has room.
        if (!recorded && model.controlSetups.count() < ModelControlSetup::MaxSetups) {
            ModelControlSetup setup;
            setup.id = control.id;
            setup.conType = control.type;
            setup.reqPos = control.requiredPosition();
            setup.buttMem = control.isLatching() ? 1 : 0;
            setup.swOn = control.upper;
            setup.swOff = control.lower;
            model.controlSetups.append(setup);
        }
    }
}

} // namespace

int stickTrimSlot(int16_t controlId)
{
    // Controls 3 and 4 cross over: control 3 has slot 3, control 4 has slot 2.
    static constexpr int8_t Slots[StickCount] = {0, 1, 3, 2};
    return controlId >= 1 && controlId <= StickCount ? Slots[controlId - 1] : -1;
}

void applyControlMoves(ModelEdit& edit, PhysicalControlTable& table, const ControlMove* moves,
                       int moveCount, Vector<ControlUsage>& usage,
                       const PreflightRequirement* requirements, int requirementCount)
{
    Model& model = edit.model();
    edit.markChanged();
    // The second limit keeps the index below MaxModes even if the model's count is larger.
    for (int m = 0; m < model.flightModeCount && m < FlightMode::MaxModes; ++m) {
        moveStickTrims(model, model.flightModes[m], moves, moveCount);
    }
    for (ControlUsage& entry : usage) {
        SwitchItem& item = *entry.item;
        // A non-physical item is looked up as 0, so an id left in it cannot match the move of a
        // real control.
        int16_t control = item.isPhysical() ? item.controlId : 0;
        control = movedControl(moves, moveCount, control);
        adaptSwitchToLayout(item, model.foreignModelMarker, control);
    }
    moveRequirements(model, table, moves, moveCount, requirements, requirementCount);
    recordRequirements(model, table);
    model.acceptForeignModel();
}
