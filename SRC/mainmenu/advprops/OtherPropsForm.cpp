/*
 * Builds a settings screen whose boxes are bound directly to model fields, so it has no load or
 * save step of its own: bindModelField gets one function that reads the field and one that writes
 * it. The constructor prepares the texts, asks throttleChannels which outputs the throttle drives,
 * and then adds the rows from top to bottom. The throttle rows depend on that answer, which is
 * taken once, when the form is created.
 */
#include "mainmenu/advprops/OtherPropsForm.h"

#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/BranchMark.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ModelFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 53; // othmopts.htm
constexpr uint8_t LabelPadding = 10;
// Wide enough for "Throttle-Cut output value".
constexpr CaptionColumn Captions = {260, LabelPadding};
constexpr int16_t SectionGap = 15;
constexpr int16_t ThrottleFunction = 4;
constexpr int HeadingRole = 1;
constexpr int SmallRole = 3;
constexpr FieldRange IdleRange = {-100, 100}; // percent, inside "Throtle-Idle-Value"

Lbel* label(const char* text, int role)
{
    return new Lbel(text, 0, LabelPadding, fontForRole(role));
}

} // namespace

OtherPropsForm::OtherPropsForm()
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::OtherModelOptions));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // percent_, startStop_ and logModeItems_ are members because the boxes are given their
    // addresses; local strings would be gone once the constructor returns.
    percent_ = appLocale().text(TextId::Percent);
    startStop_ = appLocale().text(TextId::Start);
    startStop_.append("/");
    startStop_.append(appLocale().text(TextId::Stop226));
    logModeItems_[0] = &appLocale().text(TextId::Auto);
    logModeItems_[1] = &startStop_;

    Model& model = appConfig().model;
    String channels;
    bool singleDirection = false;
    {
        // This guard covers only the flag and the channel scan and ends before the rows are built.
        const ModelEdit read(model);
        singleDirection = (model.modelFlags & Model::FlagSingleMotorDirection) != 0;
        if (singleDirection)
            channels = throttleChannels(model);
    }
    buildSwitchRows(model);
    // Both conditions are needed: without a driven output there is no channel to name in the
    // headings. When the rows are left out, the cut and idle box pointers stay null, so code using
    // them must test for that.
    if (singleDirection && channels.length() > 0)
        buildThrottleRows(model, channels);
}

String OtherPropsForm::throttleChannels(Model& model)
{
    String list;
    int listed = 0;
    // The loop has no count; it ends at the first index for which servo() returns null.
    for (int i = 0; ModelServo* servo = model.servo(i); ++i) {
        const ModelFunction* function = model.findFunction(sourceFunctionId(servo->servoCode));
        if (!function || function->id != ThrottleFunction)
            continue;
        // The comma is added before the limit is tested, so a fifth match turns "3,5,6,7" into
        // "3,5,6,7,..." and ends the scan.
        if (listed > 0)
            list.append(",");
        if (listed == MaxListedChannels) {
            list.append("...");
            break;
        }
        list.appendFixed(i + 1, 0);
        ++listed;
    }
    return list;
}

// The member pointer selects which of the model's switches the row edits. The lambdas capture it
// by value, since they are used after this call has returned.
Inputbox* OtherPropsForm::addSwitchRow(TextId caption, SwitchItem Model::*field, Model& model)
{
    auto* box = new Inputbox(nullptr, fontForRole(0));
    addChild(captionedRow(appLocale().text(caption).c_str(), box, Captions, fontForRole(0)));
    bindModelField(
        *box, model, [field](const Model& m) { return m.*field; },
        [field](Model& m, const SwitchItem& item) { m.*field = item; });
    return box;
}

