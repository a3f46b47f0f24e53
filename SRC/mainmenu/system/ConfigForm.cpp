/*
 * Shows the transmitter-wide settings as a column of rows and keeps the stored configuration in
 * step with them. build() clears the form and lets addRows() fill the boxes from the
 * configuration. A change in a watched box runs storeSettings(), which writes all watched boxes
 * back together; the date and time boxes go to the clock through storeDateTime() instead. Texts
 * are fetched while rows are made, so a new language sets a flag that the next paint turns into a
 * full rebuild. The destructor saves, then leads back to the home screen if the language differs
 * from the one at opening.
 */
#include "mainmenu/system/ConfigForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemPictures.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Clock.h"
#include "platform/HostBridge.h"

namespace {

constexpr uint8_t HelpPage = 16;
constexpr uint8_t LabelPadding = 5;
// Shared by the rows made with captionedRow() below, so their widgets start at the same x. The
// stick-mode and vibration rows lay themselves out without it.
constexpr CaptionColumn Captions = {268, LabelPadding};
constexpr uint8_t LeftTestPattern = 3;
constexpr uint8_t RightTestPattern = 7;

// In this and the following tables the position of a text is the stored value: a box is opened
// with the setting as its index and its index is stored back. A soundProfile of 2 shows BeepVoice.
// Reordering a table changes the meaning of saved settings.
constexpr TextId SoundTexts[] = {TextId::Quiet, TextId::BeepOnly, TextId::BeepVoice,
                                 TextId::VoiceOnly};
constexpr TextId DistanceTexts[] = {TextId::Meters, TextId::Feet};
constexpr TextId TemperatureTexts[] = {TextId::Celsius, TextId::Fahrenheit};
constexpr TextId FrequencyTexts[] = {TextId::Num100Hz, TextId::Num50Hz};
// Yes must stay at index 1, because storeSettings() tests the switch-like boxes with selected ==
// 1.
constexpr TextId YesNoTexts[] = {TextId::No, TextId::Yes};
constexpr TextId PpmTexts[] = {TextId::Off, TextId::Ppm8Positive, TextId::Ppm8Negative,
                               TextId::TqDataStream, TextId::Ppm16Positive};
// Not interchangeable with PpmTexts although the texts overlap: Ppm16Positive is 3 here and 4
// there.
constexpr TextId PpmjTexts[] = {TextId::Audio, TextId::Ppm8Positive, TextId::Ppm8Negative,
                                TextId::Ppm16Positive, TextId::PpmInput};
// Three choices, so No is 1 and Yes is 2 here, unlike in YesNoTexts.
constexpr TextId MicrophoneTexts[] = {TextId::AlwaysAsk, TextId::No, TextId::Yes};
constexpr TextId VibrationTexts[] = {TextId::Low, TextId::Medium, TextId::High};

// Takes the array by reference, so the length comes from its type; passing a plain pointer does
// not compile.
template <int N> constexpr int countOf(const TextId (&)[N])
{
    return N;
}

Lbel* label(TextId caption, int role = 0)
{
    return new Lbel(appLocale().text(caption).c_str(), 0, LabelPadding, fontForRole(role));
}

// Overload for text ids. The inner call passes a character pointer and four arguments, so it picks
// the widget library's function and does not recurse.
Row* captionedRow(TextId caption, FormComponent* widget)
{
    return captionedRow(appLocale().text(caption).c_str(), widget, Captions, fontForRole(0));
}

} // namespace

ConfigForm::ConfigForm() : openingLanguage_(appConfig().languageIndex)
{
    softKeys[2].setIcon(SoftKey::IconKey, &systemPicture(SystemPicture::StickModeKey));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::Configuration));
    useBoxBackground(*this);
    build();
}

