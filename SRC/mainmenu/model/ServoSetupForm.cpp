#include "mainmenu/model/ServoSetupForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/model/OutputHoldIcon.h"
#include "mainmenu/model/ServoBalancerCurve.h"
#include "mainmenu/model/ServoDetailForm.h"
#include "model/Config.h"
#include "model/Model.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int HelpPage = 64;
constexpr uint8_t LivePadding = 10;
constexpr int16_t LiveBoxWidth = 300;
constexpr int32_t LiveLimit = 150;
constexpr int BoxDigits = 4;
constexpr int32_t DelayMax = 100;
constexpr int32_t UnitsPerPercent = 40;
constexpr int32_t FollowThreshold = 10; // percent past the subtrim
constexpr uint8_t ListPadding = 5;
constexpr int16_t SpacerHeight = 5;
constexpr int ChannelRoleFont = 1;

// The value rows: label text, range and default.
struct ValueRowSpec
{
    TextId text;
    int32_t min;
    int32_t max;
    int32_t value;
};
constexpr ValueRowSpec ValueRows[ServoSetupForm::ValueBoxCount] = {
    {TextId::Subtrim, -200, 200, 0},           {TextId::MaxPositive, 0, 150, 100},
    {TextId::MaxNegative, -150, 0, -100},      {TextId::MaxPositiveLimit, 0, 150, 125},
    {TextId::MaxNegativeLimit, -150, 0, -125},
};

void setBoxStyle(Intbox* box, uint16_t extraFlags)
{
    box->intFlags |= Intbox::NoMark | extraFlags;
}

} // namespace

ServoSetupForm::ServoSetupForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    softKeys[0].setText(SoftKey::TextKey, &f1Text_);
    softKeys[1].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Left));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    setTitle(&appLocale().text(TextId::ServoSetup));
    helpPage = HelpPage;
    padding = 0;
    scrollToFocus = 0;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);

    buildLiveRow();
    buildChannelNames();
    buildList();

    Model::lock();
    if (model_->servos.count() > 0)
        selectServo(0);
    else
        model_->unlock(0);
    loading_ = false;
}

ServoSetupForm::~ServoSetupForm()
{
    for (String* name : names_)
        delete name;
    Model::lock();
    model_->heldFunctionId = 0;
    model_->unlock(0);
}

void ServoSetupForm::buildLiveRow()
{
    Row* row = new Row();
    row->flags &= ~FlagEnabled;
    channelLabel_ = new Lbel("", 0, LivePadding, fontForRole(0));
    row->addChild(channelLabel_);
    liveBox_ = new Intbox(-LiveLimit, LiveLimit, 0, 1, BoxDigits, nullptr, fontForRole(0));
    liveBox_->setUnitText(appLocale().text(TextId::Percent).c_str());
    liveBox_->width = LiveBoxWidth;
    liveBox_->padding = LivePadding;
    setBoxStyle(liveBox_, Intbox::ShowBar | Intbox::CentredBar);
    row->addChild(liveBox_);
    addChild(row);

    Frame* separator = new Frame(-1, 0, 0, 0);
    separator->height = 1;
    separator->boxStyle = BoxRect | BorderIsTheme | BackgroundIsTheme;
    separator->borderColor = ColourEdit;
    separator->backgroundColor = ColourEdit;
    addChild(separator);
}

void ServoSetupForm::buildChannelNames()
{
    Model::lock();
    for (int i = 0; i < appConfig().channelCount; ++i) {
        const ModelServo* servo = model_->servos.at(static_cast<uint16_t>(i));
        if (!servo)
            break;
        auto* name = new String();
        model_->outputFunctionLabel(servo->servoCode, i, *name);
        if (names_.append(name) != 0) {
            delete name;
            break;
        }
    }
    model_->unlock(0);
}

