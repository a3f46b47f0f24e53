/*
 * Shows the model's telemetry list as rows and follows it while it changes underneath. rebuild()
 * recreates the children and rows_ together, so the index of the focused child is also the index
 * of its RowInfo. Handlers look a record up again by the sensorId and param kept there instead of
 * holding a pointer. update() runs periodically, removes the values in removed_ again, refreshes
 * labels and rebuilds when the item count differs from builtCount_. building_ keeps selector
 * notifications raised during a rebuild out of the model.
 */
#include "mainmenu/tmrsnsr/SensorsForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Clock.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

using namespace sensor_screens;

namespace {

// Indexes into softKeys, counted from 0, so KeyDelete (3) is the key that arrives as KEY_4.
enum Key : int
{
    KeyAuto = 0,
    KeyCount = 2,
    KeyDelete = 3,
    KeyOk = 4,
};
constexpr uint8_t HelpPage = 60;
constexpr int16_t DeviceGap = 8;
constexpr int16_t ParamWidth = 38;
constexpr int NameLength = 14;
// The reading on the focused row: its text ends at ReadingRight over a box
// ending at ReadingBoxRight, at least ReadingBoxMin wide.
constexpr int32_t ReadingRight = 300;
constexpr int32_t ReadingBoxRight = 310;
constexpr int32_t ReadingBoxMin = 95;
constexpr int32_t ReadingBoxMargin = 20;
constexpr const char* Fahrenheit = "\xC2\xB0"
                                   "F";
constexpr const char* Degree = "\xC2\xB0";

// The unit choices of every kind, for the unit selectors.
struct UnitChoices
{
    // The constructor fills the arrays up to these bounds: a kind added after UnitKindFlow has to
    // raise Kinds, and a kind with more than five choices has to raise MaxChoices.
    static constexpr int Kinds = UnitKindFlow + 1;
    static constexpr int MaxChoices = 5;
    UnitChoices()
    {
        for (int kind = 0; kind < Kinds; ++kind) {
            count[kind] = unitChoiceCount(kind);
            for (int i = 0; i < count[kind]; ++i)
                texts[kind][i] = unitChoiceText(kind, i);
        }
    }
    const char* texts[Kinds][MaxChoices] = {};
    int count[Kinds] = {};
};

// Built on the first call and kept for the life of the program, because selectors are handed rows
// of this table.
const UnitChoices& unitChoices()
{
    static const UnitChoices choices;
    return choices;
}

int unitKindOf(const Telemetry& item)
{
    // The extra zero byte ends the text even when the unit fills its whole field.
    char unit[Telemetry::UnitSize + 1] = {};
    std::memcpy(unit, item.unit, Telemetry::UnitSize);
    return unitKindOfText(unit);
}

void appendLabel(String& out, const Telemetry& item)
{
    appendText(out, item.label, (item.flags & Telemetry::FlagUtf8) != 0);
}

Lbel* label(const char* text, int role, int32_t align = 0)
{
    return new Lbel(text, align, 2, fontForRole(role));
}

// The reading of a sample as the focused row shows it.
void appendReading(String& out, TelemetrySample sample, bool running)
{
    const Telemetry& item = sample.item;
    // Unsigned, so that the shifts below pick out packed bytes without sign extension.
    const auto v = static_cast<uint32_t>(sample.values.value);
    // For this type decimals is no digit count: non-zero means a date, zero a time of day. The
    // date has the year since 2000 in the low byte, then month and day, so 0x0F0618 reads
    // 2024/06/15.
    if (item.dataType == Telemetry::TypeDateTime && item.decimals != 0) {
        out.appendFixed(2000 + int32_t(v & 0xFF), 0);
        out.append('/');
        out.appendFixed(int32_t((v >> 8) & 0xFF), 0, 2, '.', true);
        out.append('/');
        out.appendFixed(int32_t((v >> 16) & 0x1F), 0, 2, '.', true);
    } else if (item.dataType == Telemetry::TypeDateTime) {
        // The same packing with seconds in the low byte: 0x0E051E reads 14:05:30. The hour is not
        // padded.
        out.appendFixed(int32_t((v >> 16) & 0x1F), 0);
        out.append(':');
        out.appendFixed(int32_t((v >> 8) & 0xFF), 0, 2, '.', true);
        out.append(':');
        out.appendFixed(int32_t(v & 0xFF), 0, 2, '.', true);
    } else if (item.dataType == Telemetry::TypeGps) {
        // Whole degrees sit above bit 16 and thousandths of a minute in the low 16 bits: 0x301FBB
        // gives 48 degrees and 8.123 minutes.
        out.appendFixed(int32_t((v >> 16) & 0xFF), 0);
        out.append(Degree);
        out.appendFixed(int32_t(v & 0xFFFF), 3);
        out.append('\'');
        // Here decimals is the index of the compass letter in the localized text; an index past
        // its end adds no letter.
        const char* letters = appLocale().text(TextId::Nesw).c_str();
        if (item.decimals < std::strlen(letters))
            out.append(letters[item.decimals]);
    } else if (running && (sample.values.isFresh() ||
                           (sample.values.hasValues && (hostClockSeconds() & 1) != 0))) {
        // Converts the function's own copy, so the caller's sample stays as it was. item refers
        // into that copy, so its decimals are read after the conversion.
        applyUserUnits(sample);
        out.appendFixed(sample.values.value, item.decimals);
        appendDeviceText(out, sample.item.unit);
    } else {
        // A value that is no longer fresh alternates with this dash by the clock: second 7 shows
        // the value, second 8 the dash. Without any value, or while the model is not running, the
        // dash stays. Dates, times and positions never come here.
        out.append('-');
    }
}

} // namespace

