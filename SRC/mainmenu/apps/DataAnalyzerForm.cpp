#include "mainmenu/apps/DataAnalyzerForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr int HelpPage = 17;
constexpr int FailureToastSeconds = 3;
constexpr int HeaderToastSeconds = 1;
constexpr uint8_t RowPadding = 10;
constexpr int FirstLogRow = 3;
constexpr const char* NoSeries = "...\xC2\xBB";
constexpr const char* SeriesNumbers[] = {"1)", "2)", "3)"};

// The units the analyzer's choices apply to, by unit kind.
constexpr int UnitOfKind[] = {
    -1,
    AnalyzerSettings::UnitDistance,
    AnalyzerSettings::UnitSpeed,
    AnalyzerSettings::UnitTemperature,
    AnalyzerSettings::UnitPressure,
    AnalyzerSettings::UnitVolume,
    AnalyzerSettings::UnitFlow,
};

// A bar of the series colour, half the box high.
void paintSwatch(int series, const Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    drawColor = seriesColor(series);
    const int32_t height = canvas.height() / 2;
    canvas.fillRect(origin.x, origin.y + (canvas.height() - height) / 2, canvas.width(), height);
}

Lbel* newLabel(const char* text, int role)
{
    return new Lbel(text, 0, RowPadding, fontForRole(role));
}

void showResult(int result)
{
    setToastText(appLocale().text(resultTextId(result)).c_str(), FailureToastSeconds);
}

} // namespace

DataAnalyzerForm::DataAnalyzerForm()
{
    setTitle(&appLocale().text(TextId::DataAnalyzer));
    helpPage = HelpPage;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::GraphBig));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    const Config& config = appConfig();
    settings_.setDefaultUnits(config.distanceFeet, config.temperatureFahrenheit);
    settings_.load();
    buildRows();
    settings_.changed = false;
    if (!settings_.path.isEmpty())
        loadLog();
    updateRows();
}

DataAnalyzerForm::~DataAnalyzerForm()
{
    saveWhenChanged();
    clearEntries();
    powerKeyBlocked = false;
}

void DataAnalyzerForm::buildRows()
{
    auto* title = new Row();
    title->addChild(newLabel(appLocale().text(TextId::SelectLogFile).c_str(), 1));
    title->setDisabled(true);
    addChild(title);
    addChild(new Spacer(-1, 4));
    auto* file = new Row();
    auto* icon = new Buttonbox(nullptr, &builtinIcon(BuiltinIcon::Graph), fontForRole(0));
    icon->setDisabled(true);
    file->addChild(icon);
    pathLabel_ = newLabel("...", 0);
    file->addChild(pathLabel_);
    addChild(file);
    addChild(new Spacer(-1, 8));
    addChild(newLabel(appLocale().text(TextId::SelectVariable).c_str(), 1));
    const int32_t swatchWidth = 2 * fontHeight(fontForRole(0));
    for (int s = 0; s < SeriesCount; ++s) {
        auto* row = new Row();
        row->addChild(newLabel(SeriesNumbers[s], 0));
        row->addChild(new Paintbox(static_cast<int16_t>(swatchWidth),
                                   [s](Canvas& canvas, bool) { paintSwatch(s, canvas); }),
                      static_cast<int16_t>(swatchWidth));
        auto* selector =
            new Selectbox(static_cast<const String* const*>(nullptr), 0, fontForRole(0), false);
        selector->opensList = 1;
        selector->notifyHandler = [this, s] { onSeriesChanged(s); };
        selectors_[s] = selector;
        row->addChild(selector);
        addChild(row);
    }
}

void DataAnalyzerForm::updateRows()
{
    const bool hasLog = !settings_.path.isEmpty();
    for (int i = FirstLogRow; i < childCount(); ++i)
        childAt(i)->setVisible(hasLog);
    softKeys[3].kind = hasLog ? SoftKey::IconKey : SoftKey::IconDisabled;
}

TelemetrySample* DataAnalyzerForm::selectedItem(int series)
{
    const int entry = selectors_[series]->selected;
    if (entry <= 0 || entry >= entryMap_.count())
        return nullptr;
    const int index = entryMap_[static_cast<uint16_t>(entry)];
    return index >= 0 && index < items_.count() ? &items_[static_cast<uint16_t>(index)] : nullptr;
}

void DataAnalyzerForm::clearEntries()
{
    for (String* text : entryTexts_)
        delete text;
    entryTexts_.clear();
    entryMap_.clear();
}

