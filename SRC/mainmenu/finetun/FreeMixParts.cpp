/*
 * Supplies the free-mix screens with their value box, the names and choices of functions, and the
 * handling of a mix's Global flag. A mix's flag sits in the model's record, while its values sit
 * in each flight mode under the same index, so switching the flag on also has to level those
 * values.
 */
#include "mainmenu/finetun/FreeMixParts.h"

#include "graphics/Font.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/MixFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <cstring>

namespace {

constexpr FieldRange IntensityRange = fieldRange(MixFields, "Intensity");
constexpr int ValueDigits = 4;

} // namespace

Intbox* newMasterValueBox()
{
    auto* box = new Intbox(IntensityRange.low, IntensityRange.high, 0, 1, ValueDigits, nullptr,
                           fontForRole(0));
    box->setUnitText(percentUnit());
    return box;
}

void copyMixToAllFlightModes(Model& model, int shown, int index)
{
    FlightMode* source = model.flightModeAt(shown);
    const FunctionMix* values = source ? listRecord(source->mixValues, index) : nullptr;
    if (!values)
        return;
    // Taken by value, so that the loop does not depend on a record that is itself among its
    // targets.
    const FunctionMix copy = *values;
    forFlightModesInScope(model, shown, true, [&](FlightMode& mode) {
        if (FunctionMix* other = listRecord(mode.mixValues, index))
            *other = copy;
    });
}

// Reads the flag, asks, and then edits, so the model is not held during the question. That is why
// the mix is looked up a second time. Switching off asks nothing and leaves each flight mode with
// the values it has.
bool toggleMixGlobal(Model& model, int shown, int index)
{
    bool global = false;
    {
        const ModelEdit read(model);
        const FreeMix* mix = model.freeMix(index);
        if (!mix)
            return false;
        global = (mix->flags & FreeMix::FlagGlobal) != 0;
    }
    if (!global && !confirmGlobal())
        return false;
    ModelEdit edit(model);
    FreeMix* mix = model.freeMix(index);
    if (!mix)
        return global;
    edit.markChanged();
    mix->flags ^= FreeMix::FlagGlobal;
    if (global)
        return false;
    copyMixToAllFlightModes(model, shown, index);
    return true;
}

bool appendMasterName(Model& model, int16_t masterId, String& out)
{
    if (const ModelFunction* function = model.findFunction(masterId)) {
        out.append(function->label.c_str());
        return true;
    }
    if (masterId != ButterflyMasterId)
        return false;
    out.append(appLocale().text(TextId::Butterfly));
    return true;
}

void appendSlaveName(Model& model, int16_t slaveId, String& out)
{
    const ModelFunction* function = model.findFunction(slaveId);
    out.append(function ? function->label.c_str() : appLocale().text(TextId::Ellipsis).c_str());
}

MixChoices::MixChoices(Model& model)
{
    add(appLocale().text(TextId::Ellipsis).c_str(), FunctionId::None);
    for (int i = 0; const ModelFunction* function = model.function(i); ++i)
        add(function->label.c_str(), function->id);
    // Has to be added last, because slaveCount hides it by cutting the end of the list. With 6
    // functions a master has 1 + 6 + 1 = 8 choices and a slave 7.
    if (model.modelType == Model::TypeAircraft && model.wingType != 0) {
        add(appLocale().text(TextId::Butterfly).c_str(), ButterflyMasterId);
        masterOnly_ = 1;
    }
}

void MixChoices::add(const char* text, int16_t id)
{
    if (count_ >= MaxChoices)
        return;
    // Copies at most 49 characters; the zeroed buffer supplies the terminator, so longer labels
    // are cut.
    std::strncpy(labels_[count_], text, LabelSize - 1);
    items_[count_] = labels_[count_];
    ids_[count_] = id;
    ++count_;
}

int16_t MixChoices::idAt(int index) const
{
    return index >= 0 && index < count_ ? ids_[index] : FunctionId::None;
}

int MixChoices::indexOf(int16_t id, int count) const
{
    for (int i = 0; i < count && i < count_; ++i) {
        if (ids_[i] == id)
            return i;
    }
    return -1;
}
