/*
 * Tests the JPEG decoder on streams held in memory, then the loader that reads JPEG files.
 * decodeMemory drives the decoder's two phases: jpegPrepare pulls the headers through readMemory,
 * then jpegDecompress hands each decoded rectangle to paintMcu, and both callbacks reach the same
 * MemoryDecode through decoder->device. Reference pictures, reduced scales, restart markers,
 * damaged headers and truncated data are judged by the result codes and by the picture gathered in
 * that struct. The loader tests work on files in a fresh folder and give the returned pixels back
 * to the firmware pool.
 */
#include "ImageTestSupport.h"

#include "graphics/ImageFile.h"
#include "graphics/JpegDecoder.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Input from memory and an output that paints every MCU into one picture,
// checking that the rectangles tile it exactly once.
struct MemoryDecode
{
    std::string data;
    // Next unread byte. decodeMemory does not rewind it, so a run that is decoded a second time
    // needs it set back to 0 first.
    size_t position = 0;
    int width = 0; // output size
    int height = 0;
    std::vector<uint8_t> rgb;
    // How often each output pixel was painted: 0 shows a gap between rectangles, 2 an overlap.
    std::vector<int> coverage;
    std::vector<JpegRect> rects;
    int stopAfter = -1; // output calls before the output function says stop
};

// Input callback. A null buffer asks to skip count bytes, otherwise up to count bytes are copied;
// the result is the number of bytes consumed.
uint32_t readMemory(JpegDecoder* decoder, uint8_t* buffer, uint32_t count)
{
    auto* input = static_cast<MemoryDecode*>(decoder->device);
    const size_t left = input->data.size() - input->position;
    if (!buffer) {
        // A skip is all or nothing, a read may be short: with 10 bytes left, skipping 20 returns 0
        // and moves nothing, while reading 20 returns 10.
        if (count > left)
            return 0;
        input->position += count;
        return count;
    }
    const size_t n = std::min<size_t>(count, left);
    std::memcpy(buffer, input->data.data() + input->position, n);
    input->position += n;
    return static_cast<uint32_t>(n);
}

// Output callback. The rectangle's edges are inclusive and the pixels arrive as 3-byte triples,
// row after row without padding. Returning 0 tells the decoder to stop, 1 to go on.
int paintMcu(JpegDecoder* decoder, uint8_t* pixels, const JpegRect* rect)
{
    auto* out = static_cast<MemoryDecode*>(decoder->device);
    out->rects.push_back(*rect);
    EXPECT_LE(rect->left, rect->right);
    EXPECT_LE(rect->top, rect->bottom);
    EXPECT_LT(rect->right, out->width);
    EXPECT_LT(rect->bottom, out->height);
    // The EXPECT checks above record a failure but carry on, so this return is what keeps the copy
    // from running past the right or bottom edge.
    if (rect->right >= out->width || rect->bottom >= out->height)
        return 0;
    for (int y = rect->top; y <= rect->bottom; ++y) {
        for (int x = rect->left; x <= rect->right; ++x, pixels += 3) {
            std::memcpy(&out->rgb[(static_cast<size_t>(y) * out->width + x) * 3], pixels, 3);
            ++out->coverage[static_cast<size_t>(y) * out->width + x];
        }
    }
    if (out->stopAfter >= 0 && static_cast<int>(out->rects.size()) >= out->stopAfter)
        return 0;
    return 1;
}

// Both codes start at -1, so decompress keeps that value when preparing failed and jpegDecompress
// was not called.
struct DecodeResult
{
    int prepare = -1;
    int decompress = -1;
};

