#include "graphics/DisplayDriver.h"

#include <algorithm>
#include <cstring>

uint32_t drawColor = 0;
DisplayDriver* displayDriver = nullptr;

namespace {

// Screen positions are taken in 16 bits, so they wrap at this value.
constexpr int PositionWrap = 65536;
constexpr uint32_t Opaque = 255;
constexpr int NibbleValues = 16;
constexpr uint32_t NibbleStep = 16;

// Source indices [begin, end) of one run.
struct Span
{
    int begin;
    int end;
};

// The parts of the source indices [begin, end) whose screen position
// uint16(origin + i) lies below `limit`, in ascending order: at most two, one
// on each side of the wrap.
int visibleSpans(int origin, int begin, int end, int limit, Span spans[2])
{
    int count = 0;
    for (const int wrap : {0, PositionWrap}) {
        const int first = std::max(begin, wrap - origin);
        const int last = std::min(end, wrap + limit - origin);
        if (first < last)
            spans[count++] = {first, last};
    }
    return count;
}

// The source rectangle of one blit and where it lands on the back buffer.
struct BlitArea
{
    uint8_t* screen;
    int x;
    int y;
    int columnBegin;
    int columnEnd;
    int rowBegin;
    int rowEnd;

    // Calls paint(row, firstColumn, endColumn, firstPixel) for every run of
    // a source row that lands on the screen, in the order of the source
    // pixels; firstPixel is the back-buffer pixel of firstColumn.
    template <class PaintRun> void forEachRun(PaintRun&& paint) const
    {
        Span rows[2];
        Span columns[2];
        const int rowSpans = visibleSpans(y, rowBegin, rowEnd, DisplayDriver::Height, rows);
        const int columnSpans =
            visibleSpans(x, columnBegin, columnEnd, DisplayDriver::Width, columns);
        for (int rs = 0; rs < rowSpans; ++rs) {
            for (int r = rows[rs].begin; r < rows[rs].end; ++r) {
                uint8_t* line = screen + uint16_t(y + r) * DisplayDriver::Stride;
                for (int cs = 0; cs < columnSpans; ++cs) {
                    const Span& run = columns[cs];
                    paint(r, run.begin, run.end,
                          line + uint16_t(x + run.begin) * DisplayDriver::BytesPerPixel);
                }
            }
        }
    }
};

// One pixel in red, green and blue with alpha a: stored when opaque, skipped
// when transparent, blended otherwise.
inline void putPixel(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t a)
{
    if (a == Opaque) {
        p[0] = uint8_t(red);
        p[1] = uint8_t(green);
        p[2] = uint8_t(blue);
    } else if (a != 0) {
        DisplayDriver::blendPixel(p, red, green, blue, a);
    }
}

// The blend of one colour at a fixed alpha over every value of each channel
// of the screen: a blended fill of a large area looks its pixels up here.
struct FillBlend
{
    uint8_t channel[DisplayDriver::BytesPerPixel][256];

    FillBlend(const uint32_t colour[DisplayDriver::BytesPerPixel], uint32_t a)
    {
        for (int k = 0; k < DisplayDriver::BytesPerPixel; ++k) {
            for (uint32_t d = 0; d < 256; ++d)
                channel[k][d] =
                    uint8_t(DisplayDriver::divideBy255(colour[k] * a + d * (Opaque - a)));
        }
    }
};

// Blended fills of at least this many pixels use a FillBlend table.
constexpr int FillBlendMinPixels = 1024;

// One screen row of a single colour, copied into opaque runs.
struct ColourRow
{
    uint8_t bytes[DisplayDriver::Stride];

