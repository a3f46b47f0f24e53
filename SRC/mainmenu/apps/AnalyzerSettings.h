#pragma once

#include "platform/String.h"

#include <cstdint>

class JsonDoc;

// One model's choice of the data analyzer's three series: sensor id and
// parameter of each (sensor 0 with parameter 0: none), under the model name
// (the log's header text; empty: a free slot).
struct AnalyzerPreset
{
    static constexpr int SeriesCount = 3;
    int32_t sensors[SeriesCount] = {};
    uint8_t parameters[SeriesCount] = {};
    String name;
};

// What the data analyzer keeps in ./Analyzer.jsn: the selected log, the
// display units and the presets of the five models used last, most recent
// first.
struct AnalyzerSettings
{
    static constexpr const char* FileName = "./Analyzer.jsn";
    static constexpr int PresetCount = 5;

    // The six unit choices, in the units screen's order.
    enum Unit : int
    {
        UnitDistance,
        UnitSpeed,
        UnitTemperature,
        UnitPressure,
        UnitVolume,
        UnitFlow,
        UnitCount,
    };
    // The JSON key and the highest choice of each unit.
    static const char* const UnitKeys[UnitCount];
    static const uint8_t UnitLimits[UnitCount];

    // Units from the system settings: feet for distance and speed when
    // "distance-Feet" is on, Fahrenheit when "temperature-Fahrenheit" is.
    void setDefaultUnits(int32_t distanceFeet, int32_t temperatureFahrenheit);
    // Reads the file over the defaults; a missing or malformed file (or
    // member) leaves them. No message.
    void load();
    // Writes the file whole: 0, or 18 (ResultConfigSaveFailed).
    int save() const;
    // Makes the preset of the model (letter case ignored) the current one,
    // in slot 0: found, it moves to the front; else a new one takes slot 0
    // and the least recently used is dropped.
    void choosePreset(const String& modelName);
    // The current preset, null before a log was chosen.
    AnalyzerPreset* currentPreset() { return hasCurrent ? &presets[0] : nullptr; }

    String path;
    AnalyzerPreset presets[PresetCount];
    bool hasCurrent = false;
    uint8_t units[UnitCount] = {};
    // The settings differ from the file.
    bool changed = false;

private:
    void writePresets(JsonDoc& writer) const;
};