SensorsForm::SensorsForm() : model_(appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::SensorsLoggingSetup));
    helpPage = HelpPage;
    softKeys[KeyAuto].setText(SoftKey::TextKey, &texts.text(TextId::Auto));
    // The key is given the address of countText_, so rebuild() only has to change the string.
    softKeys[KeyCount].setText(SoftKey::TextKey, &countText_);
    softKeys[KeyDelete].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[KeyOk].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    rebuild();
}

// Registers a RowInfo only for a row the form accepted, which keeps rows_ aligned with the
// children. A refused row still belongs to this function and is deleted.
void SensorsForm::addRow(FormComponent* row, const RowInfo& info)
{
    if (addChild(row) != 0) {
        delete row;
        return;
    }
    rows_.append(info);
}

void SensorsForm::rebuild()
{
    building_ = true;
    // Read before clear() removes the rows; a form without focus counts as row 0.
    const int focus = std::max<int>(focusIndex, 0);
    clear();
    rows_.clear();
    Locale& texts = appLocale();

    Row* headings = new Row();
    headings->flags &= uint8_t(~FlagEnabled);
    Lbel* sensor = label(texts.text(TextId::Sensor).c_str(), 1);
    sensor->flags |= FlagStretch;
    headings->addChild(sensor, -1);
    headings->addChild(label(texts.text(TextId::Logging).c_str(), 1, 1), -1);
    // Fixed rows are registered as well, or the indexes of all later rows would shift. Their order
    // has to match RowReceiver, RowTxStatus and FixedRows.
    addRow(headings, {});

    Row* receiver = new Row();
    Lbel* receiverText = label(texts.text(TextId::ReceiverVoltageAntenna).c_str(), 0);
    receiverText->flags |= FlagStretch;
    receiver->addChild(receiverText, -1);
    receiverBox = newNoYesBox(noYes_);
    receiverBox->notifyHandler = [this] { storeSelectors(); };
    receiver->addChild(receiverBox, -1);
    addRow(receiver, {});

    auto* txStatus =
        new TextLabel(texts.text(TextId::TransmitterStatusInfo), false, 2, fontForRole(0));
    txStatus->notifyHandler = [this] { pushTxStatus(); };
    addRow(txStatus, {});

    {
        const ModelEdit read(model_);
        receiverBox->select((model_.modelFlags & Model::FlagLogReceiver) ? 1 : 0);
        // Taken under the same ModelEdit as the loop, so it describes the list the rows are built
        // from.
        builtCount_ = model_.telemetryItems.count();
        for (int i = 0; const Telemetry* item = model_.telemetry(i); ++i) {
            // Param 0 marks the entry of the device itself; other params are its values.
            if (item->param == 0)
                addDeviceRow(*item);
            else
                addValueRow(*item);
        }
    }
    countText_.clear();
    countText_.append('(');
    countText_.appendFixed(builtCount_, 0);
    countText_.append(')');
    // The count is greyed once the list holds Telemetry::MaxItems entries.
    softKeys[KeyCount].kind =
        builtCount_ >= Telemetry::MaxItems ? SoftKey::TextDisabled : SoftKey::TextKey;
    // Needs the finished rows. After a deletion the old index lands on the row that moved up, or
    // on the nearest one above that takes the focus.
    refocusRow(*this, focus);
    building_ = false;
    updateSoftKeys();
}

