/*
 * Shows and edits the running model's audio player settings. The constructor builds the screen
 * from top to bottom: model name, file row, then the three control rows. The controls are bound to
 * the model and write through their setters, while the file path goes through chooseFile, which
 * runs the file selector and stores its result. Access to the model outside the bindings is
 * enclosed in short-lived ModelEdit objects.
 */
#include "mainmenu/apps/AudioFilesForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 8;
constexpr const char* AudioExtensions = "wav,mp3";
constexpr const char* NoFile = "...";
constexpr uint8_t LinePadding = 10;
constexpr uint8_t FilePadding = 5;
constexpr int16_t ModelGap = 4;
constexpr int16_t FileGap = 8;

Lbel* newCaption(const String& text, int role)
{
    return new Lbel(text.c_str(), 0, LinePadding, fontForRole(role));
}

// Serves as a picture beside the file label; it is disabled because the label between the two
// boxes is what reacts to Enter.
Buttonbox* newIconBox(BuiltinIcon icon)
{
    auto* box = new Buttonbox(nullptr, &builtinIcon(icon), fontForRole(0));
    box->setDisabled(true);
    return box;
}

} // namespace

AudioFilesForm::AudioFilesForm() : model_(&appConfig().model)
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::AudioPlayer));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    addModelLine();
    addFileRow();
    addControlRows();
}

void AudioFilesForm::addModelLine()
{
    String line = appLocale().text(TextId::Model);
    line.append(": ");
    {
        // The inner block ends this ModelEdit as soon as the name is copied, before the widgets
        // are built.
        const ModelEdit read(*model_);
        line.append(model_->name);
    }
    addChild(new Lbel(line.c_str(), 1, LinePadding, fontForRole(3)));
    addChild(new Spacer(-1, ModelGap));
}

void AudioFilesForm::addFileRow()
{
    String caption = appLocale().text(TextId::SelectFile);
    caption.append(":");
    addChild(newCaption(caption, 1));
    auto* row = new Row();
    row->addChild(newIconBox(BuiltinIcon::Music));
    fileLabel_ = new TextLabel(NoFile, true, FilePadding, fontForRole(0));
    fileLabel_->flags |= FlagStretch;
    fileLabel_->notifyHandler = [this] { chooseFile(); };
    row->addChild(fileLabel_);
    row->addChild(newIconBox(BuiltinIcon::List));
    addChild(row);
    addChild(new Spacer(-1, FileGap));
    // Must come after fileLabel_ is created, since showPath writes its text into that label.
    showPath();
}

void AudioFilesForm::addControlRows()
{
    const int32_t font = fontForRole(0);
    nextBox_ = new Inputbox(nullptr, font);
    previousBox_ = new Inputbox(nullptr, font);
    continueButton_ = new Buttonbox(nullptr, nullptr, font);
    // Each binding takes a getter and a setter for one field, so the boxes can be created without
    // a value of their own.
    bindModelField(
        *nextBox_, *model_, [](const Model& m) { return m.audioPlayer.nextSwitch; },
        [](Model& m, const SwitchItem& item) { m.audioPlayer.nextSwitch = item; });
    bindModelField(
        *previousBox_, *model_, [](const Model& m) { return m.audioPlayer.previousSwitch; },
        [](Model& m, const SwitchItem& item) { m.audioPlayer.previousSwitch = item; });
    bindModelField(
        *continueButton_, *model_,
        [](const Model& m) {
            return (m.audioPlayer.flags & AudioPlayerSettings::FlagContinue) != 0;
        },
        [](Model& m, bool on) {
            // Changes this one bit and keeps the other flags. The cast is needed because the bit
            // operators promote the value to int.
            m.audioPlayer.flags =
                static_cast<uint8_t>(on ? m.audioPlayer.flags | AudioPlayerSettings::FlagContinue
                                        : m.audioPlayer.flags & ~AudioPlayerSettings::FlagContinue);
        });
    const struct
    {
        TextId caption;
        FormComponent* control;
    } rows[] = {
        {TextId::PlayNext, nextBox_},
        {TextId::PlayPrevious, previousBox_},
        {TextId::ContinuePlayback, continueButton_},
    };
    for (const auto& line : rows) {
        auto* row = new Row();
        Lbel* caption = newCaption(appLocale().text(line.caption), 0);
        caption->flags |= FlagStretch;
        row->addChild(caption);
        row->addChild(line.control);
        addChild(row);
    }
}

void AudioFilesForm::showPath()
{
    const ModelEdit read(*model_);
    // An empty path is shown as "..." so that the row still has something to select.
    fileLabel_->text =
        model_->audioPlayer.path.isEmpty() ? String(NoFile) : model_->audioPlayer.path;
}

void AudioFilesForm::chooseFile()
{
    // Works in both directions: it hands the selector the starting folder and receives the chosen
    // path. It can be a local variable because the modal pushForm returns only after the selector
    // has closed.
    String picked(AudioFolder);
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::FileChoice,
                                       {&picked, AudioExtensions, FileSelector::BrowseFolders}),
                     true);
    // A result of 0 means that nothing was chosen; picked is then ignored and the model stays as
    // it was.
    if (manager.lastResult == 0)
        return;
    {
        // A path longer than the model keeps leaves the old one.
        ModelEdit edit(*model_);
        edit.set(model_->audioPlayer.path, picked);
    }
    // Reads the path back from the model instead of showing picked, so a path that was not
    // accepted does not appear on the screen.
    showPath();
}

bool AudioFilesForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // F1 and F2 are reported as handled although they do nothing, so the caller does not treat
    // them as unused keys.
    if (event == KEY_1 || event == KEY_2)
        return true;
    return closeOnOkOrEsc(event);
}
