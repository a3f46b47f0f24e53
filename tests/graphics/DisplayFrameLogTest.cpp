// Frames that start with a clear are logged and kept when they repeat: the
// pixels shown must always be those the frame's calls draw. A reference
// display that draws every call at once is the check.
#include "graphics/DisplayDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// One draw call of a frame; `image` indexes the test's images, -1 for a fill
// and -2 for a single pixel.
struct Call
{
    int image;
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
        const int image = int(random() % (images.size() + 2)) - 2;
        const uint16_t stride = image >= 0 ? images[size_t(image)].stride : 60;
        const uint16_t rows = image >= 0 ? images[size_t(image)].rows : 40;
        const uint8_t alphas[] = {255, 255, 128, 0, 1};
        return {image,
                int16_t(int(random() % 560) - 40),
                int16_t(int(random() % 560) - 40),
                uint16_t(random() % stride),
                uint16_t(random() % rows),
                uint16_t(random() % (stride + 4)),
                uint16_t(random() % (rows + 4)),
                alphas[random() % std::size(alphas)],
                uint32_t(random())};
    }

    static void draw(DisplayDriver& target, const Call& call, const std::vector<Image>& images)
    {
        drawColor = call.colour;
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

    // The frame on both displays: logged on the one under test, drawn call
    // by call on the reference (handing out its back buffer ends its log).
    void drawFrame(uint32_t background, const std::vector<Call>& calls)
    {
        reference->clear(background);
        reference->backBuffer();
        display->clear(background);
        for (const Call& call : calls) {
            draw(*reference, call, images);
            draw(*display, call, images);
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
    std::unique_ptr<DisplayDriver> reference;
    std::unique_ptr<DisplayDriver> display;
};

TEST_F(DisplayFrameLogTest, RepeatedAndChangedFramesShowWhatTheirCallsDraw)
{
    std::vector<Call> calls;
    for (int i = 0; i < 12; ++i)
        calls.push_back(randomCall());
    uint32_t background = 0x203040;
    for (int frame = 0; frame < 600; ++frame) {
        // Half the frames repeat the last; the others change one thing.
        switch (random() % 12) {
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
        default:
            break;
        }
        drawFrame(background, calls);
        expectSameFrames("frame " + std::to_string(frame));
    }
    EXPECT_EQ(
        std::memcmp(reference->backBuffer(), display->backBuffer(), DisplayDriver::BufferSize), 0);
}

TEST_F(DisplayFrameLogTest, WritingIntoTheBackBufferEndsTheRepeat)
{
    const std::vector<Call> calls = {{FillCall, 10, 10, 0, 0, 50, 50, 255, 0xFF0000FF}};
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
