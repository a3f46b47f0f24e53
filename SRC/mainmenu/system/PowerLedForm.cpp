/*
 * Builds one row per power LED setting and writes each change straight into the LED parameters of
 * the configuration. The widget handlers store values, and refresh() goes the other way, copying
 * the stored values back into the widgets. handleEvent() follows up each key the base form handles
 * and keeps the LED preview in step with the colour box being edited. Settings are marked as
 * changed when they are stored, and the destructor asks for them to be saved.
 */
#include "mainmenu/system/PowerLedForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

// Values end at the right edge of their rows, like the numbers.
constexpr bool ValuesRightAligned = true;

constexpr CaptionColumn Captions = {230, 5};
// The position in this table is the number that is stored: choosing Yellow stores 3. Reordering
// the entries would change the meaning of settings already saved.
constexpr TextId ColourTexts[] = {TextId::White, TextId::Azure, TextId::Purple, TextId::Yellow,
                                  TextId::Blue,  TextId::Green, TextId::Red};
constexpr TextId ColourCaptions[PowerLedForm::ColourBoxCount] = {TextId::PowerOn, TextId::Charging,
                                                                 TextId::Charged};
constexpr int ColourCount = sizeof(ColourTexts) / sizeof(ColourTexts[0]);
constexpr int32_t IntensityMax = 255;
constexpr int32_t IntensityStep = 32;
constexpr int16_t IntensityWidth = 288;
constexpr int32_t IntensityChars = 3;

PowerLedParams& params()
{
    return appConfig().powerLedParams;
}

// Stores a parameter the settings file keeps.
void storeSetting(int param, int value)
{
    // Parameters are single bytes. The largest values offered here, colour 6 and intensity 255,
    // both fit, so the cast loses nothing.
    params().set(param, uint8_t(value));
    appConfig().markChanged();
}

Row* captionedRow(TextId caption, FormComponent* widget)
{
    return captionedRow(appLocale().text(caption).c_str(), widget, Captions, fontForRole(0));
}

} // namespace

// colourNames_ in the header has room for exactly seven names, and the constructor fills one per
// table entry.
static_assert(sizeof(ColourTexts) / sizeof(ColourTexts[0]) == 7);

PowerLedForm::PowerLedForm()
{
    Locale& locale = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    setTitle(&locale.text(TextId::PowerLed));
    useBoxBackground(*this);

    for (int i = 0; i < ColourCount; ++i)
        colourNames_[i] = &locale.text(ColourTexts[i]);
    for (int i = 0; i < ColourBoxCount; ++i) {
        auto* box = new Selectbox(colourNames_, ColourCount, fontForRole(0), ValuesRightAligned);
        const int param = FirstColour + i;
        // box and param are captured by value because both are locals of this loop pass. For
        // Charging, i is 1, so the choice goes to parameter 5. The preview colour is set too, but
        // without marking the configuration as changed.
        box->notifyHandler = [box, param] {
            storeSetting(param, box->selected);
            params().set(PreviewColour, uint8_t(box->selected));
        };
        colourBoxes[i] = box;
        addChild(captionedRow(ColourCaptions[i], box));
    }
    addChild(new Spacer(-1, int16_t(fontHeight(fontForRole(0)) / 2)));

    automaticButton = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Cross), fontForRole(0));
    automaticButton->actionHandler = [this] { onAutomaticPressed(); };
    automaticButton->alignment = Buttonbox::AlignRight;
    addChild(captionedRow(TextId::AutomaticBacklight, automaticButton));

    intensityBox = new Intbox(0, IntensityMax, params().get(Intensity), IntensityStep,
                              IntensityChars, nullptr, fontForRole(0));
    intensityBox->intFlags |= Intbox::ShowBar;
    intensityBox->setDecimals(0);
    intensityBox->width = IntensityWidth;
    intensityBox->notifyHandler = [this] { storeSetting(Intensity, intensityBox->value); };
    addChild(captionedRow(TextId::Intensity, intensityBox));

    refresh();
    focusChild(true, 0);
}

PowerLedForm::~PowerLedForm()
{
    saveSettingsOnClose();
}

void PowerLedForm::refresh()
{
    const Config& config = appConfig();
    for (int i = 0; i < ColourBoxCount; ++i)
        colourBoxes[i]->select(params().get(FirstColour + i));
    automaticButton->icon =
        &builtinIcon(config.powerLedAuto ? BuiltinIcon::Ok : BuiltinIcon::Cross);
    intensityBox->setDisabled(config.powerLedAuto != 0);
    intensityBox->setValue(params().get(Intensity), true);
}

void PowerLedForm::onAutomaticPressed()
{
    automaticButton->isChecked = 0;
    Config& config = appConfig();
    config.powerLedAuto = config.powerLedAuto ? 0 : 1;
    config.markChanged();
    // Back in manual mode the number in the box counts again, so it is stored before refresh()
    // reads the parameter back.
    if (!config.powerLedAuto)
        storeSetting(Intensity, intensityBox->value);
    refresh();
}

bool PowerLedForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        // A handled key may have started, changed or ended an edit, so the editing box is looked
        // up afresh afterwards.
        Selectbox* editing = nullptr;
        for (Selectbox* box : colourBoxes) {
            if (box->isEditing()) {
                editing = box;
                break;
            }
        }
        if (editing)
            params().set(PreviewColour, uint8_t(editing->selected));
        else
            params().set(PreviewState, 0);
        return true;
    }
    return closeOnOkOrEsc(event);
}
