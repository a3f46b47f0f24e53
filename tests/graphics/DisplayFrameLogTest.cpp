// Frames that start with a clear are logged and kept when they repeat: the
// pixels shown must always be those the frame's calls draw. A reference
// display that draws every call at once is the check.
#include "graphics/DisplayDriver.h"

#include "graphics/Canvas.h"
#include "graphics/DrawGroup.h"
#include "graphics/Renderer.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// One draw call of a frame; `image` indexes the test's images, -1 for a fill,
// -2 for a single pixel, -3 for the renderer's shape number `shape` and -4
// for a group of calls keyed by the call and the first image's bytes.
struct Call
{
    int image;
    size_t shape;
    int16_t x;
    int16_t y;
    uint16_t sourceX;
    uint16_t sourceY;
    uint16_t width;
    uint16_t height;
    uint8_t alpha;
    uint32_t colour;
};

constexpr int FillCall = -1;
constexpr int PixelCall = -2;
constexpr int RenderCall = -3;
constexpr int GroupCall = -4;
constexpr int CallKinds = 4;

// What a group of calls reads, besides the first image.
struct GroupKey
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t colour;
};

// A polygon or polyline the renderer draws into a clip rectangle.
struct Shape
{
    bool polyline;
    float width;
    float opacity;
    int32_t clip[4];
    std::vector<RenderPoint> points;
};

struct Image
{
    uint8_t depth;
    uint16_t stride;
    uint16_t rows;
    std::vector<uint8_t> bytes;
};

class DisplayFrameLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initFirmwareHeap();
        renderer = std::make_unique<Renderer>();
        reference = std::make_unique<DisplayDriver>();
        display = std::make_unique<DisplayDriver>();
        const uint8_t depths[] = {4, 4, 8, 24, 32, 8};
        for (const uint8_t depth : depths) {
            // An odd stride puts every other 4-bit row on a half byte.
            const uint16_t stride = uint16_t(3 + random() % 90) | (images.empty() ? 1 : 0);
            Image image{depth, stride, uint16_t(2 + random() % 40), {}};
            image.bytes.resize((size_t(image.stride) * image.rows * depth + 7) / 8);
            fill(image.bytes);
            images.push_back(std::move(image));
        }
        for (int i = 0; i < 4; ++i)
            shapes.push_back(randomShape());
    }

    Shape randomShape()
    {
        const float opacities[] = {1.0f, 0.5f, 0.02f};
        Shape shape;
        shape.polyline = random() % 2 == 0;
        shape.width = float(random() % 40) / 4.0f;
        shape.opacity = opacities[random() % std::size(opacities)];
        const int32_t left = int32_t(random() % 400);
        const int32_t top = int32_t(random() % 400);
        const int32_t clip[4] = {left, top, int32_t(random() % (481 - left)),
                                 int32_t(random() % (481 - top))};
        std::copy(std::begin(clip), std::end(clip), shape.clip);
        const int points = 2 + int(random() % 10);
        for (int i = 0; i < points; ++i)
            shape.points.push_back({float(int(random() % 6000) - 500) / 10.0f,
                                    float(int(random() % 6000) - 500) / 10.0f});
        return shape;
    }

    void fill(std::vector<uint8_t>& bytes)
    {
        for (uint8_t& b : bytes) {
            const uint32_t kind = random() % 3;
            b = kind == 0 ? 0 : kind == 1 ? 0xFF : uint8_t(random());
        }
    }

    Call randomCall()
    {
        const int image = int(random() % (images.size() + CallKinds)) - CallKinds;
        const uint16_t stride = image >= 0 ? images[size_t(image)].stride : 60;
        const uint16_t rows = image >= 0 ? images[size_t(image)].rows : 40;
        const uint8_t alphas[] = {255, 255, 128, 0, 1};
        return {image,
                random() % shapes.size(),
                int16_t(int(random() % 560) - 40),
                int16_t(int(random() % 560) - 40),
                uint16_t(random() % stride),
                uint16_t(random() % rows),
                uint16_t(random() % (stride + 4)),
                uint16_t(random() % (rows + 4)),
                alphas[random() % std::size(alphas)],
                uint32_t(random())};
    }

    void draw(DisplayDriver& target, const Call& call)
    {
        drawColor = call.colour;
        if (call.image == GroupCall) {
            drawGroup(target, {call.x, call.y, call.width, call.height, call.colour});
            return;
        }
        if (call.image == RenderCall) {
            render(target, shapes[call.shape], call.colour);
            return;
        }
        if (call.image == PixelCall) {
            target.setPixel(uint16_t(call.x), uint16_t(call.y), call.colour);
            return;
        }
        if (call.image == FillCall) {
            target.blit(nullptr, call.x, call.y, 60, 40, call.sourceX, call.sourceY, call.width,
                        call.height, call.alpha, 0);
            return;
        }
        const Image& image = images[size_t(call.image)];
        target.blit(image.bytes.data(), call.x, call.y, image.stride, image.rows, call.sourceX,
                    call.sourceY, call.width, call.height, call.alpha, image.depth);
    }

    // A fill, pixels, a nested group and a blit of the first image, all
    // following from the key and that image.
    void drawGroup(DisplayDriver& target, const GroupKey& key)
    {
        displayDriver = &target;
        const Image& image = images[0];
        const DrawGroup group(key, image.bytes.data(), uint32_t(image.bytes.size()));
        if (group.repeated())
            return;
        drawColor = key.colour;
        target.blit(nullptr, int16_t(key.x), int16_t(key.y), 60, 40, 0, 0, uint16_t(key.width),
                    uint16_t(key.height), 255, 0);
        for (int i = 0; i < 8; ++i)
            target.setPixel(uint16_t(key.x + i), uint16_t(key.y + 2 * i), key.colour ^ 0x00FF00);
        {
            const int32_t inner[] = {key.x + 3};
            const DrawGroup nested(inner);
            if (!nested.repeated())
                target.blit(nullptr, int16_t(inner[0]), int16_t(key.y + 3), 9, 9, 0, 0, 9, 9, 128,
                            0);
        }
        target.blit(image.bytes.data(), int16_t(key.x + 5), int16_t(key.y + 5), image.stride,
                    image.rows, 0, 0, image.stride, image.rows, 200, image.depth);
    }

    // The renderer draws on the one display, `displayDriver`.
    void render(DisplayDriver& target, const Shape& shape, uint32_t colour)
    {
        displayDriver = &target;
        Canvas canvas;
        canvas.setClip(shape.clip[0], shape.clip[1], shape.clip[2], shape.clip[3]);
        renderer->attachCanvas(canvas);
        renderer->reset();
        for (const RenderPoint& point : shape.points)
            renderer->addPoint(point.x, point.y);
        renderer->setAlpha(shape.opacity);
        if (shape.polyline)
            renderer->renderPolyline(shape.width, colour);
        else
            renderer->renderPolygon(colour);
    }

    // The frame on both displays: logged on the one under test, drawn call
    // by call on the reference (handing out its back buffer ends its log).
    void drawFrame(uint32_t background, const std::vector<Call>& calls)
    {
        reference->clear(background);
        reference->backBuffer();
        display->clear(background);
        for (const Call& call : calls) {
            draw(*reference, call);
            draw(*display, call);
        }
        reference->present();
        display->present();
    }

    void expectSameFrames(const std::string& what)
    {
        ASSERT_EQ(display->frameSerial(), reference->frameSerial()) << what;
        reference->withFrontBuffer([&](const uint32_t* expected) {
            display->withFrontBuffer([&](const uint32_t* actual) {
                ASSERT_EQ(std::memcmp(expected, actual, PresentedFrame::PixelCount * 4), 0) << what;
            });
        });
    }

    std::mt19937 random{11};
    std::vector<Image> images;
    std::vector<Shape> shapes;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<DisplayDriver> reference;
    std::unique_ptr<DisplayDriver> display;
};