    ColourRow(uint8_t red, uint8_t green, uint8_t blue)
    {
        for (int i = 0; i < DisplayDriver::Stride; i += DisplayDriver::BytesPerPixel) {
            bytes[i] = red;
            bytes[i + 1] = green;
            bytes[i + 2] = blue;
        }
    }
};

// The rectangle in one colour with alpha a.
void fillArea(const BlitArea& area, uint32_t rgb, uint32_t a)
{
    const uint8_t red = rgb & 0xFF;
    const uint8_t green = (rgb >> 8) & 0xFF;
    const uint8_t blue = (rgb >> 16) & 0xFF;
    if (a == 0)
        return;
    if (a == Opaque) {
        const ColourRow row(red, green, blue);
        area.forEachRun([&row](int, int first, int end, uint8_t* p) {
            std::memcpy(p, row.bytes, size_t(end - first) * DisplayDriver::BytesPerPixel);
        });
        return;
    }
    const int pixels = (area.columnEnd - area.columnBegin) * (area.rowEnd - area.rowBegin);
    if (pixels < FillBlendMinPixels) {
        area.forEachRun([&](int, int first, int end, uint8_t* p) {
            for (int c = first; c < end; ++c, p += DisplayDriver::BytesPerPixel)
                putPixel(p, red, green, blue, a);
        });
        return;
    }
    const uint32_t colour[DisplayDriver::BytesPerPixel] = {red, green, blue};
    const FillBlend blend(colour, a);
    // A pixel's blend depends on its own bytes only, so a run equal to the
    // last one blended (a plain background, row after row) takes its result.
    uint8_t lastSource[DisplayDriver::Stride];
    uint8_t lastResult[DisplayDriver::Stride];
    size_t lastBytes = 0;
    area.forEachRun([&](int, int first, int end, uint8_t* p) {
        const size_t bytes = size_t(end - first) * DisplayDriver::BytesPerPixel;
        if (bytes == lastBytes && std::memcmp(p, lastSource, bytes) == 0) {
            std::memcpy(p, lastResult, bytes);
            return;
        }
        std::memcpy(lastSource, p, bytes);
        for (uint8_t* q = p; q < p + bytes; q += DisplayDriver::BytesPerPixel) {
            q[0] = blend.channel[0][q[0]];
            q[1] = blend.channel[1][q[1]];
            q[2] = blend.channel[2][q[2]];
        }
        std::memcpy(lastResult, p, bytes);
        lastBytes = bytes;
    });
}

// 4-bit alpha masks, two pixels a byte, low nibble first, rows unpadded.
void blitMask4(const BlitArea& area, const uint8_t* source, uint32_t stride, uint32_t rgb,
               uint32_t maskAlpha)
{
    uint32_t alphaOf[NibbleValues];
    for (uint32_t n = 0; n < NibbleValues; ++n) {
        const uint32_t m = n == NibbleValues - 1 ? Opaque : n * NibbleStep;
        alphaOf[n] = DisplayDriver::divideBy255(m * maskAlpha);
    }
    const uint32_t red = rgb & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = (rgb >> 16) & 0xFF;
    area.forEachRun([&](int r, int first, int end, uint8_t* p) {
        uint32_t j = stride * uint32_t(r) + uint32_t(first);
        for (int c = first; c < end; ++c, ++j, p += DisplayDriver::BytesPerPixel) {
            const uint8_t byte = source[j / 2];
            putPixel(p, red, green, blue, alphaOf[(j & 1) ? byte >> 4 : byte & 0x0F]);
        }
    });
}

// Bytes of a mask tested at once for being all clear.
constexpr int ZeroRunBytes = int(sizeof(uint64_t));

bool isZeroRun(const uint8_t* mask)
{
    uint64_t word;
    std::memcpy(&word, mask, sizeof word);
    return word == 0;
}

// 8-bit alpha masks.
void blitMask8(const BlitArea& area, const uint8_t* source, uint32_t stride, uint32_t rgb,
               uint32_t maskAlpha)
{
    const uint32_t red = rgb & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = (rgb >> 16) & 0xFF;
    area.forEachRun([&](int r, int first, int end, uint8_t* p) {
        const uint8_t* m = source + stride * uint32_t(r) + uint32_t(first);
        for (int c = first; c < end; ++c, ++m, p += DisplayDriver::BytesPerPixel) {
            if (*m == 0) {
                // Glyphs and masks are mostly clear: past this clear pixel,
                // skip eight clear ones at once.
                while (end - c > ZeroRunBytes && isZeroRun(m + 1)) {
                    c += ZeroRunBytes;
                    m += ZeroRunBytes;
                    p += ZeroRunBytes * DisplayDriver::BytesPerPixel;
                }
                continue;
            }
            const uint32_t a =
                maskAlpha == Opaque ? *m : DisplayDriver::divideBy255(*m * maskAlpha);
            putPixel(p, red, green, blue, a);
        }
    });
}

// 24-bit blue, green, red with one alpha for all pixels.
void blitColour24(const BlitArea& area, const uint8_t* source, uint32_t stride, uint32_t alpha)
{
    area.forEachRun([&](int r, int first, int end, uint8_t* p) {
        const uint8_t* s = source + 3 * (stride * uint32_t(r) + uint32_t(first));
        for (int c = first; c < end; ++c, s += 3, p += DisplayDriver::BytesPerPixel)
            putPixel(p, s[2], s[1], s[0], alpha);
    });
}

// 32-bit blue, green, red, alpha; the pixel's alpha scaled by `alpha`.
void blitColour32(const BlitArea& area, const uint8_t* source, uint32_t stride, uint32_t alpha)
{
    area.forEachRun([&](int r, int first, int end, uint8_t* p) {
        const uint8_t* s = source + 4 * (stride * uint32_t(r) + uint32_t(first));
        for (int c = first; c < end; ++c, s += 4, p += DisplayDriver::BytesPerPixel) {
            const uint32_t a = DisplayDriver::divideBy255(s[3] * alpha);
            if (a == Opaque) {
                // Byte by byte from the source: a copy through locals makes
                // the compiler merge them on the stack, which stalls.
                p[0] = s[2];
                p[1] = s[1];
                p[2] = s[0];
            } else if (a != 0) {
                DisplayDriver::blendPixel(p, s[2], s[1], s[0], a);
            }
        }
    });
}

// Logged calls. Every field is 32 bits wide, so the headers have no padding
// and compare byte for byte.
enum class CallKind : uint32_t
{
    Pixels,
    Clear,
    Fill,
    Blit,
    Spans,
    Group
};

// Pixels (their LoggedPixel array is the payload), the colour of a clear, or
// runs of coverage (their CoverageRun records, each followed by its covers,
// are the payload) blended in the colour packed as red, green, blue, alpha
// from the low byte up.
struct PixelCall
{
    CallKind kind;
    uint32_t colour;
};

// A blit whose payload holds exactly the source rows it reads, or (kind
// Fill) a fill without payload.
struct BlitCall
{
    CallKind kind;
    int32_t x;
    int32_t y;
    uint32_t stride;
    uint32_t sourceHeight;
    uint32_t sourceX;
    uint32_t sourceY;
    uint32_t width;
    uint32_t height;
    uint32_t alpha;
    uint32_t bitsPerPixel;
    uint32_t colour;
};

uint32_t packSpanColour(SpanColour colour)
{
    return uint32_t(colour.red) | uint32_t(colour.green) << 8 | uint32_t(colour.blue) << 16 |
           uint32_t(colour.alpha) << 24;
}

// The run on the back buffer: `length` pixels from (x, y), already on the
// screen.
void blendRun(uint8_t* back, uint32_t x, uint32_t y, const uint8_t* covers, uint32_t length,
              uint32_t packedColour)
{
    const uint8_t source[DisplayDriver::BytesPerPixel] = {
        uint8_t(packedColour), uint8_t(packedColour >> 8), uint8_t(packedColour >> 16)};
    blendCoverage<DisplayDriver::BytesPerPixel>(
        back + y * DisplayDriver::Stride + x * DisplayDriver::BytesPerPixel, covers, length, source,
        int32_t(packedColour >> 24));
}

constexpr int BitsPerByte = 8;
constexpr uint8_t Mask4Bits = 4;

// Turns the call of a blit as made into the call that draws the same from
// exactly the source bytes it reads, and says where those are. False when
// the blit draws nothing.
bool describeBlit(const uint8_t* source, BlitCall& call, DrawLog::Payload& payload)
{
    if (source == nullptr) {
        call.kind = CallKind::Fill;
        return true;
    }
    const int sourceX = int(call.sourceX);
    const int sourceY = int(call.sourceY);
    const int columnEnd = std::min<int>(sourceX + int(call.width), int(call.stride));
    const int rowEnd = std::min<int>(sourceY + int(call.height), int(call.sourceHeight));
    if (columnEnd <= sourceX || rowEnd <= sourceY)
        return false;
    if (call.bitsPerPixel == Mask4Bits) {
        // Whole rows, from one that starts on a byte: rows are unpadded, two
        // pixels a byte.
        const size_t stride = call.stride;
        const int firstRow = (size_t(sourceY) * stride) % 2 == 0 ? sourceY : sourceY - 1;
        const size_t firstByte = size_t(firstRow) * stride / 2;
        const size_t endByte = (size_t(rowEnd) * stride + 1) / 2;
        payload = {source + firstByte, uint32_t(endByte - firstByte), 1, 0};
        call.y += firstRow;
        call.sourceY = uint32_t(sourceY - firstRow);
        call.sourceHeight = uint32_t(rowEnd - firstRow);
        return true;
    }
    if (call.bitsPerPixel != 8 && call.bitsPerPixel != 24 && call.bitsPerPixel != 32)
        return false;
    // The source rectangle alone, as an image of its own.
    const size_t pixelBytes = call.bitsPerPixel / BitsPerByte;
    payload = {source + (size_t(sourceY) * call.stride + size_t(sourceX)) * pixelBytes,
               uint32_t(size_t(columnEnd - sourceX) * pixelBytes), uint32_t(rowEnd - sourceY),
               call.stride * pixelBytes};
    call.x += sourceX;
    call.y += sourceY;
    call.stride = call.width = uint32_t(columnEnd - sourceX);
    call.sourceHeight = call.height = uint32_t(rowEnd - sourceY);
    call.sourceX = call.sourceY = 0;
    return true;
}

} // namespace

