#pragma once

#include "graphics/ImageData.h"
#include "gui/Form.h"
#include "mainmenu/HomePageLayout.h"
#include "model/record/DisplayedTelemetry.h"
#include "model/record/Telemetry.h"
#include "model/record/Timer.h"
#include "model/system/Config.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class Intbox;
class Lbel;
class Selectbox;
class TilePen;
class Model;
struct AppTelemetrySlot;

// The screen shown whenever no menu is open, the bottom of the form stack
// for the whole run. It shows the displayed items of the flight mode in
// pages of six tiles (timers, telemetry values, built-in tiles, Lua
// windows) with the model tile and the logo, five soft keys (options,
// page back and forth, recording start and stop, clear or data analyser),
// and on F1 an options panel of quick settings. Its update opens the forms
// the model or the system asks for and follows the model's page switches.
//
// Created with `new` on the firmware thread and pushed once; every model
// change it makes goes through a ModelEdit.
class HomeScreenForm : public Form
{
public:
    // Flags bits.
    enum Flag : uint8_t
    {
        FlagTrimTileShown = 0x01,
        FlagLapShown = 0x02,
        FlagFirstUpdate = 0x04,
        FlagUsbAsked = 0x08,
        FlagAnalyserKey = 0x10,
        FlagClearHeld = 0x20,
    };
    static constexpr uint8_t AlarmCountdownStart = 50;
    static constexpr int32_t UpdatePeriodMs = 20;

    HomeScreenForm();
    ~HomeScreenForm() override;

    bool handleEvent(int event, int repeat) override;
    // Runs the periodic steps; always false (the screen manager redraws on
    // its own interval).
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The tiles of the page, the model and logo tiles and the options panel.
    void paintForm(Canvas& canvas) override;

    // (Re)builds the options panel, loads the values and the soft keys.
    virtual void buildOptions();
    // Writes the current settings into the option widgets.
    void loadOptions();
    // Stores the transmitter settings of the options panel: the notify
    // handler of every option widget but the colour scheme, whose choice goes
    // into the model first.
    void optionsChanged();
    virtual void updateSoftKeys();
    // Turns the terminal box connection on or off (on only when the page
    // starts with the terminal box).
    void toggleTerminalMode();

    // The index of the displayed item that starts in that slot, or -1.
    int slotItem(int page, int slot);
    // The index of the last page (0 without items).
    int lastPageIndex();

    // --- Record ---
    Model* model;
    uint8_t updating = 0;
    uint8_t terminalMode = 0;
    uint8_t alarmCountdown = AlarmCountdownStart;
    Selectbox* optScheme = nullptr;
    Buttonbox* optAutoBacklight = nullptr;
    Selectbox* optTelemetry = nullptr;
    Buttonbox* optMuteIcon = nullptr;
    Intbox* optVolume = nullptr;
    Lbel* optVolumeControl = nullptr;
    Selectbox* optBacklightType = nullptr;
    Intbox* optIntensity = nullptr;
    const String* telemetryItems[3] = {};
    const String* backlightItems[4] = {};
    BatteryInfo battery;
    int32_t refreshCount = 15;
    int16_t page = 0;
    int16_t lastPage = 0;
    String text;
    String unitText;
    int8_t lapIndex = -1;
    uint8_t flags = FlagFirstUpdate;
    int8_t trimCountdown = 0;
    uint8_t terminalTarget = 0;
    int8_t pageSwitchLatch = 0;
    uint8_t optionsOpen = 0;
    AppTelemetrySlot* luaWindow = nullptr;
    int32_t luaWindowApp = 0;
    ImageData logo;
    int32_t logoResult = 0;
    int16_t displayedFlightMode = 0;

protected:
    // What a tile painter needs, copied under the model lock.
    struct TileSource
    {
        TimerTelemList item;
        Timer timer;
        TelemetrySample sensor;
        Telemetry device;
        bool found = false;
        uint16_t deviceIndex = 0;
    };
    // The receiver and battery values the tiles show, taken about every
    // 300 ms.
    struct Snapshot
    {
        uint8_t signal[6] = {};  // receiver 1, receiver 2, 900 MHz: antennas 1 and 2
        int16_t voltage[3] = {}; // receiver 1, receiver 2, 900 MHz (1/100 V)
    };

public:
    // Differences of the alternative home screen.
    struct Style
    {
        bool plainTiles = false;      // theme colour 6 tile frames, no opacity
        bool modelAndLogo = true;     // the model tile, logo tile and empty-page logos
        bool chargeMarker = true;     // " +++" while charging
        bool boxedLuaWindows = false; // outlined Lua windows without background
        bool muteIcon = true;         // speaker-muted icon in the volume row
        bool debugLinkAlways = false; // the "Debug form" link also without "Dbg"
        bool focusOptions = true;     // the first option takes the focus after a rebuild
    };

protected:
    explicit HomeScreenForm(const Style& style);

