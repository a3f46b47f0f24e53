/*
 * Turns the telemetry decoder's sensor list into rows and lets one of its values be stored in a
 * model entry. The constructor puts the decoder into device listing, Enter narrows it to one
 * device through selectSensor(), and the destructor restores the normal mode. update() polls the
 * decoder: a new list length leads to rebuild(), an equal one to refreshValues(), which rewrites
 * the value texts in place. Row i, recordRows[i] and decoder record i belong together, and focus,
 * value refresh and assign buttons all rely on that shared index.
 */
#include "mainmenu/tmrsnsr/ServoTelemetryDetailForm.h"

#include "devices/registry/DeviceRegistry.h"
#include "devices/telem/TelemetryDecoder.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

using namespace adv_props;

namespace {

constexpr int HeadingRole = 1;
constexpr int16_t NumberColumn = 48;
constexpr int16_t UnitColumn = 58;
constexpr int32_t WaitIconY = 80;
constexpr int32_t LoadingTextY = 10;
constexpr const char* UnknownDevice = " ... ";

// Callers treat a null list as empty or as nothing to do.
const SensorList* decodedSensors()
{
    return telemetryDecoder().sensors();
}

int decodedCount()
{
    const SensorList* sensors = decodedSensors();
    return sensors ? sensors->count() : 0;
}

// A record's value as text with its decimals; empty before a value arrived.
void formatValue(String& out, const DecodedSensor& record)
{
    out.clear();
    if (record.values.received)
        out.appendFixed(record.values.numericValue(record.width()), record.decimals);
}

} // namespace

ServoTelemetryDetailForm::ServoTelemetryDetailForm(ListItemIndex entry)
    : model_(&appConfig().model), entry_(entry)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::ServoTelemetry));
    padding = 0;
    useBoxPanel(*this);
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    // Switched before the first rebuild(), which then shows whatever the decoder has listed by
    // that time, possibly nothing.
    telemetryDecoder().setMode(TelemetryDecoder::DeviceListing);

    Row* heading = new Row();
    heading->addChild(label(texts.text(TextId::Sensor).c_str(), HeadingRole), -1);
    Lbel* logging = label(texts.text(TextId::Logging).c_str(), HeadingRole, 1);
    logging->flags |= FlagStretch;
    heading->addChild(logging, -1);
    addHeadingAndRows(heading);
    rebuild();
}

ServoTelemetryDetailForm::~ServoTelemetryDetailForm()
{
    telemetryDecoder().setMode(TelemetryDecoder::Normal);
}

void ServoTelemetryDetailForm::rebuild()
{
    // focusedRow() is negative when nothing has the focus, which becomes row 0 here. It must be
    // read before the rows are cleared.
    const int remembered = std::max(focusedRow(), 0);
    rows->clear();
    recordRows.clear();
    // Kept for update(), which compares it with the decoder's current count to notice that the
    // rows are out of date.
    builtLength_ = decodedCount();
    if (const SensorList* sensors = decodedSensors()) {
        for (int i = 0; i < sensors->count(); ++i) {
            const DecodedSensor& record = (*sensors)[uint16_t(i)];
            // A record with extra 0 stands for the device itself, other numbers for its values.
            // Both branches append one element to recordRows, which keeps the row index equal to
            // the record index.
            if (record.extra == 0)
                addDeviceRow(record);
            else
                addValueRow(i, record);
        }
    }
    focusRow(remembered);
}

void ServoTelemetryDetailForm::addDeviceRow(const DecodedSensor& record)
{
    Row* row = new Row();
    String place;
    // A device the registry does not know gets the placeholder, so the row can still be told apart
    // by the index that follows the colon.
    if (const DeviceInfo* device = deviceRegistry().findDevice(record.deviceId))
        appendDeviceText(place, device->name);
    else
        place.append(UnknownDevice);
    place.append(": ");
    place.appendFixed(record.index, 0);
    row->addChild(label(place.c_str(), HeadingRole), -1);
    String name;
    appendDeviceText(name, record.label);
    // The arrow marks a row that Enter can open; once a device is being watched it is left out.
    if (!deviceSelected)
        name.append("  >>");
    Lbel* nameLabel = label(name.c_str(), HeadingRole, 1);
    nameLabel->flags |= FlagStretch;
    row->addChild(nameLabel, -1);
    rows->addChild(row);
    // The null pair holds the place of this record so that later value rows keep their index;
    // refreshValues() skips it.
    recordRows.append({nullptr, nullptr});
}

