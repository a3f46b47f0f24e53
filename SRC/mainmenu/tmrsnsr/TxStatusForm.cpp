/*
 * Edits the log settings directly in the model given to the constructor. The constructor builds
 * the boxes and gives them store() as their handler, then load() copies the model's values into
 * them. From then on a notification from a box writes the alarm flag and the control sources back
 * together, marking the model changed only where a value differs. loading_ keeps the two
 * directions apart.
 */
#include "mainmenu/tmrsnsr/TxStatusForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

using namespace sensor_screens;

namespace {

constexpr uint8_t HelpPage = 60;
constexpr int16_t HeadingGap = 8;
constexpr int16_t NumberWidth = 50;
constexpr uint8_t LabelPadding = 2;
constexpr int FirstKey = 4; // F5

Lbel* stretchedLabel(const char* text, int role)
{
    auto* label = new Lbel(text, 0, LabelPadding, fontForRole(role));
    label->flags |= FormComponent::FlagStretch;
    return label;
}

} // namespace

TxStatusForm::TxStatusForm(Model& model) : model_(model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::TransmitterStatusInfo));
    helpPage = HelpPage;
    softKeys[FirstKey].setText(SoftKey::TextKey, &texts.text(TextId::Ok));

    Row* alarms = new Row();
    alarms->addChild(stretchedLabel(texts.text(TextId::LogAlarmsMessages).c_str(), 0), -1);
    alarmsBox = newNoYesBox(noYes_);
    alarmsBox->notifyHandler = [this] { store(); };
    alarms->addChild(alarmsBox, -1);
    addChild(alarms);
    addChild(new Spacer(-1, HeadingGap));
    addChild(headingRow(texts.text(TextId::LogInputControls).c_str()));

    for (int i = 0; i < Model::SaveControls; ++i) {
        Row* row = new Row();
        String number;
        // Slots count from 0 but are shown from 1: the first row reads "1)".
        number.appendFixed(i + 1, 0);
        number.append(')');
        row->addChild(new Lbel(number.c_str(), 1, LabelPadding, fontForRole(1)), NumberWidth);
        row->addChild(stretchedLabel(texts.text(TextId::Control).c_str(), 0), -1);
        controlBoxes[i] = new Inputbox(nullptr, fontForRole(0));
        controlBoxes[i]->notifyHandler = [this] { store(); };
        row->addChild(controlBoxes[i], -1);
        addChild(row);
    }
    // Comes last because it writes into the boxes created above.
    load();
}

void TxStatusForm::load()
{
    // The handlers are already attached. Were select() to notify now, store() would write control
    // boxes that are not filled yet over the model's saved controls; the flag makes it return
    // instead.
    loading_ = true;
    const ModelEdit read(model_);
    alarmsBox->select((model_.modelFlags & Model::FlagLogAlarms) ? 1 : 0);
    for (int i = 0; i < Model::SaveControls; ++i)
        controlBoxes[i]->source = model_.saveControls[i];
    loading_ = false;
}

void TxStatusForm::store()
{
    if (loading_)
        return;
    ModelEdit edit(model_);
    // Item 1 is Yes, matching the 1 that load() selects for a set flag.
    const bool logAlarms = alarmsBox->selected == 1;
    // Only the FlagLogAlarms bit is altered; the other model flags keep their values.
    edit.set(model_.modelFlags, logAlarms ? (model_.modelFlags | Model::FlagLogAlarms)
                                          : (model_.modelFlags & ~Model::FlagLogAlarms));
    for (int i = 0; i < Model::SaveControls; ++i) {
        if (storeSwitch(model_.saveControls[i], controlBoxes[i]->source))
            edit.markChanged();
    }
}

bool TxStatusForm::handleEvent(int event, int repeat)
{
    // The form and its focused widget get the event first; it can close the screen only if they
    // leave it unhandled.
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}