DisplayDriver::DisplayDriver()
{
    std::memset(back_, 0, sizeof back_);
    displayDriver = this;
}

DisplayDriver::~DisplayDriver()
{
    if (displayDriver == this)
        displayDriver = nullptr;
}

void DisplayDriver::blit(const void* pixels, int16_t x, int16_t y, uint16_t stride,
                         uint16_t sourceHeight, uint16_t sourceX, uint16_t sourceY, uint16_t width,
                         uint16_t height, uint8_t alpha, uint8_t bitsPerPixel)
{
    logPending();
    if (state_ != FrameState::Direct) {
        BlitCall call{CallKind::Blit, x,     y,      stride, sourceHeight, sourceX,
                      sourceY,        width, height, alpha,  bitsPerPixel, drawColor};
        DrawLog::Payload payload;
        if (!describeBlit(static_cast<const uint8_t*>(pixels), call, payload))
            return;
        if (size_t(payload.rowBytes) * payload.rows <= MaxLogBytes) {
            logCall(&call, sizeof call, payload);
            return;
        }
        stopLogging();
    }
    log_.forget();
    drawBlit(pixels, x, y, stride, sourceHeight, sourceX, sourceY, width, height, alpha,
             bitsPerPixel, drawColor);
}

void DisplayDriver::drawBlit(const void* pixels, int16_t x, int16_t y, uint16_t stride,
                             uint16_t sourceHeight, uint16_t sourceX, uint16_t sourceY,
                             uint16_t width, uint16_t height, uint8_t alpha, uint8_t bitsPerPixel,
                             uint32_t colour)
{
    const uint32_t rgb = colour & 0x00FFFFFF;
    const uint32_t maskAlpha = divideBy255((colour >> 24) * alpha);
    BlitArea area{back_, x, y, sourceX, sourceX + width, sourceY, sourceY + height};
    if (pixels == nullptr) {
        fillArea(area, rgb, maskAlpha);
        return;
    }
    area.columnEnd = std::min<int>(area.columnEnd, stride);
    area.rowEnd = std::min<int>(area.rowEnd, sourceHeight);
    const auto* source = static_cast<const uint8_t*>(pixels);
    switch (bitsPerPixel) {
    case 4:
        blitMask4(area, source, stride, rgb, maskAlpha);
        break;
    case 8:
        blitMask8(area, source, stride, rgb, maskAlpha);
        break;
    case 24:
        blitColour24(area, source, stride, alpha);
        break;
    case 32:
        blitColour32(area, source, stride, alpha);
        break;
    default:
        break;
    }
}

