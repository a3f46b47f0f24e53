/*
 * Runs a screen that edits one servo record at a time and shows that channel's live output above
 * the list. The bound boxes find their record through index_ each time they load or store, so
 * selectServo switches channel by changing index_ and reloading them; the balancer curve is copied
 * in and out separately. A periodic update reads the output, moves the editing between the
 * positive and negative boxes, and refreshes the readout and soft keys. Access to the model's
 * records and run-time state while editing goes through short ModelEdit scopes. The build methods
 * must run in the constructor's order, since later ones use what earlier ones made.
 */
#include "mainmenu/model/ServoSetupForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/model/OutputHoldIcon.h"
#include "mainmenu/model/ServoBalancerCurve.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ServoFields.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int HelpPage = 64;
constexpr uint8_t LivePadding = 10;
constexpr int16_t LiveBoxWidth = 300;
constexpr int32_t LiveLimit = 150;
constexpr int BoxDigits = 4;
// One upper bound serves both delay boxes, though it is taken from the positive field.
constexpr int32_t DelayMax = fieldRange(ServoFields, "Delay-Positive").high;
// Divides the raw output into percent: 4000 units are 100 %.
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
// A row with the range and default of the servo field `key`.
constexpr ValueRowSpec fieldRow(TextId text, const char* key)
{
    // Range and default come from the servo field table, so the boxes follow it when a field's
    // bounds change there.
    const FieldRange range = fieldRange(ServoFields, key);
    return {text, range.low, range.high, fieldDefault(ServoFields, key)};
}
// The limits offer less than the file takes (+-200).
constexpr int32_t LimitMax = 150;
// Indexed by ValueBox like ValueFields below, so all three orders must change together. The
// positive limit runs from 0 to 150 and the negative from -150 to 0, which keeps each on its own
// side of zero.
constexpr ValueRowSpec ValueRows[ServoSetupForm::ValueBoxCount] = {
    fieldRow(TextId::Subtrim, "Middle"),
    fieldRow(TextId::MaxPositive, "Max-Positive"),
    fieldRow(TextId::MaxNegative, "Max-Negative"),
    {TextId::MaxPositiveLimit, 0, LimitMax, fieldDefault(ServoFields, "Max-Positive-Limit")},
    {TextId::MaxNegativeLimit, -LimitMax, 0, fieldDefault(ServoFields, "Max-Negative-Limit")},
};

// The servo record's field behind each value box, in ValueBox order.
int16_t ModelServo::*const ValueFields[ServoSetupForm::ValueBoxCount] = {
    &ModelServo::middle,           &ModelServo::maxPositive,      &ModelServo::maxNegative,
    &ModelServo::maxPositiveLimit, &ModelServo::maxNegativeLimit,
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

    // The live row and separator must be children 0 and 1, because heightAboveList measures them
    // by index. The names must exist before the list, whose channel box takes the name array and
    // its count.
    buildLiveRow();
    buildChannelNames();
    buildList();
    // With no servo record the boxes keep the defaults they were built with.
    if (inServoList(0))
        selectServo(0);
}

ServoSetupForm::~ServoSetupForm()
{
    // names_ holds plain pointers, so the strings made in buildChannelNames are freed here.
    for (String* name : names_)
        delete name;
    const ModelEdit edit(*model_); // the hold is run-time state
    // Cleared whether or not this screen set it, so no function stays held after closing.
    model_->runtime.heldFunctionId = 0;
}

void ServoSetupForm::buildLiveRow()
{
    Row* row = new Row();
    // This row just displays the output; editing takes place in the list below.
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
    const ModelEdit read(*model_);
    // Stops at the first missing record, so names_ has no gaps and a name's index is its channel's
    // index. It can end up shorter than channelCount.
    for (int i = 0; i < appConfig().channelCount; ++i) {
        const ModelServo* servo = model_->servos.at(static_cast<uint16_t>(i));
        if (!servo)
            break;
        auto* name = new String();
        model_->outputFunctionLabel(servo->servoCode, i, *name);
        // A nonzero result means the list did not take the pointer, so the name is freed here or
        // it would leak.
        if (names_.append(name) != 0) {
            delete name;
            break;
        }
    }
}

