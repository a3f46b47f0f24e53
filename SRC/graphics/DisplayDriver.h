#pragma once

#include "graphics/CoverageBlend.h"
#include "graphics/DrawLog.h"
#include "platform/HostBridge.h"

#include <cstdint>
#include <utility>
#include <vector>

// Colour words are 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23 and
// alpha 24-31 (255 = opaque, 0 = fully transparent).

// The current drawing colour, read by fills, alpha masks and the canvas
// primitives. Painters set it before they draw.
extern uint32_t drawColor;

// The emulated 480 x 480 display: a back buffer the firmware thread draws into
// and a front buffer the desktop thread shows (the bridge's PresentedFrame,
// which says how it crosses). The back buffer holds RGB888 pixels, rows of
// 1440 bytes, top row first; the front buffer 0xFFRRGGBB words, rows of 480.
//
// A frame that starts with clear() is logged call by call (DrawLog) up to its
// present(). While its calls equal the last presented frame's, nothing is
// drawn: the back buffer already holds their result. At the first call that
// differs, the calls so far are drawn from the log and the frame goes on
// drawing. So an unchanged screen, redrawn every 40 ms, costs no pixel work;
// the pixels are always those the calls draw. Drawing outside such a frame,
// and handing out the back buffer, draw at once and drop the log.
//
// This class owns no widget; the host window paints the front buffer.
class DisplayDriver
{
public:
    static constexpr int Width = PresentedFrame::Width;
    static constexpr int Height = PresentedFrame::Height;
    static constexpr int BytesPerPixel = 3;
    static constexpr int Stride = PresentedFrame::SourceStride;
    static constexpr int BufferSize = Stride * Height;
    // Bytes per row of the front buffer.
    static constexpr int FrontStride = PresentedFrame::Stride;

    // Makes this object the one `displayDriver`. Both buffers start black.
    DisplayDriver();
    // Clears `displayDriver` when it points to this object.
    ~DisplayDriver();
    DisplayDriver(const DisplayDriver&) = delete;
    DisplayDriver& operator=(const DisplayDriver&) = delete;

    // Writes one back-buffer pixel. Coordinates above 479 are ignored (so are
    // negative ones, which arrive as large unsigned values). Alpha 255 stores
    // the colour, alpha 0 leaves the pixel, anything between blends each
    // channel as (source * a + destination * (255 - a)) / 255.
    void setPixel(uint16_t x, uint16_t y, uint32_t colour)
    {
        if (x >= Width || y >= Height)
            return;
        if (state_ != FrameState::Direct) {
            // Pixels come in runs (icons drawn point by point): they are
            // logged as one call when the next other call comes.
            if (!pendingSpans_.empty())
                logPendingSpans();
            pendingPixels_.push_back({x, y, colour});
            if (pendingPixels_.size() == MaxPendingPixels)
                logPendingPixels();
            return;
        }
        log_.forget();
        writePixel(x, y, colour);
    }

    // n / 255, truncated, for n up to 255 * 255, by multiply and shift.
    static constexpr uint32_t divideBy255(uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }

    // Blends red, green and blue with alpha 0..254 into the pixel at p.
    static void blendPixel(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t a)
    {
        const uint32_t inverse = 255 - a;
        p[0] = uint8_t(divideBy255(red * a + p[0] * inverse));
        p[1] = uint8_t(divideBy255(green * a + p[1] * inverse));
        p[2] = uint8_t(divideBy255(blue * a + p[2] * inverse));
    }

    // Draws the source rectangle (sourceX, sourceY, width, height) of an image
    // with `stride` pixels per row and `sourceHeight` rows at screen position
    // (x + column, y + row). The rectangle is clamped to the image, so it never
    // reads past its pixels. Null pixels fill the rectangle in `drawColor`;
    // 4- and 8-bit data are alpha masks in `drawColor`; 24-bit data is blue,
    // green, red; 32-bit data blue, green, red, alpha. `alpha` scales the
    // result; other depths draw nothing. Pixels off the screen are dropped.
    void blit(const void* pixels, int16_t x, int16_t y, uint16_t stride, uint16_t sourceHeight,
              uint16_t sourceX, uint16_t sourceY, uint16_t width, uint16_t height, uint8_t alpha,
              uint8_t bitsPerPixel);

