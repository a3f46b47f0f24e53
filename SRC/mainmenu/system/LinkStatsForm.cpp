/*
 * Shows packet rates by reading and zeroing two shared counters of the trainer input at each
 * update, and draws the antenna signals straight from the link state when painting. The power
 * selector is built with the form but stays hidden until the key combination has been held long
 * enough. Both the selector and the third key store the level through storePower().
 */
#include "mainmenu/system/LinkStatsForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

constexpr int MediumPower = 1;
constexpr int16_t TopSpace = 50;
constexpr int32_t InfoX = 10;
constexpr int32_t InfoY = 10;

// The index of a name is the power level that is stored and selected, so the order matters.
const char* const PowerNames[] = {"Low Power", "Medium Power", "High Power", "High Power 2.4&900"};

void rateText(String& out, const char* caption, uint16_t count)
{
    out.assign(caption);
    out.appendFixed(count, 0);
    out.append("/s");
}

} // namespace

LinkStatsForm::LinkStatsForm()
{
    static const String resetText("RST");
    useBoxBackground(*this);
    softKeys[2].setText(SoftKey::TextKey, &resetText);
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    TrainerInput& trainer = systemState().trainer;
    // Packets counted before the form opened would otherwise inflate the first reading.
    trainer.studentPacketCount = 0;
    trainer.ppmFrameCount = 0;

    addChild(new Spacer(-1, TopSpace));
    powerRow = new Row();
    powerRow->addChild(new Lbel("RF:", 0, 5, fontForRole(0)), -1);
    powerBox = new Selectbox(PowerNames, 4, fontForRole(0), false);
    powerBox->select(appConfig().rfPower);
    powerBox->notifyHandler = [this] { storePower(powerBox->selected); };
    powerBox->flags |= FlagStretch;
    powerRow->addChild(powerBox, -1);
    powerRow->setVisible(false);
    addChild(powerRow);
    studentLabel = new Lbel("", 0, 5, fontForRole(0));
    addChild(studentLabel);
    ppmLabel = new Lbel("", 0, 5, fontForRole(0));
    addChild(ppmLabel);
    // Fills the labels at once from the cleared counters, instead of leaving them blank for the
    // first period.
    update(0);
}

void LinkStatsForm::storePower(int level)
{
    appConfig().setRfPower(level);
}

bool LinkStatsForm::update(int)
{
    TrainerInput& trainer = systemState().trainer;
    // A plain count is a rate per second only because updatePeriod() is 1000 ms; another period
    // would need scaling.
    studentRate_ = trainer.studentPacketCount;
    ppmRate_ = trainer.ppmFrameCount;
    trainer.studentPacketCount = 0;
    trainer.ppmFrameCount = 0;
    rateText(studentLabel->text, "Packets from RF student: ", studentRate_);
    rateText(ppmLabel->text, "Packets from PPM input: ", ppmRate_);
    return true;
}

void LinkStatsForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    const uint8_t* signal = systemState().link.antennaSignal;
    String line("RX: ");
    line.appendFixed(signal[0], 0, 2);
    line.append(", ");
    line.appendFixed(signal[1], 0, 2);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    canvas.drawText(origin.x + InfoX, origin.y + InfoY, line.c_str(), fontForRole(0));
}

bool LinkStatsForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    // All three bits must be set, while other keys held as well do not matter: 0xF passes, 0x3
    // does not. Returning here keeps the switch below from acting on these events.
    if ((buttonMask & PowerKeys) == PowerKeys) {
        if (++keyCount_ == KeysToShowPower) {
            powerRow->setVisible(true);
        }
        return true;
    }
    // An event that gets here without the full combination starts the count again.
    keyCount_ = 0;
    switch (event) {
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_3:
        // The selector is moved along with the stored level so that both agree if it is visible or
        // shown later.
        powerBox->select(MediumPower);
        storePower(MediumPower);
        return true;
    default:
        return false;
    }
}