void SensorsForm::addDeviceRow(const Telemetry& item)
{
    // The gap is a child too, so it gets its own entry in rows_.
    RowInfo gap;
    gap.kind = RowSpacer;
    addRow(new Spacer(-1, DeviceGap), gap);

    Row* row = new Row();
    String name;
    appendLabel(name, item);
    if (appConfig().debugOptions != 0) {
        name.append(" [");
        appendDeviceId(name, item.sensorId);
        name.append(']');
    }
    Lbel* nameLabel = label(name.c_str(), 1);
    nameLabel->flags |= FlagStretch;
    row->addChild(nameLabel, -1);
    auto* edit = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Edit), fontForRole(0));
    edit->actionHandler = [this] { renameFocusedDevice(); };
    row->addChild(edit, -1);
    RowInfo info;
    info.kind = RowDevice;
    info.sensorId = item.sensorId;
    // Kept so that renaming can change the text without a rebuild.
    info.deviceName = nameLabel;
    addRow(row, info);
}

void SensorsForm::addValueRow(const Telemetry& item)
{
    RowInfo info;
    info.kind = RowValue;
    info.sensorId = item.sensorId;
    info.param = item.param;
    Row* row = new Row();
    String number;
    number.appendFixed(item.param, 0);
    row->addChild(label(number.c_str(), 0, 1), ParamWidth);
    String text;
    appendLabel(text, item);
    info.label = label(text.c_str(), 0);
    info.label->flags |= FlagStretch;
    row->addChild(info.label, -1);

    const int kind = unitKindOf(item);
    const UnitChoices& units = unitChoices();
    // Temperature gets no selector because its unit follows the global temperatureFahrenheit
    // setting. In that case, and for units without choices, info.unit stays null.
    if (kind != UnitKindNone && kind != UnitKindTemperature) {
        info.unit = new Selectbox(units.texts[kind], units.count[kind], fontForRole(0), true);
        // A stored index beyond the choices falls back to the first: index 4 of 3 choices selects
        // 0.
        info.unit->select(item.unitIndex < units.count[kind] ? item.unitIndex : 0);
        info.unit->notifyHandler = [this] { storeSelectors(); };
        row->addChild(info.unit, -1);
    } else {
        String unit;
        if (kind == UnitKindTemperature && appConfig().temperatureFahrenheit == 1) {
            unit.append(Fahrenheit);
        } else {
            char stored[Telemetry::UnitSize + 1] = {};
            std::memcpy(stored, item.unit, Telemetry::UnitSize);
            appendDeviceText(unit, stored);
        }
        row->addChild(label(unit.c_str(), 0, 1), -1);
    }
    info.logging = newNoYesBox(noYes_);
    info.logging->select((item.flags & Telemetry::FlagLog) ? 1 : 0);
    info.logging->notifyHandler = [this] { storeSelectors(); };
    row->addChild(info.logging, -1);
    addRow(row, info);
}

// One handler serves all selectors: it writes the state of every row back, so it need not know
// which one changed.
void SensorsForm::storeSelectors()
{
    if (building_)
        return;
    ModelEdit edit(model_);
    const bool logReceiver = receiverBox->selected == 1;
    edit.set(model_.modelFlags, logReceiver ? (model_.modelFlags | Model::FlagLogReceiver)
                                            : (model_.modelFlags & ~Model::FlagLogReceiver));
    for (const RowInfo& row : rows_) {
        if (row.kind != RowValue)
            continue;
        // The list may have changed since the last rebuild, so an entry that is gone is skipped;
        // update() deals with its row.
        Telemetry* item = model_.findTelemetry(row.sensorId, row.param);
        if (!item)
            continue;
        const bool logged = row.logging->selected == 1;
        edit.set(item->flags,
                 logged ? (item->flags | Telemetry::FlagLog) : (item->flags & ~Telemetry::FlagLog));
        // Rows without a unit selector store 0, and so does a selector without a selection.
        edit.set(item->unitIndex, row.unit ? std::max<int>(row.unit->selected, 0) : 0);
    }
}

