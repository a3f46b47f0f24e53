#pragma once

#include "gui/Form.h"
#include "model/record/SwitchItem.h"
#include "platform/Vector.h"

#include <cstdint>

class Canvas;
class Model;
class PhysicalControl;

// The "Select Input Control" dialog behind every Inputbox. It edits a
// working copy of a SwitchItem: the source is found by moving one of the 26
// physical controls, or chosen from twelve lists of logical sources (the
// list page, the form's own rows); the main page, drawn by the dialog
// itself, sets how the source is used (proportional full or half range, the
// positions of a switch, or a threshold, optionally reversed) and shows its
// live value. F5 or Enter on the main page, or Yes to "Apply changes?" after
// Esc, copies the working copy into the caller's item; otherwise the
// caller's item stays untouched. A null target makes the dialog a viewer.
//
// The form's own visible bit switches the pages: hidden = main page,
// visible = list page.
class InputSelectDialog : public Form
{
public:
    static constexpr int PhysicalCount = 26;
    static constexpr int CategoryCount = 12;
    static constexpr int32_t UpdatePeriodMs = 50;
    static constexpr int32_t DetectionDistance = 2000;
    static constexpr int16_t ThresholdStep = 40;
    static constexpr int32_t PercentScale = 40; // control units per percent

    // Source categories of the list page, in page order (1..12).
    enum Category : int32_t
    {
        CategoryPage = 0,
        LogicalSwitches = 1,
        Accelerometer = 2,
        Sequencers = 3,
        PpmInputs = 4,
        DigitalTrims = 5,
        TelemetryControls = 6,
        VoiceCommands = 7,
        UserApps = 8,
        Functions = 9,
        Channels = 10,
        FlightModes = 11,
        Timers = 12,
    };

    // Works on a copy of *target (when not null); the running model; main
    // page, detection armed while the copy has no source.
    explicit InputSelectDialog(SwitchItem* target);
    ~InputSelectDialog() override;

    // --- Virtual operations ---
    // The list rows first; then the dialog's keys (see the .cpp).
    bool handleEvent(int event, int repeat) override;
    // Detection on the main page, live values on a list; always true.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // --- Main page ---
    // Remembers every physical control's position (raw when P is set).
    void armDetection();
    void setupSoftKeys();
    bool isListPage() { return isVisible(); }
    // The source's value read with the flags forced to proportional full
    // range, not reversed.
    int16_t forcedValue() const;
    // The threshold editor is shown: P clear and a logical source or T set.
    bool showsThresholdEditor() const;
    // A control value in percent as the dialog shows it: value / 40
    // truncated toward zero, plus 1 when the remainder is above 20.
    static int32_t roundedPercent(int32_t value);

    // --- List page (InputSourceLists.cpp) ---
    // Empties the rows and builds the category page or the list of
    // `category`.
    void rebuildContent();
    // Enter on a category row or a Back row (notify handler of the labels).
    void onRowChosen();
    // Assigns the source of row `row` (>= 1) of the open list.
    void chooseRow(int row);
    // Sets the value boxes of the open list.
    void refreshLiveValues();
    void buildLogicalSwitchList();
    void buildAccelerometerList();
    void buildSequencerList();
    void buildPpmInputList();
    void buildDigitalTrimList();
    void buildTelemetryControlList();
    void buildVoiceCommandList();
    void buildUserAppList();
    void buildFunctionList();
    void buildChannelList();
    void buildFlightModeList();
    void buildTimerList();

    // --- Record ---
    Model* model;
    PhysicalControl* controls;
    SwitchItem* target;
    int16_t* references;
    SwitchItem item;
    uint8_t detecting = 0;
    uint8_t changed = 0;
    uint8_t rebuildRequested = 0;
    int32_t category = CategoryPage;
    int16_t lastCategoryRow = 0;
    int32_t rowCategory[CategoryCount] = {};
    Vector<int16_t> rowIds;

private:
    void detect();
    void handleF1();
    void handleProportional();
    void clearSource();
    void accept();
    void handleEsc();
    void stepThreshold(int16_t delta);
    void paintMainPage(Canvas& canvas);
    void paintPositionSelector(const Canvas& canvas);
    void paintThresholdEditor(const Canvas& canvas);
    void paintSourceValue(const Canvas& canvas, int32_t divider);
    void addCategoryRow(int32_t number);
    void addBackRow();
    // Sets the value box of row `row` (when it has one) to `percent` and
    // shows it when `shown`.
    void setLiveValue(int row, int32_t percent, bool shown = true);
};
