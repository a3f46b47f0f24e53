/*
 * Shows receiver reception, switches the range test and starts or stops sweeps on chosen servos.
 * The constructor builds the rows, readServos() then reflects sweeps that are already running, and
 * update() refreshes the status line from the system state. Ticking a servo button changes just
 * the button; start() reads the ticks and the sweep time and passes them to the model's run-time
 * servo state, where stop() ends the sweeps. The destructor ends the range test but leaves the
 * sweeps alone.
 */
#include "mainmenu/system/ServoTestForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 65; // servorng.htm
constexpr int KeyStart = 2;
constexpr int KeyStop = 3;
constexpr int KeyOk = 4;
constexpr int ToastSeconds = 1;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t SpacerHeight = 12;
constexpr int16_t ButtonColumn = 54;
constexpr int16_t AssignedCodeAbove = 256; // codes up to this drive nothing
constexpr int LegacyChannels = 16;
constexpr int SweepDecimals = 1;
constexpr int QualityWidth = 3;
constexpr int32_t DoublePathMode = 3;

struct ReceiverSlots
{
    int antennas[2];
    int quality;
};
// Receiver 1 reads antenna slots 0 and 1 and takes its quality from value 1; receiver 2 reads
// antenna slots 2 and 3 and value 3. The antenna and quality numbers index two different arrays.
constexpr ReceiverSlots Receivers[2] = {{{0, 1}, 1}, {{2, 3}, 3}};

void appendBars(String& out, uint8_t signal)
{
    if (signal == 0)
        out.append("-");
    else
        out.appendFixed(signalLevel(signal), 0);
}

void appendReceiver(String& out, int receiver)
{
    const ReceiverLink& link = systemState().link;
    const ReceiverSlots& slots = Receivers[receiver];
    out.append(receiver == 0 ? "Rx1: " : "    Rx2: ");
    appendBars(out, link.antennaSignal[slots.antennas[0]]);
    out.append(" / ");
    appendBars(out, link.antennaSignal[slots.antennas[1]]);
    out.append(" ( ");
    out.appendFixed(link.receiverValues[slots.quality], 0, QualityWidth);
    out.append("%"
               " )");
}

} // namespace

ServoTestForm::ServoTestForm()
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::ServoRangeTest));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[KeyStart].setText(SoftKey::TextKey, &appLocale().text(TextId::Start));
    softKeys[KeyStop].setText(SoftKey::TextKey, &appLocale().text(TextId::Stop226));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // Filled before buildRows(), which gives the speed box the address of this member.
    seconds_ = appLocale().text(TextId::S);
    // Must come before the next two calls, which use the buttons, the speed box and the status
    // label it creates.
    buildRows();
    readServos();
    update(0);
}

ServoTestForm::~ServoTestForm()
{
    Config& config = appConfig();
    // Checked before stopRangeTest(), which is called either way, so the notice appears only when
    // a test was on.
    if (config.rangeTestActive())
        showToast(&appLocale().text(TextId::EndOfRangeTest), ToastSeconds);
    config.stopRangeTest();
}

int ServoTestForm::servoCount()
{
    const int channels = appConfig().channelCount;
    const ModelEdit read(appConfig().model);
    const bool wide = (read.model().channelOptions & Model::Channel24) != 0;
    // A 24-channel transmitter offers 16 outputs while the model's Channel24 bit is clear and 24
    // when it is set; an 8-channel one keeps its 8 either way.
    return channels > LegacyChannels && !wide ? LegacyChannels : channels;
}

void ServoTestForm::buildRows()
{
    Row* range = new Row();
    range->addChild(
        new Lbel(appLocale().text(TextId::RangeTest).c_str(), 0, LabelPadding, fontForRole(0)), -1);
    const bool on = appConfig().rangeTestActive();
    rangeButton = new Buttonbox(nullptr, &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross),
                                fontForRole(0));
    rangeButton->alignment = Buttonbox::AlignRight;
    rangeButton->actionHandler = [this] { onRangeButton(); };
    range->addChild(rangeButton, -1);
    addChild(range);

    Row* status = new Row();
    statusLabel = new Lbel("", 0, LabelPadding, fontForRole(0));
    status->addChild(statusLabel, -1);
    status->setDisabled(true);
    addChild(status);
    addChild(new Spacer(-1, SpacerHeight));

    Row* speed = new Row();
    speed->addChild(
        new Lbel(appLocale().text(TextId::ServoSpeed).c_str(), 0, LabelPadding, fontForRole(0)),
        -1);
    // Values are tenths shown with one decimal: the default 10 reads as 1.0, and the range 5 to
    // 100 as 0.5 to 10.0.
    speedBox = new Intbox(MinSweep, MaxSweep, DefaultSweep, 1, 4, &seconds_, fontForRole(0));
    speedBox->setDecimals(SweepDecimals);
    speed->addChild(speedBox, -1);
    addChild(speed);

    addChild(new Lbel(appLocale().text(TextId::ServoNo).c_str(), 0, LabelPadding, fontForRole(1)));
    Row* row = nullptr;
    const int count = servoCount();
    for (int i = 0; i < count; ++i) {
        if (i % ButtonsPerRow == 0) {
            row = new Row();
            addChild(row);
        }
        auto* number = new String();
        number->appendFixed(i + 1, 0);
        auto* button = new Buttonbox(number, &builtinIcon(BuiltinIcon::CrossBig), fontForRole(0));
        button->isToggle = 1;
        button->notifyHandler = [button] { onServoButton(*button); };
        row->addChild(button, ButtonColumn);
        // The index in buttons_ equals the servo index in the model; readServos() and start()
        // depend on that.
        buttons_.append(button);
    }
}