void DisplayDriver::blendSpan(uint16_t x, uint16_t y, const uint8_t* covers, uint32_t length,
                              SpanColour colour)
{
    if (x >= Width || y >= Height || length == 0)
        return;
    length = std::min<uint32_t>(length, uint32_t(Width - x));
    if (state_ == FrameState::Direct) {
        log_.forget();
        blendRun(back_, x, y, covers, length, packSpanColour(colour));
        return;
    }
    logPendingPixels();
    if (!pendingSpans_.empty() &&
        (!(colour == pendingSpanColour_) || pendingSpans_.size() > MaxPendingSpanBytes))
        logPendingSpans();
    pendingSpanColour_ = colour;
    const CoverageRun span{x, y, length};
    const size_t at = pendingSpans_.size();
    pendingSpans_.resize(at + sizeof span + length);
    std::memcpy(pendingSpans_.data() + at, &span, sizeof span);
    std::memcpy(pendingSpans_.data() + at + sizeof span, covers, length);
}

void DisplayDriver::blendSpans(const uint8_t* runs, uint32_t bytes, SpanColour colour)
{
    if (bytes == 0)
        return;
    const uint32_t packed = packSpanColour(colour);
    if (state_ == FrameState::Direct) {
        log_.forget();
        drawSpans(runs, bytes, packed);
        return;
    }
    logPending();
    const PixelCall call{CallKind::Spans, packed};
    logCall(&call, sizeof call, {runs, bytes, 1, bytes});
}

