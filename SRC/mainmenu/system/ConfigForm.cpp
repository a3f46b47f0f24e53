#include "mainmenu/system/ConfigForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "mainmenu/system/LinkStatsForm.h"
#include "mainmenu/system/StickModeForm.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemPictures.h"
#include "model/Config.h"
#include "model/Model.h"
#include "platform/Clock.h"
#include "platform/HostBridge.h"

namespace {

constexpr int TextTitle = 74;
constexpr int TextOk = 10;
constexpr int TextLanguage = 184;
constexpr int TextUserName = 205;
constexpr int TextStickMode = 185;
constexpr int FirstStickModeText = 186;
constexpr int TextSoundProfile = 190;
constexpr int TextDate = 195;
constexpr int TextTime = 196;
constexpr int TextDistance = 197;
constexpr int TextTemperature = 200;
constexpr int TextFrequency = 221;
constexpr int TextFastStart = 399;
constexpr int TextReverse = 442;
constexpr int TextRolling = 494;
constexpr int TextScreenshot = 509;
constexpr int TextPpm = 554;
constexpr int TextPpmj = 738;
constexpr int TextMicrophone = 706;
constexpr int TextCheckRx = 581;
constexpr int TextVibration = 629;
constexpr int TextLeft = 639;
constexpr int TextRight = 640;
constexpr int TextFirstResult = 313;
constexpr uint8_t HelpPage = 16;
constexpr int16_t LabelWidth = 268;
constexpr uint8_t LabelPadding = 5;
constexpr uint8_t LeftTestPattern = 3;
constexpr uint8_t RightTestPattern = 7;

constexpr int SoundTexts[] = {191, 192, 193, 194};
constexpr int DistanceTexts[] = {198, 199};
constexpr int TemperatureTexts[] = {201, 202};
constexpr int FrequencyTexts[] = {211, 212};
constexpr int YesNoTexts[] = {9, 8};
constexpr int PpmTexts[] = {7, 555, 556, 557, 610};
constexpr int PpmjTexts[] = {739, 555, 556, 610, 558};
constexpr int MicrophoneTexts[] = {705, 9, 8};
constexpr int VibrationTexts[] = {481, 482, 483};

template <int N> constexpr int countOf(const int (&)[N])
{
    return N;
}

const String& text(int number)
{
    return appLocale().text(number);
}

Lbel* label(int number, int role = 0)
{
    return new Lbel(text(number).c_str(), 0, LabelPadding, fontForRole(role));
}

Row* captionedRow(int caption, FormComponent* widget)
{
    Row* row = new Row();
    row->addChild(label(caption), LabelWidth);
    widget->flags |= FormComponent::FlagStretch;
    row->addChild(widget, -1);
    return row;
}

} // namespace

ConfigForm::ConfigForm() : openingLanguage_(appConfig().languageIndex)
{
    softKeys[2].setIcon(SoftKey::IconKey, &systemPicture(SystemPicture::StickModeKey));
    softKeys[4].setText(SoftKey::TextKey, &text(TextOk));
    helpPage = HelpPage;
    setTitle(&text(TextTitle));
    useBoxBackground(*this);
    build();
}

ConfigForm::~ConfigForm()
{
    Config& config = appConfig();
    if (!config.modelLocked()) {
        const int result = config.save();
        if (result != 0) {
            setToastText(text(TextFirstResult + result).c_str(), ToastSeconds);
        }
    }
    if (languageBox && languageBox->selected != openingLanguage_) {
        Model::lock();
        config.model.clearTelemetryFlags();
        config.model.unlock(0);
        appLocale().modelSwitched = 1;
        resetMenuPositions();
        screenManager().closeAll();
    }
}

void ConfigForm::build()
{
    const int focused = focusIndex;
    clear();
    itemsUsed_ = 0;
    addRows();
    focusChild(true, focused < 0 ? 0 : focused);
}

Selectbox* ConfigForm::newChoiceBox(const int* texts, int count, int selected)
{
    const String** items = itemPool_ + itemsUsed_;
    for (int i = 0; i < count; ++i) {
        items[i] = &text(texts[i]);
    }
    itemsUsed_ += count;
    auto* box = new Selectbox(items, count, fontForRole(0), false);
    box->select(selected);
    box->notifyCallback = onSettingChanged;
    box->notifyContext = this;
    return box;
}