void ServoTelemetryDetailForm::addValueRow(int index, const DecodedSensor& record)
{
    bool held = false;
    {
        // An entry that already holds this value is brought up to date while the row is built.
        // Comparing the bytes first means that the model is marked changed when something differs,
        // not at every rebuild.
        ModelEdit edit(*model_);
        if (ServoTelemetryItem* entry = model_->findServoTelemetry(record)) {
            held = true;
            const ServoTelemetryItem& fresh = record;
            if (std::memcmp(entry, &fresh, sizeof fresh) != 0) {
                *entry = fresh;
                edit.markChanged();
            }
        }
    }
    Row* row = new Row();
    String number;
    number.appendFixed(record.extra, 0);
    number.append(")");
    row->addChild(label(number.c_str(), HeadingRole, 1), NumberColumn);
    String text;
    appendDeviceText(text, record.label);
    Lbel* name = label(text.c_str(), 0);
    name->flags |= FlagStretch;
    row->addChild(name, -1);
    formatValue(text, record);
    Lbel* value = label(text.c_str(), 0, 1);
    row->addChild(value, -1);
    text.clear();
    appendDeviceText(text, record.unit);
    row->addChild(label(text.c_str(), 0), UnitColumn);
    auto* button = new Buttonbox(nullptr, &builtinIcon(held ? BuiltinIcon::Ok : BuiltinIcon::Cross),
                                 fontForRole(0));
    // The handler keeps the record's index rather than a reference, since the decoder's list can
    // change before the press; assign() looks the record up again. isChecked is cleared so that
    // one press assigns once.
    button->notifyHandler = [this, button, index] {
        if (!button->isChecked)
            return;
        button->isChecked = 0;
        assign(index);
    };
    row->addChild(button, -1);
    rows->addChild(row);
    recordRows.append({value, button});
}

// Stores the record in the edited entry unless some entry holds it already. In that case, or when
// the model does not take it, the form stays open.
void ServoTelemetryDetailForm::assign(int index)
{
    const SensorList* sensors = decodedSensors();
    // The list may have become shorter since the button's row was built.
    if (!sensors || index >= sensors->count())
        return;
    const ServoTelemetryItem record = (*sensors)[uint16_t(index)];
    bool stored = false;
    {
        ModelEdit edit(*model_);
        if (!model_->findServoTelemetry(record))
            stored = model_->setServoTelemetryItem(entry_, record) == 1;
        edit.markChanged();
    }
    // Closing waits until the ModelEdit scope above has ended.
    if (stored)
        closeForm();
}

void ServoTelemetryDetailForm::refreshValues()
{
    const SensorList* sensors = decodedSensors();
    if (!sensors)
        return;
    // Both lengths limit the loop, as the rows may be older than the decoder's list.
    for (int i = 0; i < recordRows.count() && i < sensors->count(); ++i) {
        if (Lbel* value = recordRows[uint16_t(i)].value)
            formatValue(value->text, (*sensors)[uint16_t(i)]);
    }
}

bool ServoTelemetryDetailForm::update(int)
{
    if (decodedCount() != builtLength_)
        rebuild();
    else
        refreshValues();
    return true;
}

void ServoTelemetryDetailForm::paintForm(Canvas& canvas)
{
    HeadedListForm::paintForm(canvas);
    if (rows->childCount() > 0)
        return;
    const ImageData& wait = builtinIcon(BuiltinIcon::Wait);
    drawColor = themeColor(ColourForeground);
    // drawIcon() gets coordinates inside the canvas, while drawText() below has the canvas origin
    // added. With a canvas 320 wide and an icon 40 wide, x is (320 - 40) / 2 = 140.
    drawIcon(canvas, wait, (canvas.width() - wait.width()) / 2, WaitIconY);
    const char* loading = appLocale().text(TextId::Loading).c_str();
    const int32_t font = fontForRole(0);
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x + (canvas.width() - textWidth(font, loading)) / 2, at.y + LoadingTextY,
                    loading, font);
}

bool ServoTelemetryDetailForm::handleEvent(int event, int repeat)
{
    // The base form goes first, so a key it consumes does not reach the switch below.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ENTER: {
        const int row = focusedRow();
        const SensorList* sensors = decodedSensors();
        // Enter acts while devices are listed and on a row that still has a record; the list may
        // have shrunk since the rows were built.
        if (deviceSelected || row < 0 || !sensors || row >= sensors->count())
            return false;
        const DecodedSensor& record = (*sensors)[uint16_t(row)];
        if (record.extra != 0)
            return false;
        telemetryDecoder().selectSensor(record.deviceId, record.index);
        // Set before rebuild(), because addDeviceRow() reads it to decide on the arrow.
        deviceSelected = true;
        rebuild();
        return true;
    }
    case KEY_1:
        telemetryDecoder().clear();
        rebuild();
        return true;
    case KEY_5:
    case KEY_ESC:
        if (!deviceSelected)
            return closeOnOkOrEsc(event);
        deviceSelected = false;
        telemetryDecoder().setMode(TelemetryDecoder::DeviceListing);
        rebuild();
        return true;
    default:
        return false;
    }
}