void ServoSetupForm::buildList()
{
    list_ = new Frame(-1, ListPadding, 1, 0);
    const int32_t font = fontForRole(0);

    Row* channelRow = new Row();
    channelRow->addChild(
        new Lbel(appLocale().text(TextId::ServoNo).c_str(), 0, 0, fontForRole(ChannelRoleFont)));
    channelBox_ = new Selectbox(names_.begin(), names_.count(), fontForRole(ChannelRoleFont), true);
    channelBox_->flags |= FlagStretch;
    channelBox_->notifyCallback = onChannelChosen;
    channelBox_->notifyContext = this;
    channelRow->addChild(channelBox_);
    list_->addChild(channelRow);

    Lbel* labels[ValueBoxCount] = {};
    int32_t widest = 0;
    for (int i = 0; i < ValueBoxCount; ++i) {
        const ValueRowSpec& spec = ValueRows[i];
        Row* row = new Row();
        labels[i] = new Lbel(appLocale().text(spec.text).c_str(), 0, 0, font);
        widest = std::max(widest, labels[i]->preferredWidth());
        row->addChild(labels[i]);
        Intbox* box = new Intbox(spec.min, spec.max, spec.value, 1, BoxDigits, nullptr, font);
        box->setUnitText(appLocale().text(TextId::Percent).c_str());
        setBoxStyle(box, Intbox::ShowBar | Intbox::CentredBar);
        box->notifyCallback = onValueChanged;
        box->notifyContext = this;
        valueBoxes_[i] = box;
        row->addChild(box);
        list_->addChild(row);
    }
    for (Lbel* label : labels)
        label->width = static_cast<int16_t>(widest);

    yesNo_[0] = &appLocale().text(TextId::No);
    yesNo_[1] = &appLocale().text(TextId::Yes);
    Row* reverseRow = new Row();
    reverseRow->addChild(new Lbel(appLocale().text(TextId::Reverse).c_str(), 0, 0, font));
    reverseBox_ = new Selectbox(yesNo_, 2, font, true);
    reverseBox_->flags |= FlagStretch;
    reverseBox_->notifyCallback = onValueChanged;
    reverseBox_->notifyContext = this;
    reverseRow->addChild(reverseBox_);
    list_->addChild(reverseRow);
    list_->addChild(new Spacer(-1, SpacerHeight));

    Row* delayRow = new Row();
    delayRow->addChild(
        new Lbel(appLocale().text(TextId::DelayPositiveNegative).c_str(), 0, 0, font));
    for (Intbox** box : {&delayPositive_, &delayNegative_}) {
        *box = new Intbox(0, DelayMax, 0, 1, BoxDigits, nullptr, font);
        (*box)->setDecimals(1);
        (*box)->setUnitText(appLocale().text(TextId::S).c_str());
        setBoxStyle(*box, 0);
        (*box)->notifyCallback = onValueChanged;
        (*box)->notifyContext = this;
        delayRow->addChild(*box);
    }
    list_->addChild(delayRow);

    Row* balancerTitle = new Row();
    balancerTitle->flags &= ~FlagEnabled;
    balancerTitle->addChild(new Lbel(appLocale().text(TextId::ServoBalancer).c_str(), 0, 0,
                                     fontForRole(ChannelRoleFont)));
    readout_ = new Lbel("", 1, 0, font);
    readout_->flags |= FlagStretch;
    balancerTitle->addChild(readout_);
    list_->addChild(balancerTitle);

    balancer_ = new ServoBalancerCurve(font);
    balancer_->notifyCallback = onValueChanged;
    balancer_->notifyContext = this;
    list_->addChild(balancer_);

    const int32_t above = childAt(0)->layoutHeight() + childAt(1)->layoutHeight();
    list_->height = static_cast<int16_t>(contentHeight - above);
    addChild(list_);
    scrollFrame = list_;
}

bool ServoSetupForm::inServoList(int index) const
{
    return index >= 0 && index < model_->servos.count();
}

