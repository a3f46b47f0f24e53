#pragma once

#include "gui/Form.h"
#include "gui/widgets/AudioFileChoice.h"
#include "platform/String.h"

#include <cstdint>

class AudioFilebox;
class Buttonbox;
class Inputbox;
class Lbel;
class Model;

// The model's RC switch: enabled, pairing with a switch unit, the control
// that switches it, inverted polarity and a sound for each direction; F1
// shows the state the switch reports.
class RcSwitchForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 100;
    static constexpr int PairingMs = 5000;
    static constexpr int PairingSettleMs = 1000;
    static constexpr uint8_t StatusValid = 0x80;
    static constexpr uint8_t StatusOn = 0x01;

    RcSwitchForm();
    // Ends a running pairing search.
    ~RcSwitchForm() override;

    int32_t updatePeriod() override { return UpdatePeriodMs; }
    bool update(int elapsedMs) override;
    bool handleEvent(int event, int repeat) override;

    void refreshWidgets();
    int pairingCountdown() const { return pairingCountdown_; }

    Buttonbox* enableBox = nullptr;
    Lbel* idLabel = nullptr;
    Buttonbox* pairBox = nullptr;
    Inputbox* controlBox = nullptr;
    Buttonbox* polarityBox = nullptr;
    AudioFilebox* soundBoxes[2] = {};

private:
    void onWidget(FormComponent* source);
    void toggleEnabled();
    void startPairing();
    void togglePolarity();
    void storeChoices();
    // The pair icon when no search is running (or after its first second).
    void showPairState(bool blinkOn);

    Model& model_;
    bool building_ = false;
    int pairingCountdown_ = 0;
    String idText_;
    AudioFileChoice sounds_;
};
