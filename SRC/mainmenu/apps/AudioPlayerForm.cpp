/*
 * Lays out the player screen and reacts to two keys: F1 opens the audio settings and Esc closes
 * the form. The constructor creates the top label and the list frame, then fills the list and sets
 * the look of the volume keys. Both of those steps rely on what was set up before them.
 */
#include "mainmenu/apps/AudioPlayerForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/apps/VolumeIcons.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 8;
constexpr uint8_t ListPadding = 5;
constexpr uint8_t ArrowPadding = 20;

// A list row: its label and, when given, an arrow at the right.
Row* newListRow(const String& text, const char* arrow)
{
    auto* row = new Row();
    auto* label = new Lbel(text.c_str(), 0, 0, fontForRole(1));
    label->flags |= FormComponent::FlagStretch;
    row->addChild(label);
    if (arrow)
        row->addChild(new Lbel(arrow, 1, ArrowPadding, fontForRole(1)));
    // Rows are created hidden, so the list holds its three rows but shows none of them.
    row->setVisible(false); // the page of files stays empty
    return row;
}

String withEllipsis(TextId text)
{
    String out("... ");
    out.append(appLocale().text(text));
    return out;
}

} // namespace

AudioPlayerForm::AudioPlayerForm()
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[3].setIcon(SoftKey::IconKey, &volumeIcon(false));
    softKeys[4].setIcon(SoftKey::IconKey, &volumeIcon(true));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::AudioPlayer));

    auto* top = new Row();
    topLabel_ = new Lbel("", 0, 0, fontForRole(3));
    top->addChild(topLabel_);
    top->setDisabled(true);
    addChild(top);
    list_ = new Frame(-1, ListPadding, 1, 0);
    addChild(list_);
    padding = 0;
    // The list scrolls in place of the whole form, so list_ must exist by now.
    scrollFrame = list_;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    buildList();
    setVolumeKeyLooks();
}

void AudioPlayerForm::buildList()
{
    // Clearing first keeps a repeated call from doubling the rows.
    list_->clear();
    list_->addChild(newListRow(appLocale().text(TextId::UpDirectory), nullptr));
    list_->addChild(newListRow(withEllipsis(TextId::Back), "<<"));
    list_->addChild(newListRow(withEllipsis(TextId::Next), ">>"));
}

void AudioPlayerForm::setVolumeKeyLooks()
{
    Config& config = appConfig();
    // An assigned control disables both keys. Otherwise volume 0 disables only the lower key and
    // volume 16 only the upper one; with the sound switched off the lower key is disabled at any
    // volume. The look is worked out once, in the constructor, and does not follow later changes.
    const bool controlled = config.volumeControl(Config::VolumeSound)->isAssigned();
    const bool silent = !config.soundEnabled || config.soundVolume == 0;
    const bool loudest = config.soundEnabled && config.soundVolume == MaxVolume;
    softKeys[3].kind = controlled || silent ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[4].kind = controlled || loudest ? SoftKey::IconDisabled : SoftKey::IconKey;
}

bool AudioPlayerForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_1) {
        screenManager().pushForm(FormTable::create(form_key::AudioFiles), true);
        return true;
    }
    if (event == KEY_ESC) {
        closeForm();
        return true;
    }
    return false;
}

bool AudioPlayerForm::update(int /*elapsedMs*/)
{
    return true;
}

int32_t AudioPlayerForm::updatePeriod()
{
    // At 200 ms the form is updated about five times a second.
    return UpdatePeriodMs;
}