void ServoSetupForm::selectServo(int index)
{
    loading_ = true;
    index_ = index;
    String number;
    number.append("(");
    number.appendFixed(index + 1, 0);
    number.append(")");
    f1Text_.assign(number);

    ModelServo* servo = model_->servos.at(static_cast<uint16_t>(index));
    if (servo) {
        delayNegative_->setValue(servo->delayNegative, true);
        delayPositive_->setValue(servo->delayPositive, true);
        balancer_->setPoints(servo->curve);
        valueBoxes_[BoxMaxNegative]->setValue(servo->maxNegative, true);
        valueBoxes_[BoxMaxNegativeLimit]->setValue(servo->maxNegativeLimit, true);
        valueBoxes_[BoxMaxPositive]->setValue(servo->maxPositive, true);
        valueBoxes_[BoxMaxPositiveLimit]->setValue(servo->maxPositiveLimit, true);
        valueBoxes_[BoxMiddle]->setValue(servo->middle, true);
        reverseBox_->select((servo->flags & ModelServo::FlagReversed) ? 1 : 0);
    }
    loading_ = false;
    channelBox_->select(index);
    if (names_.count() > 0) {
        const int name = index < names_.count() ? index : 0;
        channelLabel_->text.assign(*names_[static_cast<uint16_t>(name)]);
    }
    model_->unlock(0);
    updateSoftKeys();
}

void ServoSetupForm::storeServo()
{
    if (loading_ || !inServoList(index_))
        return;
    Model::lock();
    ModelServo& servo = model_->servos[static_cast<uint16_t>(index_)];
    servo.delayNegative = static_cast<int16_t>(delayNegative_->value);
    servo.delayPositive = static_cast<int16_t>(delayPositive_->value);
    balancer_->getPoints(servo.curve);
    servo.maxNegative = static_cast<int16_t>(valueBoxes_[BoxMaxNegative]->value);
    servo.maxPositive = static_cast<int16_t>(valueBoxes_[BoxMaxPositive]->value);
    servo.maxPositiveLimit = static_cast<int16_t>(valueBoxes_[BoxMaxPositiveLimit]->value);
    servo.maxNegativeLimit = static_cast<int16_t>(valueBoxes_[BoxMaxNegativeLimit]->value);
    servo.middle = static_cast<int16_t>(valueBoxes_[BoxMiddle]->value);
    if (reverseBox_->selected == 1)
        servo.flags |= ModelServo::FlagReversed;
    else
        servo.flags &= static_cast<uint8_t>(~ModelServo::FlagReversed);
    model_->unlock(1);
}

void ServoSetupForm::onValueChanged(void* context, FormComponent*)
{
    static_cast<ServoSetupForm*>(context)->storeServo();
}

void ServoSetupForm::onChannelChosen(void* context, FormComponent*)
{
    auto* form = static_cast<ServoSetupForm*>(context);
    if (form->loading_ || !form->inServoList(form->index_))
        return;
    Model::lock();
    const int chosen = form->channelBox_->selected;
    if (form->inServoList(chosen))
        form->selectServo(chosen);
    else
        form->model_->unlock(0);
}

void ServoSetupForm::updateSoftKeys()
{
    if (balancer_->isPointEditing()) {
        softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
        softKeys[1].setText(balancer_->autoMode() ? SoftKey::TextOn : SoftKey::TextKey,
                            &appLocale().text(TextId::Auto));
        softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
        softKeys[3].setIcon(model_->heldFunctionId > 0 ? SoftKey::IconOn : SoftKey::IconKey,
                            &outputHoldIcon());
    } else {
        softKeys[0].setText(SoftKey::TextKey, &f1Text_);
        softKeys[1].setIcon(index_ == 0 ? SoftKey::IconDisabled : SoftKey::IconKey,
                            &builtinIcon(BuiltinIcon::Left));
        softKeys[2].setIcon(index_ >= appConfig().channelCount - 1 ? SoftKey::IconDisabled
                                                                   : SoftKey::IconKey,
                            &builtinIcon(BuiltinIcon::Right));
        softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    }
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
}