// The language is compared with the one at opening, not with the last choice: going from 0 to 2
// and back to 0 just saves. The box can still be read here because this body runs before Form's
// destructor.
ConfigForm::~ConfigForm()
{
    Config& config = appConfig();
    saveSettingsOnClose();
    if (languageBox && languageBox->selected != openingLanguage_) {
        {
            // The inner braces end the edit before the menu reset and closeAll() run, so the model
            // is not held during them.
            const ModelEdit edit(config.model); // run-time state only
            config.model.clearTelemetryFlags();
        }
        appLocale().modelSwitched = 1;
        resetMenuPositions();
        screenManager().closeAll();
    }
}

void ConfigForm::build()
{
    // Read before clear() so that a rebuild puts the focus back on the same row; a negative index,
    // meaning no focus yet, becomes row 0.
    const int focused = focusIndex;
    clear();
    itemsUsed_ = 0;
    addRows();
    focusChild(true, focused < 0 ? 0 : focused);
}

// Takes the next `count` slots of itemPool_, which build() hands out afresh each time. One full
// build uses 37 of the 48 slots, so new choices have 11 left before ItemPoolSize must grow.
Selectbox* ConfigForm::newChoiceBox(const TextId* texts, int count, int selected)
{
    const String** items = itemPool_ + itemsUsed_;
    for (int i = 0; i < count; ++i) {
        items[i] = &appLocale().text(texts[i]);
    }
    itemsUsed_ += count;
    auto* box = new Selectbox(items, count, fontForRole(0), false);
    // Selected before the handler is attached: storeSettings() reads the boxes of all rows, and
    // the later ones do not exist yet at this point.
    box->select(selected);
    watchSetting(box);
    return box;
}

Selectbox* ConfigForm::addChoiceRow(TextId caption, const TextId* texts, int count, int selected,
                                    bool opensList)
{
    Selectbox* box = newChoiceBox(texts, count, selected);
    box->opensList = opensList ? 1 : 0;
    addChild(captionedRow(caption, box));
    return box;
}

void ConfigForm::addRows()
{
    Config& config = appConfig();
    Locale& locale = appLocale();
    const Vector<String*>& names = locale.scanLanguages();
    // languageItems_ has MaxLanguages entries, so further names are left out. The position in the
    // scanned list is what languageIndex stores.
    const int languages =
        names.count() < Locale::MaxLanguages ? names.count() : Locale::MaxLanguages;
    for (int i = 0; i < languages; ++i) {
        languageItems_[i] = names[static_cast<uint16_t>(i)];
    }
    languageBox = new Selectbox(languageItems_, languages, fontForRole(0), false);
    languageBox->select(config.languageIndex);
    languageBox->opensList = 1;
    watchSetting(languageBox);
    addChild(captionedRow(TextId::Language, languageBox));

    userNameBox = new Textbox(config.userName, UserNameLength, fontForRole(0), false);
    watchSetting(userNameBox);
    addChild(captionedRow(TextId::UserName, userNameBox));

    // The mode's text is long: the caption takes only its own width here.
    Row* stickRow = new Row();
    stickRow->addChild(label(TextId::StickMode), -1);
    stickModeLabel = new Lbel("", 1, LabelPadding, fontForRole(0));
    // Lets the mode text take the width the caption leaves over.
    stickModeLabel->flags |= FormComponent::FlagStretch;
    setStickModeText();
    stickRow->addChild(stickModeLabel, -1);
    addChild(stickRow);

    soundBox = addChoiceRow(TextId::SoundProfile, SoundTexts, countOf(SoundTexts),
                            config.soundProfile, false);

    DateTime now;
    config.readDateTime(&now);
    dateBox = new Datebox(now.year, now.month, now.day, fontForRole(0));
    // Date and time bypass watchSetting(): editing them sets the clock without rewriting the
    // settings, and changing a setting leaves the clock alone.
    dateBox->notifyHandler = [this] { storeDateTime(); };
    addChild(captionedRow(TextId::DateYyyyMmDd, dateBox));
    timeBox = new Timebox(false, false, now.hour, now.minute, now.second, fontForRole(0));
    timeBox->notifyHandler = [this] { storeDateTime(); };
    addChild(captionedRow(TextId::Time, timeBox));

    distanceBox = addChoiceRow(TextId::DistanceUnits, DistanceTexts, countOf(DistanceTexts),
                               config.distanceFeet, false);
    temperatureBox = addChoiceRow(TextId::TemperatureUnits, TemperatureTexts,
                                  countOf(TemperatureTexts), config.temperatureFahrenheit, false);
    frequencyBox = addChoiceRow(TextId::TransmitFrequency, FrequencyTexts, countOf(FrequencyTexts),
                                config.transmitStandardSpeed, false);
    fastStartBox = addChoiceRow(TextId::DisableStartupQuestion, YesNoTexts, countOf(YesNoTexts),
                                config.fastStartOn, false);
    reverseBox = addChoiceRow(TextId::ReverseMenuNavigation, YesNoTexts, countOf(YesNoTexts),
                              config.reverseNavigation, false);
    rollingBox = addChoiceRow(TextId::RollingMenuUpDown, YesNoTexts, countOf(YesNoTexts),
                              config.rollNavigation, false);

    screenshotBox = new Inputbox(&config.screenshotControl, fontForRole(0));
    watchSetting(screenshotBox);
    addChild(captionedRow(TextId::ScreenshotCaptureSwitch, screenshotBox));

    ppmBox =
        addChoiceRow(TextId::PpmConSettings, PpmTexts, countOf(PpmTexts), config.ppmType, true);
    ppmjBox = addChoiceRow(TextId::PhonesPpmFunction, PpmjTexts, countOf(PpmjTexts),
                           config.ppmjType, true);
    micBox = addChoiceRow(TextId::UseExternalMicrophone706, MicrophoneTexts,
                          countOf(MicrophoneTexts), config.mic(), true);
    checkRxBox = addChoiceRow(TextId::CheckSignalBeforeFlight, YesNoTexts, countOf(YesNoTexts),
                              config.checkRx, false);
    addVibrationRows();
}