void SensorsForm::deleteFocusedValue()
{
    const int row = focusedRow();
    if (row < 0 || row >= rows_.count() || rows_[uint16_t(row)].kind != RowValue)
        return;
    const RowInfo info = rows_[uint16_t(row)];
    const TelemetryKey key{info.sensorId, info.param};
    const bool known = std::any_of(removed_.begin(), removed_.end(), [&](const TelemetryKey& k) {
        return k.sensorId == key.sensorId && k.param == key.param;
    });
    // Each key is noted once, so repeated deletions of the same value do not fill the list.
    if (!known && removed_.count() < Telemetry::MaxItems)
        removed_.append(key);
    {
        // The inner scope ends this edit before rebuild() opens its own.
        ModelEdit edit(model_);
        uint32_t index = 0;
        if (model_.findTelemetry(key.sensorId, key.param, &index)) {
            model_.removeTelemetry(uint16_t(index));
            edit.markChanged();
        }
        // A device entry goes with its last value. With params 1 and 2, deleting 1 leaves the
        // device in place; deleting 2 as well finds only param 0 and removes that too.
        bool valuesLeft = false;
        for (int i = 0; const Telemetry* item = model_.telemetry(i); ++i)
            valuesLeft |= item->sensorId == key.sensorId && item->param != 0;
        if (!valuesLeft && model_.findTelemetry(key.sensorId, 0, &index))
            model_.removeTelemetry(uint16_t(index));
    }
    rebuild();
}

void SensorsForm::clearList()
{
    // Asked before the edit is opened, so the model is not held while the user decides.
    if (!askYesNo(TextId::ResetTelemetrySettings))
        return;
    {
        ModelEdit edit(model_);
        // Removes the first entry until the call reports failure, which it does once the list is
        // empty.
        while (model_.removeTelemetry(0) == 0) {
        }
        edit.markChanged();
    }
    // Clearing also forgets earlier deletions, so those values may be listed again when their
    // device sends them.
    removed_.clear();
    rebuild();
}

void SensorsForm::renameFocusedDevice()
{
    const int row = focusedRow();
    if (row < 0 || row >= rows_.count() || rows_[uint16_t(row)].kind != RowDevice)
        return;
    const uint32_t sensorId = rows_[uint16_t(row)].sensorId;
    String name;
    {
        // Held only while the name is read, not while the keyboard is open. Afterwards the entry
        // is looked up again by sensorId, since it may have disappeared meanwhile.
        const ModelEdit read(model_);
        if (const Telemetry* item = model_.findTelemetry(sensorId, 0))
            appendLabel(name, *item);
    }
    if (!editTextWithKeyboard(&name, NameLength, false, false))
        return;
    {
        ModelEdit edit(model_);
        Telemetry* item = model_.findTelemetry(sensorId, 0);
        if (!item)
            return;
        // Leaves at least one zero byte at the end of the label; the memset also wipes what
        // remains of a longer old name.
        const size_t length = std::min<size_t>(name.length(), Telemetry::LabelSize - 1);
        std::memset(item->label, 0, sizeof item->label);
        std::memcpy(item->label, name.c_str(), length);
        // FlagUtf8 is needed because appendLabel() uses it to decide how the label bytes are read.
        item->flags |= Telemetry::FlagUserLabel | Telemetry::FlagUtf8;
        edit.markChanged();
    }
    // update() refreshes only the labels of value rows, so the new device name has to be put on
    // its row here.
    for (const RowInfo& row : rows_) {
        if (row.kind == RowDevice && row.sensorId == sensorId)
            row.deviceName->text.assign(name);
    }
}

