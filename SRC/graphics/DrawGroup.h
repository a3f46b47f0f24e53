#pragma once

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"

#include <cstdint>
#include <type_traits>

// A drawing of many calls on the one display logged as one group (see
// DisplayDriver::beginGroup): when repeated() says the frame repeats the last
// one up to here with the same key, the caller skips the drawing; otherwise
// it draws, and the group ends with this object.
//
// The key and the data must hold everything the drawing reads: the canvas
// clip, the colour, the fonts' state, the source bytes.
class DrawGroup
{
public:
    template <class Key>
    explicit DrawGroup(const Key& key, const void* data = nullptr, uint32_t dataBytes = 0)
        : display_(displayDriver)
    {
        static_assert(std::has_unique_object_representations_v<Key>, "keys compare byte by byte");
        static_assert(sizeof(Key) <= DisplayDriver::MaxGroupKeyBytes);
        repeated_ = display_ != nullptr &&
                    display_->beginGroup(&key, sizeof key, static_cast<const uint8_t*>(data),
                                         dataBytes, group_);
    }
    ~DrawGroup()
    {
        if (display_ != nullptr)
            display_->endGroup(group_);
    }
    DrawGroup(const DrawGroup&) = delete;
    DrawGroup& operator=(const DrawGroup&) = delete;

    // The last frame's calls stand for this drawing: draw nothing.
    bool repeated() const { return repeated_; }

private:
    DisplayDriver* display_;
    DisplayDriver::Group group_;
    bool repeated_ = false;
};

// The key of a drawing made of the canvas's primitives: which drawing, its
// arguments (unused ones 0), the canvas clip, the colour and, for glyphs, the
// fonts' state.
struct CanvasDrawingKey
{
    enum class Kind : uint32_t
    {
        Text,
        Number,
        MonoBitmap,
        Rect,
        RoundRect,
        FilledRoundRect,
        Circle,
        FilledCircle,
        SmoothLine,
        ConstantImage,
        LayeredIcon
    };
    static constexpr int MaxArguments = 6;

    template <class... Values>
    CanvasDrawingKey(const Canvas& canvas, Kind kind, Values... values)
        : kind(kind), arguments{int32_t(values)...}, clip{canvas.clipX(), canvas.clipY(),
                                                          canvas.clipWidth(), canvas.clipHeight()},
          colour(drawColor)
    {
        static_assert(sizeof...(Values) <= MaxArguments);
    }

    Kind kind;
    int32_t arguments[MaxArguments] = {};
    int32_t clip[4];
    uint32_t colour;
    // fontRenderState() for drawings of glyphs, which the drawer sets.
    uint32_t fontState = 0;
};
