/*
 * Runs the screen on which one voice command is taught: the command becomes the target of the
 * shared command set when the form is constructed and is released when it is destroyed. build()
 * creates the widgets and works out how low the status line must sit. After that a changed widget
 * calls store(), which writes the switch to the model and the two levels to the configuration.
 * Painting reads the command set afresh, and update() requests a redraw each period, so the
 * recogniser's progress appears without any event being sent to the form.
 */
#include "mainmenu/advprops/VoiceKeywordForm.h"

#include "audio/VoiceRecognizer.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/advprops/VoiceCommandQuestions.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t HelpPage = 89;
constexpr int16_t LabelColumn = 230;
constexpr int16_t SpacerWidth = 20;
constexpr int MsPerBlink = 1000;
constexpr int SpeakingWidth = 11;
constexpr int SpeakingHeight = 18;
constexpr int InstructionRole = 0;
constexpr int32_t InstructionWidth = 440;
constexpr int32_t StatusGap = 10;

// A right-pointing solid triangle: row r has min(r, 17 - r) + 3 pixels.
struct SpeakingBitmap
{
    // Two bytes per row, leftmost pixel in the highest bit; the last five bits stay clear because
    // no row is wider than 11 pixels.
    uint8_t rows[SpeakingHeight][2] = {};

    constexpr SpeakingBitmap()
    {
        // The width grows to the middle and shrinks again: row 0 has 3 pixels (0xE0, 0x00), rows 8
        // and 9 have 11 (0xFF, 0xE0), row 17 has 3 again. SpeakingWidth must match that maximum of
        // 11.
        for (int r = 0; r < SpeakingHeight; ++r) {
            const int set = (r < SpeakingHeight - 1 - r ? r : SpeakingHeight - 1 - r) + 3;
            for (int x = 0; x < set; ++x)
                rows[r][x / 8] = uint8_t(rows[r][x / 8] | (0x80 >> (x % 8)));
        }
    }
};
constexpr SpeakingBitmap Speaking;

VoiceCommandSet& commandSet()
{
    return appConfig().voiceCommands;
}

Lbel* label(const char* text, int role)
{
    return new Lbel(text, 0, 5, fontForRole(role));
}

// The box is limited to 0..100, which is what lets store() narrow its value to uint8_t. The unit
// is passed as a pointer, so the String must live as long as the box.
Intbox* percentBox(int32_t value, String* unit)
{
    auto* box = new Intbox(0, 100, value, 1, 3, unit, fontForRole(0));
    box->flags |= FormComponent::FlagStretch;
    return box;
}

// Adds the text as labels of at most `width` pixels each, broken between
// words (a single word wider than that stays whole).
void addWrappedLabels(Frame& frame, const char* text, int role, int32_t width)
{
    const int32_t font = fontForRole(role);
    String line;
    String word;
    // The terminating zero is handled like a space, so the last word is flushed before the loop
    // ends. Repeated spaces find an empty word and add nothing.
    for (const char* p = text;; ++p) {
        if (*p != ' ' && *p != '\0') {
            word.append(*p);
            continue;
        }
        if (!word.isEmpty()) {
            String joined(line);
            if (!joined.isEmpty())
                joined.append(' ');
            joined.append(word);
            // The line is measured with the new word already joined. With a limit of 440, a line
            // of 400 pixels that would grow to 455 is emitted without the word, and the word
            // starts the next line. The check for an empty line keeps an overlong first word from
            // emitting a blank label.
            if (!line.isEmpty() && textWidth(font, joined.c_str()) > width) {
                frame.addChild(label(line.c_str(), role));
                joined.assign(word);
            }
            line.assign(joined);
            word.clear();
        }
        if (*p == '\0')
            break;
    }
    if (!line.isEmpty())
        frame.addChild(label(line.c_str(), role));
}

