#pragma once

#include "gui/Form.h"

#include <cstdint>

class Canvas;
class Frame;
class Selectbox;

// The screen shown while the transmitter offers its memory card to a PC.
// While it is open the Lua applications are stopped, the telemetry log is
// closed and the radio transmission is off; closing puts the transmission
// back and reloads the applications. F2 shows or hides a panel with the
// joystick mode. Leaving it (F1 or Esc with the panel hidden) asks to
// restart when a firmware update file was dropped into /Update, otherwise
// shuts down with a message when ./Backup.jsn is present, then applies the
// language again and closes. The user's ./Backup.jsn is moved aside to
// ./Backup.jsn.bak (replacing an older one) instead of being deleted, logged
// like the user's other file changes, so that later visits do not shut down
// again.
// With a model-lock code set it asks for the passphrase first and closes at
// once unless the lock was removed.
// Deviation: Config.jsn is written on close (the joystick mode), not only at
// power-off, so a change survives the desktop menu's Close (which quits
// without saving).
class UsbForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int32_t ShutdownMessageMs = 10000;
    static constexpr int32_t PanelWidth = 400;
    static constexpr const char* BackupPath = "./Backup.jsn";
    static constexpr const char* BackupAsidePath = "./Backup.jsn.bak";

    UsbForm();
    // Restores the transmission, reloads the Lua applications, clears the
    // popup flag and saves the settings (not while a model-lock code is set).
    ~UsbForm() override;

    bool handleEvent(int event, int repeat) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    // The panel of the content, the two hint lines, the folder icon and,
    // when shown, the panel.
    void paintForm(Canvas& canvas) override;

    bool panelShown() const { return panel_->isVisible(); }
    Selectbox* joystickBox() const { return joystickBox_; }

private:
    void buildPanel();
    void showPanel(bool shown);
    // The update and backup checks of leaving; may switch off.
    void exitChecks();
    void setBackupAside();

    bool rfWasOn_;
    Frame* panel_ = nullptr;
    Selectbox* joystickBox_ = nullptr;
};
