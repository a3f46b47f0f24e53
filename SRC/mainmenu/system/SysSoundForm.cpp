/*
 * Edits the sound file of each listed system event and three warning thresholds. The constructor
 * indexes the audio files, then builds a fixed header and a scrolling list from the soundRows
 * table. Every edit calls store(), which finds the row through the list's focus and writes to the
 * settings in memory; the destructor has them saved. The play key's face follows the focused row,
 * both on list notifications and on the periodic update.
 */
#include "mainmenu/system/SysSoundForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr uint8_t HelpPage = 73;
constexpr uint8_t LabelPadding = 5;
constexpr uint8_t ListPadding = 5;
constexpr int16_t FileWidth = 163;
constexpr int16_t ValueWidth = 67;
constexpr int16_t ValueHeadWidth = 82;
constexpr int32_t MinChars = 2;
constexpr int VoltageDecimals = 2;
constexpr const char* LowSignalSuffix = ": A1/2";

// Which value box a row carries in its last column.
enum class Threshold : uint8_t
{
    None,
    Voltage,
    Signal,
    Inactivity,
};

struct SoundRow
{
    int slot;
    TextId label;
    Threshold threshold;
};

// Table order is screen order, while slot is the index in the settings, so the two differ: row 4
// shows slot 11 and row 7 shows slot 5. Voltage, Signal and Inactivity must each keep a row,
// because buildList() creates the threshold boxes from them and store() reads all three boxes
// whichever row is focused.
constexpr SoundRow soundRows[SysSoundForm::RowCount] = {
    {0, TextId::StartUp, Threshold::None},
    {1, TextId::ReceiverBound, Threshold::None},
    {2, TextId::LowTxVoltage, Threshold::Voltage},
    {3, TextId::LowSignal, Threshold::Signal},
    {11, TextId::TelemetryLoss, Threshold::None},
    {9, TextId::SwitchedToBackup, Threshold::None},
    {10, TextId::ReceiverReboot, Threshold::None},
    {5, TextId::RangeTest, Threshold::None},
    {6, TextId::AutotrimActive, Threshold::None},
    {7, TextId::InactivityAlarm, Threshold::Inactivity},
};

// Ranges of the thresholds (the voltage in 1/100 V).
constexpr int32_t VoltageMin = 325;
constexpr int32_t VoltageMax = 410;
// From 3.25 V to 4.10 V in 0.05 V steps, which makes 18 choices.
constexpr int32_t VoltageStep = 5;
constexpr int32_t SignalMax = 3;
constexpr int32_t InactivityMax = 60;

Lbel* headLabel(TextId text, int32_t align)
{
    return new Lbel(appLocale().text(text).c_str(), align, LabelPadding, fontForRole(0));
}

} // namespace

SysSoundForm::SysSoundForm()
{
    Locale& locale = appLocale();
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&locale.text(TextId::SystemSound));
    useBoxBackground(*this);
    padding = 0;
    scrollToFocus = 0;

    // Has to come before buildList(), which looks up the configured names in files_ and fills the
    // choices from names_.
    rebuildAudioFileIndex(files_, names_);
    head_ = buildHead();
    addChild(head_);
    buildList();
    addChild(list_);
    scrollFrame = list_;
    list_->focusChild(true, 0);
    // Needs the finished list with its focus set, since the key's face depends on the focused row.
    showPlayKey();
}

SysSoundForm::~SysSoundForm()
{
    saveSettingsOnClose();
}

// Rows outside the table answer -1 instead of reading past its end.
int SysSoundForm::slotOfRow(int row)
{
    return row >= 0 && row < RowCount ? soundRows[row].slot : -1;
}

Row* SysSoundForm::buildHead()
{
    Row* head = new Row();
    head->flags = 0;
    head->addChild(headLabel(TextId::Function, 0));
    Lbel* file = headLabel(TextId::File, 1);
    // The file column takes the width the others leave; in the list rows below it is the label
    // that stretches.
    file->flags |= FlagStretch;
    head->addChild(file);
    head->addChild(headLabel(TextId::Value, 1), ValueHeadWidth);
    return head;
}

