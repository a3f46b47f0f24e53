/*
 * Builds a page of basic model settings whose rows depend on the model type, and writes each edit
 * straight into the model. The constructor fills the choice lists and calls the build method for
 * the type; the rows made there hook their widget to applyChanges through watch. applyChanges
 * copies the boxes of the whole type back, so a box it reads must have been built for that type.
 * On a helicopter updateHeliRows also shows or hides rows to suit the chosen swash. Closing
 * outside the wizard goes through finish, which may open the assignment screens; in the wizard,
 * result reports the direction instead.
 */
#include "mainmenu/model/BasicPropsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/WizardStep.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ModelFields.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

constexpr int ToastSeconds = 3;
// Position in heliItems_, which is also the number stored in rotorDirection.
constexpr int Spirit = 1;
// The swash numbers are positions in swashItems_ and are stored unchanged in swashType, so the
// list order and these values have to agree.
constexpr int SwashThree = 0;
constexpr int SwashFour = 1;
constexpr int SwashMechanical = 2;
constexpr int16_t WingPictureHeight = 53;
constexpr int16_t TailPictureHeight = 40;
constexpr int16_t SwashPictureWidth = 310;
constexpr int16_t SwashPictureHeight = 80;
constexpr uint8_t LabelPadding = 10;
// Wide enough for the longest English caption, "Single servo position".
constexpr CaptionColumn Captions = {230, LabelPadding};
// Choices end at the right edge of the row like the numbers.
constexpr bool ValuesRightAligned = true;

// Help pages by model type 1..4.
constexpr uint8_t HelpPages[] = {9, 10, 12, 11};

// Value ranges of the model file's fields.
constexpr FieldRange MotorRange = fieldRange(AeroFields, "Motor-Count");
constexpr FieldRange AirbrakeRange = fieldRange(AeroFields, "Airbrake-Servos");
constexpr FieldRange GearRange = fieldRange(AeroFields, "Gear-Servos");
constexpr FieldRange AngleRange = fieldRange(HeliFields, "Servo-Angle");
constexpr FieldRange RotationRange = fieldRange(HeliFields, "Servo-Rotation");
constexpr FieldRange LeverRange = fieldRange(HeliFields, "Lever-Lengths");

// Indexed by the zero-based gyro number; applyChanges writes the same three options by name, so
// both must keep the same pairing with gyroBoxes.
constexpr Model::GlobalOption GyroOptions[] = {Model::OptGyro1, Model::OptGyro2, Model::OptGyro3};

Lbel* label(const char* content, int role = 0)
{
    return new Lbel(content, 0, LabelPadding, fontForRole(role));
}

// A page without name rows passes a null box, and the field then keeps its text.
void storeText(String& field, const Textbox* box)
{
    if (box) {
        field.assign(box->text);
    }
}

// Entry 1 of the yes/no list is yes. A null box counts as no, so storing its answer would switch
// the option off.
bool isYes(const Selectbox* box)
{
    return box && box->selected == 1;
}

// Replaces the first `from` (ASCII or full-width digit) of the text with the
// matching `to`.
void replaceDigit(String& textToChange, char from, char to)
{
    // Indexed by digit minus '3', so from and to may only be '3' or '4'; another digit would read
    // outside the array.
    static const char* const FullWidth[] = {"\xEF\xBC\x93", "\xEF\xBC\x94"}; // ３ ４
    const char* fullFrom = FullWidth[from - '3'];
    const char* fullTo = FullWidth[to - '3'];
    // Counted in characters, not bytes, because a full-width digit takes three bytes in UTF-8.
    const int count = textToChange.utf8Length();
    for (int i = 0; i < count; ++i) {
        String character;
        textToChange.substring(character, i, 1);
        const bool ascii = character.length() == 1 && character.c_str()[0] == from;
        const bool wide = std::strcmp(character.c_str(), fullFrom) == 0;
        if (!ascii && !wide) {
            continue;
        }
        // Erasing first keeps i pointing at the gap for the new digit, which takes the width of
        // the old one: with '4' to '3', "1-4" becomes "1-3". A text without the old digit is left
        // alone, so repeated calls do no harm.
        textToChange.eraseChars(i, 1);
        const char ascii2[2] = {to, 0};
        textToChange.insertAt(ascii ? ascii2 : fullTo, i);
        return;
    }
}

} // namespace

