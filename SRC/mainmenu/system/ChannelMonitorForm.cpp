/*
 * Shows the live output of each channel in its own row, in a mode that F3 changes. buildRows()
 * creates the rows once, setMode() only alters their widths, ranges, units and bars, and refresh()
 * writes the values at each update. boxes_ keeps the value boxes in channel order, and a box's row
 * is found through its parent. setMode() has to follow buildRows(), since it works on those boxes
 * and on channels_.
 */
#include "mainmenu/system/ChannelMonitorForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 56;
constexpr int FewChannels = 8; // up to this count the rows show the function label
constexpr int ChannelsWithout24 = 16;
constexpr int32_t WirelessStudent = 1;
constexpr int32_t WirelessTeacher = 2;
constexpr int32_t WirelessTeacherPpm = 4;
// Outputs count 40 units to the percent and 8 to the microsecond, so 4000 units are 100 percent,
// or 500 microseconds from the centre.
constexpr int32_t UnitsPerPercent = 40;
constexpr int32_t PulseCentre = 1500;
constexpr int32_t UnitsPerMicrosecond = 8;
constexpr int32_t PulseMin = 750;
constexpr int32_t PulseMax = 2250;
constexpr int PulseDecimals = 3;
// The value ends this far from its column's edge, so that in two columns it
// does not run into the next column's channel number or label.
constexpr uint8_t BoxPadding = 10;
constexpr int BoxDigits = 4;

// Column widths (number, function label, value) of a row for each mode,
// with more than eight channels and with eight or fewer.
struct Columns
{
    int16_t number;
    int16_t label;
    int16_t value;
};
// Indexed by mode_, so the entries must keep the order of the mode constants. With many channels a
// row has room for the number or the label but not both; each entry adds up to 145.
constexpr Columns ManyChannelColumns[] = {{25, 0, 120}, {0, 98, 47}, {25, 0, 120}, {25, 0, 120}};
constexpr Columns FewChannelColumns[] = {
    {25, 98, 120}, {25, 98, 120}, {25, 98, 120}, {25, 98, 120}};

bool isTrainerMode(int32_t wireless)
{
    return wireless == WirelessStudent || wireless == WirelessTeacher ||
           wireless == WirelessTeacherPpm;
}

// Integer division rounding halves away from zero.
int32_t dividedRounded(int32_t value, int32_t divisor)
{
    // Division cuts toward zero, so half the divisor is first added away from zero. With a divisor
    // of 40, 59 gives 79 / 40 = 1, 60 gives 2 and -60 gives -2; zero takes the second branch and
    // still gives 0.
    return value > 0 ? (value + divisor / 2) / divisor : (value - divisor / 2) / divisor;
}

} // namespace

ChannelMonitorForm::ChannelMonitorForm()
{
    Config& config = appConfig();
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    mode_ = config.wirelessMode == WirelessStudent ? ModeTrainer : ModePercentBar;
    setTitle(&appLocale().text(mode_ == ModeTrainer ? TextId::Student : TextId::ReceiverOutput));
    helpPage = HelpPage;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    buildRows();
    setMode(mode_);
    refresh();
}

void ChannelMonitorForm::buildRows()
{
    Config& config = appConfig();
    Model& model = config.model;
    int low = 0;
    int high = 0;
    config.outputLimits(&low, &high);
    const ModelEdit read(model);
    channels_ = config.channelCount;
    // Without the 24-channel option a count of 24 is cut to 16, while 15 or fewer is kept as it
    // is.
    if (channels_ > 15 && !(model.channelOptions & Model::Channel24))
        channels_ = ChannelsWithout24;
    const int32_t font = fontForRole(3);
    for (int i = 0; i < channels_; ++i) {
        Row* row = new Row();
        row->height = RowHeight;
        row->flags &= ~FlagEnabled;
        String number;
        number.appendFixed(i + 1, 0);
        row->addChild(new Lbel(number.c_str(), 0, 0, font));
        String label;
        const ModelServo* servo = model.servo(i);
        // A channel without a servo still gets its row, labelled through the Unassigned code.
        model.outputFunctionLabel(servo ? servo->servoCode : ModelServo::Unassigned, i, label);
        row->addChild(new Lbel(label.c_str(), 0, 0, font));
        Intbox* box = new Intbox(low, high, 0, 1, BoxDigits, nullptr, font);
        box->padding = BoxPadding;
        row->addChild(box);
        boxes_.append(box);
        addChild(row);
    }
    if (channels_ > FewChannels)
        setLayout(LayoutGrid, -1);
}

Row* ChannelMonitorForm::channelRow(int channel) const
{
    // The cast holds because buildRows() puts each box directly into a Row.
    return static_cast<Row*>(boxes_[static_cast<uint16_t>(channel)]->parent);
}