    // Blends `length` pixels from (x, y) rightwards towards the colour, pixel
    // i with the weight covers[i] x colour.alpha (blendCoverage): the
    // renderer's output. Pixels off the screen are dropped. Runs of one
    // colour that follow each other are logged as one call.
    void blendSpan(uint16_t x, uint16_t y, const uint8_t* covers, uint32_t length,
                   SpanColour colour);

    // A run of coverage as blendSpans takes it: `length` covers follow it.
    // No padding, so runs compare byte for byte.
    struct CoverageRun
    {
        uint16_t x;
        uint16_t y;
        uint32_t length;
    };
    // blendSpan for every run of `bytes` bytes of runs, each a CoverageRun
    // followed by its covers (parts off the screen and a cut-off last run
    // are dropped): a renderer's whole drawing, logged as one call without
    // copying it while the frame repeats the last.
    void blendSpans(const uint8_t* runs, uint32_t bytes, SpanColour colour);

    // A drawing made of many calls (text, a shape) logged as one group, so
    // that while the frame repeats the last one it is skipped whole.
    struct Group
    {
        DrawLog::Group log;
        bool open = false;
    };
    // Most bytes of a group's key.
    static constexpr uint32_t MaxGroupKeyBytes = 64;

    // Opens a group keyed by `key` (no padding) and `dataBytes` bytes at
    // `data`: together they must hold everything the drawing reads, so that
    // equal keys always draw the same calls. True when the last frame holds
    // the same group where the log follows it (DrawLog): its calls stand for
    // this one's (drawn from the log unless the frame still repeats the last)
    // and the caller draws nothing (and does not end the group). Otherwise
    // the caller draws and then calls endGroup(group); outside a logged
    // frame the calls just draw.
    bool beginGroup(const void* key, uint32_t keyBytes, const uint8_t* data, uint32_t dataBytes,
                    Group& group);
    // Ends a group beginGroup opened.
    void endGroup(const Group& group);

    // Paints the whole back buffer in the colour, always opaquely. Starts a
    // logged frame unless one is running.
    void clear(uint32_t colour);

    // Converts the back buffer into the front buffer and ends the logged
    // frame; a frame that differs from the front buffer counts one more in
    // frameSerial() and calls the frame receiver's `refresh` slot (queued).
    void present();

    // Counts the frames that changed the front buffer; any thread. The host
    // window repaints only when it moved.
    uint32_t frameSerial() const { return front_.serial(); }

    // Frames kept because their calls repeated the last presented frame's:
    // nothing of them was drawn or presented. Firmware thread.
    uint32_t repeatedFrames() const { return repeatedFrames_; }

    // Desktop thread: the rows changed by the frames presented since the
    // last call (one span around them all).
    PresentedFrame::Rows takeChangedRows() { return front_.takeChangedRows(); }

    // Desktop thread: the object told about each changed frame; null for none.
    void setFrameReceiver(QObject* receiver) { front_.setReceiver(receiver); }

    // The back buffer with every call so far drawn. The caller may write
    // into it, so the running frame is no longer logged.
    uint8_t* backBuffer();

    // The front-buffer word of pixel (x, y) as a colour word without alpha
    // (0xBBGGRR).
    static uint32_t frontColour(const uint32_t* front, int x, int y)
    {
        const uint32_t word = front[y * Width + x];
        return (word & 0xFF) << 16 | (word & 0xFF00) | ((word >> 16) & 0xFF);
    }

