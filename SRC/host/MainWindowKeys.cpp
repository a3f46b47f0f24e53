// The window's keys, buttons and sliders: the keyboard map, the on-screen
// key buttons, the status-bar key text and the slider positions published
// for the firmware thread.
#include "host/MainWindow.h"

#include "gui/Keys.h"
#include "host/SxControl.h"
#include "platform/HostBridge.h"
#include "ui_MainWindow.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>

namespace {

struct KeyBinding
{
    int qtKey;
    int32_t bit;
};

const KeyBinding KeyboardMap[] = {
    {Qt::Key_Space, KEY_MENU},  {Qt::Key_1, KEY_1},         {Qt::Key_2, KEY_2},
    {Qt::Key_3, KEY_3},         {Qt::Key_4, KEY_4},         {Qt::Key_5, KEY_5},
    {Qt::Key_Escape, KEY_ESC},  {Qt::Key_Left, KEY_ESC},    {Qt::Key_Return, KEY_ENTER},
    {Qt::Key_Enter, KEY_ENTER}, {Qt::Key_Right, KEY_ENTER}, {Qt::Key_Up, KEY_UP},
    {Qt::Key_Down, KEY_DOWN},
};

struct ButtonBinding
{
    const char* objectName;
    int32_t bit;
};

const ButtonBinding KeyButtons[] = {
    {"pushButton", KEY_1},
    {"pushButton_2", KEY_2},
    {"pushButton_3", KEY_3},
    {"pushButton_4", KEY_4},
    {"pushButton_5", KEY_5},
    {"pushButton_10", KEY_ESC},
    {"pushButton_9", KEY_ENTER},
    {"pushButton_19", KEY_MENU},
    {"pushButton_8", KEY_UP},
    {"pushButton_7", KEY_DOWN},
    {"pushButton_6", KEY_POWER},
    {"pushButton_13", KEY_TRIM1_UP},
    {"pushButton_12", KEY_TRIM1_DOWN},
    {"pushButton_11", KEY_TRIM2_UP},
    {"pushButton_14", KEY_TRIM2_DOWN},
    {"pushButton_17", KEY_TRIM3_UP},
    {"pushButton_16", KEY_TRIM3_DOWN},
    {"pushButton_15", KEY_TRIM4_UP},
    {"pushButton_18", KEY_TRIM4_DOWN},
};

// Input index of each slider.
struct SliderInput
{
    QSlider* Ui_MainWindow::*slider;
    int input;
};

// The order is not that of the widget numbers: chan4Slider feeds input 2 and chan3Slider input 3.
// The inputs index sliderPositions_, which therefore needs at least 20 elements to take slSlider's
// 19.
const SliderInput SliderInputs[] = {
    {&Ui_MainWindow::chan1Slider, 0}, {&Ui_MainWindow::chan2Slider, 1},
    {&Ui_MainWindow::chan4Slider, 2}, {&Ui_MainWindow::chan3Slider, 3},
    {&Ui_MainWindow::chan5Slider, 4}, {&Ui_MainWindow::chan6Slider, 5},
    {&Ui_MainWindow::chan7Slider, 6}, {&Ui_MainWindow::chan8Slider, 7},
    {&Ui_MainWindow::skSlider, 18},   {&Ui_MainWindow::slSlider, 19},
};

// Returns 0 for an unmapped key; the key handlers test for that, so no binding may use 0 as its
// bit.
uint32_t keyBit(int qtKey)
{
    for (const KeyBinding& binding : KeyboardMap) {
        if (binding.qtKey == qtKey)
            return static_cast<uint32_t>(binding.bit);
    }
    return 0;
}

// Pads with leading zeros but does not cut: 5 with 8 digits gives 00000101, and a value that needs
// more digits is shown whole.
QString binary(uint32_t value, int digits)
{
    return QString::number(value, 2).rightJustified(digits, '0');
}

constexpr int MaskDigits = 20;
constexpr int ObDigits = 8;
constexpr int SeenAfterScans = 2;
// Counts calls to releaseSeenPresses, not time: nine calls can hold a release back and the tenth
// lets it go.
constexpr int DeferredTickLimit = 10;

} // namespace

void MainWindow::connectKeyButtons()
{
    for (const ButtonBinding& binding : KeyButtons) {
        auto* button = findChild<QPushButton*>(binding.objectName);
        const uint32_t bit = static_cast<uint32_t>(binding.bit);
        connect(button, &QPushButton::pressed, this, [this, bit] { pressButton(bit); });
        connect(button, &QPushButton::released, this, [this, bit] { releaseButton(bit); });
    }
    for (const SliderInput& entry : SliderInputs) {
        QSlider* slider = ui->*entry.slider;
        // The lambda below keeps this pointer into sliderPositions_, so the elements must not move
        // while the connection exists.
        PublishedPosition* position = &sliderPositions_[entry.input];
        connect(slider, &QSlider::valueChanged, this,
                [position](int value) { position->publish(value); });
    }
}

