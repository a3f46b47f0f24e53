/*
 * Shows and edits the RC switch settings of the configured model. The constructor builds the rows
 * once and routes all input widgets to one handler, which picks the method that writes the change
 * to the model. Changes are written inside ModelEdit scopes, and questions to the user are asked
 * outside them. The periodic update follows what changes without user input: the reported switch
 * state, the ID and a running pairing search, which is a countdown shared by the start of pairing,
 * the update and the destructor.
 */
#include "devices/explorer/RcSwitchForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 55;
constexpr CaptionColumn Captions{260, 10};
constexpr int16_t EnableGap = 8;
constexpr int WarningDeferMs = 500;
constexpr int SearchToastSeconds = 5;
constexpr int IdHalfWidth = 5;

const ImageData* icon(BuiltinIcon which)
{
    return &builtinIcon(which);
}

Buttonbox* checkBox()
{
    auto* box = new Buttonbox(nullptr, icon(BuiltinIcon::Cross), fontForRole(0));
    box->alignment = Buttonbox::AlignRight;
    return box;
}

} // namespace

RcSwitchForm::RcSwitchForm() : model_(appConfig().model)
{
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::RcSwitch));
    helpPage = HelpPage;
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    sounds_.rebuild();
    const int32_t font = fontForRole(0);
    // The inner lambda outlives this local one, so it captures the widget pointer by value. Each
    // handler passes its own widget to onWidget, which tells the sources apart by pointer.
    auto notify = [this](FormComponent* widget) {
        widget->notifyHandler = [this, widget] { onWidget(widget); };
    };

    Row* first = new Row();
    first->addChild(
        new Lbel(locale.text(TextId::Enabled).c_str(), 0, Captions.padding, fontForRole(1)), -1);
    idLabel = new Lbel("", 0, Captions.padding, font);
    idLabel->flags |= FlagStretch;
    first->addChild(idLabel, -1);
    enableBox = checkBox();
    first->addChild(enableBox, -1);
    addChild(first);
    addChild(new Spacer(-1, EnableGap));
    pairBox = checkBox();
    addChild(captionedRow(locale.text(TextId::PairRcSwitch).c_str(), pairBox, Captions, 0));
    controlBox = new Inputbox(&model_.rcSwitchControl, font);
    addChild(captionedRow(locale.text(TextId::TransmitterControlSwitch).c_str(), controlBox,
                          Captions, 0));
    polarityBox = checkBox();
    addChild(captionedRow(locale.text(TextId::InvertedPolarity).c_str(), polarityBox, Captions, 0));
    const TextId soundTexts[] = {TextId::AudioSwitchedOn, TextId::AudioSwitchedOff};
    for (int i = 0; i < 2; ++i) {
        soundBoxes[i] = sounds_.newBox(model_.rcSwitchTexts[i], font);
        addChild(captionedRow(locale.text(soundTexts[i]).c_str(), soundBoxes[i], Captions, 0));
    }
    for (FormComponent* widget :
         {static_cast<FormComponent*>(enableBox), static_cast<FormComponent*>(pairBox),
          static_cast<FormComponent*>(controlBox), static_cast<FormComponent*>(polarityBox),
          static_cast<FormComponent*>(soundBoxes[0]), static_cast<FormComponent*>(soundBoxes[1])})
        notify(widget);
    // The rows exist but hold no model state yet. refreshWidgets loads the settings; update(0)
    // then fills the ID, the F1 icon and the pair icon, so the form is complete before its first
    // periodic update.
    refreshWidgets();
    update(0);
}

RcSwitchForm::~RcSwitchForm()
{
    // With no search running there is no toast to remove and no pending flag to clear. Otherwise
    // both would outlast the form, as the countdown that ends them lives in update().
    if (pairingCountdown_ <= 0)
        return;
    const ModelEdit read(model_);
    setToastText(nullptr, 0);
    model_.setGlobalOption(Model::OptRcSwitchPending, false);
}

void RcSwitchForm::refreshWidgets()
{
    // If filling a widget calls its notifyHandler, onWidget drops the call while this is set, so
    // half-loaded widgets are not stored back into the model.
    building_ = true;
    {
        const ModelEdit read(model_);
        const bool enabled = model_.globalOption(Model::OptRcSwitchEnabled);
        // Child 0 is the row with the enable box itself. It stays visible so that a disabled
        // switch can be enabled again.
        for (int i = 1; i < childCount(); ++i)
            childAt(i)->setVisible(enabled);
        enableBox->icon = icon(enabled ? BuiltinIcon::Ok : BuiltinIcon::Cross);
        controlBox->source = model_.rcSwitchControl;
        polarityBox->icon = icon(
            model_.globalOption(Model::OptRcSwitchFourth) ? BuiltinIcon::Ok : BuiltinIcon::Cross);
        for (int i = 0; i < 2; ++i)
            sounds_.show(*soundBoxes[i], model_.rcSwitchTexts[i]);
    }
    building_ = false;
}

void RcSwitchForm::onWidget(FormComponent* source)
{
    if (building_)
        return;
    if (source == enableBox) {
        // The box serves as a push button: its state is shown by the icon and kept in the model,
        // so the check mark is reset on each press.
        enableBox->isChecked = 0;
        toggleEnabled();
    } else if (source == pairBox) {
        pairBox->isChecked = 0;
        startPairing();
    } else if (source == polarityBox) {
        polarityBox->isChecked = 0;
        togglePolarity();
    } else {
        storeChoices();
    }
}