    // Calls reader(const uint32_t* frontBuffer) while holding the lock, so the
    // reader never sees a half-copied frame.
    template <class Reader> void withFrontBuffer(Reader&& reader) const
    {
        front_.read(std::forward<Reader>(reader));
    }

    // Frames on screen (the bridge's PresentedFrame). Desktop thread: from
    // awaitPainting() on, a frame is on screen once the window painted it
    // through paintFrontBuffer(painter), which calls painter(const
    // uint32_t*) as withFrontBuffer does; before, once it is presented.
    void awaitPainting() { front_.awaitPainting(); }
    template <class Painter> void paintFrontBuffer(Painter&& painter)
    {
        front_.paint(std::forward<Painter>(painter));
    }
    // Any thread: whether the frame that made frameSerial() `serial`, or a
    // later one, is on screen.
    bool frameOnScreen(uint32_t serial) const { return front_.onScreen(serial); }

private:
    // Direct: calls draw at once, nothing is logged. Matching: a logged frame
    // whose calls equal the last frame's so far, none drawn yet. Drawing: a
    // logged frame whose calls draw as they come.
    enum class FrameState
    {
        Direct,
        Matching,
        Drawing
    };

    // Most bytes a frame's log may hold; a larger frame is drawn directly.
    static constexpr size_t MaxLogBytes = 16u << 20;
    // Most pixels logged as one call.
    static constexpr size_t MaxPendingPixels = 65536;
    // Most bytes of runs logged as one call.
    static constexpr size_t MaxPendingSpanBytes = 1u << 20;

    void writePixel(uint16_t x, uint16_t y, uint32_t colour)
    {
        uint8_t* p = back_ + y * Stride + x * BytesPerPixel;
        const uint32_t a = colour >> 24;
        if (a == 255) {
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
            return;
        }
        blendPixel(p, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, a);
    }

    // The blit with the fill and mask colour given.
    void drawBlit(const void* pixels, int16_t x, int16_t y, uint16_t stride, uint16_t sourceHeight,
                  uint16_t sourceX, uint16_t sourceY, uint16_t width, uint16_t height,
                  uint8_t alpha, uint8_t bitsPerPixel, uint32_t colour);
    // Logs the pixels set since the last other call.
    void logPendingPixels();
    // Logs the runs blended since the last other call.
    void logPendingSpans();
    // Logs what is pending of either kind (only one ever is).
    void logPending()
    {
        logPendingPixels();
        logPendingSpans();
    }
    // Adds a call to the frame's log; draws it unless the frame still
    // matches, and all logged calls when it stops matching here.
    void logCall(const void* header, uint32_t headerBytes, const DrawLog::Payload& payload);
    // After a record at byte `from` that did not match: draws what the log
    // holds from there (all of it when the frame matched so far), and ends
    // logging when the log grew too large.
    void drawUnmatched(size_t from);
    // Blends runs as blendSpans takes them, in the packed colour.
    void drawSpans(const uint8_t* runs, uint32_t bytes, uint32_t packedColour);
    // Draws one logged call.
    void drawRecord(const uint8_t* header, const uint8_t* payload, uint32_t payloadBytes);
    // Draws the logged calls from byte `from` of the log on.
    void drawLogged(size_t from = 0);
    // Draws what the frame logged so far and draws the rest directly.
    void stopLogging();

    uint8_t back_[BufferSize];
    PresentedFrame front_;
    DrawLog log_;
    FrameState state_ = FrameState::Direct;
    uint32_t repeatedFrames_ = 0;
    // A logged pixel; no padding, so pixels compare byte for byte.
    struct LoggedPixel
    {
        uint16_t x;
        uint16_t y;
        uint32_t colour;
    };
    std::vector<LoggedPixel> pendingPixels_;
    // Runs to log as one call: each a CoverageRun and its covers.
    std::vector<uint8_t> pendingSpans_;
    SpanColour pendingSpanColour_{};
};

// The one display, set by its constructor; null before it exists.
extern DisplayDriver* displayDriver;
