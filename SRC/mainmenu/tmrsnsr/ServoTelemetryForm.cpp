/*
 * Lists the model's servo telemetry entries and keeps their values current. rebuild() copies the
 * entries under a ModelEdit and creates the widgets, with unit and decimals set at that time;
 * update() then changes just the numbers, their visibility and the clear key. The places, labels
 * and values arrays point into the current rows, so they hold until the next rebuild(). Clearing
 * an entry or opening its selection is therefore followed by a rebuild().
 */
#include "mainmenu/tmrsnsr/ServoTelemetryForm.h"

#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

using namespace adv_props;

namespace {

constexpr int HeadingRole = 1;
constexpr int16_t NumberColumn = 48;
constexpr int16_t ValueColumn = 130;
constexpr int32_t ValueLimit = 32000;
constexpr int ValueChars = 6;
constexpr const char* UnknownDevice = " ...  ";

// The device and pin of an entry: the device's name from the registry and a
// blank (" ...  " when the registry has no such device), then "Pin", a blank
// and the pin number.
void appendDeviceAndPin(String& out, const ServoTelemetryItem& record)
{
    if (const DeviceInfo* device = deviceRegistry().findDevice(record.deviceId)) {
        appendDeviceText(out, device->name);
        out.append(' ');
    } else {
        out.append(UnknownDevice);
    }
    out.append(appLocale().text(TextId::Pin));
    out.append(' ');
    out.appendFixed(record.index, 0);
}

} // namespace

ServoTelemetryForm::ServoTelemetryForm() : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::ServoTelemetry));
    padding = 0;
    useBoxPanel(*this);
    // The icon is set once; refreshClearKey() later switches just the kind of this key.
    softKeys[2].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Cross));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));

    Row* heading = new Row();
    heading->addChild(label(texts.text(TextId::Sensor).c_str(), HeadingRole), -1);
    Lbel* value = label(texts.text(TextId::Value).c_str(), HeadingRole, 1);
    value->flags |= FlagStretch;
    heading->addChild(value, -1);
    addHeadingAndRows(heading);
    rebuild();
    // The first rebuild() has no earlier focus to restore, so the first row is chosen here.
    // update() then shows the values without waiting for the first period.
    focusRow(0);
    update(0);
}

ServoTelemetryForm::~ServoTelemetryForm()
{
    reloadLuaApps(0);
}

void ServoTelemetryForm::rebuild()
{
    const int remembered = focusedRow();
    rows->clear();
    // The entries are copied so that the widgets can be built after the ModelEdit scope has ended.
    ServoTelemetryItem entries[ServoTelemetryItem::Count];
    {
        const ModelEdit read(*model_);
        std::copy(std::begin(model_->servoTelemetry), std::end(model_->servoTelemetry), entries);
    }
    for (int i = 0; i < ServoTelemetryItem::Count; ++i)
        addRow(i, entries[i]);
    if (remembered >= 0)
        focusRow(remembered);
    refreshClearKey();
}

void ServoTelemetryForm::addRow(int index, const ServoTelemetryItem& entry)
{
    Row* row = new Row();
    String number;
    number.appendFixed(index + 1, 0);
    number.append(")");
    row->addChild(label(number.c_str(), HeadingRole, 1), NumberColumn);
    String place;
    // An unused entry has no device to look up, so its place stays blank.
    if (entry.inUse())
        appendDeviceAndPin(place, entry);
    places[index] = label(place.c_str(), 0);
    row->addChild(places[index], -1);
    String name;
    appendDeviceText(name, entry.label);
    labels[index] = label(name.c_str(), 0);
    labels[index]->flags |= FlagStretch;
    row->addChild(labels[index], -1);
    values[index] = new Intbox(-ValueLimit, ValueLimit, 0, 1, ValueChars, nullptr, fontForRole(0));
    name.clear();
    appendDeviceText(name, entry.unit);
    values[index]->setUnitText(name.c_str());
    values[index]->intFlags |= Intbox::NoMark;
    values[index]->setDecimals(entry.decimals);
    // The box is for display: it is not enabled, and it stays hidden until update() finds a
    // received value.
    values[index]->flags &= uint8_t(~FlagEnabled);
    values[index]->setVisible(false);
    row->addChild(values[index], ValueColumn);
    rows->addChild(row);
}

bool ServoTelemetryForm::update(int)
{
    {
        const ModelEdit read(*model_);
        for (int i = 0; i < ServoTelemetryItem::Count; ++i) {
            const ServoTelemetryRuntime& received = model_->runtime.servoTelemetry[i];
            // An age of NoValue means there is nothing to show; the box is then hidden and its
            // number left as it was.
            const bool shown = received.age != ServoTelemetryItem::NoValue;
            values[i]->setVisible(shown);
            if (shown)
                values[i]->setValue(received.numericValue(model_->servoTelemetry[i].width()), true);
        }
    }
    refreshClearKey();
    return true;
}

// Sets the kind of the clear key from the focused entry. handleEvent() tests that kind to decide
// whether F3 may clear.
void ServoTelemetryForm::refreshClearKey()
{
    const int entry = focusedRow();
    bool clearable = false;
    // Without focus the index is negative and must not reach the array.
    if (entry >= 0) {
        const ModelEdit read(*model_);
        clearable = model_->servoTelemetry[entry].inUse();
    }
    softKeys[2].kind = clearable ? SoftKey::IconKey : SoftKey::IconDisabled;
}

void ServoTelemetryForm::clearEntry(int index)
{
    {
        // An entry is cleared by storing a default-constructed item. This scope ends before
        // rebuild() opens its own.
        ModelEdit edit(*model_);
        model_->setServoTelemetryItem(index, ServoTelemetryItem{});
        edit.markChanged();
    }
    rebuild();
}

bool ServoTelemetryForm::handleEvent(int event, int repeat)
{
    const int entry = focusedRow();
    if (event == KEY_ENTER && entry >= 0) {
        // The opened form can change this entry and refresh others, so the rows are built anew
        // afterwards. addRow() leaves the values hidden, and update(0) shows them again at once.
        screenManager().pushForm(FormTable::create(form_key::ServoTelemetryDetail, entry), true);
        rebuild();
        update(0);
        return true;
    }
    if (event == KEY_3) {
        if (softKeys[2].kind == SoftKey::IconKey && entry >= 0)
            clearEntry(entry);
        // The key counts as handled even when there is nothing to clear.
        return true;
    }
    const bool handled = Form::handleEvent(event, repeat) || closeOnOkOrEsc(event);
    // The event may have moved the focus between a used and an unused entry.
    refreshClearKey();
    return handled;
}
