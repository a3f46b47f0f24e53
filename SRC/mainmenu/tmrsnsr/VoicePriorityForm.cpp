/*
 * Builds a list screen that ties two on/off buttons and a priority box per announced value
 * straight to the model. The constructor makes the column heading, then the receiver rows, then
 * copies the telemetry items and makes a row or a device heading from the copies. addValueRow
 * creates the widgets and hands them to one of two bind functions, which give bindModelField a
 * getter and a setter for each widget. The telemetry lambdas keep the sensor id and param instead
 * of a pointer and search the list on each call, so the list may change while the screen is open.
 */
#include "mainmenu/tmrsnsr/VoicePriorityForm.h"

#include "graphics/Canvas.h"
#include "gui/FormHost.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/tmrsnsr/VoiceScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <utility>

using namespace adv_props;
using namespace voice_screens;

namespace {

constexpr int HeadingRole = 1;
// The heading captions and the widgets of the value rows use the same widths, which keeps the
// columns aligned.
constexpr int16_t FlagColumn = 101;
constexpr int16_t PriorityColumn = 115;
constexpr int16_t DeviceGap = 8;
// Serves as the number of choices in the box and as the limit for a stored telemetry priority, so
// 2 is the highest.
constexpr int PriorityCount = 3;
// Indexed by receiver value in the constructor, so it needs an entry for each index below
// ReceiverValueCount.
constexpr const char* AntennaSuffixes[] = {"", " 1", " 2"};

// The item of (sensor, param) without sorting the list.
const Telemetry* findItem(const Model& model, uint32_t sensorId, uint8_t param)
{
    // The first match wins if two items share the sensor and param.
    for (const Telemetry& item : model.telemetryItems)
        if (item.sensorId == sensorId && item.param == param)
            return &item;
    return nullptr;
}
Telemetry* findItem(Model& model, uint32_t sensorId, uint8_t param)
{
    // std::as_const selects the const overload; without it this function would call itself
    // endlessly. Casting const away is allowed because the model came in as non-const.
    return const_cast<Telemetry*>(findItem(std::as_const(model), sensorId, param));
}

// Items the announcements cannot say: GPS positions and dates with decimals.
bool unspoken(const Telemetry& item)
{
    return item.dataType == Telemetry::TypeGps ||
           (item.dataType == Telemetry::TypeDateTime && item.decimals != 0);
}

// Finds the byte that holds a receiver value's priority. It can be the same byte as the repeat and
// trigger flags, so a writer must leave the other bits alone.
uint8_t& levelByte(VoiceSettings& settings, const ReceiverValueBits& bits)
{
    return bits.levelInFlags ? settings.valueFlags : settings.levels;
}
uint8_t levelByte(const VoiceSettings& settings, const ReceiverValueBits& bits)
{
    return bits.levelInFlags ? settings.valueFlags : settings.levels;
}

void setBit(uint8_t& byte, uint8_t bit, bool on)
{
    // The operators work on int, so the casts cut the result back to a byte: 0x05 with bit 0x04
    // turned off gives 0x01.
    byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

} // namespace

VoicePriorityForm::VoicePriorityForm(EditedModel model) : model_(model ? model : &appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::SensorsVariables));
    helpPage = VoiceHelpPage;
    padding = 0;
    useBoxPanel(*this);
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    // Filled before the first row is made, since each Selectbox is given this array. The index is
    // the stored level: 0 low, 1 medium, 2 high.
    priorityItems_[0] = &texts.text(TextId::Low);
    priorityItems_[1] = &texts.text(TextId::Medium);
    priorityItems_[2] = &texts.text(TextId::High);

    Row* heading = new Row();
    Lbel* sensor = label(texts.text(TextId::Sensor).c_str(), HeadingRole);
    sensor->flags |= FlagStretch;
    heading->addChild(sensor, -1);
    for (TextId column : {TextId::Repeat, TextId::Trigger}) {
        Lbel* caption = label(texts.text(column).c_str(), HeadingRole);
        caption->setCentered(true);
        heading->addChild(caption, FlagColumn);
    }
    heading->addChild(label(texts.text(TextId::Priority).c_str(), HeadingRole), PriorityColumn);
    addHeadingAndRows(heading);

    String name;
    // Index 0 takes the voltage text and the others the antenna text with their suffix, so index 2
    // ends in " 2".
    for (int i = 0; i < ReceiverValueCount; ++i) {
        name.assign(texts.text(i == 0 ? TextId::VoltageRx : TextId::Antenna));
        name.append(AntennaSuffixes[i]);
        addValueRow(name.c_str(), i, 0, 0);
    }
    Vector<Telemetry> items;
    {
        // The inner block ends this ModelEdit before the widgets are built and bound; the loop
        // below then walks the copies, not the model's own list.
        const ModelEdit read(*model_);
        for (const Telemetry& item : model_->telemetryItems)
            items.append(item);
    }
    for (const Telemetry& item : items) {
        if (unspoken(item))
            continue;
        // Param 0 names the device and does not become a value row. With data type 0 it is
        // dropped, and the values after it follow on without a new heading.
        if (item.param == 0) {
            if (item.dataType != 0)
                addHeading(item);
            continue;
        }
        name.clear();
        appendText(name, item.label, (item.flags & Telemetry::FlagUtf8) != 0);
        // The -1 makes addValueRow choose the telemetry binding, which needs the id and param.
        addValueRow(name.c_str(), -1, item.sensorId, item.param);
    }
    focusRow(0);
}

