/*
 * Connects the general curve editor to the curve of one model function. The base class supplies
 * the editing; the overrides here find the function's record in the flight mode at screenIndex,
 * copy its curve out for display, and write changes back to the flight modes in scope. Scope is
 * decided by a flag of the function itself, not by a model-wide option. Reads refuse with false
 * when a record is absent, and writes then change nothing.
 */
#include "mainmenu/finetun/CurveEditForm.h"

#include "graphics/Font.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"

#include <cstring>

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int16_t GapBeforeType = 10;
constexpr int16_t GapBeforeSmooth = 8;
constexpr int16_t GapBeforeScope = 18;
// The last curve type counts as fixed: readCurve() reports it as such and writeCurve() refuses to
// replace it.
constexpr int32_t FixedCurveType = Curve::LastType;
constexpr int32_t UnitsPerPercent = 40;

} // namespace

CurveEditForm::CurveEditForm(Model& model, int functionIndex)
    : CurveEditorForm(model, TextId::FunctionCurves, HelpPage), functionIndex_(functionIndex)
{
    String heading;
    bool global = false;
    {
        // Label and scope flag are read together under one edit, which ends before the widgets are
        // built. If the function does not exist, the heading stays empty and the scope is not
        // global.
        const ModelEdit read(model_);
        if (const ModelFunction* function = model_.function(functionIndex_)) {
            heading.append("»");
            heading.append(function->label.c_str());
            heading.append("«");
            global = (function->flags & ModelFunction::FlagGlobalCurve) != 0;
        }
    }
    addChild(new Lbel(heading.c_str(), 0, LabelPadding, fontForRole(1)));
    buildEditor(
        {ColumnWidth, GapBeforeType, GapBeforeSmooth, GapBeforeScope, Buttonbox::AlignCentre},
        global);
}

// Takes no edit of its own; writeCurve() and toggleSmooth() call it while theirs is held.
bool CurveEditForm::isGlobal()
{
    const ModelFunction* function = model_.function(functionIndex_);
    return function && (function->flags & ModelFunction::FlagGlobalCurve) != 0;
}

bool CurveEditForm::readCurve(Model& model, ShownCurve& curve)
{
    const ModelFunction* function = model.function(functionIndex_);
    FlightMode* mode = model.flightModeAt(screenIndex);
    const FunctionSpec* spec = mode ? listRecord(mode->functionSpecs, functionIndex_) : nullptr;
    // Checked before the first assignment, so on false the caller's curve is left untouched.
    if (!function || !spec)
        return false;
    curve.type = spec->curve.type;
    // Copies the full point arrays, including entries beyond those the curve type uses, so the
    // size must not exceed that of the record's arrays.
    std::memcpy(curve.x, spec->curve.pointsIn, sizeof curve.x);
    std::memcpy(curve.y, spec->curve.pointsOut, sizeof curve.y);
    curve.smooth = (spec->flags & FunctionSpec::FlagSmoothCurve) != 0;
    curve.fixed = spec->curve.type == FixedCurveType;
    curve.percent = function->id == FunctionId::Throttle;
    return true;
}

void CurveEditForm::writeCurve(ModelEdit& edit, int32_t type, const int8_t* x, const int8_t* y)
{
    FlightMode* shown = model_.flightModeAt(screenIndex);
    const FunctionSpec* current =
        shown ? listRecord(shown->functionSpecs, functionIndex_) : nullptr;
    // Decided by the shown flight mode before any mode is touched, so a fixed curve there stops
    // the whole write.
    if (!current || current->curve.type == FixedCurveType)
        return;
    // Points are one byte each, so the count serves as the byte count for memcpy. x and y must
    // hold at least that many, and stored points past it keep their old values.
    const int count = Curve::pointCount(type);
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        FunctionSpec* spec = listRecord(mode.functionSpecs, functionIndex_);
        // Leaves only the lambda: this flight mode is skipped and the next one is still handled.
        if (!spec)
            return;
        spec->curve.type = type;
        std::memcpy(spec->curve.pointsIn, x, count);
        std::memcpy(spec->curve.pointsOut, y, count);
    });
    edit.markChanged();
}

bool CurveEditForm::toggleSmooth(ModelEdit& edit, bool& smooth)
{
    FlightMode* shown = model_.flightModeAt(screenIndex);
    FunctionSpec* current = shown ? listRecord(shown->functionSpecs, functionIndex_) : nullptr;
    if (!current)
        return false;
    // The new state comes from the shown flight mode and is then set in the others, not flipped in
    // each. If mode 0 is smooth and mode 1 is not, toggling with mode 0 shown leaves both
    // unsmoothed.
    smooth = (current->flags & FunctionSpec::FlagSmoothCurve) == 0;
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        if (FunctionSpec* spec = listRecord(mode.functionSpecs, functionIndex_)) {
            spec->flags =
                static_cast<uint8_t>(smooth ? spec->flags | FunctionSpec::FlagSmoothCurve
                                            : spec->flags & ~FunctionSpec::FlagSmoothCurve);
        }
    });
    edit.markChanged();
    return true;
}

bool CurveEditForm::markerPosition(Model& model, int32_t& input, int32_t& output)
{
    const ModelFunction* function = model.function(functionIndex_);
    if (!function)
        return false;
    const FunctionRuntime& live = model.functionRuntime(*function);
    input = live.slewedInput;
    // Brings the percent output to the scale where 100 percent is 4000, so 50 becomes 2000. The
    // input is passed on unscaled.
    output = live.percentOutput * UnitsPerPercent;
    return true;
}