void DisplayDriver::drawSpans(const uint8_t* runs, uint32_t bytes, uint32_t packedColour)
{
    CoverageRun run;
    const uint8_t* end = runs + bytes;
    for (const uint8_t* p = runs; size_t(end - p) >= sizeof run; p += sizeof run + run.length) {
        std::memcpy(&run, p, sizeof run);
        if (run.length > size_t(end - p) - sizeof run)
            return;
        // Runs off the screen are dropped, as blendSpan drops them.
        if (run.x < Width && run.y < Height)
            blendRun(back_, run.x, run.y, p + sizeof run,
                     std::min<uint32_t>(run.length, uint32_t(Width - run.x)), packedColour);
    }
}

void DisplayDriver::clear(uint32_t colour)
{
    logPending();
    if (state_ == FrameState::Direct) {
        log_.begin();
        state_ = log_.hasLastFrame() ? FrameState::Matching : FrameState::Drawing;
    }
    const PixelCall call{CallKind::Clear, colour};
    logCall(&call, sizeof call, {});
}

void DisplayDriver::logPendingPixels()
{
    if (pendingPixels_.empty())
        return;
    const PixelCall call{CallKind::Pixels, 0};
    const uint32_t bytes = uint32_t(pendingPixels_.size() * sizeof(LoggedPixel));
    const DrawLog::Payload payload{reinterpret_cast<const uint8_t*>(pendingPixels_.data()), bytes,
                                   1, bytes};
    logCall(&call, sizeof call, payload);
    pendingPixels_.clear();
}

void DisplayDriver::logPendingSpans()
{
    if (pendingSpans_.empty())
        return;
    const PixelCall call{CallKind::Spans, packSpanColour(pendingSpanColour_)};
    const auto bytes = uint32_t(pendingSpans_.size());
    logCall(&call, sizeof call, {pendingSpans_.data(), bytes, 1, bytes});
    pendingSpans_.clear();
}

void DisplayDriver::logCall(const void* header, uint32_t headerBytes,
                            const DrawLog::Payload& payload)
{
    const size_t at = log_.size();
    if (!log_.add(header, headerBytes, payload))
        drawUnmatched(at);
}

void DisplayDriver::drawUnmatched(size_t from)
{
    if (state_ == FrameState::Matching) {
        state_ = FrameState::Drawing;
        drawLogged();
    } else {
        drawLogged(from);
    }
    if (log_.size() > MaxLogBytes) {
        // Everything logged is drawn by now.
        log_.forget();
        state_ = FrameState::Direct;
    }
}