// A null model means the configuration's own model. The wizard flag is read through model_, so
// model_ must be declared before wizard_ in the class.
BasicPropsForm::BasicPropsForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    // The wing, tail and swash choices are runs of consecutive texts.
    for (int i = 0; i < 7; ++i) {
        wingItems_[i] = &appLocale().text(textIdAfter(TextId::Num0Flaps1Ail, i));
    }
    for (int i = 0; i < 5; ++i) {
        tailItems_[i] = &appLocale().text(textIdAfter(TextId::Normal1H1V, i));
    }
    // None lies outside the run of five texts, so it is fetched by itself as the sixth entry.
    tailItems_[5] = &appLocale().text(TextId::None);
    heliItems_[0] = &appLocale().text(TextId::Default);
    heliItems_[1] = &appLocale().text(TextId::Spirit);
    for (int i = 0; i < 3; ++i) {
        swashItems_[i] = &appLocale().text(textIdAfter(TextId::Num3ServosDef120Degrees, i));
    }
    positionItems_[0] = &appLocale().text(TextId::Front);
    positionItems_[1] = &appLocale().text(TextId::Rear);
    gimbalItems_[0] = &appLocale().text(TextId::Off);
    gimbalItems_[1] = &appLocale().text(TextId::Basic2Axes);
    gimbalItems_[2] = &appLocale().text(TextId::Advanced3Axes);
    motorTypeItems_[0] = &appLocale().text(TextId::SingleDirection);
    motorTypeItems_[1] = &appLocale().text(TextId::DoubleDirection);
    degrees_ = appLocale().text(TextId::Degrees);
    percent_ = appLocale().text(TextId::Percent);
    setTitle(&appLocale().text(TextId::BasicProperties));
    padding = 0;

    const ModelEdit read(*model_); // the widgets show the model's values
    // In the wizard nameBox and labelBox are not built, and storeText then leaves both texts
    // alone.
    if (!wizard_) {
        buildNameRows();
    }
    const int32_t type = model_->modelType;
    // The table has four entries, so a type outside 1..4 must not index it; type 2 takes
    // HelpPages[1], page 10.
    if (type >= Model::TypeAircraft && type <= Model::TypeMulticopter) {
        helpPage = HelpPages[type - 1];
    }
    switch (type) {
    case Model::TypeAircraft:
        addSpacer();
        buildAero(addPanel());
        break;
    case Model::TypeHelicopter:
        buildHeli();
        break;
    case Model::TypeMulticopter:
        buildCopter();
        break;
    case Model::TypeGeneral:
        buildGeneral();
        break;
    default:
        break;
    }
    if (type == Model::TypeHelicopter) {
        // Needs the whole page built, since it touches the swash, position, angle, lever and gyro
        // rows.
        updateHeliRows();
    }
    findChild(0, childCount() - 1, focusComponent);
}

Frame* BasicPropsForm::addPanel()
{
    Frame* panel = new Frame(-1, 5, 0, 0);
    panel->boxStyle = BoxRoundRect;
    panel->backgroundColor = themeColor(ColourBox);
    addChild(panel);
    return panel;
}

void BasicPropsForm::buildNameRows()
{
    Frame* panel = addPanel();
    nameBox = addTextRow(panel, TextId::Name, model_->name, NameMaxChars, 1);
    labelBox = addTextRow(panel, TextId::Label, model_->description, DescriptionMaxChars, 0);
}

Textbox* BasicPropsForm::addTextRow(Frame* panel, TextId caption, const String& value, int maxChars,
                                    int role)
{
    Textbox* box = new Textbox(value, maxChars, fontForRole(role), false);
    addSettingRow(panel, appLocale().text(caption).c_str(), box, role);
    return box;
}

// Hooks the widget to applyChanges before placing it. The row is returned, not the widget, so a
// caller can hide caption and box together.
FormComponent* BasicPropsForm::addSettingRow(Frame* panel, const char* caption,
                                             FormComponent* widget, int role)
{
    watch(widget);
    Row* row = captionedRow(caption, widget, Captions, fontForRole(role));
    panel->addChild(row);
    return row;
}

void BasicPropsForm::addSpacer()
{
    addChild(new Spacer(-1, 5));
}

void BasicPropsForm::watch(FormComponent* widget, bool heliChoice)
{
    // Assigning replaces an earlier handler, so a second watch with heliChoice set upgrades a
    // widget that addSettingRow has already hooked. The rows are updated first, from the boxes and
    // not from the model.
    widget->notifyHandler = [this, widget, heliChoice] {
        if (heliChoice && model_->modelType == Model::TypeHelicopter) {
            updateHeliRows();
        }
        applyChanges(widget);
    };
}