void ConfigForm::addVibrationRows()
{
    addChild(label(TextId::VibrationIntensity, 1));
    uint8_t left = 0;
    uint8_t right = 0;
    appConfig().vibration(&left, &right);
    vibrationLeftBox = newChoiceBox(VibrationTexts, countOf(VibrationTexts), left);
    vibrationRightBox = newChoiceBox(VibrationTexts, countOf(VibrationTexts), right);
    Row* row = new Row();
    row->addChild(label(TextId::Left), -1);
    row->addChild(vibrationLeftBox, -1);
    row->addChild(new Spacer(-1, 0), -1);
    row->addChild(label(TextId::Right), -1);
    row->addChild(vibrationRightBox, -1);
    addChild(row);
}

// The mask keeps the offset within the four names: a transmitterMode of 2 gives the third, and 5
// would give the second. Needs stickModeLabel to exist, so addRows() calls it after creating the
// label.
void ConfigForm::setStickModeText()
{
    // The four mode names are consecutive texts.
    const TextId mode = textIdAfter(TextId::Num1RudEleThrAil, appConfig().transmitterMode & 3);
    stickModeLabel->text.assign(appLocale().text(mode));
}

// Runs on every settings change, so it compares with the stored strengths first; otherwise editing
// the user name, say, would start the motors.
void ConfigForm::storeVibration()
{
    Config& config = appConfig();
    uint8_t left = 0;
    uint8_t right = 0;
    config.vibration(&left, &right);
    const uint8_t newLeft = static_cast<uint8_t>(vibrationLeftBox->selected);
    const uint8_t newRight = static_cast<uint8_t>(vibrationRightBox->selected);
    if (newLeft == left && newRight == right) {
        return;
    }
    config.setVibration(newLeft, newRight);
    // Just the side that changed gets its test: going from left 1, right 1 to left 2, right 1
    // starts the left pattern alone. The new strengths are stored before either test starts.
    if (newLeft != left) {
        config.startVibration(LeftTestPattern);
    }
    if (newRight != right) {
        config.startVibration(RightTestPattern);
    }
}