DecodeResult decodeMemory(MemoryDecode& run, int scale, uint32_t areaSize = 3100)
{
    std::vector<uint8_t> area(areaSize);
    JpegDecoder decoder;
    DecodeResult result;
    result.prepare = jpegPrepare(&decoder, readMemory, area.data(), areaSize, &run);
    if (result.prepare != JpegOk)
        return result;
    // paintMcu needs the output size and the zeroed buffers before its first call. Each scale step
    // halves both sides and drops the remainder: 37 x 21 at scale 2 becomes 9 x 5.
    run.width = decoder.width >> scale;
    run.height = decoder.height >> scale;
    run.rgb.assign(static_cast<size_t>(run.width) * run.height * 3, 0);
    run.coverage.assign(static_cast<size_t>(run.width) * run.height, 0);
    result.decompress = jpegDecompress(&decoder, paintMcu, scale);
    return result;
}

void expectCoveredOnce(const MemoryDecode& run)
{
    EXPECT_TRUE(std::all_of(run.coverage.begin(), run.coverage.end(), [](int n) { return n == 1; }))
        << "every output pixel is delivered exactly once";
}

// Byte offset of the first segment with this marker.
size_t findMarker(const std::string& data, uint8_t marker)
{
    // The search starts after the two-byte start-of-image marker. The result is the offset of the
    // 0xFF byte, so a segment's length is at +2 and its payload at +4.
    for (size_t i = 2; i + 1 < data.size(); ++i)
        if (static_cast<uint8_t>(data[i]) == 0xFF && static_cast<uint8_t>(data[i + 1]) == marker)
            return i;
    ADD_FAILURE() << "marker not found";
    return 0;
}

std::string segment(uint8_t marker, size_t payloadLength, char fill = 0)
{
    // The length field counts its own two bytes and is stored high byte first: a payload of 600
    // gives 602, written as 0x02 0x5A.
    const size_t length = payloadLength + 2;
    std::string bytes = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xFF)};
    return bytes + std::string(payloadLength, fill);
}

// Inserts bytes right after the start-of-image marker.
std::string afterSoi(const std::string& data, const std::string& bytes)
{
    return data.substr(0, 2) + bytes + data.substr(2);
}

struct ReferenceCase
{
    const char* name;
    const char* jpeg;
    const char* reference;
    // Size of a whole MCU in pixels. It follows from the chroma sampling: 8 x 8 at full
    // resolution, 16 wide when chroma is halved across, and 16 high too when it is also halved
    // down.
    int mcuWidth;
    int mcuHeight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReferenceCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class JpegReferenceTest : public ::testing::TestWithParam<ReferenceCase>
{
};

} // namespace