void drawRightAligned(Canvas& canvas, int32_t right, int32_t y, const String& text, int32_t font)
{
    canvas.drawText(right - textWidth(font, text.c_str()), y, text.c_str(), font);
}

} // namespace

VoiceKeywordForm::VoiceKeywordForm(int command) : model_(&appConfig().model), command_(command)
{
    Locale& texts = appLocale();
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::VoiceCommands));
    helpPage = HelpPage;
    // Copied into a member before build(), because both percent boxes are given a pointer to it.
    percent_ = texts.text(TextId::Percent);
    commandSet().setTarget(1, command);
    build();
}

VoiceKeywordForm::~VoiceKeywordForm()
{
    // Ends the learning begun in the constructor; without this the command set would keep its
    // target after the screen has gone.
    commandSet().setTarget(0, -1);
}

void VoiceKeywordForm::build()
{
    Locale& texts = appLocale();
    VoiceCommandSet& set = commandSet();
    String heading("[");
    heading.append(VoiceCommandSet::label(command_));
    heading.append("]  ");
    heading.append(command_ == 0 ? texts.text(TextId::Keyword) : set.name(command_));
    addChild(label(heading.c_str(), 1));
    addChild(new Spacer(-1, 10));

    Row* row = new Row();
    row->addChild(label(texts.text(TextId::PushToTalkSwitch).c_str(), 0), LabelColumn);
    {
        // The inner block limits the ModelEdit to the moment the switch is read, rather than
        // holding it through the rest of the layout.
        const ModelEdit read(*model_);
        switchBox = new Inputbox(&model_->voiceRec.pushToTalk, fontForRole(0));
    }
    switchBox->flags |= FlagStretch;
    switchBox->notifyHandler = [this] { store(); };
    row->addChild(switchBox, -1);
    addChild(row);

    row = new Row();
    row->addChild(label(texts.text(TextId::Sensitivity).c_str(), 0), -1);
    sensitivityBox = percentBox(set.sensitivity, &percent_);
    sensitivityBox->notifyHandler = [this] { store(); };
    row->addChild(sensitivityBox, -1);
    row->addChild(new Spacer(SpacerWidth, 0), SpacerWidth);
    row->addChild(label(texts.text(TextId::Volume).c_str(), 0), -1);
    volumeBox = percentBox(set.volume, &percent_);
    volumeBox->notifyHandler = [this] { store(); };
    row->addChild(volumeBox, -1);
    addChild(row);

    addChild(new Spacer(-1, int16_t(fontHeight(fontForRole(0)) / 2)));
    constexpr TextId Steps[] = {TextId::AssignPushToTalk, TextId::PushSwitchAndSay,
                                TextId::CommandWillBeSaved, TextId::RepeatSteps2To4};
    // Steps are numbered from 1, and the number is part of the wrapped text, so a continuation
    // line starts without one.
    for (int i = 0; i < 4; ++i) {
        String line;
        line.appendFixed(i + 1, 0);
        line.append(") ");
        line.append(texts.text(Steps[i]));
        addWrappedLabels(*this, line.c_str(), InstructionRole, InstructionWidth);
    }
    // Adds up the heights of the children from the top padding to find where the instructions end.
    // If they end at 200 the status line stays at 225; if they end at 230 it moves to 240. This
    // must follow the last addChild().
    int32_t contentBottom = padding;
    for (int i = 0; i < childCount(); ++i)
        contentBottom += childAt(i)->layoutHeight();
    statusLineY_ = std::max<int32_t>(StatusLineY, contentBottom + StatusGap);
}

// Shared by all three boxes, so it compares every value instead of being told which one changed.
// The model and the configuration are marked separately, and only when something really differs.
void VoiceKeywordForm::store()
{
    {
        // The block closes the model edit before the configuration is touched.
        ModelEdit edit(*model_);
        if (std::memcmp(&model_->voiceRec.pushToTalk, &switchBox->source, sizeof(SwitchItem)) !=
            0) {
            model_->voiceRec.pushToTalk = switchBox->source;
            edit.markChanged();
        }
    }
    Config& config = appConfig();
    VoiceCommandSet& set = config.voiceCommands;
    if (set.sensitivity != sensitivityBox->value || set.volume != volumeBox->value) {
        set.sensitivity = uint8_t(sensitivityBox->value);
        set.volume = uint8_t(volumeBox->value);
        config.markChanged();
    }
}

