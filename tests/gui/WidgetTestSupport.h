#pragma once

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormComponent.h"
#include "gui/Frame.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace widget_test {

// A focusable leaf of fixed height that records what happens to it: focus
// changes, the events it handled, the rectangle it was last painted in.
class ProbeLeaf : public FormComponent
{
public:
    explicit ProbeLeaf(int16_t leafHeight = 20, bool enabled = true, int* deletions = nullptr)
        : deletions_(deletions)
    {
        height = leafHeight;
        flags = enabled ? FlagEnabled : 0;
    }
    ~ProbeLeaf() override
    {
        if (deletions_)
            ++*deletions_;
    }

    int32_t preferredWidth() override { return preferred; }
    void onFocusChanged(bool focused) override { (focused ? focusGained : focusLost)++; }
    void paint(Canvas& canvas, bool highlighted) override
    {
        const Canvas::Point at = canvas.getAbsolutePosition();
        painted = {at.x, at.y, canvas.width(), canvas.height()};
        paintedHighlighted = highlighted;
        ++paints;
    }
    bool handleEvent(int event, int) override
    {
        lastEvent = event;
        if (entersEditOnEvent)
            setEditing(!isEditing());
        return handles;
    }
    void restoreFocus() override { ++restores; }
    void selectInGroup(FormComponent* selected) override { selectedWith = selected; }

    struct Rect
    {
        int32_t x = -1, y = -1, w = -1, h = -1;
        bool operator==(const Rect&) const = default;
    };

    int32_t preferred = -1;
    bool handles = true;
    bool entersEditOnEvent = false;
    int focusGained = 0;
    int focusLost = 0;
    int restores = 0;
    int paints = 0;
    int lastEvent = 0;
    bool paintedHighlighted = false;
    FormComponent* selectedWith = reinterpret_cast<FormComponent*>(1);
    Rect painted;

private:
    int* deletions_;
};

inline void PrintTo(const ProbeLeaf::Rect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Records notifyHandler calls.
struct NotifyLog
{
    int calls = 0;

    void attach(FormComponent& component)
    {
        component.notifyHandler = [this] { ++calls; };
    }
};

// Boxes the frame as the pictures of the widget tests show it: a 1-pixel
// border in the foreground colour around the background colour.
inline void boxInTheme(Frame& frame)
{
    frame.boxStyle = Frame::BoxRect | Frame::BorderIsTheme | Frame::BackgroundIsTheme;
    frame.borderColor = ColourForeground;
    frame.backgroundColor = ColourBackground;
}

// Resets the focus model's global state and the navigation setting.
class FocusFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        paintedFrames = 0;
        appConfig().rollNavigation = 1;
    }
    void TearDown() override { appConfig().rollNavigation = 1; }
};

// A real display cleared to the theme background, with the fonts running.
class DisplayFixture : public FocusFixture
{
protected:
    void SetUp() override
    {
        FocusFixture::SetUp();
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        display->clear(0xFF000000 | themeColor(ColourBackground));
    }

    // The back-buffer pixel as 0xBBGGRR.
    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = display->backBuffer() + y * DisplayDriver::Stride + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    std::unique_ptr<DisplayDriver> display;
    Canvas screen;
};

} // namespace widget_test