void SensorsForm::pushTxStatus()
{
    screenManager().pushForm(FormTable::create(form_key::TxStatus, &model_), true);
}

void SensorsForm::removeReturnedValues(ModelEdit& edit)
{
    for (const TelemetryKey& key : removed_) {
        uint32_t index = 0;
        // The tests run in order: index is valid only after a successful find, and the edit is
        // marked only when an entry really went.
        if (model_.findTelemetry(key.sensorId, key.param, &index) &&
            model_.removeTelemetry(uint16_t(index)) == 0)
            edit.markChanged();
    }
}

bool SensorsForm::update(int)
{
    int count = 0;
    {
        ModelEdit edit(model_);
        // Runs before the count is taken, so a deleted value that came back is already gone and
        // does not cause a rebuild by itself.
        removeReturnedValues(edit);
        for (const RowInfo& row : rows_) {
            if (row.kind != RowValue)
                continue;
            if (const Telemetry* item = model_.findTelemetry(row.sensorId, row.param)) {
                row.label->text.clear();
                appendLabel(row.label->text, *item);
            }
        }
        count = model_.telemetryItems.count();
    }
    // Placed after the scope above because rebuild() opens a ModelEdit of its own. Its new rows
    // are the only reason to ask for a redraw.
    if (count != builtCount_) {
        rebuild();
        return true;
    }
    updateSoftKeys();
    return false;
}

void SensorsForm::updateSoftKeys()
{
    showIconKey(softKeys[KeyDelete], focusedRow() >= FixedRows);
}

String SensorsForm::focusedReading()
{
    String reading;
    const int row = focusedRow();
    if (row < 0 || row >= rows_.count() || rows_[uint16_t(row)].kind != RowValue)
        return reading;
    const RowInfo& info = rows_[uint16_t(row)];
    TelemetrySample sample;
    bool running = false;
    {
        const ModelEdit read(model_);
        // An entry that vanished since the last rebuild yields an empty text, and paintForm() then
        // draws nothing.
        if (!model_.findTelemetry(info.sensorId, info.param))
            return reading;
        sample = model_.telemetryValue(info.sensorId, info.param);
        running = model_.runtime.runState == Model::RunRunning;
    }
    // Works on the copied sample, so the model is no longer held while the text is formatted.
    appendReading(reading, sample, running);
    return reading;
}

void SensorsForm::paintForm(Canvas& canvas)
{
    // The rows are painted first because the reading's box is laid over the focused one.
    Form::paintForm(canvas);
    const String reading = focusedReading();
    if (reading.isEmpty())
        return;
    const int32_t font = fontForRole(0);
    // A text 60 wide needs 80 with its margin, so the minimum of 95 applies and the box spans 215
    // to 310.
    const int32_t boxWidth =
        std::max(ReadingBoxMin, textWidth(font, reading.c_str()) + ReadingBoxMargin);
    const Canvas::Point origin = canvas.getAbsolutePosition();
    FormComponent* row = childAt(focusedRow());
    // Follows the scrolling: origin 20, padding 2, row offset 100 and scrollPos 60 put the row at
    // 62.
    const int32_t top = origin.y + padding + childOffset(focusedRow()) - scrollPos;
    const int32_t height = row->layoutHeight();
    drawColor = themeColor(ColourBackground);
    canvas.fillRect(origin.x + ReadingBoxRight - boxWidth, top, boxWidth, height);
    drawColor = themeColor(ColourForeground);
    // Aligned right by starting one text width before ReadingRight (300 - 60 = 240) and centred in
    // the row's height.
    canvas.drawText(origin.x + ReadingRight - textWidth(font, reading.c_str()),
                    top + (height - fontHeight(font)) / 2, reading.c_str(), font);
}

bool SensorsForm::handleEvent(int event, int repeat)
{
    // The focused widget gets the event first. The delete key is refreshed because the event may
    // have moved the focus.
    if (Form::handleEvent(event, repeat)) {
        updateSoftKeys();
        return true;
    }
    switch (event) {
    // Both keys count as handled even when the question is declined or no value row has the focus.
    case KEY_1:
        clearList();
        return true;
    case KEY_4:
        deleteFocusedValue();
        return true;
    default:
        return closeOnOkOrEsc(event);
    }
}
