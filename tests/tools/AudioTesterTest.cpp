/*
 * Builds small WAV files in memory, hands them to the audio tester and checks the log lines, the
 * records and the block count that result. Synthetic tones stand for speech, and headers that
 * disagree with the samples stand for unsupported formats. The recognizer is shared by the whole
 * process, so the fixture restarts it before each test. The tests read the log by line prefix and
 * clear it between files, so that each check sees one file's output.
 */
#include "ToolTest.h"

#include "audio/VoiceRecognizer.h"
#include "tools/AudioTester.h"

#include <QPushButton>
#include <QtEndian>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// WAV files the tests write: a 44-byte canonical header and the samples.
struct WavSpec
{
    // The defaults describe the one format the tester accepts; the refusal cases change one value
    // at a time.
    uint16_t channels = 1;
    uint32_t rate = 11025;
    uint16_t bits = 16;
};

// Samples are written as 16 bits whatever the spec says; its values go into the header alone,
// which is enough for the refusal tests.
std::string wavBytes(const std::vector<int16_t>& samples, WavSpec spec = {})
{
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        qToLittleEndian(v, s.data());
        return s;
    };
    auto u16 = [](uint16_t v) {
        std::string s(2, '\0');
        qToLittleEndian(v, s.data());
        return s;
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    // The RIFF size leaves out its own tag and size field, hence 36 and not 44. With the defaults
    // the byte rate is 11025 * 1 * 16 / 8 = 22050 and the frame size is 2.
    std::string out =
        "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(spec.channels) +
        u32(spec.rate) + u32(spec.rate * spec.channels * spec.bits / 8) +
        u16(uint16_t(spec.channels * spec.bits / 8)) + u16(spec.bits) + "data" + u32(dataBytes);
    for (int16_t s : samples)
        out += u16(uint16_t(s));
    return out;
}

// Silence, a voiced sound of `blocks` 10 ms blocks at `hz`, silence.
std::vector<int16_t> spokenWord(int blocks, double hz)
{
    // A block is 110 samples, about 10 ms at 11025 Hz, so this leads in with about 150 ms of
    // silence.
    std::vector<int16_t> out(110 * 15, 0);
    for (int i = 0; i < 110 * blocks; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / 11025.0;
        double v = 0.0;
        // Five harmonics of falling strength. Their sum stays below 1 + 1/2 + 1/3 + 1/4 + 1/5 =
        // 2.29, so 3000 times it stays under 6900 and fits an int16_t.
        for (int h = 1; h <= 5; ++h)
            v += std::sin(h * phase) / h;
        out.push_back(int16_t(3000.0 * v));
    }
    out.insert(out.end(), 110 * 45, 0);
    return out;
}

class AudioTesterTest : public ToolTest
{
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        voiceRecognizer().restart();
    }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const QString& text : logLines()) {
            const std::string line = text.toStdString();
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test.
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(AudioTesterTest, PrintsTheDistancesBetweenUtterances)
{
    AudioTester tester;
    EXPECT_EQ(tester.windowTitle(), "AudioTester");
    EXPECT_TRUE(tester.windowFlags() & Qt::Dialog);
    ASSERT_TRUE(tester.analyzeFile(fixture("one.wav", wavBytes(spokenWord(40, 130.0)))).isEmpty());
    ASSERT_EQ(tester.records().count(), 1);
    // The first record has nothing but itself to be compared with, so its distance is 0.
    EXPECT_EQ(linesStartingWith("Index"), std::vector<std::string>{"Index 0 ,Distance 0"});

    // Without this the line of the first file would be counted again below.
    logLines().clear();
    ASSERT_TRUE(tester.analyzeFile(fixture("two.wav", wavBytes(spokenWord(50, 110.0)))).isEmpty());
    ASSERT_EQ(tester.records().count(), 2);
    const auto distances = linesStartingWith("Index");
    ASSERT_EQ(distances.size(), 2u);
    EXPECT_EQ(distances[0].rfind("Index 0 ,Distance ", 0), 0u);
    EXPECT_NE(distances[0], "Index 0 ,Distance 0");
    EXPECT_EQ(distances[1], "Index 1 ,Distance 0") << "the new one against itself";

    logLines().clear();
    ASSERT_TRUE(
        tester.analyzeFile(fixture("quiet.wav", wavBytes(std::vector<int16_t>(5000)))).isEmpty());
    EXPECT_EQ(tester.records().count(), 2) << "no speech, no record";
    EXPECT_TRUE(linesStartingWith("Index").empty());
}

TEST_F(AudioTesterTest, FeedsWholeBlocksAndALastShorterOne)
{
    // One tester serves all cases, so the expected counts also show that frameCount starts anew
    // with each file.
    AudioTester tester;
    struct Case
    {
        size_t samples;
        int blocks;
    } cases[] = {{110 * 3, 4}, {110 * 3 + 5, 4}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        ASSERT_TRUE(tester.analyzeFile(fixture("b.wav", wavBytes(std::vector<int16_t>(c.samples))))
                        .isEmpty());
        EXPECT_EQ(tester.frameCount(), c.blocks);
    }
}

TEST_F(AudioTesterTest, RefusesFilesItCannotReadAsMonoSamples)
{
    AudioTester tester;
    const std::vector<int16_t> word = spokenWord(40, 130.0);
    struct Case
    {
        const char* name;
        std::string bytes;
        // The first three differ from a good file in a single header field. Cutting an empty WAV
        // at 36 bytes keeps the RIFF and fmt parts and drops the data tag with its size.
        const char* says;
    } cases[] = {
        {"stereo.wav", wavBytes(word, {2, 11025, 16}), "16-bit mono PCM at 11025 Hz"},
        {"8bit.wav", wavBytes(word, {1, 11025, 8}), "16-bit mono PCM at 11025 Hz"},
        {"cd.wav", wavBytes(word, {1, 44100, 16}), "16-bit mono PCM at 11025 Hz"},
        {"short.wav", "RIFF", "is not a WAV file"},
        {"text.wav", std::string(300, 'x'), "is not a WAV file"},
        {"nodata.wav", wavBytes({}).substr(0, 36), "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refused = tester.analyzeFile(fixture(c.name, c.bytes));
        EXPECT_TRUE(refused.contains(c.says)) << refused.toStdString();
        EXPECT_TRUE(linesStartingWith("Frame").empty()) << "nothing was fed";
    }
    EXPECT_TRUE(tester.analyzeFile(QString::fromStdString(workDir() + "/missing.wav"))
                    .startsWith("Cannot open"));
    // None of the refused files may leave a record behind.
    EXPECT_EQ(tester.records().count(), 0);
}

} // namespace