// Builds the scrolling list. The order of the addChild calls fixes the child indices in ListRow,
// with the spacer taking the unlisted index 7; followSide finds its target rows by these indices.
void ServoSetupForm::buildList()
{
    list_ = new Frame(-1, ListPadding, 1, 0);
    const int32_t font = fontForRole(0);
    // The record of the shown channel; without one the boxes keep their values.
    const auto shownServo = [this](auto& model) { return listRecord(model.servos, index_); };

    Row* channelRow = new Row();
    channelRow->addChild(
        new Lbel(appLocale().text(TextId::ServoNo).c_str(), 0, 0, fontForRole(ChannelRoleFont)));
    channelBox_ = new Selectbox(names_.begin(), names_.count(), fontForRole(ChannelRoleFont), true);
    channelBox_->flags |= FlagStretch;
    channelBox_->notifyHandler = [this] { chooseChannel(); };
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
        bindRecordField(*box, *model_, shownServo, ValueFields[i]);
        valueBoxes_[i] = box;
        row->addChild(box);
        list_->addChild(row);
    }
    // The labels get the widest label's width, known once all are measured, so the value boxes
    // line up in a column.
    for (Lbel* label : labels)
        label->width = static_cast<int16_t>(widest);

    // The order matters: the selected index is used directly as the reversed state, 0 for no and 1
    // for yes. The array is a member so that it outlives this method.
    yesNo_[0] = &appLocale().text(TextId::No);
    yesNo_[1] = &appLocale().text(TextId::Yes);
    Row* reverseRow = new Row();
    reverseRow->addChild(new Lbel(appLocale().text(TextId::Reverse).c_str(), 0, 0, font));
    reverseBox_ = new Selectbox(yesNo_, 2, font, true);
    reverseBox_->flags |= FlagStretch;
    // Reverse is one bit in the record's flags, so it needs its own load and store functions.
    // Storing changes that bit alone, and loading without a record returns the current selection.
    bindModelField(
        *reverseBox_, *model_,
        [this, shownServo](const Model& model) {
            const ModelServo* servo = shownServo(model);
            return servo ? ((servo->flags & ModelServo::FlagReversed) ? 1 : 0)
                         : int(reverseBox_->selected);
        },
        [shownServo](Model& model, int reversed) {
            if (ModelServo* servo = shownServo(model)) {
                if (reversed == 1)
                    servo->flags |= ModelServo::FlagReversed;
                else
                    servo->flags &= static_cast<uint8_t>(~ModelServo::FlagReversed);
            }
        });
    reverseRow->addChild(reverseBox_);
    list_->addChild(reverseRow);
    list_->addChild(new Spacer(-1, SpacerHeight));

    Row* delayRow = new Row();
    delayRow->addChild(
        new Lbel(appLocale().text(TextId::DelayPositiveNegative).c_str(), 0, 0, font));
    // Both boxes hold tenths of a second, so a value of 15 reads 1.5.
    for (Intbox** box : {&delayPositive_, &delayNegative_}) {
        *box = new Intbox(0, DelayMax, 0, 1, BoxDigits, nullptr, font);
        (*box)->setDecimals(1);
        (*box)->setUnitText(appLocale().text(TextId::S).c_str());
        setBoxStyle(*box, 0);
        delayRow->addChild(*box);
    }
    bindRecordField(*delayPositive_, *model_, shownServo, &ModelServo::delayPositive);
    bindRecordField(*delayNegative_, *model_, shownServo, &ModelServo::delayNegative);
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
    // The curve has no field binding: changes are written by storeBalancer, and selectServo loads
    // the points.
    balancer_->notifyHandler = [this] { storeBalancer(); };
    list_->addChild(balancer_);

    // A first height from the nominal content size; paintForm replaces it with one from the real
    // canvas.
    list_->height = static_cast<int16_t>(contentHeight - heightAboveList());
    addChild(list_);
    scrollFrame = list_;
}

int32_t ServoSetupForm::heightAboveList()
{
    return childAt(0)->layoutHeight() + childAt(1)->layoutHeight();
}

void ServoSetupForm::paintForm(Canvas& canvas)
{
    // Set before the base class paints, so that this paint already uses the new height. The clamp
    // keeps it from going negative on a canvas shorter than the rows above.
    list_->height = static_cast<int16_t>(std::max(canvas.height() - heightAboveList(), int32_t{0}));
    Form::paintForm(canvas);
}

bool ServoSetupForm::inServoList(int index) const
{
    return index >= 0 && index < model_->servos.count();
}

// Shows channel `index` by reloading every box from its record. The index is not checked here, so
// callers test it with inServoList first.
void ServoSetupForm::selectServo(int index)
{
    // Must come before the loads below, which find their record through index_.
    index_ = index;
    String number;
    number.append("(");
    // Channels are shown counted from 1, so index 0 gives "(1)".
    number.appendFixed(index + 1, 0);
    number.append(")");
    f1Text_.assign(number);

    for (Intbox* box : {delayNegative_, delayPositive_, valueBoxes_[BoxMaxNegative],
                        valueBoxes_[BoxMaxNegativeLimit], valueBoxes_[BoxMaxPositive],
                        valueBoxes_[BoxMaxPositiveLimit], valueBoxes_[BoxMiddle]})
        loadModelField(*box);
    loadModelField(*reverseBox_);
    int8_t points[ModelServo::CurvePoints];
    bool listed = false;
    {
        // The points are copied out inside this scope and handed to the curve after it ends. If
        // the record is absent, listed stays false and the unfilled array is not used.
        const ModelEdit read(*model_);
        if (const ModelServo* servo = listRecord(model_->servos, index_)) {
            std::copy(std::begin(servo->curve), std::end(servo->curve), points);
            listed = true;
        }
    }
    if (listed)
        balancer_->setPoints(points);
    channelBox_->select(index);
    if (names_.count() > 0) {
        // There can be fewer names than servo records; an index beyond the names shows the first
        // one.
        const int name = index < names_.count() ? index : 0;
        channelLabel_->text.assign(*names_[static_cast<uint16_t>(name)]);
    }
    updateSoftKeys();
}