    // Closes the options panel, saving the settings when they changed.
    void closeOptions();
    // Opens the options panel with the current values, or closes it.
    void toggleOptions();
    // The switch is assigned and on.
    static bool switchOn(SwitchItem& item);
    // The steps of update shared by both home screens, before and after
    // the forms that the update may open.
    void updateTerminalByte();
    void openRequestedForms();
    void updateVolumeRow();
    void followPageSwitches();
    void checkActiveAlarms();
    // Lap reset: running value shown again.
    void resetLap();
    // Pushes the trim form without waiting for release.
    void pushTrimForm();
    // The main menu and the forms a new model asks for.
    void openMainMenu();
    // The item type of slot 0 of the page shown is the terminal box.
    bool pageStartsWithTerminal();
    void setPage(int newPage);
    // Runs in every update after the displayed flight mode was taken and
    // before the forms the model asks for; nothing here.
    virtual void beforeRequestedForms();

    Style style;

private:
    void init();
    void addOptionRows();
    void clearAll(int repeat);
    int collectSpans();
    AppTelemetrySlot* lookupWindow(int32_t applicationId, int window);
    void takeSnapshots();
    bool copyTileSource(int index, bool refresh, TileSource& source);
    void paintTile(Canvas& canvas, const TileSource& source, home_layout::Span span);
    void paintTileBackground(const TilePen& pen);
    void paintLuaWindow(Canvas& tile, const TileSource& source, home_layout::Span span);
    // The canvas rectangle of a tile; Lua windows of the alternative screen
    // are half the width and 45 or 90 high.
    home_layout::Rect tileArea(int slot, home_layout::Span span, const TimerTelemList& item,
                               const Canvas& canvas);
    void paintBoxedLuaWindow(Canvas& area, AppTelemetrySlot* window, const TimerTelemList& item);
    void paintModelTile(Canvas& canvas);
    void paintLogoTile(Canvas& canvas);
    void paintEmptyLogos(Canvas& canvas);
    void paintOptions(Canvas& canvas);
    void paintTestLines(Canvas& canvas);

    // Tile painters (HomeScreenTiles.cpp, HomeBuiltinTiles.cpp).
    void paintTimerTile(const TilePen& pen, Timer& timer, bool isDouble);
    void paintTelemetryTile(const TilePen& pen, const TileSource& source, bool isDouble);
    void paintServoTelemetryTile(const TilePen& pen, int entry, bool isDouble);
    void paintSensorValue(const TilePen& pen, const char* label, TelemetrySample sample,
                          bool isDouble);
    void paintValue(const TilePen& pen, const char* label, const char* value, const char* unit,
                    int valueRole, bool isDouble);
    void paintExtremes(const TilePen& pen, const TelemetrySample& sample, const char* unit);
    void paintBuiltinTile(const TilePen& pen, int number, int parameter, bool isDouble);
    void paintFlightModeTile(const TilePen& pen, bool isDouble);
    void paintAntennaTile(const TilePen& pen, bool isDouble);
    void paintRx900Tile(const TilePen& pen, bool isDouble);
    void paintReceiverVoltageTile(const TilePen& pen, bool isDouble);
    void paintTerminalTile(const TilePen& pen, bool isDouble);
    void paintTrimTile(const TilePen& pen, bool isDouble);
    void paintBatteryTile(const TilePen& pen, bool isDouble);
    void paintModelTimeTile(const TilePen& pen, bool isDouble);
    void paintModelPictureTile(const TilePen& pen);
    void paintWideTextTile(const TilePen& pen, TextId label, const char* value, bool isDouble);

    static constexpr int MaxItems = TimerTelemList::MaxItems;
    home_layout::Span spans_[MaxItems];
    int spanCount_ = 0;
    Snapshot snapshot_;
};