// valueChanged reports changes only, so positions the sliders already hold reach sliderPositions_
// through this call.
void MainWindow::publishSliders()
{
    for (const SliderInput& entry : SliderInputs)
        sliderPositions_[entry.input].publish((ui->*entry.slider)->value());
}

void MainWindow::pressButton(uint32_t bits)
{
    buttonMask.fetch_or(bits, std::memory_order_release);
    unseenPresses_ |= bits;
    // A new press cancels a held-back release of the same key; otherwise the mask bit would be
    // cleared while the key is down.
    deferredReleases_ &= ~bits;
    // One stamp serves all unseen presses, so a second press also restarts the two-scan wait of an
    // earlier one.
    pressScanStamp_ = buttonMaskScans.load(std::memory_order_acquire);
    showButtons(false);
    followKeyActivity();
}

void MainWindow::releaseButton(uint32_t bits)
{
    releaseSeenPresses();
    const uint32_t held = bits & unseenPresses_;
    // The tick count restarts only when nothing was waiting, so further releases cannot prolong
    // the wait of the first one.
    if (held != 0 && deferredReleases_ == 0)
        deferredTicks_ = 0;
    deferredReleases_ |= held;
    // Only bits that are not held back are cleared at once. With bits 0b0011 and unseenPresses_
    // 0b0001, held is 0b0001 and the mask loses 0b0010 alone.
    buttonMask.fetch_and(~(bits & ~held), std::memory_order_release);
    showButtons(true);
    followKeyActivity();
}

// Presses the firmware has scanned twice since (the first scan may have read
// the mask before the press) may be released; releases held back for them
// happen now, or after a few ticks when the firmware is not scanning.
void MainWindow::releaseSeenPresses()
{
    if (unseenPresses_ != 0 &&
        buttonMaskScans.load(std::memory_order_acquire) - pressScanStamp_ >= SeenAfterScans)
        unseenPresses_ = 0;
    if (deferredReleases_ == 0)
        return;
    if (unseenPresses_ != 0 && ++deferredTicks_ < DeferredTickLimit)
        return;
    buttonMask.fetch_and(~deferredReleases_, std::memory_order_release);
    // Keys that are still down stay marked as unseen, so their own release can still be deferred.
    unseenPresses_ &= ~deferredReleases_;
    deferredReleases_ = 0;
}

void MainWindow::showButtons(bool withObButtons)
{
    QString text = "Buttons: " + binary(buttonMask.load(), MaskDigits);
    if (withObButtons) {
        text += ", OB Buttons: " + binary(firmwareView().rfCommand(), ObDigits);
    }
    ui->statusBar->showMessage(text, StatusMessageMs);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Restarted before the auto-repeat check, so a key held down keeps renewing the timer.
    keyReleaseTimer.start();
    followKeyActivity();
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    if (key >= Qt::Key_A && key < Qt::Key_A + switches.size()) {
        switches[key - Qt::Key_A]->stepPosition(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (const uint32_t bit = keyBit(key))
        pressButton(bit);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    if (key >= Qt::Key_A && key < Qt::Key_A + switches.size()) {
        switches[key - Qt::Key_A]->release();
        return;
    }
    if (const uint32_t bit = keyBit(key))
        releaseButton(bit);
}

// Qt's connect-by-name matches this slot to the widget chan1Slider and its signal valueChanged, so
// slot and widget have to be renamed together.
void MainWindow::on_chan1Slider_valueChanged(int value)
{
    ui->Chan1LBL->setNum(value);
}

void MainWindow::on_chan2Slider_valueChanged(int value)
{
    ui->Chan2LBL->setNum(value);
}

void MainWindow::on_chan3Slider_valueChanged(int value)
{
    ui->Chan3LBL->setNum(value);
}

void MainWindow::on_chan4Slider_valueChanged(int value)
{
    ui->Chan4LBL->setNum(value);
}

void MainWindow::on_toolButton_clicked()
{
    // Moving the slider emits valueChanged, which updates the label and publishes the position; a
    // slider already at 0 emits nothing.
    ui->chan1Slider->setValue(0);
}

void MainWindow::on_Chan2Reset_clicked()
{
    ui->chan2Slider->setValue(0);
}

void MainWindow::on_Chan3Reset_clicked()
{
    ui->chan3Slider->setValue(0);
}

void MainWindow::on_Chan4Reset_clicked()
{
    ui->chan4Slider->setValue(0);
}
