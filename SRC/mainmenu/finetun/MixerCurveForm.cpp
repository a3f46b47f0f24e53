/*
 * Edits the curve of one free mix through the curve editor it derives from, which reads and writes
 * the curve, toggles Smooth and places the marker through the overrides here. The constructor adds
 * the heading, then the editor, then runs one update. Reads come from the flight mode at
 * screenIndex; writes go to that mode or, for a global mix, to all modes. The mix is known only by
 * its list position, so the methods allow for a missing record.
 */
#include "mainmenu/finetun/MixerCurveForm.h"

#include "graphics/Font.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FreeMixParts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <cstring>

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int16_t GapBeforeType = 15;
constexpr int32_t FullLevel = 4000;

} // namespace

MixerCurveForm::MixerCurveForm(Model& model, int mixIndex)
    : CurveEditorForm(model, TextId::MixerCurve, HelpPage), mixIndex_(mixIndex)
{
    addHeading();
    bool global = false;
    {
        // The flag is read in a block of its own, so this ModelEdit is gone before buildEditor()
        // and update() run.
        const ModelEdit read(model_);
        global = isGlobal();
    }
    buildEditor({ColumnWidth, GapBeforeType, 0, 0, Buttonbox::AlignRight}, global);
    update(0);
}

void MixerCurveForm::addHeading()
{
    String master;
    String slave;
    bool masterNamed = false;
    {
        const ModelEdit read(model_);
        const FreeMix* mix = model_.freeMix(mixIndex_);
        masterNamed = mix && appendMasterName(model_, mix->masterId, master);
        appendSlaveName(model_, mix ? mix->slaveId : FunctionId::None, slave);
    }
    // Without a master name, a spacer of the same font's height holds the line open above the
    // arrows.
    if (masterNamed)
        addChild(new Lbel(master.c_str(), 0, LabelPadding, fontForRole(0)));
    else
        addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(fontForRole(0)))));
    addChild(new Lbel(">>>", 0, LabelPadding, fontForRole(3)));
    addChild(new Lbel(slave.c_str(), 0, LabelPadding, fontForRole(0)));
}

bool MixerCurveForm::isGlobal()
{
    const FreeMix* mix = model_.freeMix(mixIndex_);
    return mix && (mix->flags & FreeMix::FlagGlobal) != 0;
}

bool MixerCurveForm::readCurve(Model& model, ShownCurve& curve)
{
    FlightMode* mode = model.flightModeAt(screenIndex);
    const FunctionMix* values = mode ? listRecord(mode->mixValues, mixIndex_) : nullptr;
    if (!values)
        return false;
    curve.type = values->curveType;
    // Both arrays are copied whole, including points the current type does not use.
    std::memcpy(curve.x, values->curvePointsIn, sizeof curve.x);
    std::memcpy(curve.y, values->curvePointsOut, sizeof curve.y);
    curve.smooth = values->smoothCurve != 0;
    return true;
}

void MixerCurveForm::writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y)
{
    if (mixIndex_ < 0)
        return;
    // Only the points this type uses are overwritten; stored points beyond the count stay as they
    // were.
    const int count = Curve::pointCount(type);
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        FunctionMix* values = listRecord(mode.mixValues, mixIndex_);
        if (!values)
            return;
        values->curveType = type;
        std::memcpy(values->curvePointsIn, x, count);
        std::memcpy(values->curvePointsOut, y, count);
    });
    edit.markChanged();
}

bool MixerCurveForm::toggleSmooth(ModelEdit& edit, bool& smooth)
{
    FlightMode* shown = model_.flightModeAt(screenIndex);
    const FunctionMix* current = shown ? listRecord(shown->mixValues, mixIndex_) : nullptr;
    if (!current)
        return false;
    // The new state comes from the shown mode and is then assigned, not flipped, in each mode in
    // scope, so modes that differed end up equal.
    smooth = current->smoothCurve == 0;
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        if (FunctionMix* values = listRecord(mode.mixValues, mixIndex_))
            values->smoothCurve = smooth ? 1 : 0;
    });
    edit.markChanged();
    return true;
}

int32_t MixerCurveForm::markerOutput(int32_t mixResult, int32_t switchLevel)
{
    // Also keeps the division below from dividing by zero.
    if (switchLevel == 0)
        return 0;
    // A result of 1000 at switch level 2000 gives 1000 * 4000 / 2000 = 2000. Multiplying first
    // matters: in integers 1000 / 2000 would already be 0.
    return static_cast<int16_t>(mixResult * FullLevel / switchLevel);
}

bool MixerCurveForm::markerPosition(Model& model, int32_t& input, int32_t& output)
{
    // The position also indexes the runtime array below, so it must lie within the mix list.
    if (mixIndex_ < 0 || mixIndex_ >= model.freeMixes.count())
        return false;
    const FreeMixRuntime& live = model.runtime.freeMixes[mixIndex_];
    input = live.slewedMaster;
    output = markerOutput(live.mixResult, live.switchFade);
    return true;
}