// The decoder's integer transform and colour conversion round differently
// from the reference decoder, so samples may differ by a few levels.
TEST_P(JpegReferenceTest, DecodesCloseToTheReferenceDecoder)
{
    MemoryDecode run;
    run.data = imageFixture(GetParam().jpeg);
    const ReferencePicture reference = readPpm(imageFixture(GetParam().reference));
    const DecodeResult result = decodeMemory(run, 0);
    ASSERT_EQ(result.prepare, JpegOk);
    ASSERT_EQ(result.decompress, JpegOk);
    ASSERT_EQ(run.width, reference.width);
    ASSERT_EQ(run.height, reference.height);
    expectCoveredOnce(run);

    int largest = 0;
    long total = 0;
    long signedTotal = 0;
    for (size_t i = 0; i < run.rgb.size(); ++i) {
        // char may be signed, so without the cast a sample of 200 could read as -56.
        const int difference = run.rgb[i] - static_cast<uint8_t>(reference.rgb[i]);
        largest = std::max(largest, std::abs(difference));
        total += std::abs(difference);
        signedTotal += difference;
    }
    // The largest error catches a single bad sample, the mean of the absolute errors a picture
    // that is off everywhere, and the signed mean a drift in one direction, since opposite errors
    // cancel in it.
    EXPECT_LE(largest, 4);
    EXPECT_LT(static_cast<double>(total) / run.rgb.size(), 1.5);
    // Samples are truncated where the reference rounds: a bias below one level.
    const double bias = static_cast<double>(signedTotal) / run.rgb.size();
    EXPECT_GT(bias, -1.2);
    EXPECT_LE(bias, 0.0);

    const JpegRect& first = run.rects.front();
    EXPECT_EQ(first.right - first.left + 1, GetParam().mcuWidth);
    EXPECT_EQ(first.bottom - first.top + 1, GetParam().mcuHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, JpegReferenceTest,
    ::testing::Values(ReferenceCase{"Sampling444", "gradient444.jpg", "gradient444.ppm", 8, 8},
                      ReferenceCase{"Sampling422", "gradient422.jpg", "gradient422.ppm", 16, 8},
                      ReferenceCase{"Sampling420", "gradient420.jpg", "gradient420.ppm", 16, 16}));

// The expected values are averages over the same decoder's full-size output, so scales 1 and 2 are
// compared exactly, without a tolerance.
TEST(JpegDecoder, ReducedScalesAverageTheFullSizeSquares)
{
    MemoryDecode full;
    full.data = imageFixture("gradient420.jpg");
    ASSERT_EQ(decodeMemory(full, 0).decompress, JpegOk);
    for (int scale = 1; scale <= 2; ++scale) {
        MemoryDecode reduced;
        reduced.data = full.data;
        ASSERT_EQ(decodeMemory(reduced, scale).decompress, JpegOk);
        EXPECT_EQ(reduced.width, 37 >> scale);
        EXPECT_EQ(reduced.height, 21 >> scale);
        expectCoveredOnce(reduced);
        const int side = 1 << scale;
        for (int y = 0; y < reduced.height; ++y) {
            for (int x = 0; x < reduced.width; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    int sum = 0;
                    for (int dy = 0; dy < side; ++dy)
                        for (int dx = 0; dx < side; ++dx)
                            sum += full.rgb[((y * side + dy) * full.width + x * side + dx) * 3 +
                                            channel];
                    // Dividing by the number of samples drops the remainder: at scale 2, 16
                    // samples are summed and shifted right by 4. The sizes round down too, so 9 x
                    // 4 = 36 source columns stay inside the 37 available.
                    ASSERT_EQ(reduced.rgb[(y * reduced.width + x) * 3 + channel],
                              sum >> (2 * scale))
                        << "scale " << scale << " at " << x << "," << y;
                }
            }
        }
    }
}

// At scale 3 a block of 8 x 8 shrinks to one pixel: 37 x 21 gives 4 x 2, and the 5 columns and 5
// rows left over have no output.
TEST(JpegDecoder, EighthScaleGivesOnePixelPerLuminanceBlock)
{
    MemoryDecode full;
    full.data = imageFixture("gradient444.jpg");
    ASSERT_EQ(decodeMemory(full, 0).decompress, JpegOk);
    MemoryDecode eighth;
    eighth.data = full.data;
    ASSERT_EQ(decodeMemory(eighth, 3).decompress, JpegOk);
    ASSERT_EQ(eighth.width, 4);
    ASSERT_EQ(eighth.height, 2);
    expectCoveredOnce(eighth);
    // Each pixel is the block's mean colour: close to the full-size average.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 8; ++dy)
                    for (int dx = 0; dx < 8; ++dx)
                        sum += full.rgb[((y * 8 + dy) * full.width + x * 8 + dx) * 3 + channel];
                EXPECT_NEAR(eighth.rgb[(y * 4 + x) * 3 + channel], sum / 64, 12);
            }
        }
    }
}