// `source` does not limit what is written; it serves to recognise a language change. All boxes
// must therefore exist and show valid values whenever one of them notifies.
void ConfigForm::storeSettings(FormComponent* source)
{
    Config& config = appConfig();
    config.userName.assign(userNameBox->text);
    // The name above is assigned straight to the field and not through a setter, so the change is
    // marked explicitly.
    config.markChanged();
    config.setDistanceFeet(distanceBox->selected);
    config.setLanguageIndex(languageBox->selected);
    config.setTemperatureFahrenheit(temperatureBox->selected);
    config.setFastStart(fastStartBox->selected == 1);
    config.setReverseNavigation(reverseBox->selected == 1);
    config.setRollNavigation(rollingBox->selected == 1);
    config.setCheckRx(checkRxBox->selected == 1);
    config.setScreenshotControl(screenshotBox->source);
    config.setTransmitStandardSpeed(frequencyBox->selected);
    config.setSoundProfile(soundBox->selected);
    config.setPpmType(ppmBox->selected);
    config.setPpmjType(ppmjBox->selected);
    config.setMic(static_cast<uint8_t>(micBox->selected));
    storeVibration();
    if (source == languageBox) {
        // The rebuild waits for the next paint because build() clears the rows, including the very
        // box whose notification is running now.
        rebuild_ = true;
    }
}

// The clock is set as one value, so both boxes are read whichever of them changed. The sign the
// time box reports has no meaning for a time of day and is dropped.
void ConfigForm::storeDateTime()
{
    bool negative = false;
    DateTime dateTime{};
    timeBox->time(negative, dateTime.hour, dateTime.minute, dateTime.second);
    dateBox->getDate(dateTime.year, dateTime.month, dateTime.day);
    appConfig().setDateTime(dateTimeToSeconds(&dateTime));
}

void ConfigForm::watchSetting(FormComponent* box)
{
    // Captures the box itself so that storeSettings() can tell which one changed.
    box->notifyHandler = [this, box] { storeSettings(box); };
}

bool ConfigForm::update(int)
{
    DateTime now;
    appConfig().readDateTime(&now);
    timeBox->setTime(false, now.hour, now.minute, now.second);
    return true;
}

void ConfigForm::paintForm(Canvas& canvas)
{
    if (rebuild_) {
        // Reset before building, and done ahead of the base class's painting, so this same frame
        // already shows the new rows.
        rebuild_ = false;
        build();
    }
    Form::paintForm(canvas);
}

void ConfigForm::openStickMode()
{
    screenManager().pushForm(FormTable::create(form_key::StickMode), true);
    // Once pushForm() returns, the label is read again from the stored mode, since the row is not
    // rebuilt for it.
    setStickModeText();
}

bool ConfigForm::handleEvent(int event, int repeat)
{
    // The focused widget gets the event first; the keys below act just on what it leaves over.
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    if ((buttonMask & LinkStatsKeys) == LinkStatsKeys) {
        // The old count is compared, so the fifth event of a hold (count 4) opens the page; the
        // sixth finds 5 and is merely swallowed. An event arriving here without both keys starts
        // the count again.
        if (keyCombination_++ == LinkStatsKeyEvents - 1) {
            screenManager().pushForm(FormTable::create(form_key::LinkStats), true);
        }
        return true;
    }
    keyCombination_ = 0;
    switch (event) {
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_3:
        openStickMode();
        return true;
    case KEY_ENTER:
        // StickModeRow is a position among the rows: language 0, user name 1, stick mode 2. A row
        // inserted above must move the constant too.
        if (focusIndex == StickModeRow) {
            openStickMode();
            return true;
        }
        return false;
    default:
        return false;
    }
}