TEST_F(DisplayFrameLogTest, RepeatedAndChangedFramesShowWhatTheirCallsDraw)
{
    std::vector<Call> calls;
    for (int i = 0; i < 12; ++i)
        calls.push_back(randomCall());
    // Every shape among them, between the other calls, and groups.
    for (const size_t at : {2, 7}) {
        Call call = randomCall();
        call.image = GroupCall;
        calls.insert(calls.begin() + std::ptrdiff_t(at), call);
    }
    for (size_t shape = 0; shape < shapes.size(); ++shape) {
        Call call = randomCall();
        call.image = RenderCall;
        call.shape = shape;
        calls.insert(calls.begin() + std::ptrdiff_t(3 * shape + 1), call);
    }
    uint32_t background = 0x203040;
    for (int frame = 0; frame < 600; ++frame) {
        // Half the frames repeat the last; the others change one thing.
        const uint32_t repeated = display->repeatedFrames();
        const uint32_t change = random() % 14;
        switch (change) {
        case 0:
            calls[random() % calls.size()] = randomCall();
            break;
        case 1:
            // Same image, same place, new content.
            fill(images[random() % images.size()].bytes);
            break;
        case 2:
            calls.insert(calls.begin() + std::ptrdiff_t(random() % calls.size()), randomCall());
            break;
        case 3:
            if (calls.size() > 1)
                calls.pop_back();
            break;
        case 4:
            calls.push_back(randomCall());
            break;
        case 5:
            background ^= 0x010000;
            break;
        case 6:
            // The renderer's shape in the same call, new points.
            shapes[random() % shapes.size()] = randomShape();
            break;
        default:
            break;
        }
        drawFrame(background, calls);
        expectSameFrames("frame " + std::to_string(frame));
        if (change > 6 && frame > 0) {
            EXPECT_EQ(display->repeatedFrames(), repeated + 1) << "frame " << frame;
        }
    }
    EXPECT_EQ(
        std::memcmp(reference->backBuffer(), display->backBuffer(), DisplayDriver::BufferSize), 0);
}