// 481 is one more than a multiple of 16, so the last MCU column holds a single pixel column, 480.
// At half size it rounds away (481 >> 1 is 240), and nothing may be delivered at column 240.
TEST(JpegDecoder, PartialLastMcuColumn)
{
    MemoryDecode full;
    full.data = imageFixture("flat481x100.jpg");
    ASSERT_EQ(decodeMemory(full, 0).decompress, JpegOk);
    expectCoveredOnce(full);
    const auto last =
        std::max_element(full.rects.begin(), full.rects.end(),
                         [](const JpegRect& a, const JpegRect& b) { return a.left < b.left; });
    EXPECT_EQ(last->left, 480);
    EXPECT_EQ(last->right, 480);

    MemoryDecode half;
    half.data = full.data;
    ASSERT_EQ(decodeMemory(half, 1).decompress, JpegOk);
    EXPECT_EQ(half.width, 240);
    expectCoveredOnce(half);
    for (const JpegRect& rect : half.rects)
        EXPECT_LE(rect.right, 239);
}

TEST(JpegDecoder, FlatPictureKeepsItsColour)
{
    MemoryDecode run;
    run.data = imageFixture("flat481x100.jpg");
    ASSERT_EQ(decodeMemory(run, 0).decompress, JpegOk);
    EXPECT_NEAR(run.rgb[0], 200, 3);
    EXPECT_NEAR(run.rgb[1], 100, 3);
    EXPECT_NEAR(run.rgb[2], 50, 3);
    // Only the first pixel is compared with the colour itself; the others must equal it exactly,
    // channel by channel, so a drift from block to block shows up.
    for (size_t i = 3; i < run.rgb.size(); ++i)
        ASSERT_EQ(run.rgb[i], run.rgb[i % 3]) << "byte " << i;
}

// The two streams must give identical bytes. DC prediction carried across a restart marker would
// shift the colours of the blocks after it.
TEST(JpegDecoder, RestartIntervalsDecodeLikeTheUninterruptedStream)
{
    MemoryDecode plain;
    plain.data = imageFixture("gradient420.jpg");
    MemoryDecode restarted;
    restarted.data = imageFixture("restart420.jpg");
    ASSERT_EQ(decodeMemory(plain, 0).decompress, JpegOk);
    ASSERT_EQ(decodeMemory(restarted, 0).decompress, JpegOk);
    EXPECT_EQ(plain.rgb, restarted.rgb);
}

// Restart markers count upwards from 0xD0. Turning the second one, 0xD1, into 0xD2 breaks the
// sequence after two MCUs, so exactly two rectangles arrive before the error.
TEST(JpegDecoder, WrongRestartNumberIsAFormatError)
{
    MemoryDecode run;
    run.data = imageFixture("restart420.jpg");
    const size_t scan = findMarker(run.data, 0xDA);
    const size_t second = run.data.find("\xFF\xD1", scan);
    ASSERT_NE(second, std::string::npos);
    run.data[second + 1] = '\xD2';
    const DecodeResult result = decodeMemory(run, 0);
    EXPECT_EQ(result.decompress, JpegFormatError);
    EXPECT_EQ(run.rects.size(), 2u) << "the MCUs before the error were delivered";
}

// paintMcu records the rectangle before it returns 0, so a count of 1 also shows that the decoder
// makes no further call.
TEST(JpegDecoder, OutputFunctionCanStopTheDecoding)
{
    MemoryDecode run;
    run.data = imageFixture("gradient444.jpg");
    run.stopAfter = 1;
    EXPECT_EQ(decodeMemory(run, 0).decompress, JpegInterrupted);
    EXPECT_EQ(run.rects.size(), 1u);
}

TEST(JpegDecoder, WorkAreaAndParameterChecks)
{
    MemoryDecode run;
    run.data = imageFixture("gradient444.jpg");
    EXPECT_EQ(decodeMemory(run, 0, 511).prepare, JpegAreaTooSmall);
    // The failed call may have consumed input, so the next attempt starts again from the first
    // byte.
    run.position = 0;
    EXPECT_EQ(decodeMemory(run, 0, 1500).prepare, JpegAreaTooSmall) << "tables do not fit";

    JpegDecoder decoder;
    EXPECT_EQ(jpegPrepare(&decoder, readMemory, nullptr, 3100, &run), JpegBadParameter);

    std::vector<uint8_t> area(3100);
    run.position = 0;
    ASSERT_EQ(jpegPrepare(&decoder, readMemory, area.data(), 3100, &run), JpegOk);
    // Scales run from 0 to 3, full size down to one eighth. The decoder has been prepared
    // successfully, so the scale is the only thing wrong here.
    EXPECT_EQ(jpegDecompress(&decoder, paintMcu, 4), JpegBadParameter);
}

