/*
 * Edits the volume levels, the control assigned to each and the switch that stops playback. The
 * fields share one handler, store(), which writes the whole screen to the configuration and then
 * calls refresh() to show what is stored there. update() keeps re-reading the levels, so a change
 * made elsewhere appears here. filling_ is set while the form itself fills the widgets, so that
 * their handlers do not write back. The destructor asks for the settings to be saved.
 */
#include "mainmenu/system/SoundVolumeForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemQuestions.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t HelpPage = 70;
constexpr uint8_t LabelPadding = 5;
constexpr uint8_t IconPadding = 2;
constexpr int16_t BoxWidth = 149;
constexpr int16_t ControlWidth = 82;
constexpr int16_t ControlHeadWidth = 91;
constexpr int32_t MinChars = 3;

struct LevelRow
{
    TextId label;
    int32_t max;
    int32_t step;
    bool percent;
};

// Indexed by the level number that is also passed to the configuration, so the order must match
// its numbering. The first level runs from 0 to 16 in single steps; the others are percentages in
// steps of 5.
constexpr LevelRow levelRows[SoundVolumeForm::LevelCount] = {
    {TextId::Volume, 16, 1, false},
    {TextId::BeepVolume, 100, 5, true},
    {TextId::VarioVolume, 100, 5, true},
    {TextId::PlaybackVolume, 100, 5, true},
};

Lbel* caption(TextId text, int role)
{
    auto* label = new Lbel(appLocale().text(text).c_str(), 0, LabelPadding, fontForRole(role));
    label->flags |= FormComponent::FlagStretch;
    return label;
}

} // namespace

SoundVolumeForm::SoundVolumeForm()
{
    Locale& locale = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&locale.text(TextId::SoundVolume));
    useBoxBackground(*this);

    Row* head = new Row();
    head->flags = 0;
    Lbel* value = new Lbel(locale.text(TextId::Value).c_str(), 1, LabelPadding, fontForRole(0));
    value->flags |= FlagStretch;
    head->addChild(value);
    head->addChild(new Lbel(locale.text(TextId::Control).c_str(), 0, LabelPadding, fontForRole(0)),
                   ControlHeadWidth);
    addChild(head);

    Config& config = appConfig();
    for (int level = 0; level < LevelCount; ++level) {
        const LevelRow& spec = levelRows[level];
        Row* row = new Row();
        row->addChild(caption(spec.label, level == Config::VolumeSound ? 1 : 0));
        if (level == Config::VolumeSound) {
            muteIcon = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::SndOff), fontForRole(0));
            muteIcon->flags = 0;
            muteIcon->padding = IconPadding;
            row->addChild(muteIcon);
        }
        // Starts at 0 until refresh() puts in the stored level, after all rows exist.
        auto* box = new Intbox(0, spec.max, 0, spec.step, MinChars, nullptr, fontForRole(0));
        if (spec.percent)
            box->setUnitText(locale.text(TextId::Percent).c_str());
        box->notifyHandler = [this] { store(); };
        levelBoxes[level] = box;
        row->addChild(box, BoxWidth);
        controlFields[level] = new Inputbox(config.volumeControl(level), fontForRole(0));
        controlFields[level]->notifyHandler = [this] { store(); };
        row->addChild(controlFields[level], ControlWidth);
        addChild(row);
    }

    Row* stop = new Row();
    stop->addChild(caption(TextId::StopPlaybackSwitch, 0));
    stopField = new Inputbox(&config.playbackStopControl, fontForRole(0));
    stopField->notifyHandler = [this] { store(); };
    stop->addChild(stopField, BoxWidth);
    addChild(stop);

    refresh();
    focusChild(true, 1);
}

SoundVolumeForm::~SoundVolumeForm()
{
    saveSettingsOnClose();
}

void SoundVolumeForm::showLevels()
{
    const Config& config = appConfig();
    for (int level = 0; level < LevelCount; ++level)
        levelBoxes[level]->setValue(config.volumeLevel(level), true);
    muteIcon->setVisible(config.volumeLevel(Config::VolumeSound) == 0);
}

void SoundVolumeForm::refresh()
{
    // Setting values below may run the notify handlers. Without the flag, store() would then save
    // a half-filled screen and call refresh() again.
    filling_ = true;
    Config& config = appConfig();
    for (int level = 0; level < LevelCount; ++level)
        controlFields[level]->source = *config.volumeControl(level);
    stopField->source = config.playbackStopControl;
    showLevels();
    // A level with a control assigned is not set by hand; its box stays disabled until the control
    // field is empty again.
    for (int level = 0; level < LevelCount; ++level)
        levelBoxes[level]->setDisabled(!controlFields[level]->isEmpty());
    filling_ = false;
}

void SoundVolumeForm::store()
{
    if (filling_)
        return;
    Config& config = appConfig();
    for (int level = 0; level < LevelCount; ++level)
        config.setVolumeControl(level, controlFields[level]->source);
    config.setPlaybackStopControl(stopField->source);
    for (int level = 0; level < LevelCount; ++level) {
        // With the control field empty, 45 in the beep box is stored as level 45. With a control
        // assigned the box is skipped, so the configuration keeps its own level and refresh()
        // shows that one.
        if (controlFields[level]->isEmpty())
            config.setVolumeLevel(level, levelBoxes[level]->value);
    }
    // Also disables or frees the level boxes at once when a control was just assigned or removed.
    refresh();
}

bool SoundVolumeForm::update(int /*elapsedMs*/)
{
    // showLevels() sets box values, so the same guard is needed here; otherwise a periodic update
    // could be stored like an edit by the user.
    filling_ = true;
    showLevels();
    filling_ = false;
    return true;
}

bool SoundVolumeForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}