void VoicePriorityForm::addHeading(const Telemetry& device)
{
    rows->addChild(new Spacer(-1, DeviceGap));
    String name;
    appendText(name, device.label, (device.flags & Telemetry::FlagUtf8) != 0);
    Row* heading = new Row();
    heading->flags &= uint8_t(~FlagEnabled);
    heading->addChild(label(name.c_str(), HeadingRole), -1);
    rows->addChild(heading);
}

void VoicePriorityForm::addValueRow(const char* name, int receiverValue, uint32_t sensorId,
                                    uint8_t param)
{
    ValueRow value = {receiverValue,
                      sensorId,
                      param,
                      newOnOffButton(),
                      newOnOffButton(),
                      new Selectbox(priorityItems_, PriorityCount, fontForRole(0), true)};
    Row* row = new Row();
    Lbel* caption = label(name, 0);
    caption->flags |= FlagStretch;
    row->addChild(caption, -1);
    row->addChild(value.repeat, FlagColumn);
    row->addChild(value.trigger, FlagColumn);
    row->addChild(value.priority, PriorityColumn);
    rows->addChild(row);
    // The bind functions copy what their lambdas need out of this local, so the lambdas do not
    // depend on it after the return.
    if (receiverValue >= 0)
        bindReceiverValue(value);
    else
        bindTelemetryValue(value);
    valueRows.append(value);
}

void VoicePriorityForm::bindReceiverValue(const ValueRow& row)
{
    // The index must be within ReceiverValueLayout; addValueRow comes here only for values of 0 or
    // more.
    const ReceiverValueBits& bits = ReceiverValueLayout[row.receiverValue];
    auto flag = [this](Buttonbox& box, uint8_t bit) {
        bindModelField(
            box, *model_, [bit](const Model& m) { return (m.voiceSettings.valueFlags & bit) != 0; },
            [bit](Model& m, bool on) { setBit(m.voiceSettings.valueFlags, bit, on); });
    };
    flag(*row.repeat, bits.repeatBit);
    flag(*row.trigger, bits.triggerBit);
    // The lambdas capture a copy of the layout entry, not the reference.
    bindModelField(
        *row.priority, *model_,
        [bits](const Model& m) {
            return int(levelByte(m.voiceSettings, bits) >> bits.levelShift) &
                   ReceiverValueLevelMask;
        },
        [bits](Model& m, int level) {
            uint8_t& byte = levelByte(m.voiceSettings, bits);
            // Clears the level field, then inserts the new level, keeping the neighbouring bits.
            // With a shift of 4 and a mask of 3, byte 0x13 and level 2 would give 0x03 | 0x20 =
            // 0x23.
            byte = uint8_t((byte & ~(ReceiverValueLevelMask << bits.levelShift)) |
                           ((level & ReceiverValueLevelMask) << bits.levelShift));
        });
}

void VoicePriorityForm::bindTelemetryValue(const ValueRow& row)
{
    const uint32_t id = row.sensorId;
    const uint8_t param = row.param;
    auto flag = [this, id, param](Buttonbox& box, uint8_t bit) {
        bindModelField(
            box, *model_,
            [id, param, bit](const Model& m) {
                // An item that has left the model reads as off here and as priority 0 below.
                const Telemetry* item = findItem(m, id, param);
                return item && (item->flags & bit) != 0;
            },
            [id, param, bit](Model& m, bool on) {
                if (Telemetry* item = findItem(m, id, param))
                    setBit(item->flags, bit, on);
            });
    };
    flag(*row.repeat, Telemetry::FlagRepeatAnnouncement);
    flag(*row.trigger, Telemetry::FlagAnnounceOnTrigger);
    bindModelField(
        *row.priority, *model_,
        [id, param](const Model& m) {
            const Telemetry* item = findItem(m, id, param);
            return item ? int(item->priority) : 0;
        },
        [id, param](Model& m, int level) {
            if (Telemetry* item = findItem(m, id, param))
                item->priority = uint8_t(std::clamp(level, 0, PriorityCount - 1));
        });
}

bool VoicePriorityForm::handleEvent(int event, int repeat)
{
    // OK and Esc close the form only if the base form has not already handled the event.
    return Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
}