void ServoSetupForm::storeBalancer()
{
    int8_t points[ServoBalancerCurve::Points];
    // The points are fetched before the edit scope opens, which keeps that scope to the writes
    // alone.
    balancer_->getPoints(points);
    ModelEdit edit(*model_);
    if (ModelServo* servo = listRecord(model_->servos, index_)) {
        for (int i = 0; i < ServoBalancerCurve::Points; ++i)
            edit.set(servo->curve[i], points[i]);
    }
}

void ServoSetupForm::chooseChannel()
{
    const int chosen = channelBox_->selected;
    if (inServoList(index_) && inServoList(chosen))
        selectServo(chosen);
}

void ServoSetupForm::updateSoftKeys()
{
    // During point editing the keys show the curve's tools; otherwise they show channel stepping
    // and the output monitor. This runs on every update, so a change of mode reaches the keys
    // without a call from the curve.
    if (balancer_->isPointEditing()) {
        softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
        softKeys[1].setText(balancer_->autoMode() ? SoftKey::TextOn : SoftKey::TextKey,
                            &appLocale().text(TextId::Auto));
        softKeys[2].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
        softKeys[3].setIcon(model_->runtime.heldFunctionId > 0 ? SoftKey::IconOn : SoftKey::IconKey,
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
    // A step past either end of the servo list leaves the channel as it is.
    if (inServoList(index_ + step))
        selectServo(index_ + step);
    updateSoftKeys();
}

void ServoSetupForm::toggleOutputHold()
{
    {
        const ModelEdit edit(*model_); // the hold is run-time state
        // A hold starts when none is active and the channel has a record; any other press releases
        // it. What is held is the function behind the servo's code, not the servo itself.
        if (model_->runtime.heldFunctionId < 1 && inServoList(index_))
            model_->runtime.heldFunctionId =
                sourceFunctionId(model_->servos[static_cast<uint16_t>(index_)].servoCode);
        else
            model_->runtime.heldFunctionId = 0;
    }
    updateSoftKeys();
}

bool ServoSetupForm::handleEvent(int event, int repeat)
{
    // The base class gets each key first, so a key it takes never reaches the switch below. The
    // cases for F2, F3 and Enter do not look at point editing and step the channel whenever the
    // key arrives here.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        // The key counts as handled even when no point is being edited and nothing opens.
        if (balancer_->isPointEditing())
            screenManager().pushForm(FormTable::create(form_key::ServoDetail, this), true);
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
        // Esc and F5 share the closing code below; this flag is what lets result() tell them
        // apart.
        escPressed_ = true;
        [[fallthrough]];
    case KEY_5:
        // In the new-model sequence the stored menu positions are reset and the other screens
        // closed before this one.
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
    int32_t output = 0;
    int16_t input = 0;
    {
        const ModelEdit read(*model_);
        // Without a record both values stay 0, so the live box and curve show a neutral output.
        if (const ModelServo* servo = listRecord(model_->servos, index_)) {
            const ServoRuntime& live = model_->runtime.servo(*servo);
            output = live.output;
            input = live.preCurveOutput;
        }
    }

    // For positive output a remainder above 20, half a percent, rounds up: 4030 gives 100 + 1 =
    // 101, while 4020 stays at 100.
    const int32_t live = output / UnitsPerPercent + (output % UnitsPerPercent > 20 ? 1 : 0);
    // Must be read before setValue overwrites it, since followSide needs the old and new values to
    // see a crossing.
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
    // The crossing is measured around half the middle box's value. With 20 there, h is 10, so
    // going from 20 to 21 crosses to the positive side (10, then 11). It triggers on the update
    // that passes the threshold, not while the output stays beyond it.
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
    // The cast holds because a target is set only when the focused component is one of the four
    // travel or limit boxes.
    auto* box = static_cast<Intbox*>(focused);
    // Done before the focus moves, so that the box's committed and current values agree when it
    // loses the focus.
    box->committed = box->value;
    list_->childAt(target)->focus();
    // Enter starts editing in the newly focused row. It relies on the base class taking the key;
    // otherwise it would fall through to stepping the channel.
    handleEvent(KEY_ENTER, 1);
}

void ServoSetupForm::updateReadout()
{
    // Cleared first, so the text disappears on the next update after point editing ends.
    readout_->text.clear();
    if (!balancer_->isPointEditing())
        return;
    int8_t points[ServoBalancerCurve::Points] = {};
    balancer_->getPoints(points);
    readout_->text.append("(");
    // The first number is the selected point's own value, the second the value the curve
    // interpolates.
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
    // Esc outside the new-model sequence, and F5 within it, both give 0.
    return wizard_ && escPressed_ ? 1 : 0;
}