Selectbox* BasicPropsForm::addChoiceRow(Frame* panel, TextId caption, const String* const* items,
                                        int count, int selected, FormComponent** rowOut)
{
    Selectbox* box = new Selectbox(items, count, fontForRole(0), ValuesRightAligned);
    box->opensList = 1;
    // Selected before addSettingRow attaches the handler; a notification after that would reach
    // applyChanges while other boxes of the page are still missing.
    box->select(selected);
    FormComponent* row = addSettingRow(panel, appLocale().text(caption).c_str(), box);
    if (rowOut) {
        *rowOut = row;
    }
    return box;
}

Intbox* BasicPropsForm::addNumberRow(Frame* panel, TextId caption, int min, int max, int value)
{
    Intbox* box = new Intbox(min, max, value, 1, 1, nullptr, fontForRole(0));
    box->setValue(value, true);
    addSettingRow(panel, appLocale().text(caption).c_str(), box);
    return box;
}

Selectbox* BasicPropsForm::addYesNoRow(Frame* panel, const String& caption, bool on,
                                       FormComponent** rowOut)
{
    Selectbox* box =
        new Selectbox(appLocale().yesNoOptions(), 2, fontForRole(0), ValuesRightAligned);
    box->opensList = 1;
    box->select(on ? 1 : 0);
    FormComponent* row = addSettingRow(panel, caption.c_str(), box);
    if (rowOut) {
        *rowOut = row;
    }
    return box;
}

void BasicPropsForm::gyroRow(Frame* panel, int gyro, FormComponent** row)
{
    // The index counts from zero and the caption from one: index 1 gets a caption ending in 2 and
    // the state of OptGyro2.
    String caption(appLocale().text(TextId::UseGyro));
    caption.append(' ');
    caption.appendFixed(gyro + 1, 0);
    gyroBoxes[gyro] = addYesNoRow(panel, caption, model_->globalOption(GyroOptions[gyro]), row);
}

void BasicPropsForm::buildAero(Frame* panel)
{
    wingBox = addChoiceRow(panel, TextId::WingType, wingItems_, 7, model_->wingType);
    Paintbox* wing = new Paintbox(-1, paintBy(this, &BasicPropsForm::drawWingPicture));
    wing->height = WingPictureHeight;
    panel->addChild(wing);
    tailBox = addChoiceRow(panel, TextId::TailType, tailItems_, 6, model_->tailType);
    Paintbox* tail = new Paintbox(-1, paintBy(this, &BasicPropsForm::drawTailPicture));
    tail->height = TailPictureHeight;
    panel->addChild(tail);

    addSpacer();
    Frame* counts = addPanel();
    motorBox = addNumberRow(counts, TextId::EngineCount, MotorRange.low, MotorRange.high,
                            model_->motorCount);
    airbrakeBox = addNumberRow(counts, TextId::AirbrakeServos, AirbrakeRange.low,
                               AirbrakeRange.high, model_->airbrakeServoCount);
    gearBox = addNumberRow(counts, TextId::GearServos, GearRange.low, GearRange.high,
                           model_->gearServoCount);
    for (int g = 0; g < GyroRows; ++g) {
        gyroRow(counts, g, &gyroRows[g]);
    }
}

void BasicPropsForm::buildHeli()
{
    addSpacer();
    Frame* swash = addPanel();
    heliBox = addChoiceRow(swash, TextId::Heli, heliItems_, 2, model_->rotorDirection);
    watch(heliBox, true);
    swashBox = addChoiceRow(swash, TextId::SwashType, swashItems_, 3, model_->swashType, &swashRow);
    watch(swashBox, true);
    Paintbox* picture =
        new Paintbox(SwashPictureWidth, paintBy(this, &BasicPropsForm::drawSwashPicture));
    picture->height = SwashPictureHeight;
    swash->addChild(picture);
    positionBox =
        addChoiceRow(swash, TextId::SingleServoPosition, positionItems_, 2,
                     (model_->channelOptions & Model::ChannelRearSwashServo) ? 1 : 0, &positionRow);

    // Built by hand because one row carries two numbers. The angle's label and box are kept
    // separately so that updateHeliRows can hide them and leave the rotation.
    Row* angles = new Row();
    angleLabel = label(appLocale().text(TextId::Angle).c_str());
    angles->addChild(angleLabel, -1);
    angleBox = new Intbox(AngleRange.low, AngleRange.high, model_->servoAngle, 1, 4, &degrees_,
                          fontForRole(0));
    watch(angleBox);
    angles->addChild(angleBox, -1);
    angles->addChild(new Spacer(-1, -1), -1);
    angles->addChild(label(appLocale().text(TextId::Rotation).c_str()), -1);
    rotationBox = new Intbox(RotationRange.low, RotationRange.high, model_->servoRotation, 1, 4,
                             &degrees_, fontForRole(0));
    watch(rotationBox);
    angles->addChild(rotationBox, -1);
    swash->addChild(angles);
    angleRow = angles;

    leverSpacer = new Spacer(-1, 5);
    addChild(leverSpacer);
    Frame* levers = addPanel();
    leverLabel = label(appLocale().text(TextId::LeverLengthsServo1To4).c_str(), 1);
    levers->addChild(leverLabel);
    Row* leverBoxRow = new Row();
    for (int i = 0; i < LeverCount; ++i) {
        leverBoxes[i] = new Intbox(LeverRange.low, LeverRange.high, model_->leverLengths[i], 1, 4,
                                   &percent_, fontForRole(0));
        leverBoxes[i]->flags |= FlagStretch;
        watch(leverBoxes[i]);
        leverBoxRow->addChild(leverBoxes[i], -1);
    }
    levers->addChild(leverBoxRow);
    leverRow = leverBoxRow;

    addSpacer();
    Frame* options = addPanel();
    governorBox = addYesNoRow(options, appLocale().text(TextId::Governor),
                              model_->globalOption(Model::OptGovernor), nullptr);
    // Only gyros 2 and 3 have rows here, so gyroBoxes[0] is not set and applyChanges leaves
    // OptGyro1 untouched for helicopters.
    gyroRow(options, 1, &gyroRows[1]);
    gyroRow(options, 2, &gyroRows[2]);
}

