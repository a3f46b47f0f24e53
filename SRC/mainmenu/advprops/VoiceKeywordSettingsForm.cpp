/*
 * Shows how far each stored sample was from the last speech heard, in two pages of eight commands,
 * below a noise level line that is shown in either state. The page and the hidden flag are the
 * whole state: keys change them, refreshSoftKeys() derives the key appearance from them, and
 * paintForm() reads them along with the shared command set. Nothing is edited here.
 */
#include "mainmenu/advprops/VoiceKeywordSettingsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "model/sounds/VoiceCommandSet.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 89;
// The noise level is not measured; the screen shows this fixed value.
constexpr int ShownNoiseLevelDb = 10;

} // namespace

VoiceKeywordSettingsForm::VoiceKeywordSettingsForm(bool distancesHidden) : hidden_(distancesHidden)
{
    Locale& texts = appLocale();
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::GraphBig));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::VoiceCommands));
    helpPage = HelpPage;
    // Comes after the icons are set, so that the kinds derived from the starting state replace the
    // plain IconKey given above.
    refreshSoftKeys();
}

// Must be called after every change of page_ or hidden_. The key of the page already shown is
// disabled, and the graph key is lit while the distances are hidden.
void VoiceKeywordSettingsForm::refreshSoftKeys()
{
    softKeys[1].kind = page_ == 0 ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[2].kind = page_ == 1 ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[3].kind = hidden_ ? SoftKey::IconOn : SoftKey::IconKey;
}

void VoiceKeywordSettingsForm::showPage(int page)
{
    // Choosing a page also brings hidden distances back, since the page would otherwise not be
    // visible.
    hidden_ = false;
    page_ = page;
    refreshSoftKeys();
}

bool VoiceKeywordSettingsForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_2:
        showPage(0);
        return true;
    case KEY_3:
        showPage(1);
        return true;
    case KEY_4:
        hidden_ = !hidden_;
        refreshSoftKeys();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool VoiceKeywordSettingsForm::update(int)
{
    // The elapsed time is not needed; the constant redraw keeps the distances current.
    return true;
}

void VoiceKeywordSettingsForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    Locale& texts = appLocale();
    const VoiceCommandSet& set = appConfig().voiceCommands;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t heading = fontForRole(1);
    const int32_t text = fontForRole(0);
    drawColor = themeColor(ColourForeground);

    String noise = texts.text(TextId::NoiseLevel);
    noise.append(": ");
    noise.appendFixed(ShownNoiseLevelDb, 0);
    noise.append("dB");
    // Placed one heading height down, so the line keeps its position when the heading above it is
    // left out.
    canvas.drawText(origin.x, origin.y + fontHeight(heading), noise.c_str(), text);
    if (hidden_)
        return;
    canvas.drawText(origin.x, origin.y, texts.text(TextId::KeywordDistances).c_str(), heading);
    const int32_t lineHeight = fontHeight(text);
    int32_t y = origin.y + 2 * fontHeight(heading);
    // Page 0 covers commands 0 to 7 and page 1 covers 8 to 15, where command 0 is the keyword.
    for (int command = CommandsPerPage * page_; command < CommandsPerPage * (page_ + 1);
         ++command) {
        canvas.drawText(origin.x + LabelX, y, VoiceCommandSet::label(command), text);
        for (int k = 0; k < VoiceCommandSet::SamplesPerCommand; ++k) {
            String shown;
            // Distances are stored by overall slot, hence the product: with three samples per
            // command, sample 2 of command 9 is slot 29. A slot without a sample shows the
            // ellipsis instead of a distance.
            if (set.hasSample(command, k))
                shown.appendFixed(
                    int32_t(set.distance(command * VoiceCommandSet::SamplesPerCommand + k)), 0);
            else
                shown = texts.text(TextId::Ellipsis);
            canvas.drawText(origin.x + DistanceX[k], y, shown.c_str(), text);
        }
        y += lineHeight;
    }
}
