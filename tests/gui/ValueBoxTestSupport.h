#pragma once

// Shared pieces of the value-widget tests: a form that hosts one widget with
// the focus, a log of the values a widget reported, and a cell to paint in.

#include "LoopHarness.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/Form.h"
#include "gui/FormComponent.h"
#include "gui/Frame.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"

#include <functional>
#include <vector>

namespace value_box_test {

// A form whose only child is the widget, focused.
class HostForm : public Form
{
public:
    explicit HostForm(FormComponent* widget)
    {
        addChild(widget);
        widget->focus();
    }
};

// Appends "name ...... box" as screens build a setting line; returns the box.
template <class Widget>
Widget* addSettingLine(Frame& frame, const char* name, Widget* box, int16_t boxColumn)
{
    auto* row = new Row;
    auto* label = new Lbel(name, 0, 4, fontForRole(0));
    label->flags |= FormComponent::FlagStretch;
    row->addChild(label);
    row->addChild(box, boxColumn);
    frame.addChild(row);
    return box;
}

// The value a widget showed at each notification, read by `read`.
template <class Widget> struct ValueLog
{
    std::vector<int32_t> values;
    std::function<int32_t(Widget&)> read;

    explicit ValueLog(std::function<int32_t(Widget&)> reader) : read(std::move(reader)) {}

    void attach(Widget& widget)
    {
        widget.notifyHandler = [this, &widget] { values.push_back(read(widget)); };
    }
};

// The loop fixture with a helper to read pixels of the back buffer.
class ValueBoxFixture : public LoopFixture
{
protected:
    // Back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    static uint32_t theme(int i) { return themeColor(i) & 0xFFFFFF; }
    // Paints the widget on a cleared display in a cell at (x, y).
    template <class Widget>
    void paintIn(Widget& widget, int x, int y, int w, int h, bool highlighted = false)
    {
        display->clear(0xFF000000 | themeColor(ColourBackground));
        Canvas cell(&screen);
        cell.setRect(x, y, w, h);
        cell.paintControl(widget, highlighted);
    }

    Canvas screen;
};

} // namespace value_box_test
