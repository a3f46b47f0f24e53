/*
 * Fills the form table with a factory for each fine-tuning screen, so that a screen can be opened
 * by its key without the opener knowing the form's class. The adapter follows from the form's
 * constructor: newForm for one without arguments such as DrExpoForm, newFormOnItem for a model and
 * an index such as DrExpoEditForm, newFormOnModel for a model alone such as ElevatorAdjustForm.
 * Registration has to run before any of these keys is used to create a form.
 */
#include "mainmenu/finetun/FineTuningRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/finetun/AileronDiffForm.h"
#include "mainmenu/finetun/AileronFlapAdjustForm.h"
#include "mainmenu/finetun/AirbrakeForm.h"
#include "mainmenu/finetun/ButterflyAdjustForm.h"
#include "mainmenu/finetun/CurveEditForm.h"
#include "mainmenu/finetun/DigiTrimDetailForm.h"
#include "mainmenu/finetun/DigiTrimForm.h"
#include "mainmenu/finetun/DrExpoEditForm.h"
#include "mainmenu/finetun/DrExpoForm.h"
#include "mainmenu/finetun/ElevatorAdjustForm.h"
#include "mainmenu/finetun/FineTuningMenuForm.h"
#include "mainmenu/finetun/FlightModeDialogs.h"
#include "mainmenu/finetun/FlightModeTrimForm.h"
#include "mainmenu/finetun/FlightModesForm.h"
#include "mainmenu/finetun/FreeMixForm.h"
#include "mainmenu/finetun/FuncCurveForm.h"
#include "mainmenu/finetun/GovernorForm.h"
#include "mainmenu/finetun/GyroForm.h"
#include "mainmenu/finetun/HeliWizardForm.h"
#include "mainmenu/finetun/MixEditForm.h"
#include "mainmenu/finetun/MixerCurveForm.h"
#include "mainmenu/finetun/NewMixForm.h"
#include "mainmenu/finetun/SnapRollForm.h"
#include "mainmenu/finetun/SwashMixForm.h"
#include "mainmenu/finetun/TailMixForms.h"
#include "mainmenu/finetun/ThrottleLimitForm.h"
#include "mainmenu/finetun/TrimForm.h"
#include "mainmenu/finetun/VarioForm.h"

namespace {

// Written by hand because this form takes a list of choices besides the model, which the adapters
// used below do not pass on.
std::unique_ptr<Form> createNewMix(NewMixRequest request)
{
    // The list is dereferenced below, so a request without one yields no form, and whoever creates
    // it has to expect null.
    if (!request.choices)
        return nullptr;
    return std::make_unique<NewMixForm>(editedModel(request.model), *request.choices);
}

} // namespace

// Each key is registered once. A new screen needs its header included above and a line here with
// the adapter that fits its constructor.
void registerFineTuningForms()
{
    FormTable::add(form_key::SwashMix, newForm<SwashMixForm>);
    FormTable::add(form_key::FineTuningMenu, newForm<FineTuningMenuForm>);
    FormTable::add(form_key::DrExpo, newForm<DrExpoForm>);
    FormTable::add(form_key::FmTrim, newForm<FlightModeTrimForm>);
    FormTable::add(form_key::FMode, newForm<FlightModesForm>);
    FormTable::add(form_key::Trim, newForm<TrimForm>);
    FormTable::add(form_key::DigiTrim, newForm<DigiTrimForm>);
    FormTable::add(form_key::FuncCurve, newForm<FuncCurveForm>);
    // Key and class names differ in places: Mixer opens the free mix list form, while the curve
    // editor of a mix has the key MixerCurve.
    FormTable::add(form_key::Mixer, newForm<FreeMixForm>);
    FormTable::add(form_key::Airbrake, newForm<AirbrakeForm>);
    FormTable::add(form_key::HeliWizard, newForm<HeliWizardForm>);
    FormTable::add(form_key::Gyro, newForm<GyroForm>);
    FormTable::add(form_key::Governor, newForm<GovernorForm>);
    FormTable::add(form_key::ThroLimit, newForm<ThrottleLimitForm>);
    FormTable::add(form_key::SnapRoll, newForm<SnapRollForm>);
    FormTable::add(form_key::Diff, newForm<AileronDiffForm>);
    FormTable::add(form_key::Delta, newForm<DeltaMixForm>);
    FormTable::add(form_key::VTail, newForm<VTailMixForm>);
    FormTable::add(form_key::Ailevator, newForm<AilevatorForm>);
    FormTable::add(form_key::Vario, newForm<VarioForm>);
    FormTable::add(form_key::DigiTrimDetail, newFormOnItem<DigiTrimDetailForm>);
    // The Dual Rate list passes its model and focused row here, so row 3 opens the editor on
    // function 3.
    FormTable::add(form_key::DrExpoEdit, newFormOnItem<DrExpoEditForm>);
    FormTable::add(form_key::CurveEdit, newFormOnItem<CurveEditForm>);
    FormTable::add(form_key::MixerCurve, newFormOnItem<MixerCurveForm>);
    FormTable::add(form_key::NewMix, createNewMix);
    FormTable::add(form_key::MixEdit, newFormOnItem<MixEditForm>);
    FormTable::add(form_key::FlightModeCopy, newFormOnItem<FlightModeCopyForm>);
    FormTable::add(form_key::FlightModeVoice, newFormOnItem<FlightModeVoiceForm>);
    FormTable::add(form_key::AileronFlapAdjust, newFormOnModel<AileronFlapAdjustForm>);
    FormTable::add(form_key::ElevatorAdjust, newFormOnModel<ElevatorAdjustForm>);
    FormTable::add(form_key::ButterflyAdjust, newFormOnModel<ButterflyAdjustForm>);
}