// Translucent calls of every kind on the same pixels, in every order: the
// log keeps their order, also where runs and pixels wait to be logged.
TEST_F(DisplayFrameLogTest, OverlappingCallsOfEveryKindKeepTheirOrder)
{
    Shape square;
    square.polyline = false;
    square.width = 0;
    square.opacity = 0.6f;
    const int32_t wholeScreen[4] = {0, 0, DisplayDriver::Width, DisplayDriver::Height};
    std::copy(std::begin(wholeScreen), std::end(wholeScreen), square.clip);
    square.points = {{10.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 30.5f}, {10.5f, 30.5f}};
    shapes.push_back(square);
    const size_t shape = shapes.size() - 1;
    std::vector<Call> calls = {
        {RenderCall, shape, 0, 0, 0, 0, 0, 0, 255, 0x000000FF},
        {PixelCall, 0, 20, 20, 0, 0, 0, 0, 255, 0x80FF0000},
        {FillCall, 0, 18, 18, 0, 0, 5, 5, 255, 0x8000FF00},
        {RenderCall, shape, 0, 0, 0, 0, 0, 0, 255, 0x00FFFF00},
        {PixelCall, 0, 21, 20, 0, 0, 0, 0, 255, 0xC0FFFFFF},
    };
    std::vector<size_t> order = {0, 1, 2, 3, 4};
    do {
        std::vector<Call> frame;
        for (const size_t i : order)
            frame.push_back(calls[i]);
        for (int repeat = 0; repeat < 2; ++repeat) {
            const uint32_t repeated = display->repeatedFrames();
            drawFrame(0x102030, frame);
            expectSameFrames("repeat " + std::to_string(repeat));
            EXPECT_EQ(display->repeatedFrames(), repeated + uint32_t(repeat));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// A frame presented or handed out while a group is open keeps no log that
// a later frame could take the group's calls from.
TEST_F(DisplayFrameLogTest, AGroupLeftOpenByAFrameRepeatsNothing)
{
    for (const bool takeBackBuffer : {false, true}) {
        for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u}) {
            for (DisplayDriver* target : {reference.get(), display.get()}) {
                target->clear(0x102030);
                if (target == reference.get())
                    target->backBuffer();
                displayDriver = target;
                const GroupKey key{10, 10, 30, 30, colour};
                {
                    const DrawGroup group(key);
                    if (!group.repeated()) {
                        drawColor = colour;
                        target->blit(nullptr, 10, 10, 30, 30, 0, 0, 30, 30, 255, 0);
                    }
                    if (takeBackBuffer)
                        target->backBuffer();
                    else
                        target->present();
                    drawColor = colour ^ 0xFFFFFF;
                    target->blit(nullptr, 20, 20, 30, 30, 0, 0, 30, 30, 255, 0);
                }
                target->present();
            }
            expectSameFrames(takeBackBuffer ? "back buffer taken" : "presented");
        }
    }
}

TEST_F(DisplayFrameLogTest, WritingIntoTheBackBufferEndsTheRepeat)
{
    const std::vector<Call> calls = {{FillCall, 0, 10, 10, 0, 0, 50, 50, 255, 0xFF0000FF}};
    drawFrame(0, calls);
    display->backBuffer()[0] = 0x77;
    reference->backBuffer()[0] = 0x77;
    reference->present();
    display->present();
    // The same calls again: the clear paints over the byte written.
    drawFrame(0, calls);
    expectSameFrames("after the write");
    EXPECT_EQ(display->backBuffer()[0], 0);
}

TEST_F(DisplayFrameLogTest, CallsWithoutAClearDrawOnWhatIsThere)
{
    display->clear(0);
    display->present();
    drawColor = 0x80FFFFFF;
    uint32_t serial = display->frameSerial();
    for (int i = 0; i < 3; ++i) {
        // Each translucent fill brightens the last one's result.
        display->blit(nullptr, 0, 0, 10, 10, 0, 0, 10, 10, 255, 0);
        display->present();
        EXPECT_EQ(display->frameSerial(), ++serial);
    }
    EXPECT_EQ(display->backBuffer()[0], 0xDF);
}

} // namespace

// More pixels than one logged call holds, and a blit of more source bytes
// than a frame may log after a start that repeats the last frame: each frame
// still shows what its calls draw.
TEST_F(DisplayFrameLogTest, CallsTooLargeToLogDrawDirectly)
{
    constexpr uint16_t Side = 2100; // 4 bytes a pixel: more than 16 MiB
    std::vector<uint8_t> large(size_t(Side) * Side * 4);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 7 + i / 4099);
    for (int frame = 0; frame < 3; ++frame) {
        for (DisplayDriver* target : {reference.get(), display.get()}) {
            target->clear(0x102030);
            if (target == reference.get())
                target->backBuffer();
            drawColor = 0x80FF8040;
            target->blit(nullptr, 5, 5, 40, 40, 0, 0, 40, 40, 255, 0);
            for (int i = 0; i < 70000; ++i)
                target->setPixel(uint16_t(i % 480), uint16_t(200 + i / 480),
                                 0x90000000u | uint32_t(i));
            if (frame == 0)
                target->blit(nullptr, 300, 300, 60, 60, 0, 0, 60, 60, 255, 0);
            else
                target->blit(large.data(), int16_t(-frame), 0, Side, Side, 0, 0, Side, Side, 200,
                             32);
            target->present();
        }
        expectSameFrames("frame " + std::to_string(frame));
    }
}