bool VoiceKeywordForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // Reached only by events the base form did not consume. KEY_3 belongs to softKeys[2], the
    // delete icon, and KEY_5 to softKeys[4]: key numbers are one above the array index.
    switch (event) {
    case KEY_3:
        askResetVoiceCommand(command_);
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}

bool VoiceKeywordForm::update(int elapsedMs)
{
    // This running total is the only clock behind the blinking in paintStatus().
    shownMs_ += elapsedMs;
    return true;
}

void VoiceKeywordForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    paintStatus(canvas, origin.x, origin.y);
}

void VoiceKeywordForm::paintStatus(Canvas& canvas, int32_t left, int32_t top)
{
    Locale& texts = appLocale();
    const VoiceCommandSet& set = commandSet();
    const int32_t normal = fontForRole(0);
    const int32_t marked = fontForRole(1);
    const int32_t y = top + statusLineY_;
    const int32_t right = left + canvas.width();
    drawColor = themeColor(ColourForeground);

    if (voiceRecognizer().isInSpeech())
        canvas.drawMonoBitmap(&Speaking.rows[0][0], left + SpeakingX, y - SpeakingRise,
                              SpeakingWidth, SpeakingHeight, 0);
    // A pending recording takes precedence over the last result; a negative recognisedCommand
    // means there is none to show.
    const bool waiting = set.isWaiting();
    if (waiting) {
        drawRightAligned(canvas, right, y, texts.text(TextId::Waiting), normal);
    } else if (set.recognisedCommand >= 0) {
        String result;
        result.appendFixed(set.recognisedCommand, 0);
        result.append(") ");
        result.append(set.name(set.recognisedCommand));
        result.append(" [");
        // Slots are numbered through all commands, so the remainder gives the sample within its
        // command: with three samples each, slot 7 is sample 1 of command 2. The bracket shows
        // that sample and its distance.
        result.appendFixed(set.bestSlot() % VoiceCommandSet::SamplesPerCommand, 0);
        result.append(", ");
        result.appendFixed(int32_t(set.bestDistance()), 0);
        result.append("]");
        drawRightAligned(canvas, right, y, result, normal);
    }

    // Off during the first second, on during the second, and so on: 1500 ms gives 1 (on), 2500 ms
    // gives 2 (off).
    const bool blinkOn = (shownMs_ / MsPerBlink) % 2 == 1;
    bool allPresent = true;
    for (int k = 0; k < VoiceCommandSet::SamplesPerCommand; ++k) {
        const bool present = set.hasSample(command_, k);
        allPresent = allPresent && present;
        const bool next = k == set.nextSample();
        bool showOk = present;
        // While waiting, the mark of the next sample alternates between OK and the ellipsis
        // whether or not a sample is already stored there.
        if (next && waiting)
            showOk = blinkOn;
        const String& mark = texts.text(showOk ? TextId::Ok : TextId::Ellipsis);
        canvas.drawText(left + SampleMarkX[k], y, mark.c_str(), next ? marked : normal);
    }
    canvas.drawText(left + ArrowX, y, "=>", normal);
    // Based on the stored samples and not on the blinking mark, so the big icon stays steady while
    // waiting. The colour is set after the texts are drawn because they use the normal foreground.
    drawColor = themeColor(allPresent ? ColourForeground : ColourAlert);
    drawIcon(canvas, builtinIcon(allPresent ? BuiltinIcon::OkBig : BuiltinIcon::CrossBig), BigIconX,
             statusLineY_);
}