void ChannelMonitorForm::setMode(int16_t newMode)
{
    mode_ = newMode;
    if (mode_ == ModePercentBar)
        setTitle(&appLocale().text(TextId::ReceiverOutput));
    else if (mode_ == ModeTrainer)
        setTitle(&appLocale().text(TextId::Student));
    const bool many = channels_ > FewChannels;
    const Columns& columns = (many ? ManyChannelColumns : FewChannelColumns)[mode_];
    int low = 0;
    int high = 0;
    appConfig().outputLimits(&low, &high);
    for (int i = 0; i < boxes_.count(); ++i) {
        Intbox* box = boxes_[static_cast<uint16_t>(i)];
        Row* row = static_cast<Row*>(box->parent);
        row->columnWidth[0] = columns.number;
        row->columnWidth[1] = columns.label;
        row->columnWidth[2] = columns.value;
        // Child 1 is the function label, after the number and before the value, in the order
        // buildRows() adds them.
        row->childAt(1)->setVisible(mode_ != ModeTrainer);
        // The bar bits of the previous mode are cleared first, so each branch below only has to
        // add what it needs.
        box->intFlags &= static_cast<uint16_t>(~(Intbox::ShowBar | Intbox::CentredBar));
        box->intFlags |= Intbox::NoMark;
        if (mode_ == ModePulseWidth) {
            box->min = PulseMin;
            box->max = PulseMax;
            box->setUnit(nullptr);
            box->setDecimals(PulseDecimals);
            if (!many)
                box->intFlags |= Intbox::ShowBar;
        } else {
            box->min = low;
            box->max = high;
            box->setUnitText(appLocale().text(TextId::Percent).c_str());
            box->setDecimals(0);
            if (mode_ != ModePercentLabel)
                box->intFlags |= Intbox::ShowBar | Intbox::CentredBar;
        }
    }
}

int16_t ChannelMonitorForm::nextMode() const
{
    // With up to eight channels the order is bar, pulse width, bar, since those rows show the
    // label anyway. With more, the label mode comes between bar and pulse width. The trainer mode
    // follows pulse width only in a wireless trainer mode.
    switch (mode_) {
    case ModePercentBar:
        return channels_ <= FewChannels ? ModePulseWidth : ModePercentLabel;
    case ModePercentLabel:
        return ModePulseWidth;
    case ModePulseWidth:
        return isTrainerMode(appConfig().wirelessMode) ? ModeTrainer : ModePercentBar;
    default:
        return ModePercentBar;
    }
}

int32_t ChannelMonitorForm::outputPercent(int32_t value)
{
    return dividedRounded(value, UnitsPerPercent);
}

int32_t ChannelMonitorForm::outputPulse(int32_t value)
{
    // For example, -4000 units give 1500 - 500 = 1000.
    return PulseCentre + dividedRounded(value, UnitsPerMicrosecond);
}

void ChannelMonitorForm::refreshTrainer()
{
    Model& model = appConfig().model;
    const int32_t wireless = appConfig().wirelessMode;
    if (wireless == WirelessStudent) {
        // Zeroed first, because the loop below writes only to boxes that some function names. If
        // two functions name the same channel, the later one is shown.
        for (Intbox* box : boxes_)
            box->setValue(0, true);
        for (int i = 0; ModelFunction* function = model.function(i); ++i) {
            const int channel = function->trainerChannel;
            if (channel <= 0)
                continue;
            const int index = channel > channels_ ? 0 : channel - 1;
            boxes_[static_cast<uint16_t>(index)]->setValue(
                function->controlValue() / UnitsPerPercent, true);
        }
    } else if (wireless == WirelessTeacher || wireless == WirelessTeacherPpm) {
        for (int i = 0; i < boxes_.count(); ++i) {
            const int32_t t = trainerChannelValue(i);
            // The remainder must exceed 20 to round up, so 60 gives 1 and 61 gives 2. Negative
            // values are cut toward zero: -61 gives -1.
            const int32_t percent = t / UnitsPerPercent + (t % UnitsPerPercent > 20 ? 1 : 0);
            boxes_[static_cast<uint16_t>(i)]->setValue(percent, true);
        }
    }
}

void ChannelMonitorForm::refresh()
{
    Model& model = appConfig().model;
    // Lives to the end of the method, so it also spans refreshTrainer(), which makes none of its
    // own.
    const ModelEdit read(model);
    if (mode_ == ModeTrainer) {
        refreshTrainer();
    } else {
        for (int i = 0; i < boxes_.count(); ++i) {
            const ModelServo* servo = model.servo(i);
            // A channel without a servo counts as 0, shown as 0 percent or as the pulse centre of
            // 1500.
            const int32_t v = servo ? model.runtime.servo(*servo).output : 0;
            const int32_t shown = mode_ == ModePulseWidth ? outputPulse(v) : outputPercent(v);
            boxes_[static_cast<uint16_t>(i)]->setValue(shown, true);
        }
    }
}

bool ChannelMonitorForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_3:
        setMode(nextMode());
        // The boxes still hold numbers of the old mode, such as a pulse of 1500 under a percent
        // sign, so they are rewritten at once and not at the next update.
        refresh();
        return true;
    default:
        return false;
    }
}

bool ChannelMonitorForm::update(int)
{
    refresh();
    return true;
}

int32_t ChannelMonitorForm::updatePeriod()
{
    return UpdateMs;
}
