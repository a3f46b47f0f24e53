/*
 * Shows one choice box per channel and writes the picked outputs into the model's servo records.
 * The constructor builds the option list, then buildRows() fills the boxes from the stored codes
 * or the defaults; a change in a box runs storeAssignment(), which writes back all servo records
 * and not just the changed one. known24_ links the two steps by recording that the 24-channel
 * notice need not be shown again. The keys set goBack_ and goNext_, from which result() forms the
 * wizard's answer.
 */
#include "mainmenu/model/ServoAssignForm.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/WizardStep.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 62;
constexpr int16_t NumberWidth = 28;

} // namespace

// model_ is declared ahead of wizard_, so a null argument is already replaced by the running model
// when the wizard flag is read.
ServoAssignForm::ServoAssignForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Auto));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ServoAssignment));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    setLayout(LayoutGrid, -1);

    {
        const ModelEdit read(*model_);
        options_.reset(new ServoOutputOptions(*model_));
    }
    // buildRows() takes names, indices and the count from options_, so the list has to exist
    // before this call.
    buildRows(false);
}

ServoAssignForm::~ServoAssignForm()
{
    clear(); // the boxes borrow the option labels
}

void ServoAssignForm::buildRows(bool automatic)
{
    // The old rows go first; the loop then refills every slot of boxes_, so none keeps pointing at
    // a box of the previous build.
    clear();
    bool announce = false;
    {
        // The channel numbers and fixed codes are kept without marking the model.
        const ModelEdit edit(*model_);
        known24_ = (model_->channelOptions & Model::Channel24) != 0;
        for (int i = 0; i < ServoOutputOptions::Channels; ++i) {
            ModelServo* servo = model_->servos.at(static_cast<uint16_t>(i));
            int16_t code = ModelServo::Unassigned;
            if (servo) {
                code = servo->servoCode;
                servo->channel = static_cast<uint8_t>(i);
            }
            Row* row = new Row();
            String number;
            number.appendFixed(i + 1, 0, 2);
            row->addChild(new Lbel(number.c_str(), 1, 0, fontForRole(0)), NumberWidth);

            Selectbox* box = nullptr;
            const int16_t fixed = fixedChannelCode(*model_, i);
            if (fixed != OutputCode::None) {
                if (servo) {
                    servo->servoCode = fixed;
                }
                // A fixed channel gets a list of one name, starting at that code's index, so the
                // output is visible but there is nothing else to pick.
                box = new Selectbox(options_->names() + options_->indexOf(fixed), 1, fontForRole(1),
                                    false);
            } else {
                box = new Selectbox(options_->names(), options_->count(), fontForRole(0), false);
                const int index = initialOptionIndex(*options_, code, i, wizard_, automatic);
                box->select(index);
                // A sequential box was not filled from a stored code. Only a stored choice on a
                // high channel counts as 24-channel use that is already known; the others leave
                // known24_ alone so that the notice can still come.
                const bool sequential = automatic || (wizard_ && code < 0);
                if (!sequential && i >= ServoOutputOptions::FirstHighChannel && index > 0) {
                    known24_ = true;
                }
            }
            box->opensList = 1;
            box->flags |= FlagStretch;
            // Set after select(), so the initial choice cannot start storeAssignment() while later
            // boxes are still missing.
            box->notifyHandler = [this] { storeAssignment(); };
            boxes_[i] = box;
            row->addChild(box, -1);
            addChild(row);
        }
        // In the wizard, 18 or more options switch the model at once, before a choice is made; 17
        // do not. The message waits until the edit scope has ended.
        announce = wizard_ && options_->count() > LongOptionList && !known24_;
        if (announce) {
            model_->channelOptions |= Model::Channel24;
        }
    }
    if (announce) {
        showMessage(appLocale().text(TextId::Info), nullptr,
                    &appLocale().text(TextId::Num24ChannelsMultimodeActive), NoticeTimeoutMs);
        known24_ = true;
    }
    focusChild(true, 0);
}

void ServoAssignForm::storeAssignment()
{
    bool highChannelUsed = false;
    {
        ModelEdit edit(*model_);
        for (int i = 0; i < model_->servos.count(); ++i) {
            int16_t code = fixedChannelCode(*model_, i);
            // A fixed code wins over the box, and the index and null tests keep records without a
            // box from reading boxes_.
            if (code == OutputCode::None && i < ServoOutputOptions::Channels && boxes_[i]) {
                code = options_->code(boxes_[i]->selected);
            }
            model_->servos[static_cast<uint16_t>(i)].servoCode = code;
            highChannelUsed =
                highChannelUsed || (i >= ServoOutputOptions::FirstHighChannel && code >= 1);
        }
        edit.markChanged();
    }
    if (highChannelUsed && !known24_) {
        showMessage(appLocale().text(TextId::Info), nullptr,
                    &appLocale().text(TextId::Num24ChannelsMultimodeActive), NoticeTimeoutMs);
        enter24ChannelMode(!wizard_);
        known24_ = true;
    }
}

void ServoAssignForm::enter24ChannelMode(bool andTransmitter)
{
    ModelEdit edit(*model_);
    model_->channelOptions |= Model::Channel24;
    if (andTransmitter) {
        appConfig().enable24ChannelMode();
    }
    edit.markChanged();
}

bool ServoAssignForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_1:
        if (!wizard_) {
            return false;
        }
        goBack_ = true;
        closeForm();
        return true;
    case KEY_3:
        if (askYesNo(TextId::AssignAutomatically)) {
            // buildRows(true) only fills the boxes, so the store must follow to bring the defaults
            // into the model.
            buildRows(true);
            storeAssignment();
        }
        return true;
    case KEY_5:
        // Stores even if no box was touched, because wizard defaults have so far only been shown
        // and would otherwise be lost.
        storeAssignment();
        goNext_ = wizard_;
        closeForm();
        return true;
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

int64_t ServoAssignForm::result()
{
    return wizardResult(wizard_, goBack_, goNext_);
}
