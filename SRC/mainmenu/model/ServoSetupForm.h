#pragma once

#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Frame;
class Intbox;
class Lbel;
class Model;
class Selectbox;
class ServoBalancerCurve;

// The Servo Setup screen: the output settings of one receiver channel at a
// time (subtrim, travel and hard limits on each side, reverse, the time of a
// full move each way and the servo balancer curve), with the channel's live
// output at the top. Every change is written into the channel's servo record
// at once, so the servo follows the knob.
//
// F2 and F3 (or Enter) step through the channels, F4 opens the receiver
// output monitor. While the balancer is in point-edit mode F1 opens the
// choice of the clock panel's telemetry value and F4 holds the output of
// the function that drives the channel (released when the screen closes).
// While travel or limits are being edited, moving the stick past 10 % to
// the other side moves the editing to the other side's box.
class ServoSetupForm : public Form
{
public:
    // Child indices of the scrolling list.
    enum ListRow : int
    {
        RowChannel = 0,
        RowMiddle = 1,
        RowMaxPositive = 2,
        RowMaxNegative = 3,
        RowMaxPositiveLimit = 4,
        RowMaxNegativeLimit = 5,
        RowReverse = 6,
        RowDelay = 8,
        RowBalancerTitle = 9,
        RowBalancer = 10,
    };
    // The five value boxes, in row order.
    enum ValueBox : int
    {
        BoxMiddle = 0,
        BoxMaxPositive,
        BoxMaxNegative,
        BoxMaxPositiveLimit,
        BoxMaxNegativeLimit,
        ValueBoxCount,
    };
    static constexpr int32_t UpdateMs = 100;

    // On the running model when `model` is null; shows channel 1.
    explicit ServoSetupForm(Model* model);
    // Frees the channel names and releases the output hold.
    ~ServoSetupForm() override;

    bool handleEvent(int event, int repeat) override;
    // The live value, the side following, the balancer input and readout.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // 1 when left with Esc in the new-model sequence, else 0.
    int64_t result() override;
    // Fits the scrolling list to the content area below the live row, which
    // is shorter than contentHeight under a header bar.
    void paintForm(Canvas& canvas) override;

    // Shows channel `index` (an index within the servo list).
    void selectServo(int index);
    void updateSoftKeys();

    Model* model() const { return model_; }
    int currentIndex() const { return index_; }
    Intbox* liveBox() const { return liveBox_; }
    Lbel* channelLabel() const { return channelLabel_; }
    Selectbox* channelBox() const { return channelBox_; }
    Intbox* valueBox(int which) const { return valueBoxes_[which]; }
    Selectbox* reverseBox() const { return reverseBox_; }
    Intbox* delayPositiveBox() const { return delayPositive_; }
    Intbox* delayNegativeBox() const { return delayNegative_; }
    Lbel* readout() const { return readout_; }
    ServoBalancerCurve* balancer() const { return balancer_; }
    Frame* list() const { return list_; }

private:
    void buildLiveRow();
    void buildList();
    // The live row and the separator above the scrolling list.
    int32_t heightAboveList();
    void buildChannelNames();
    void stepChannel(int step);
    void toggleOutputHold();
    // Moves the editing to the other side's box when the output crossed.
    void followSide(int32_t previous, int32_t live);
    void updateReadout();
    bool inServoList(int index) const;
    void storeBalancer();
    // The channel box's choice, followed when both channels are listed.
    void chooseChannel();

    Model* model_;
    bool wizard_;
    bool escPressed_ = false;
    int index_ = 0;
    String f1Text_{5};
    Vector<String*> names_;
    Lbel* channelLabel_ = nullptr;
    Intbox* liveBox_ = nullptr;
    Frame* list_ = nullptr;
    Selectbox* channelBox_ = nullptr;
    Intbox* valueBoxes_[ValueBoxCount] = {};
    Selectbox* reverseBox_ = nullptr;
    const String* yesNo_[2] = {};
    Intbox* delayPositive_ = nullptr;
    Intbox* delayNegative_ = nullptr;
    Lbel* readout_ = nullptr;
    ServoBalancerCurve* balancer_ = nullptr;
};