void OtherPropsForm::buildSwitchRows(Model& model)
{
    addChild(label(appLocale().text(TextId::OtherOptionalSwitches).c_str(), HeadingRole));
    autotrimBox = addSwitchRow(TextId::AutoTrimSwitch, &Model::autotrimSwitch, model);
    trainerBox = addSwitchRow(TextId::TrainerSwitch, &Model::trainerSwitch, model);
    loggingBox = addSwitchRow(TextId::StartLoggingSwitch, &Model::loggingSwitch, model);

    Row* modeRow = new Row();
    modeRow->addChild(new Spacer(LabelPadding, 0), LabelPadding);
    modeRow->addChild(newBranchMark(), BranchMarkWidth);
    // Spacer, branch mark and label together take Captions.width (260), which puts the mode box in
    // the same column as the boxes of the captioned rows.
    modeRow->addChild(label(appLocale().text(TextId::Mode).c_str(), 0),
                      int16_t(Captions.width - LabelPadding - BranchMarkWidth));
    logModeBox = new Selectbox(logModeItems_, 2, fontForRole(0), true);
    logModeBox->flags |= FlagStretch;
    modeRow->addChild(logModeBox, -1);
    addChild(modeRow);
    // Item 0 (Auto) stands for a cleared option and item 1 (Start/Stop) for a set one, so the
    // order of logModeItems_ must match these two functions.
    bindModelField(
        *logModeBox, model,
        [](const Model& m) { return m.globalOption(Model::OptLogMode) ? 1 : 0; },
        [](Model& m, int index) { m.setGlobalOption(Model::OptLogMode, index != 0); });
}

// Puts the title on the left and a small note such as "(Channel: 3,5)" beside it. channelsLabel
// may be null when the caller has no need to reach the note later.
void OtherPropsForm::addHeading(TextId text, const String& channels, Lbel** channelsLabel)
{
    addChild(new Spacer(-1, SectionGap));
    Row* heading = new Row();
    heading->addChild(label(appLocale().text(text).c_str(), HeadingRole), -1);
    String note("(");
    note.append(appLocale().text(TextId::Channel));
    note.append(": ");
    note.append(channels);
    note.append(")");
    Lbel* noteLabel = label(note.c_str(), SmallRole);
    noteLabel->setAlignment(1);
    heading->addChild(noteLabel, -1);
    addChild(heading);
    if (channelsLabel)
        *channelsLabel = noteLabel;
}

void OtherPropsForm::buildThrottleRows(Model& model, const String& channels)
{
    addHeading(TextId::ThrottleCut, channels, &cutChannelsLabel);
    cutSwitchBox = addSwitchRow(TextId::ThrottleCutSwitch, &Model::throttleCutSwitch, model);
    int low = 0;
    int high = 0;
    // The range comes from the configured output limits, read once here; a later change of the
    // limits does not reach this box.
    appConfig().outputLimits(&low, &high);
    cutValueBox = new Intbox(low, high, 0, 1, 4, &percent_, fontForRole(0));
    addChild(captionedRow(appLocale().text(TextId::ThrottleCutOutputValue).c_str(), cutValueBox,
                          Captions, fontForRole(0)));
    // The cut value is stored in the model's own units, so it is converted on reading and on
    // writing. The idle value below is stored as plain percent and is only cast.
    bindModelField(
        *cutValueBox, model,
        [](const Model& m) { return Model::valueToPercent(m.throttleCutValue); },
        [](Model& m, int32_t percent) {
            m.throttleCutValue = int16_t(Model::percentToValue(percent));
        });

    addHeading(TextId::ThrottleIdle, channels, nullptr);
    idleSwitchBox = addSwitchRow(TextId::ThrottleIdleSwitch, &Model::throttleIdleSwitch, model);
    idleValueBox = new Intbox(IdleRange.low, IdleRange.high, 0, 1, 4, &percent_, fontForRole(0));
    addChild(captionedRow(appLocale().text(TextId::ThrottleIdleOffset).c_str(), idleValueBox,
                          Captions, fontForRole(0)));
    bindModelField(
        *idleValueBox, model, [](const Model& m) { return int32_t(m.throttleIdleValue); },
        [](Model& m, int32_t percent) { m.throttleIdleValue = int16_t(percent); });
}

bool OtherPropsForm::handleEvent(int event, int repeat)
{
    // The form and its widgets see the event first; the closing keys are tried only for what they
    // leave unhandled.
    return Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
}
