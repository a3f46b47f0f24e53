#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Canvas;
class Intbox;
class Model;
class Row;

// The Swash Mix screen of a helicopter with a mixed swashplate: how much of
// the roll, elevator and collective commands the swash mixer passes on, and
// the swash ring that limits the combined cyclic deflection. Every change is
// stored at once. Beside the rows a live picture shows the cyclic stick
// position, limited by the ring while it is on.
//
// In the new-model sequence (the model's wizard flag) F1 goes back and F5
// forward; the result is then 1 (back) or 5 (next), otherwise 0. A model
// that is not a helicopter closes the screen at once.
class SwashMixForm : public Form
{
public:
    static constexpr int32_t PictureSize = 101;
    static constexpr int32_t PictureRight = 111; // picture's left edge from the right
    static constexpr int32_t PictureTop = 20;
    static constexpr int32_t RowsMargin = 121; // width the rows leave to the picture

    // On the running model when `model` is null.
    explicit SwashMixForm(Model* model);

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;
    void paintForm(Canvas& canvas) override;

    // Position of the stick marker in the picture (0..100 each way) for the
    // roll and elevator outputs; the ring limits it to `ringValue` percent
    // when `ring` is set.
    struct Marker
    {
        int32_t x;
        int32_t y;
    };
    static Marker markerPosition(int32_t roll, int32_t elevator, bool ring, int32_t ringValue);

    Intbox* mixBox(int i) const { return mixBoxes_[i]; }
    Buttonbox* ringButton() const { return ringButton_; }
    Intbox* ringValueBox() const { return ringValueBox_; }
    Row* ringValueRow() const { return ringValueRow_; }

private:
    void buildRows();
    Intbox* addValueRow(const char* label, int32_t min, int32_t max, int32_t defaultValue,
                        int32_t value, Row** row);
    // Binds the boxes and the ring button to the model (a helicopter's only).
    void bindFields();
    bool ringOn() const;
    void paintPicture(const Canvas& canvas);

    Model* model_;
    bool wizard_;
    bool goBack_ = false;
    bool goNext_ = false;
    Intbox* mixBoxes_[3] = {};
    Buttonbox* ringButton_ = nullptr;
    Intbox* ringValueBox_ = nullptr;
    Row* ringValueRow_ = nullptr;
};