void ServoTestForm::readServos()
{
    Model& model = appConfig().model;
    const ModelEdit read(model);
    for (int i = 0; i < buttons_.count(); ++i) {
        const ModelServo* servo = model.servo(i);
        // The model may run out of servos before the buttons do; null marks the end.
        if (!servo)
            break;
        Buttonbox* button = buttons_[uint16_t(i)];
        // An output without an assigned function cannot be chosen. Unticking it matters because
        // start() looks at the tick alone.
        if (servo->servoCode <= AssignedCodeAbove) {
            button->isChecked = 0;
            button->setDisabled(true);
            continue;
        }
        const ServoRuntime& live = model.runtime.servo(*servo);
        if (live.testRunning()) {
            button->isChecked = 1;
            button->icon = &builtinIcon(BuiltinIcon::OkBig);
            // One box serves all servos, so if running sweeps have different times, the last one
            // found is shown.
            speedBox->setValue(live.testCycle, true);
            showRunning(true);
        }
    }
}

void ServoTestForm::statusText(String& out)
{
    out.clear();
    appendReceiver(out, 0);
    if (appConfig().wirelessMode == DoublePathMode)
        appendReceiver(out, 1);
}

bool ServoTestForm::update(int)
{
    String text;
    statusText(text);
    statusLabel->text.assign(text);
    return true;
}

void ServoTestForm::onRangeButton()
{
    Buttonbox* button = rangeButton;
    // The on-state is shown by the icon and kept in the configuration, so the button's own tick is
    // reset on each press.
    button->isChecked = 0;
    Config& config = appConfig();
    if (config.rangeTestActive()) {
        button->icon = &builtinIcon(BuiltinIcon::Cross);
        config.stopRangeTest();
        showToast(&appLocale().text(TextId::EndOfRangeTest), ToastSeconds);
    } else {
        button->icon = &builtinIcon(BuiltinIcon::Ok);
        config.startRangeTest();
        showToast(&appLocale().text(TextId::RangeTest), ToastSeconds);
    }
}

void ServoTestForm::onServoButton(Buttonbox& button)
{
    button.icon = &builtinIcon(button.isChecked ? BuiltinIcon::OkBig : BuiltinIcon::CrossBig);
}

void ServoTestForm::showRunning(bool on)
{
    running_ = on;
    softKeys[KeyStart].kind = on ? SoftKey::TextOn : SoftKey::TextKey;
}

void ServoTestForm::start()
{
    Model& model = appConfig().model;
    {
        const ModelEdit edit(model);
        // Goes through all servos of the model, including those past the last button, and stops
        // what is not ticked. With 1 and 2 sweeping, unticking 2 and pressing Start stops 2 and
        // starts 1 with the time now in the box. A changed time has no effect before that.
        for (int i = 0; ModelServo* servo = model.servo(i); ++i) {
            ServoRuntime& live = model.runtime.servo(*servo);
            const bool chosen = i < buttons_.count() && buttons_[uint16_t(i)]->isChecked;
            if (chosen)
                live.startTest(int16_t(speedBox->value));
            else
                live.stopTest();
        }
    }
    showRunning(true);
}

void ServoTestForm::stop()
{
    Model& model = appConfig().model;
    {
        const ModelEdit edit(model);
        // The ticks on the buttons stay, so Start can run the same choice again.
        for (int i = 0; ModelServo* servo = model.servo(i); ++i)
            model.runtime.servo(*servo).stopTest();
    }
    showRunning(false);
}

bool ServoTestForm::handleEvent(int event, int repeat)
{
    // The base form sees a key first, so F2 to F4 act only when it leaves them unhandled.
    if (Form::handleEvent(event, repeat) || closeOnOkOrEsc(event))
        return true;
    switch (event) {
    case KEY_2:
        screenManager().pushForm(FormTable::create(form_key::RxOutput), true);
        return true;
    case KEY_3:
        start();
        return true;
    case KEY_4:
        stop();
        return true;
    default:
        return false;
    }
}
