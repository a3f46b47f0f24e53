/*
 * Builds and runs the screen that edits when butterfly acts. The constructor lays out the header,
 * control row and links, and binds and loads the boxes only when the model serves butterfly. The
 * bindings look up the flight mode through screenIndex on each access, so following another mode
 * takes only a new index and a refresh(). The scope button goes its own way: toggleScope() reads
 * and writes the model option directly and, when switching it on, spreads the shown mode's block.
 */
#include "mainmenu/finetun/AirbrakeForm.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/finetun/ButterflyParts.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <iterator>

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int16_t Gap = 10;
constexpr int16_t OffsetHeaderWidth = 96;
constexpr int16_t DelayHeaderWidth = 154;
constexpr int16_t ModeHeaderWidth = 82;
constexpr int16_t OffsetBoxWidth = 86;
constexpr int16_t DelayBoxWidth = 72;
constexpr int16_t ModeButtonWidth = 72;
constexpr int16_t GapBeforeRule = 2;
constexpr int16_t GapAfterRule = 10;
constexpr int LinkFontRole = 1;
constexpr FieldRange OffsetRange = fieldRange(AeroFlightModeFields, "BkOffset");
constexpr FieldRange DelayRange = fieldRange(AeroFlightModeFields, "BkDelayN");
constexpr TextId LinkTexts[] = {TextId::AileronsFlapsAdjustment, TextId::ElevatorAdjustment,
                                TextId::Tuning};

// Starts as a whole-number percent box and is then given the seconds unit and one decimal, so a
// stored 15 is meant to read as 1.5.
Intbox* newDelayBox()
{
    Intbox* box = newPercentBox(DelayRange.low, DelayRange.high, 0);
    box->setUnitText(secondsUnit());
    box->setDecimals(1);
    return box;
}

} // namespace

AirbrakeForm::AirbrakeForm() : model_(appConfig().model)
{
    setButterflyFormBase(*this, TextId::Butterfly);
    // setButterflyFormBase() has just put an inactive "Apply" on this key. Nothing is applied from
    // this screen, so the key is emptied, which has to come after that call.
    softKeys[2].clear();
    setSymmetricSoftKey(*this);
    // Has to be set before bindFields() and refresh(), which load the values of the flight mode at
    // this index.
    screenIndex = activeFlightMode(model_);
    buildHeader();
    buildControlRow();
    addChild(new Spacer(-1, GapBeforeRule));
    addChild(adv_props::separatorLine());
    addChild(new Spacer(-1, GapAfterRule));
    buildLinks();

    // The widgets already exist here, so the accessors return real boxes even when the screen
    // closes at once; only binding and loading are skipped.
    if (!closeUnlessButterfly(model_))
        return;
    bindFields();
    refresh();
}

void AirbrakeForm::buildHeader()
{
    Row* header = newDisabledRow();
    header->addChild(newLabel(TextId::Control, 0, LabelPadding, 0, true));
    header->addChild(newLabel(TextId::Offset, 1, 0, 0, false), OffsetHeaderWidth);
    Lbel* delay = newLabel(TextId::Delay165, 0, 0, 0, false);
    delay->setCentered(true);
    header->addChild(delay, DelayHeaderWidth);
    header->addChild(newLabel(TextId::Mode, 1, 0, 0, false), ModeHeaderWidth);
    addChild(header);
}

void AirbrakeForm::buildControlRow()
{
    Row* row = new Row();
    controlBox_ = new Inputbox(nullptr, fontForRole(0));
    controlBox_->flags |= FlagStretch;
    row->addChild(controlBox_);
    row->addChild(new Spacer(Gap, -1), Gap);
    offsetBox_ = newPercentBox(OffsetRange.low, OffsetRange.high, 0);
    row->addChild(offsetBox_, OffsetBoxWidth);
    row->addChild(new Spacer(Gap, -1), Gap);
    // The reference to the pointer lets the loop fill the member array: element 0, the falling
    // delay, lands on the left and element 1, the rising delay, on the right.
    for (Intbox*& box : delayBoxes_) {
        box = newDelayBox();
        row->addChild(box, DelayBoxWidth);
    }
    row->addChild(new Spacer(Gap, -1), Gap);
    // The icon is a placeholder until refresh() sets the one that matches the model's option.
    modeButton_ = newIconButton(scopeIcon(false));
    onPress(*modeButton_, [this] { toggleScope(); });
    row->addChild(modeButton_, ModeButtonWidth);
    addChild(row);
}

