#pragma once

#include "gui/Form.h"
#include "mainmenu/apps/AnalyzerSettings.h"

class Selectbox;

// The data analyzer's units: one selector each for distance, speed,
// temperature, pressure, volume and flow, starting at the analyzer's
// choices. Every change is stored at once and marks the settings changed;
// the analyzer saves them when the screen closes (F5 or Esc).
class AnalyzerUnitsForm : public Form
{
public:
    static constexpr int CaptionWidth = 168;
    static constexpr int MaxChoices = 5;

    // A null target shows the base units and stores nothing.
    explicit AnalyzerUnitsForm(AnalyzerSettings* settings);

    bool handleEvent(int event, int repeat) override;

    Selectbox& selector(int unit) { return *selectors_[unit]; }

private:
    void buildRows();
    // Copies the six selections into the analyzer's choices.
    void onChoiceChanged();

    AnalyzerSettings* settings_;
    Selectbox* selectors_[AnalyzerSettings::UnitCount] = {};
    const char* options_[AnalyzerSettings::UnitCount][MaxChoices] = {};
};