namespace {

struct MalformedCase
{
    const char* name;
    std::string (*make)(const std::string& valid);
    int prepare;
};

std::string huffmanTableNumberTwo(const std::string& valid)
{
    std::string data = valid;
    // The first payload byte holds the table class in its high four bits and the table number in
    // its low four, so 0x02 means DC table 2; baseline streams have only 0 and 1.
    data[findMarker(data, 0xC4) + 4] = 0x02;
    return data;
}

std::string dcSymbolTwelve(const std::string& valid)
{
    std::string data = valid;
    const size_t table = findMarker(data, 0xC4) + 4; // DC table 0 comes first
    EXPECT_EQ(data[table], 0x00);
    // The table byte is followed by 16 code-length counts, which puts the first symbol at +17. A
    // DC symbol is the bit length of a difference, at most 11 for 8-bit samples.
    data[table + 17] = 12;
    return data;
}

std::string longComment(const std::string& valid)
{
    // The same 600 bytes are refused in a quantization segment, but a comment's content is not
    // needed and its length must not matter.
    return afterSoi(valid, segment(0xFE, 600, 'c'));
}

std::string longQuantization(const std::string& valid)
{
    return afterSoi(valid, segment(0xDB, 600));
}

// Ignores the valid stream, as the next two functions do, and supplies a whole fixture of an
// unsupported kind.
std::string progressiveFrame(const std::string&)
{
    return imageFixture("progressive.jpg");
}

std::string greyscale(const std::string&)
{
    return imageFixture("grey.jpg");
}

std::string verticalChroma(const std::string&)
{
    return imageFixture("vertical422.jpg");
}

std::string endBeforeScan(const std::string& valid)
{
    return afterSoi(valid, "\xFF\xD9\x00\x04\x00\x00");
}

std::string scanBeforeFrame(const std::string& valid)
{
    const size_t scan = findMarker(valid, 0xDA);
    // A scan header for three components takes 14 bytes: marker 2, length 2, component count 1,
    // three pairs 6 and three closing bytes. Placed at the front, it comes before the frame
    // header.
    return afterSoi(valid, valid.substr(scan, 14));
}

std::string noStartOfImage(const std::string& valid)
{
    return valid.substr(2);
}

std::string notAMarker(const std::string& valid)
{
    std::string data = valid;
    data[2] = 0x00;
    return data;
}

std::string headersOnly(const std::string& valid)
{
    // What remains is well formed but ends where the next marker should come, hence an input error
    // and not a format error.
    return valid.substr(0, findMarker(valid, 0xDA));
}

std::string shortLength(const std::string& valid)
{
    // A length of 2 counts only itself and leaves no payload. The explicit size 4 keeps the zero
    // byte, at which a string made from the bare literal would end.
    return afterSoi(valid, std::string("\xFF\xFE\x00\x02", 4));
}

std::string frameWithTwoComponents(const std::string& valid)
{
    std::string data = valid;
    // Marker and length take 4 bytes, precision 1, height and width 2 each, so the component count
    // is at +9.
    data[findMarker(data, 0xC0) + 9] = 2;
    return data;
}

std::string quantTableFour(const std::string& valid)
{
    std::string data = valid;
    // A component entry holds id, sampling factors and quantization table number, so +12 is the
    // first component's table; 0 to 3 are valid.
    data[findMarker(data, 0xC0) + 12] = 4;
    return data;
}

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

class JpegMalformedTest : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(JpegMalformedTest, IsRefusedByPrepare)
{
    MemoryDecode run;
    run.data = GetParam().make(imageFixture("gradient420.jpg"));
    EXPECT_EQ(decodeMemory(run, 0).prepare, GetParam().prepare);
}

// The lambda makes the case name the suffix of the test name, so the names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegMalformedTest,
    ::testing::Values(MalformedCase{"HuffmanTableTwo", huffmanTableNumberTwo, JpegFormatError},
                      MalformedCase{"DcSymbolTwelve", dcSymbolTwelve, JpegFormatError},
                      MalformedCase{"LongCommentIsSkipped", longComment, JpegOk},
                      MalformedCase{"LongQuantizationSegment", longQuantization,
                                    JpegSegmentTooLong},
                      MalformedCase{"Progressive", progressiveFrame, JpegUnsupported},
                      MalformedCase{"Greyscale", greyscale, JpegUnsupported},
                      MalformedCase{"VerticalChromaOnly", verticalChroma, JpegUnsupported},
                      MalformedCase{"EndBeforeScan", endBeforeScan, JpegUnsupported},
                      MalformedCase{"ScanBeforeFrame", scanBeforeFrame, JpegFormatError},
                      MalformedCase{"NoStartOfImage", noStartOfImage, JpegFormatError},
                      MalformedCase{"NotAMarker", notAMarker, JpegFormatError},
                      MalformedCase{"HeadersOnly", headersOnly, JpegInputError},
                      MalformedCase{"SegmentLengthTwo", shortLength, JpegFormatError},
                      MalformedCase{"TwoComponents", frameWithTwoComponents, JpegUnsupported},
                      MalformedCase{"QuantizationTableFour", quantTableFour, JpegUnsupported}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(JpegDecoder, MarkerInsideEntropyDataIsAFormatError)
{
    MemoryDecode run;
    run.data = imageFixture("gradient444.jpg");
    // Entropy data starts right after the 14-byte scan header. In it, 0xFF 0x01 is neither a
    // stuffed zero nor a restart marker.
    const size_t data = findMarker(run.data, 0xDA) + 14;
    run.data[data] = '\xFF';
    run.data[data + 1] = '\x01';
    EXPECT_EQ(decodeMemory(run, 0).decompress, JpegFormatError);
}

TEST(JpegDecoder, EveryTruncationIsRefusedCleanly)
{
    const std::string valid = imageFixture("gradient420.jpg");
    const size_t scanEnd = findMarker(valid, 0xDA) + 14;
    // The longest input tried is three bytes short: losing only the two-byte end-of-image marker
    // would leave the picture data whole.
    for (size_t length = 0; length + 2 < valid.size(); ++length) {
        MemoryDecode run;
        run.data = valid.substr(0, length);
        const DecodeResult result = decodeMemory(run, 0);
        // A cut before the end of the scan header must already fail in jpegPrepare; a later one
        // must keep jpegDecompress from reporting success.
        if (length < scanEnd)
            EXPECT_NE(result.prepare, JpegOk) << length;
        else
            EXPECT_NE(result.decompress, JpegOk) << length;
    }
}

// No result code is checked, because some changes still leave a decodable stream; what counts is
// paintMcu's check of each rectangle. Steps of 3 make i % 4 pass through all scales: bytes 2, 5, 8
// and 11 use 2, 1, 0 and 3.
TEST(JpegDecoder, CorruptedBytesNeverOverrun)
{
    const std::string valid = imageFixture("gradient420.jpg");
    for (size_t i = 2; i < valid.size(); i += 3) {
        for (uint8_t value : {0x00, 0xFF, 0x7F}) {
            MemoryDecode run;
            run.data = valid;
            run.data[i] = static_cast<char>(value);
            decodeMemory(run, static_cast<int>(i % 4));
        }
    }
}

// --- The file loader ----------------------------------------------------------------

using JpegFileTest = ImageFileTest;

// The loader chooses the scale: 37 x 21 stays whole, 481 x 100 is halved, 1200 x 900 quartered,
// and 1448 x 16 reduced to an eighth, 181 x 2.
TEST_F(JpegFileTest, ScaleFollowsThePictureSize)
{
    struct
    {
        const char* fixture;
        uint16_t width;
        uint16_t height;
    } cases[] = {{"gradient444.jpg", 37, 21},
                 {"flat481x100.jpg", 240, 50},
                 {"flat1200x900.jpg", 300, 225},
                 {"flat1448x16.jpg", 181, 2}};
    for (const auto& c : cases) {
        copyFixture(c.fixture, "picture.jpg");
        uint8_t* pixels = nullptr;
        uint16_t width = 0, height = 0;
        ASSERT_EQ(loadJpegFile("picture.jpg", &pixels, &width, &height), ResultOk) << c.fixture;
        EXPECT_EQ(width, c.width) << c.fixture;
        EXPECT_EQ(height, c.height) << c.fixture;
        heapFree(pixels, firmwarePool());
    }
}

TEST_F(JpegFileTest, PixelsAreBlueGreenRed)
{
    copyFixture("flat1200x900.jpg", "picture.jpg");
    uint8_t* pixels = nullptr;
    uint16_t width = 0, height = 0;
    ASSERT_EQ(loadJpegFile("picture.jpg", &pixels, &width, &height), ResultOk);
    // The last pixel starts at byte (300 x 225 - 1) x 3 = 202,497, so this also shows that the
    // rows are packed and filled to the end.
    const uint8_t* last = pixels + (static_cast<size_t>(width) * height - 1) * 3;
    for (const uint8_t* pixel : {static_cast<const uint8_t*>(pixels), last}) {
        EXPECT_NEAR(pixel[0], 50, 3);
        EXPECT_NEAR(pixel[1], 100, 3);
        EXPECT_NEAR(pixel[2], 200, 3);
    }
    heapFree(pixels, firmwarePool());
}

TEST_F(JpegFileTest, FailuresLeaveTheOutputUntouchedAndFreeEverything)
{
    const std::string valid = imageFixture("gradient420.jpg");
    writeFile("truncated.jpg", valid.substr(0, valid.size() / 2));
    copyFixture("progressive.jpg", "progressive.jpg");
    copyFixture("restart420.jpg", "restart.jpg");
    // Measured before the loads, so a block that a failed load leaves allocated shows up as a
    // difference.
    const uint64_t used = heapUsedSize(firmwarePool());
    struct
    {
        const char* path;
        int result;
    } cases[] = {{"missing.jpg", ResultOpenFailed},
                 {"truncated.jpg", ResultFileCorrupted},
                 {"progressive.jpg", ResultFileCorrupted}};
    for (const auto& c : cases) {
        uint8_t* pixels = nullptr;
        // Non-zero start values reveal a loader that clears the sizes on failure.
        uint16_t width = 7, height = 9;
        EXPECT_EQ(loadJpegFile(c.path, &pixels, &width, &height), c.result) << c.path;
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
        EXPECT_EQ(heapUsedSize(firmwarePool()), used) << c.path;
    }
}

TEST_F(JpegFileTest, FullHeapGivesLowMemory)
{
    copyFixture("flat1200x900.jpg", "picture.jpg");
    // Leave less than the 300 x 225 x 3 bytes of output free.
    std::vector<void*> blocks;
    // The loop ends when no block of 65,536 bytes can be had, so the 202,500 bytes of output
    // cannot fit, though smaller requests may still succeed.
    while (void* block = heapMalloc(64 * 1024, firmwarePool()))
        blocks.push_back(block);
    uint8_t* pixels = nullptr;
    uint16_t width = 0, height = 0;
    EXPECT_EQ(loadJpegFile("picture.jpg", &pixels, &width, &height), ResultLowMemory);
    EXPECT_EQ(pixels, nullptr);
    for (void* block : blocks)
        heapFree(block, firmwarePool());
}