Selectbox* ConfigForm::addChoiceRow(int caption, const int* texts, int count, int selected,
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
    const int languages =
        names.count() < Locale::MaxLanguages ? names.count() : Locale::MaxLanguages;
    for (int i = 0; i < languages; ++i) {
        languageItems_[i] = names[static_cast<uint16_t>(i)];
    }
    languageBox = new Selectbox(languageItems_, languages, fontForRole(0), false);
    languageBox->select(config.languageIndex);
    languageBox->opensList = 1;
    languageBox->notifyCallback = onSettingChanged;
    languageBox->notifyContext = this;
    addChild(captionedRow(TextLanguage, languageBox));

    userNameBox = new Textbox(config.userName, UserNameLength, fontForRole(0), false);
    userNameBox->notifyCallback = onSettingChanged;
    userNameBox->notifyContext = this;
    addChild(captionedRow(TextUserName, userNameBox));

    // The mode's text is long: the caption takes only its own width here.
    Row* stickRow = new Row();
    stickRow->addChild(label(TextStickMode), -1);
    stickModeLabel = new Lbel("", 1, LabelPadding, fontForRole(0));
    stickModeLabel->flags |= FormComponent::FlagStretch;
    setStickModeText();
    stickRow->addChild(stickModeLabel, -1);
    addChild(stickRow);

    soundBox =
        addChoiceRow(TextSoundProfile, SoundTexts, countOf(SoundTexts), config.soundProfile, false);

    DateTime now;
    config.readDateTime(&now);
    dateBox = new Datebox(now.year, now.month, now.day, fontForRole(0));
    dateBox->notifyCallback = onDateTimeChanged;
    dateBox->notifyContext = this;
    addChild(captionedRow(TextDate, dateBox));
    timeBox = new Timebox(false, false, now.hour, now.minute, now.second, fontForRole(0));
    timeBox->notifyCallback = onDateTimeChanged;
    timeBox->notifyContext = this;
    addChild(captionedRow(TextTime, timeBox));

    distanceBox = addChoiceRow(TextDistance, DistanceTexts, countOf(DistanceTexts),
                               config.distanceFeet, false);
    temperatureBox = addChoiceRow(TextTemperature, TemperatureTexts, countOf(TemperatureTexts),
                                  config.temperatureFahrenheit, false);
    frequencyBox = addChoiceRow(TextFrequency, FrequencyTexts, countOf(FrequencyTexts),
                                config.transmitStandardSpeed, false);
    fastStartBox =
        addChoiceRow(TextFastStart, YesNoTexts, countOf(YesNoTexts), config.fastStartOn, false);
    reverseBox =
        addChoiceRow(TextReverse, YesNoTexts, countOf(YesNoTexts), config.reverseNavigation, false);
    rollingBox =
        addChoiceRow(TextRolling, YesNoTexts, countOf(YesNoTexts), config.rollNavigation, false);

    screenshotBox = new Inputbox(&config.screenshotControl, fontForRole(0));
    screenshotBox->notifyCallback = onSettingChanged;
    screenshotBox->notifyContext = this;
    addChild(captionedRow(TextScreenshot, screenshotBox));

    ppmBox = addChoiceRow(TextPpm, PpmTexts, countOf(PpmTexts), config.ppmType, true);
    ppmjBox = addChoiceRow(TextPpmj, PpmjTexts, countOf(PpmjTexts), config.ppmjType, true);
    micBox =
        addChoiceRow(TextMicrophone, MicrophoneTexts, countOf(MicrophoneTexts), config.mic(), true);
    checkRxBox = addChoiceRow(TextCheckRx, YesNoTexts, countOf(YesNoTexts), config.checkRx, false);
    addVibrationRows();
}

void ConfigForm::addVibrationRows()
{
    addChild(label(TextVibration, 1));
    uint8_t left = 0;
    uint8_t right = 0;
    appConfig().vibration(&left, &right);
    vibrationLeftBox = newChoiceBox(VibrationTexts, countOf(VibrationTexts), left);
    vibrationRightBox = newChoiceBox(VibrationTexts, countOf(VibrationTexts), right);
    Row* row = new Row();
    row->addChild(label(TextLeft), -1);
    row->addChild(vibrationLeftBox, -1);
    row->addChild(new Spacer(-1, 0), -1);
    row->addChild(label(TextRight), -1);
    row->addChild(vibrationRightBox, -1);
    addChild(row);
}

void ConfigForm::setStickModeText()
{
    stickModeLabel->text.assign(text(FirstStickModeText + (appConfig().transmitterMode & 3)));
}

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
    if (newLeft != left) {
        config.startVibration(LeftTestPattern);
    }
    if (newRight != right) {
        config.startVibration(RightTestPattern);
    }
}

void ConfigForm::storeSettings(FormComponent* source)
{
    Config& config = appConfig();
    config.userName.assign(userNameBox->text);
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
        rebuild_ = true;
    }
}

void ConfigForm::storeDateTime()
{
    bool negative = false;
    DateTime dateTime{};
    timeBox->time(negative, dateTime.hour, dateTime.minute, dateTime.second);
    dateBox->getDate(dateTime.year, dateTime.month, dateTime.day);
    appConfig().setDateTime(dateTimeToSeconds(&dateTime));
}

void ConfigForm::onSettingChanged(void* context, FormComponent* source)
{
    static_cast<ConfigForm*>(context)->storeSettings(source);
}

void ConfigForm::onDateTimeChanged(void* context, FormComponent*)
{
    static_cast<ConfigForm*>(context)->storeDateTime();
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
        rebuild_ = false;
        build();
    }
    Form::paintForm(canvas);
}

void ConfigForm::openStickMode()
{
    screenManager().pushForm(new StickModeForm(), true);
    setStickModeText();
}

bool ConfigForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    if ((buttonMask & LinkStatsKeys) == LinkStatsKeys) {
        if (keyCombination_++ == LinkStatsKeyEvents - 1) {
            screenManager().pushForm(new LinkStatsForm(), true);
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
        if (focusIndex == StickModeRow) {
            openStickMode();
            return true;
        }
        return false;
    default:
        return false;
    }
}
