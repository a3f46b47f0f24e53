#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/AnalyzerSettings.h"
#include "mainmenu/apps/LogReader.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Lbel;
class Selectbox;
struct Telemetry;

// "Data Analyzer": picks a telemetry log (Enter on the file row opens the
// log chooser), offers its values in three series selectors and shows the
// chosen ones as a graph (F4, or Enter on another row). F3 opens the units
// screen. The chosen log, the units and the series of the five models used
// last are kept in ./Analyzer.jsn, written after the units screen closes and
// when the screen closes, only when something changed and never while a
// model-lock code is set. A log that fails to load and a change of a
// series block the power key (`powerKeyBlocked`) until the screen closes.
class DataAnalyzerForm : public Form
{
public:
    static constexpr int ItemCapacity = 100;
    static constexpr int SeriesCount = AnalyzerPreset::SeriesCount;
    static constexpr int FileRow = 2;

    DataAnalyzerForm();
    ~DataAnalyzerForm() override;

    bool handleEvent(int event, int repeat) override;

    // --- State ---
    const AnalyzerSettings& settings() const { return settings_; }
    const LogItems& items() const { return items_; }
    int entryCount() const { return entryTexts_.count(); }
    const char* entryText(int entry) const { return entryTexts_[entry]->c_str(); }
    Selectbox& seriesSelector(int series) { return *selectors_[series]; }

private:
    void buildRows();
    void updateRows();
    void loadLog();
    void clearEntries();
    void addEntries();
    // The item's unit choice from the analyzer's units, by its unit text.
    void assignUnit(Telemetry& item) const;
    void onSeriesChanged(int series);
    void showGraph();
    void openUnits();
    void chooseLog();
    void saveWhenChanged();
    TelemetrySample* selectedItem(int series);

    Lbel* pathLabel_ = nullptr;
    LogReader reader_;
    LogItems items_{ItemCapacity, true};
    Vector<String*> entryTexts_;
    Vector<int16_t> entryMap_;
    Selectbox* selectors_[SeriesCount] = {};
    AnalyzerSettings settings_;
};
