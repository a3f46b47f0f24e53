#pragma once

#include "gui/Form.h"
#include "model/record/FieldTable.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class Canvas;
class Intbox;
class Model;

// The Accelerometer screen: the running model's filtering, sensitivity and
// dead zone of the three attitude axes and the pitch offset, each change
// stored at once; beside them a picture of the shaped axis outputs (x and y
// as a marker in a square, z as a bar). F1 switches to the live view of the
// sensor: attitude angles, compensated accelerations and the shake state as
// text, the raw acceleration as a marker and the raw z and gyro axes as
// bars. F5 and Esc close.
class AccelerometerForm : public Form
{
public:
    static constexpr int Axes = 3;
    static constexpr int32_t PictureWidth = 168; // right part of the content
    static constexpr int32_t FullScale = 4000;

    AccelerometerForm();

    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    bool liveView() const { return liveView_; }
    void setLiveView(bool on);

    // Pixel offset from the centre of a marker or bar `halfSize` pixels from
    // centre to edge, for a value on the +-4000 scale (limited to the edge).
    static int32_t scaled(int32_t value, int32_t halfSize);

    Intbox* filterBoxes[Axes] = {};
    Intbox* rateBoxes[Axes] = {};
    Intbox* deadZoneBoxes[Axes] = {};
    Intbox* pitchOffsetBox = nullptr;

private:
    void addHeading(TextId text);
    void addAxisRow(Intbox** boxes, FieldRange range, String* unit);
    void paintSettingsPicture(const Canvas& canvas);
    void paintLiveTexts(const Canvas& canvas);
    void paintLivePicture(const Canvas& canvas);

    Model& model_;
    bool liveView_ = false;
    String percent_;
    String degrees_;
};
