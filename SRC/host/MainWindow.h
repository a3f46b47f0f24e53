#pragma once

#include "platform/HostBridge.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>

#include <cstdint>
#include <memory>

class DisplayDriver;
class DisplayWidget;
class FirmwareThread;
class QTimer;
class SerialMonitor;
class SxControl;
class Ui_MainWindow;
class WorkingFolderLock;

// The emulator's one window: the emulated display, the transmitter's keys,
// sliders and switches, the log console and the menus. It prepares the user
// data folder and makes it the current folder, starts the firmware thread on
// its first 20 ms tick and ends it when the window goes.
//
// Threads: everything runs on the desktop thread except inputValue(), which
// the firmware thread calls; it reads positions the desktop thread publishes
// and never touches a widget. Every value exchanged with the firmware thread
// crosses as platform/HostBridge.h declares.
class MainWindow : public QMainWindow, public HostInputs
{
    Q_OBJECT

public:
    static constexpr int TickMs = 20;
    // The tick while a key was pressed less than KeyReleaseAfterMs ago and
    // none waits for the firmware to see it or to be released.
    static constexpr int ReleaseWatchTickMs = 100;
    static constexpr int KeyReleaseAfterMs = 1000;
    static constexpr int PowerPressMs = 300;
    // How long closing waits for the firmware thread before it ends the
    // program without it, with AbandonedFirmwareExitCode.
    static constexpr int FirmwareEndWaitMs = 1500;
    static constexpr int AbandonedFirmwareExitCode = 3;
    static constexpr int StatusMessageMs = 3000;
    static constexpr int SwitchCount = HostInputs::SwitchCount;
    // The console keeps at most this many lines; older ones go.
    static constexpr int ConsoleMaximumLines = 5000;

    // Builds the window, takes the user data folder's lock, prepares the
    // folder and makes it the current folder. When another emulator holds
    // the folder (the user is told which one), the lock cannot be taken (the
    // user is told why) or the folder cannot become the current folder,
    // startFailed() is set, no firmware is started and, without the lock,
    // nothing in the folder is touched.
    explicit MainWindow(QWidget* parent = nullptr);
    // Tests on a loaded machine give a slow but working firmware thread more
    // time than a user waits; the default is FirmwareEndWaitMs.
    static void setFirmwareEndWait(int milliseconds);
    // Requests the shutdown, answers a pending file request, waits for the
    // firmware thread and releases what the window owns.
    ~MainWindow() override;

    bool startFailed() const { return startFailed_; }

    // Sets or clears key bits of the shared button mask and shows the mask
    // in the status bar.
    void pressButton(uint32_t bits);
    void releaseButton(uint32_t bits);

    // HostInputs: raw position of input 0..19; 0 otherwise and once the
    // widgets are gone.
    int inputValue(int index) override;

    const QList<SxControl*>& switchWidgets() const { return switches; }
    DisplayWidget* displayView() const { return displayWidget; }
    FirmwareThread* firmware() const { return firmwareThread; }
    Ui_MainWindow* widgets() const { return ui; }

public slots:
    // One tick of the window's only timer, which runs while there is key
    // activity (see followKeyActivity) and stops otherwise: starts the
    // firmware once, hands key presses and releases over and releases
    // forgotten keys. The display refreshes itself when the firmware
    // presents a changed frame.
    void tickEvent();
    // Called (queued) when the firmware wakes the window (WindowWake in
    // platform/HostBridge.h): follows the switch types and the serial link
    // and serves a file request.
    void firmwareChanged();
    // Appends log text from the firmware thread (queued, see sendLogText) to
    // the console.
    void appendLog(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private slots:
    void on_actionSave_screenshot_triggered();
    void on_actionClose_triggered();
    void on_actionOpen_data_folder_triggered();
    // Asks which port Lua applications may open (none, a listed port or a
    // typed name such as pts/4) and stores it.
    void on_actionLua_serial_port_triggered();
    void on_actionLocalization_triggered();
    void on_actionDevice_Localization_triggered();
    void on_actionVoice_Tester_triggered();
    // The tools below open from their slots only: their menu actions are
    // removed when the window is built.
    void on_actionAudio_tester_triggered();
    void on_actionBMP_converter_triggered();
    void on_actionFont_converter_triggered();
    void on_actionExpression_evaluator_triggered();
    // Runs the firmware self-tests into the log, then quits at once.
    void on_actionTests_triggered();
    void on_actionAbout_triggered();
    void on_btnReload_clicked();
    void on_pushButton_20_clicked();
    void on_chan1Slider_valueChanged(int value);
    void on_chan2Slider_valueChanged(int value);
    void on_chan3Slider_valueChanged(int value);
    void on_chan4Slider_valueChanged(int value);
    void on_toolButton_clicked();
    void on_Chan2Reset_clicked();
    void on_Chan3Reset_clicked();
    void on_Chan4Reset_clicked();

private:
    void createDisplay();
    void createSwitches();
    void connectKeyButtons();
    void publishSliders();
    void onFirmwareFinished();
    void serveFileRequest();
    void releaseSeenPresses();
    // Ticks at TickMs until the firmware started and while keys are being
    // handed over, at ReleaseWatchTickMs while a recent key may still need
    // its forced release, and not at all otherwise.
    void followKeyActivity();
    void showButtons(bool withObButtons);
    // Takes the folder's lock: false, after telling the user, when another
    // emulator holds it or it cannot be taken.
    bool lockDataFolder(const QString& folder);

    Ui_MainWindow* ui;
    // Held until the window is gone, after the firmware's last save.
    std::unique_ptr<WorkingFolderLock> folderLock_;
    QTimer* tickTimer = nullptr;
    QElapsedTimer keyReleaseTimer;
    DisplayDriver* display = nullptr;
    DisplayWidget* displayWidget = nullptr;
    SerialMonitor* serialMonitor = nullptr;
    FirmwareThread* firmwareThread = nullptr;
    QList<SxControl*> switches;
    bool firmwareStartPending = true;
    bool startFailed_ = false;
    bool servingFileRequest_ = false;

    // Positions of the sliders behind inputs 0..7, 18 and 19.
    PublishedPosition sliderPositions_[HostInputs::InputCount];

    // A press is held until a scan of the firmware has seen it.
    uint32_t unseenPresses_ = 0;
    uint32_t deferredReleases_ = 0;
    uint32_t pressScanStamp_ = 0;
    int deferredTicks_ = 0;
};

// The one window; set by the program entry.
extern MainWindow* mainWindow;