void BasicPropsForm::buildCopter()
{
    addSpacer();
    Frame* gimbal = addPanel();
    gimbalBox = addChoiceRow(gimbal, TextId::CameraGimbal, gimbalItems_, 3, model_->gimbalMode);
    Buttonbox* picture = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::ModelCopter), 0);
    // Disabled, the button serves only as a picture.
    picture->setDisabled(true);
    gimbal->addChild(picture);

    addSpacer();
    Frame* tuning = addPanel();
    tuning->addChild(label(appLocale().text(TextId::Tuning).c_str(), 1));
    for (int g = 0; g < GyroRows; ++g) {
        gyroRow(tuning, g, &gyroRows[g]);
    }
    gearBox = addNumberRow(tuning, TextId::GearServos, GearRange.low, GearRange.high,
                           model_->gearServoCount);
}

void BasicPropsForm::buildGeneral()
{
    addSpacer();
    Frame* panel = addPanel();
    motorBox = addNumberRow(panel, TextId::EngineCount, MotorRange.low, MotorRange.high,
                            model_->motorCount);
    // The flag is inverted against the list: set means entry 0, single direction, and clear means
    // entry 1. applyChanges maps it back the same way.
    motorTypeBox = addChoiceRow(panel, TextId::MotorType, motorTypeItems_, 2,
                                (model_->modelFlags & Model::FlagSingleMotorDirection) ? 0 : 1);
}