void AirbrakeForm::buildLinks()
{
    for (int i = 0; i < 3; ++i) {
        String text(appLocale().text(LinkTexts[i]));
        text.append(">>");
        links_[i] = new TextLabel(text, false, LabelPadding, fontForRole(LinkFontRole));
        // The index is captured by value because the handler runs long after the loop has ended.
        links_[i]->notifyHandler = [this, i] { openLink(i); };
        addChild(links_[i]);
    }
}

// Each binding keeps a reference to screenIndex, not a copy of its value, so these calls are
// needed once and hold for every flight mode shown later. Delay box 0 belongs to brakeDelayNeg and
// box 1 to brakeDelayPos, in line with delayFallBox() and delayRiseBox().
void AirbrakeForm::bindFields()
{
    bindShownModeMember(*controlBox_, model_, screenIndex, &FlightMode::brakeSwitch);
    bindShownModeMember(*offsetBox_, model_, screenIndex, &FlightMode::brakeOffset);
    bindShownModeMember(*delayBoxes_[0], model_, screenIndex, &FlightMode::brakeDelayNeg);
    bindShownModeMember(*delayBoxes_[1], model_, screenIndex, &FlightMode::brakeDelayPos);
}

void AirbrakeForm::refresh()
{
    loadModelField(*controlBox_);
    loadModelField(*offsetBox_);
    for (Intbox* box : delayBoxes_)
        loadModelField(*box);
    const ModelEdit read(model_);
    modeButton_->icon = &scopeIcon(isButterflyGlobal(model_));
}

void AirbrakeForm::toggleScope()
{
    if (screenIndex < 0)
        return;
    bool global = false;
    {
        // The edit lives only in this block, so it is released before confirmGlobal() runs and is
        // taken again for the change itself.
        const ModelEdit read(model_);
        global = isButterflyGlobal(model_);
    }
    // Only switching to global asks first, because that overwrites the other flight modes.
    // Switching back copies nothing: the modes keep their equal values and can differ from then
    // on.
    if (!global && !confirmGlobal())
        return;
    {
        ModelEdit edit(model_);
        Model& model = edit.model();
        model.setGlobalOption(Model::OptGlobalAirbrake, !global);
        const FlightMode* shown = model.flightModeAt(screenIndex);
        // The scope is passed as true instead of being read from the model, since the copy belongs
        // to the switch to global. With mode 1 shown, its block goes into the other modes and mode
        // 1 itself is skipped as the source.
        if (!global && shown) {
            forFlightModesInScope(model, screenIndex, true, [&](FlightMode& mode) {
                if (&mode != shown)
                    copyButterflyBlock(*shown, mode);
            });
        }
        edit.markChanged();
    }
    // global still holds the state before the press, so the icon takes its opposite, which is what
    // was just stored.
    modeButton_->icon = &scopeIcon(!global);
}

void AirbrakeForm::openLink(int i)
{
    // The adjustment screen of each link; the last for any other.
    constexpr FormKey<EditedModel> adjustments[] = {
        form_key::AileronFlapAdjust, form_key::ElevatorAdjust, form_key::ButterflyAdjust};
    constexpr int last = int(std::size(adjustments)) - 1;
    // With last = 2, links 0 and 1 select their own entry, while 2, 7 or -1 all give entry 2, so
    // the array is never read outside its bounds.
    const int shown = i >= 0 && i < last ? i : last;
    screenManager().pushForm(FormTable::create(adjustments[shown], &model_), true);
    setSymmetricSoftKey(*this);
}

bool AirbrakeForm::handleEvent(int event, int repeat)
{
    // The form and its widgets get the event first; the screen's own keys see only what they leave
    // unhandled.
    if (Form::handleEvent(event, repeat))
        return true;
    return handleSymmetricKey(*this, event) || handleMonitorAndCloseKeys(event);
}

bool AirbrakeForm::update(int /*elapsedMs*/)
{
    if (followActiveFlightMode(*this, model_))
        refresh();
    return true;
}

int32_t AirbrakeForm::updatePeriod()
{
    return butterfly::UpdatePeriodMs;
}