void RcSwitchForm::toggleEnabled()
{
    // The option is read in a scope of its own, so no ModelEdit is held while the question is
    // open.
    bool enabled = false;
    {
        const ModelEdit read(model_);
        enabled = model_.globalOption(Model::OptRcSwitchEnabled);
    }
    // Enabling needs no consent. Disabling asks first because it also wipes the ID, option,
    // polarity and control below; the two sound texts are kept.
    if (enabled && !askYesNo(TextId::ApplyChanges))
        return;
    {
        ModelEdit edit(model_);
        model_.setGlobalOption(Model::OptRcSwitchEnabled, !enabled);
        if (enabled) {
            model_.rcSwitchId = 0;
            model_.rcSwitchOption = 0;
            model_.setGlobalOption(Model::OptRcSwitchFourth, false);
            model_.rcSwitchControl.clear();
        }
        edit.markChanged();
    }
    refreshWidgets();
}

void RcSwitchForm::startPairing()
{
    // Only starts the search; update() carries it on. Pressing again during a search sets the
    // countdown back to its full length.
    pairBox->icon = icon(BuiltinIcon::Wait);
    {
        const ModelEdit read(model_);
        model_.disableRcSwitch();
        deferWarnings(WarningDeferMs);
    }
    pairingCountdown_ = PairingMs;
    showToast(&appLocale().text(TextId::Searching), SearchToastSeconds);
}

void RcSwitchForm::togglePolarity()
{
    if (!askYesNo(TextId::ApplyChanges))
        return;
    {
        ModelEdit edit(model_);
        model_.setGlobalOption(Model::OptRcSwitchFourth,
                               !model_.globalOption(Model::OptRcSwitchFourth));
        edit.markChanged();
    }
    refreshWidgets();
}

void RcSwitchForm::storeChoices()
{
    // Runs for the control and both sound boxes and stores all three, whichever changed. Storing
    // an untouched widget just writes back the choice it shows.
    ModelEdit edit(model_);
    model_.rcSwitchControl = controlBox->source;
    for (int i = 0; i < 2; ++i)
        AudioFileChoice::store(*soundBoxes[i], model_.rcSwitchTexts[i],
                               sizeof model_.rcSwitchTexts[i]);
    edit.markChanged();
}

void RcSwitchForm::showPairState(bool blinkOn)
{
    // Reads the model without a ModelEdit of its own and relies on the one held by update(). A
    // nonzero ID wins over a pending search, so a paired switch shows a steady Ok.
    const bool pairing = model_.globalOption(Model::OptRcSwitchPending);
    if (model_.rcSwitchId != 0)
        pairBox->icon = icon(BuiltinIcon::Ok);
    else if (pairing)
        pairBox->icon = icon(blinkOn ? BuiltinIcon::Ok : BuiltinIcon::Wait);
    else
        pairBox->icon = icon(BuiltinIcon::Cross);
}

bool RcSwitchForm::update(int /*elapsedMs*/)
{
    const ModelEdit read(model_);
    const bool enabled = model_.globalOption(Model::OptRcSwitchEnabled);
    const uint8_t status = systemState().rcSwitchStatus;
    // Status 0x81 is valid and on and gives the Ok icon, 0x80 is valid and off and gives the
    // cross. 0x01 lacks the valid bit, so the key is cleared.
    if (enabled && (status & StatusValid))
        softKeys[0].setIcon(SoftKey::IconKey,
                            icon((status & StatusOn) ? BuiltinIcon::OkBig : BuiltinIcon::CrossBig));
    else
        softKeys[0].clear();
    idText_.clear();
    if (enabled) {
        // The low half comes first: ID 0x00020001 shows 1 before the colon and 2 after it.
        const auto id = static_cast<uint32_t>(model_.rcSwitchId);
        idText_.append("ID: ");
        idText_.appendUFixed(id & 0xFFFF, 0, IdHalfWidth);
        idText_.append(':');
        idText_.appendUFixed(id >> 16, 0, IdHalfWidth);
    }
    idLabel->text.assign(idText_);
    const bool blinkOn = (hostClockSeconds() & 1) != 0;
    if (pairingCountdown_ > 0) {
        // Counts calls, not the elapsed time passed in, so the 5000 ms hold only if update() runs
        // at updatePeriod(). The search times out on the 50th call.
        pairingCountdown_ -= UpdatePeriodMs;
        // True from the tenth call on, when the countdown has reached 4000. Until then the pair
        // box keeps the Wait icon, even if an ID is already there.
        const bool settled = pairingCountdown_ <= PairingMs - PairingSettleMs;
        if (pairingCountdown_ <= 0) {
            pairingCountdown_ = 0;
            model_.setGlobalOption(Model::OptRcSwitchPending, false);
        } else if (model_.globalOption(Model::OptRcSwitchPending)) {
            // Once settled, an ID gives a steady Ok; without one the icon alternates between Ok
            // and Wait with each second of the host clock.
            pairBox->icon = !settled                            ? icon(BuiltinIcon::Wait)
                            : model_.rcSwitchId != 0 || blinkOn ? icon(BuiltinIcon::Ok)
                                                                : icon(BuiltinIcon::Wait);
            return true;
        } else {
            // The pending flag was cleared before the time ran out, so the search toast goes
            // early. The countdown still runs, and after the first second showPairState sets the
            // icon.
            setToastText(nullptr, 0);
            if (!settled)
                return true;
        }
    }
    showPairState(blinkOn);
    return true;
}

bool RcSwitchForm::handleEvent(int event, int repeat)
{
    // The widgets get the event first; OK or Esc closes the form only when none of them used it.
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}