// Writes all settings of the current type, whichever box changed, and sets counts that the type
// offers no row for to fixed values. For instance, a helicopter gets one motor and no gear or
// airbrake servos.
void BasicPropsForm::applyChanges(FormComponent* changed)
{
    Model& model = *model_;
    ModelEdit edit(model);
    edit.markChanged();
    bool gyrosFromBoxes = true;
    switch (model.modelType) {
    case Model::TypeAircraft:
        model.wingType = wingBox->selected;
        model.tailType = tailBox->selected;
        model.motorCount = static_cast<uint8_t>(motorBox->value);
        model.gearServoCount = static_cast<uint8_t>(gearBox->value);
        model.airbrakeServoCount = static_cast<uint8_t>(airbrakeBox->value);
        break;
    case Model::TypeHelicopter:
        model.rotorDirection = static_cast<uint8_t>(heliBox->selected);
        if (model.rotorDirection == Spirit) {
            // The boxes are cleared, not just the model, because the gyro options are read from
            // the boxes further down. The swash box is set too, so switching back from Spirit
            // finds the mechanical type selected, and the earlier choice is not restored.
            gyroBoxes[1]->select(0);
            gyroBoxes[2]->select(0);
            swashBox->select(SwashMechanical);
            model.swashType = SwashMechanical;
        } else {
            model.swashType = swashBox->selected;
        }
        if (positionBox->selected == 1) {
            model.channelOptions |= Model::ChannelRearSwashServo;
        } else {
            model.channelOptions &= static_cast<uint8_t>(~Model::ChannelRearSwashServo);
        }
        model.motorCount = 1;
        model.gearServoCount = 0;
        model.airbrakeServoCount = 0;
        for (int i = 0; i < LeverCount; ++i) {
            // A hidden box is stored as well, so the fourth length survives while a three-servo
            // swash is chosen.
            model.leverLengths[i] = static_cast<uint8_t>(leverBoxes[i]->value);
        }
        model.servoAngle = static_cast<uint8_t>(angleBox->value);
        model.servoRotation = static_cast<int8_t>(rotationBox->value);
        model.setGlobalOption(Model::OptGovernor, isYes(governorBox));
        break;
    case Model::TypeMulticopter:
        model.motorCount = 1;
        model.airbrakeServoCount = 0;
        model.gearServoCount = static_cast<uint8_t>(gearBox->value);
        model.gimbalMode = static_cast<uint8_t>(gimbalBox->selected);
        break;
    case Model::TypeGeneral:
        model.motorCount = static_cast<uint8_t>(motorBox->value);
        if (motorTypeBox->selected == 0) {
            model.modelFlags |= Model::FlagSingleMotorDirection;
        } else {
            model.modelFlags &= static_cast<uint16_t>(~Model::FlagSingleMotorDirection);
        }
        model.gearServoCount = 0;
        model.airbrakeServoCount = 0;
        // This type has no gyro rows; isYes would answer no for the missing boxes and clear the
        // options.
        gyrosFromBoxes = false;
        break;
    default:
        gyrosFromBoxes = false;
        break;
    }
    if (gyrosFromBoxes) {
        if (model.modelType != Model::TypeHelicopter) {
            model.setGlobalOption(Model::OptGyro1, isYes(gyroBoxes[0]));
        }
        model.setGlobalOption(Model::OptGyro2, isYes(gyroBoxes[1]));
        model.setGlobalOption(Model::OptGyro3, isYes(gyroBoxes[2]));
    }
    storeText(model.name, nameBox);
    storeText(model.description, labelBox);
    // Texts do not affect the assignment. A notification from another box sets the flag, and it
    // stays set even if the value is changed back.
    if (changed != nameBox && changed != labelBox) {
        needsReassign_ = true;
    }
}

void BasicPropsForm::updateHeliRows()
{
    if (!swashBox) {
        return;
    }
    const bool spirit = heliBox->selected == Spirit;
    const int swash = swashBox->selected;
    swashRow->setVisible(!spirit);
    gyroRows[1]->setVisible(!spirit);
    gyroRows[2]->setVisible(!spirit);
    const bool levers = !spirit && swash != SwashMechanical;
    leverLabel->setVisible(levers);
    leverRow->setVisible(levers);
    leverSpacer->setVisible(levers);
    leverBoxes[3]->setVisible(!spirit && swash == SwashFour);
    // Three servos: position, angle and rotation are shown and the label counts to 3. Four servos:
    // rotation only, and the label counts to 4. Mechanical or Spirit: neither row.
    if (!spirit && swash == SwashThree) {
        positionRow->setVisible(true);
        angleRow->setVisible(true);
        // The four-servo branch hides these two inside the row, so showing the row alone would not
        // bring them back.
        angleLabel->setVisible(true);
        angleBox->setVisible(true);
        replaceDigit(leverLabel->text, '4', '3');
    } else if (!spirit && swash == SwashFour) {
        positionRow->setVisible(false);
        angleRow->setVisible(true);
        angleLabel->setVisible(false);
        angleBox->setVisible(false);
        replaceDigit(leverLabel->text, '3', '4');
    } else {
        positionRow->setVisible(false);
        angleRow->setVisible(false);
    }
}

// Runs before the form closes outside the wizard. The model's functions are checked on each such
// exit, but the two assignment screens open only after a change other than to the name or label.
void BasicPropsForm::finish()
{
    ensureModelFunctions(*model_);
    if (!needsReassign_) {
        return;
    }
    showToast(&appLocale().text(TextId::CheckFunctionsServoAssignment), ToastSeconds);
    clear();
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::FuncAssign, model_), true);
    manager.pushForm(FormTable::create(form_key::ServoAssign, model_), true);
}

bool BasicPropsForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    // The form and its widgets get the event first; only what they leave unused can end the page.
    const WizardKey key = wizardKey(event, wizard_);
    if (key == WizardKey::None) {
        return false;
    }
    if (!wizard_) {
        finish();
    }
    // Both are set before closing so that result can report them. goNext_ needs the wizard, so
    // outside it a Next key counts only as leaving the page.
    goBack_ = key == WizardKey::Back;
    goNext_ = key == WizardKey::Next && wizard_;
    closeForm();
    return true;
}

int64_t BasicPropsForm::result()
{
    return wizardResult(wizard_, goBack_, goNext_);
}