bool DisplayDriver::beginGroup(const void* key, uint32_t keyBytes, const uint8_t* data,
                               uint32_t dataBytes, Group& group)
{
    group.open = false;
    if (state_ == FrameState::Direct || keyBytes > MaxGroupKeyBytes || dataBytes > MaxLogBytes)
        return false;
    logPending();
    const CallKind kind = CallKind::Group;
    uint8_t header[sizeof kind + MaxGroupKeyBytes];
    std::memcpy(header, &kind, sizeof kind);
    std::memcpy(header + sizeof kind, key, keyBytes);
    const size_t at = log_.size();
    const DrawLog::Payload payload{data, dataBytes, dataBytes == 0 ? 0u : 1u, dataBytes};
    const bool repeated =
        log_.openGroup(header, uint32_t(sizeof kind + keyBytes), payload, group.log);
    if (log_.matching())
        return repeated;
    // Logged and not drawn yet: the group's record, and its calls when the
    // log took them from the last frame.
    group.open = !repeated;
    drawUnmatched(at);
    return repeated;
}

void DisplayDriver::endGroup(const Group& group)
{
    if (!group.open || state_ == FrameState::Direct)
        return;
    logPending();
    log_.closeGroup(group.log);
}

void DisplayDriver::stopLogging()
{
    logPending();
    if (state_ == FrameState::Matching)
        drawLogged();
    log_.forget();
    state_ = FrameState::Direct;
}

void DisplayDriver::drawRecord(const uint8_t* header, const uint8_t* payload, uint32_t payloadBytes)
{
    CallKind kind;
    std::memcpy(&kind, header, sizeof kind);
    switch (kind) {
    case CallKind::Blit:
    case CallKind::Fill: {
        BlitCall c;
        std::memcpy(&c, header, sizeof c);
        drawBlit(kind == CallKind::Fill ? nullptr : payload, int16_t(c.x), int16_t(c.y),
                 uint16_t(c.stride), uint16_t(c.sourceHeight), uint16_t(c.sourceX),
                 uint16_t(c.sourceY), uint16_t(c.width), uint16_t(c.height), uint8_t(c.alpha),
                 uint8_t(c.bitsPerPixel), c.colour);
        break;
    }
    case CallKind::Pixels: {
        LoggedPixel pixel;
        for (const uint8_t* p = payload; p < payload + payloadBytes; p += sizeof pixel) {
            std::memcpy(&pixel, p, sizeof pixel);
            writePixel(pixel.x, pixel.y, pixel.colour);
        }
        break;
    }
    case CallKind::Spans: {
        PixelCall c;
        std::memcpy(&c, header, sizeof c);
        drawSpans(payload, payloadBytes, c.colour);
        break;
    }
    case CallKind::Group:
        // Its calls follow it in the log.
        break;
    case CallKind::Clear: {
        PixelCall c;
        std::memcpy(&c, header, sizeof c);
        const ColourRow row(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF);
        for (int offset = 0; offset < BufferSize; offset += Stride)
            std::memcpy(back_ + offset, row.bytes, Stride);
        break;
    }
    }
}

void DisplayDriver::drawLogged(size_t from)
{
    log_.replay([this](const uint8_t* header, const uint8_t* payload,
                       uint32_t payloadBytes) { drawRecord(header, payload, payloadBytes); },
                from);
}

void DisplayDriver::present()
{
    logPending();
    if (state_ == FrameState::Direct) {
        log_.forget();
    } else {
        const bool unchanged = state_ == FrameState::Matching && log_.equalsLastFrame();
        if (state_ == FrameState::Matching && !unchanged)
            drawLogged();
        log_.commit();
        state_ = FrameState::Direct;
        // The back buffer and the front buffer already show this frame.
        if (unchanged) {
            ++repeatedFrames_;
            return;
        }
    }
    front_.present(back_);
}

uint8_t* DisplayDriver::backBuffer()
{
    stopLogging();
    return back_;
}