void SysSoundForm::buildList()
{
    Config& config = appConfig();
    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyHandler = [this] { showPlayKey(); };
    for (int r = 0; r < RowCount; ++r) {
        const SoundRow& spec = soundRows[r];
        Row* row = new Row();
        String caption(appLocale().text(spec.label));
        if (spec.threshold == Threshold::Signal)
            caption.append(LowSignalSuffix);
        auto* label = new Lbel(caption.c_str(), 0, LabelPadding, fontForRole(0));
        label->flags |= FlagStretch;
        row->addChild(label);

        auto* file = new AudioFilebox(names_.begin(), names_.count(), fontForRole(0));
        // The position in files_ serves as the choice index in the box. A name that is not found
        // gives a negative result and selects entry 0, the same entry that store() writes as an
        // empty name.
        const int found = files_.find(config.systemSoundName(spec.slot));
        file->select(found < 0 ? 0 : found);
        file->notifyHandler = [this] { store(); };
        fileBoxes[r] = file;
        row->addChild(file, FileWidth);

        Intbox* box = nullptr;
        switch (spec.threshold) {
        case Threshold::Voltage:
            box = voltageBox = new Intbox(VoltageMin, VoltageMax, config.warnVoltage(), VoltageStep,
                                          MinChars, nullptr, fontForRole(0));
            box->setUnitText(appLocale().text(TextId::V).c_str());
            box->setDecimals(VoltageDecimals);
            break;
        case Threshold::Signal:
            box = signalBox =
                new Intbox(0, SignalMax, config.warnSignal(), 1, MinChars, nullptr, fontForRole(0));
            break;
        case Threshold::Inactivity:
            box = inactivityBox = new Intbox(0, InactivityMax, config.inactivityTime(), 1, MinChars,
                                             nullptr, fontForRole(0));
            box->setUnitText(appLocale().text(TextId::Min).c_str());
            box->intFlags |= Intbox::ZeroIsOff;
            break;
        case Threshold::None:
            break;
        }
        if (box) {
            box->intFlags |= Intbox::NoMark; // the column is too narrow for the mark
            box->notifyHandler = [this] { store(); };
            row->addChild(box, ValueWidth);
        } else {
            // Rows without a threshold get an empty cell of the same width, which keeps the file
            // column aligned.
            row->addChild(new Spacer(ValueWidth, -1), ValueWidth);
        }
        list_->addChild(row);
    }
}

void SysSoundForm::paintForm(Canvas& canvas)
{
    // Must precede the base painting, which draws the list at this height. With a 200-pixel canvas
    // and a 20-pixel header the list gets 180; a canvas shorter than the header gives 0, not a
    // negative height.
    list_->height = static_cast<int16_t>(std::max(canvas.height() - head_->layoutHeight(), 0));
    Form::paintForm(canvas);
}

// Checks the list's focus index against the table, so that callers may index fileBoxes and
// soundRows with any result other than -1.
int SysSoundForm::focusedRow() const
{
    const int row = list_->focusIndex;
    return row >= 0 && row < RowCount ? row : -1;
}

void SysSoundForm::store()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    Config& config = appConfig();
    // Only the focused row's file is written, under its slot and not its row number: an edit in
    // row 4 goes to slot 11.
    config.setSystemSoundName(fileBoxes[row]->selected > 0 ? fileBoxes[row]->selectedName() : "",
                              soundRows[row].slot);
    // The thresholds are written together, whichever box changed; the untouched ones write back
    // the value they already show.
    config.setWarnSignal(int16_t(signalBox->value));
    config.setWarnVoltage(int16_t(voltageBox->value));
    config.setInactivityTime(int16_t(inactivityBox->value));
}

void SysSoundForm::showPlayKey()
{
    const int row = focusedRow();
    const bool playable = row >= 0 && fileBoxes[row]->selected > 0;
    softKeys[0].kind = playable ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool SysSoundForm::update(int /*elapsedMs*/)
{
    showPlayKey();
    return false;
}

bool SysSoundForm::handleEvent(int event, int repeat)
{
    // Handled ahead of the base form: consumed while the focused row has a file, otherwise
    // reported as unhandled without the base form seeing it.
    if (event == KEY_1) {
        const int row = focusedRow();
        return row >= 0 && fileBoxes[row]->selected > 0;
    }
    if (event == KEY_2)
        return true;
    if (Form::handleEvent(event, repeat))
        return true;
    return closeOnOkOrEsc(event);
}