void ServoSetupForm::stepChannel(int step)
{
    Model::lock();
    if (inServoList(index_ + step))
        selectServo(index_ + step);
    else
        model_->unlock(0);
    updateSoftKeys();
}

void ServoSetupForm::toggleOutputHold()
{
    Model::lock();
    if (model_->heldFunctionId < 1 && inServoList(index_))
        model_->heldFunctionId =
            sourceFunctionId(model_->servos[static_cast<uint16_t>(index_)].servoCode);
    else
        model_->heldFunctionId = 0;
    model_->unlock(0);
    updateSoftKeys();
}

bool ServoSetupForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        if (balancer_->isPointEditing())
            screenManager().pushForm(new ServoDetailForm(*this), true);
        return true;
    case KEY_2:
        stepChannel(-1);
        return true;
    case KEY_3:
    case KEY_ENTER:
        stepChannel(1);
        return true;
    case KEY_4:
        if (balancer_->isPointEditing())
            toggleOutputHold();
        else
            screenManager().pushForm(FormTable::create(form_key::RxOutput), true);
        return true;
    case KEY_ESC:
        escPressed_ = true;
        [[fallthrough]];
    case KEY_5:
        if (wizard_) {
            resetMenuPositions();
            screenManager().closeAll();
        }
        closeForm();
        return event == KEY_ESC;
    default:
        return false;
    }
}

bool ServoSetupForm::update(int)
{
    Model::lock();
    int32_t output = 0;
    int16_t input = 0;
    if (inServoList(index_)) {
        const ModelServo& servo = model_->servos[static_cast<uint16_t>(index_)];
        output = servo.outputValue();
        input = servo.preCurveValue();
    }
    model_->unlock(0);

    const int32_t live = output / UnitsPerPercent + (output % UnitsPerPercent > 20 ? 1 : 0);
    const int32_t previous = liveBox_->value;
    liveBox_->setValue(live, true);
    followSide(previous, live);
    balancer_->setInput(input);
    updateReadout();
    updateSoftKeys();
    return true;
}

void ServoSetupForm::followSide(int32_t previous, int32_t live)
{
    const int32_t h = valueBoxes_[BoxMiddle]->value / 2;
    FormComponent* focused = focusedLeaf();
    int target = -1;
    if (previous - h <= FollowThreshold && live - h > FollowThreshold) {
        if (focused == valueBoxes_[BoxMaxNegative])
            target = RowMaxPositive;
        else if (focused == valueBoxes_[BoxMaxNegativeLimit])
            target = RowMaxPositiveLimit;
    } else if (previous - h >= -FollowThreshold && live - h < -FollowThreshold) {
        if (focused == valueBoxes_[BoxMaxPositive])
            target = RowMaxNegative;
        else if (focused == valueBoxes_[BoxMaxPositiveLimit])
            target = RowMaxNegativeLimit;
    }
    if (target < 0)
        return;
    auto* box = static_cast<Intbox*>(focused);
    box->committed = box->value;
    list_->childAt(target)->focus();
    handleEvent(KEY_ENTER, 1);
}

void ServoSetupForm::updateReadout()
{
    readout_->text.clear();
    if (!balancer_->isPointEditing())
        return;
    int8_t points[ServoBalancerCurve::Points] = {};
    balancer_->getPoints(points);
    readout_->text.append("(");
    readout_->text.appendFixed(points[balancer_->selectedPoint()], 1, 4);
    readout_->text.append("%, ");
    readout_->text.appendFixed(balancer_->interpolatedValue(), 1, 4);
    readout_->text.append("%)");
}

int32_t ServoSetupForm::updatePeriod()
{
    return UpdateMs;
}

int64_t ServoSetupForm::result()
{
    return wizard_ && escPressed_ ? 1 : 0;
}
