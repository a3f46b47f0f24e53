#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

// The model-lock pad: a two-digit passphrase (digits 1..9) typed on three
// soft keys, "1/2/3", "4/5/6" and "7/8/9", each press stepping through its
// group; a digit is taken when another group is pressed or after 800 ms
// without a key. With no passphrase set, Ok (after "Apply changes?") sets
// one ("Model Lock"); with one set, Ok removes it when the entry matches
// ("Model UNLOCK") and then asks whether to keep the model's changes: No
// reads the settings and the last model again and returns to the home
// screen. The lock guards against accidental changes only; it is kept in
// memory and starts unlocked.
//
// Digits already taken are shown as '*'; the digit still being stepped is
// shown as it is. While the pad exists popupOpen is set; the destructor
// gives back the value it found and restarts stopped Lua applications.
class ModelLockForm : public Form
{
public:
    // Opened by another screen, which carries on afterwards.
    static constexpr uint8_t ModeOther = 0;
    // Opened from the main menu: keeping the changes saves everything.
    static constexpr uint8_t ModeMainMenu = 1;
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int16_t DigitTimeoutMs = 800;

    explicit ModelLockForm(uint8_t mode);
    ~ModelLockForm() override;

    // F1..F3 digits, F4 clears, F5 and Enter confirm, Esc leaves (unless a
    // save or reload is pending).
    bool handleEvent(int event, int repeat) override;
    // Blink phase, the digit timeout, and a pending save or reload.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The hint, the entry and the cursor on a rounded box.
    void paintForm(Canvas& canvas) override;

    // Entry state for tests: the two places ('\x20' when empty, else
    // '1'..'9'), the place being typed (2 = both entered) and the digit
    // still being stepped (0 = none).
    const char* entry() const { return entry_; }
    uint8_t position() const { return position_; }
    uint8_t pendingDigit() const { return pending_; }
    // The entry as it is drawn.
    void shownEntry(char out[3]) const;

private:
    void pressGroup(int group);
    void advance();
    void writePending();
    void clearEntry();
    void refreshKeys();
    bool confirmAllowed() const;
    void confirm();
    void reloadAfterUnlock();

    String groupTexts_[3];
    char entry_[3] = {' ', ' ', 0};
    int16_t digitTimerMs_ = 0;
    uint8_t position_ = 0;
    uint8_t pending_ = 0;
    uint8_t blink_ = 0;
    bool popupWasOpen_;
    bool reloadPending_ = false;
    bool savePending_ = false;
    uint8_t mode_;
};