void DataAnalyzerForm::loadLog()
{
    pathLabel_->text = settings_.path;
    if (AnalyzerPreset* preset = settings_.currentPreset()) {
        for (int s = 0; s < SeriesCount; ++s) {
            if (const TelemetrySample* item = selectedItem(s)) {
                preset->sensors[s] = static_cast<int32_t>(item->item.sensorId);
                preset->parameters[s] = item->item.param;
            }
        }
    }
    items_.clear();
    const int result = reader_.load(settings_.path.c_str(), items_);
    clearEntries();
    if (result != ResultOk) {
        for (Selectbox* selector : selectors_)
            selector->setItems(nullptr, 0);
        settings_.hasCurrent = false;
        settings_.path.clear();
        pathLabel_->text = settings_.path;
        settings_.changed = true;
        powerKeyBlocked = true;
        showResult(result);
    } else {
        setToastText(reader_.header().c_str(), HeaderToastSeconds);
        settings_.choosePreset(reader_.header());
        addEntries();
    }
    updateRows();
}

void DataAnalyzerForm::addEntries()
{
    entryTexts_.append(new String(NoSeries));
    entryMap_.append(-1);
    const AnalyzerPreset& preset = *settings_.currentPreset();
    int found[SeriesCount] = {};
    String deviceName;
    uint32_t device = 0;
    for (uint16_t i = 0; i < items_.count(); ++i) {
        Telemetry& item = items_[i].item;
        assignUnit(item);
        if (i == 0 || item.sensorId != device) {
            device = item.sensorId;
            deviceName.clear();
        }
        if (item.param == 0) {
            assignDeviceText(deviceName, item.label);
            continue;
        }
        auto* text = new String(deviceName);
        text->append(": ");
        appendDeviceText(*text, item.label);
        text->append("  [");
        appendUnitText(*text, item);
        text->append("]");
        if (entryTexts_.append(text) != 0) {
            delete text;
            break;
        }
        entryMap_.append(static_cast<int16_t>(i));
        for (int s = 0; s < SeriesCount; ++s) {
            if (static_cast<uint32_t>(preset.sensors[s]) == item.sensorId &&
                preset.parameters[s] == item.param)
                found[s] = entryTexts_.count() - 1;
        }
    }
    for (int s = 0; s < SeriesCount; ++s) {
        selectors_[s]->setItems(entryTexts_.begin(), entryTexts_.count());
        selectors_[s]->select(found[s]);
    }
}

void DataAnalyzerForm::assignUnit(Telemetry& item) const
{
    const int unit = UnitOfKind[unitKindOfText(item.unit)];
    item.unitIndex = unit < 0 ? 0 : settings_.units[unit];
}

void DataAnalyzerForm::onSeriesChanged(int series)
{
    if (AnalyzerPreset* preset = settings_.currentPreset()) {
        const TelemetrySample* item = selectedItem(series);
        preset->sensors[series] = item ? static_cast<int32_t>(item->item.sensorId) : 0;
        preset->parameters[series] = item ? item->item.param : 0;
    }
    settings_.changed = true;
    powerKeyBlocked = true;
}

void DataAnalyzerForm::showGraph()
{
    if (settings_.path.isEmpty())
        return;
    DataGraphRequest request{&settings_.path, &reader_, {}};
    for (int s = 0; s < SeriesCount; ++s)
        request.series[s] = selectedItem(s);
    screenManager().pushForm(FormTable::create(form_key::DataGraph, request), true);
}

void DataAnalyzerForm::openUnits()
{
    screenManager().pushForm(FormTable::create(form_key::AnalyzerUnits, &settings_), true);
    if (!settings_.path.isEmpty() && settings_.changed)
        loadLog();
    saveWhenChanged();
}

void DataAnalyzerForm::chooseLog()
{
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::LogFileSelect, &settings_.path), true);
    if (manager.lastResult == 0)
        return;
    loadLog();
    settings_.changed = true;
}

void DataAnalyzerForm::saveWhenChanged()
{
    if (!settings_.changed || appConfig().modelLocked())
        return;
    const int result = settings_.save();
    if (result != ResultOk)
        showResult(result);
    else
        settings_.changed = false;
}

bool DataAnalyzerForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_3:
        openUnits();
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_ENTER:
        if (focusIndex == FileRow)
            chooseLog();
        else
            showGraph();
        return true;
    case KEY_4:
        showGraph();
        return true;
    default:
        return false;
    }
}
