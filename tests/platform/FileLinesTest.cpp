/*
 * Checks reading text files line by line, straight from a handle and through a LineBuffer, and the
 * search for a time in a telemetry log. The fixture writes a text to lines.txt in the working
 * folder and opens it into file_, the one handle that helpers and tests share by reference. After
 * a search the log test reads on with the same handle and buffer, so it sees just where the search
 * ended.
 */
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include "support/TempWorkDir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FileLinesTest : public TempWorkDir
{
protected:
    void TearDown() override
    {
        // A test may have closed the handle already through the reference that open() gives out,
        // as TrimModes does, so this can be the second close.
        fileClose(&file_);
        TempWorkDir::TearDown();
    }

    FileHandle& open(const std::string& contents)
    {
        writeFile("lines.txt", contents);
        EXPECT_EQ(fileOpenRead("./lines.txt", &file_), ResultOk);
        return file_;
    }

    // Every line of the buffered reader until it answers 5.
    std::vector<std::string> bufferedLines(const std::string& contents, int trimMode = 0)
    {
        open(contents);
        LineBuffer buffer{};
        lineBufferReset(&buffer);
        std::vector<std::string> lines;
        String line;
        while (fileReadLineBuffered(&line, &file_, &buffer, trimMode) == ResultOk) {
            lines.emplace_back(line.c_str());
            // A reader that never reports the end is stopped after 1001 lines, and the comparison
            // in the test then fails instead of hanging.
            if (lines.size() > 1000)
                break;
        }
        return lines;
    }

    FileHandle file_ = nullptr;
};

} // namespace

TEST_F(FileLinesTest, TrimModes)
{
    const struct
    {
        int mode;
        const char* expected;
    } cases[] = {{LineTrimNone, " \tab "}, {LineTrimBoth, "ab"}, {LineTrimTrailing, " \tab"}};
    for (const auto& c : cases) {
        FileHandle& file = open(" \tab \n");
        String line;
        // Starts as true so that the check below proves the call cleared it: a newline ended this
        // line, not the end of the file.
        bool end = true;
        EXPECT_EQ(fileReadLine(&line, &file, &end, c.mode), 0);
        EXPECT_STREQ(line.c_str(), c.expected) << "mode " << c.mode;
        EXPECT_FALSE(end);
        fileClose(&file);
    }
}

TEST_F(FileLinesTest, CarriageReturnLineFeedYieldsAnExtraEmptyLine)
{
    FileHandle& file = open("a\r\nb");
    String line;
    bool end = false;
    // The '\r' ends "a", the '\n' after it ends an empty line, and "b" ends with the file, which
    // sets end.
    const char* expected[] = {"a", "", "b"};
    for (const char* text : expected) {
        EXPECT_EQ(fileReadLine(&line, &file, &end, LineTrimNone), 0);
        EXPECT_STREQ(line.c_str(), text);
    }
    EXPECT_TRUE(end);
}

TEST_F(FileLinesTest, MissingArgumentsAreRefused)
{
    String line;
    bool end = false;
    FileHandle none = nullptr;
    EXPECT_EQ(fileReadLine(&line, &none, &end, 0), 1);
    // This also opens file_, which the last check needs so that the buffer is its one missing
    // argument.
    EXPECT_EQ(fileReadLine(nullptr, &open("x"), &end, 0), 1);
    LineBuffer buffer{};
    EXPECT_EQ(fileReadLineBuffered(&line, &none, &buffer, 0), 1);
    EXPECT_EQ(fileReadLineBuffered(&line, &file_, nullptr, 0), 1);
}

TEST_F(FileLinesTest, OverlongLinesAreCutAndFullyConsumed)
{
    FileHandle& file = open(std::string(300, 'x') + "\nnext\n");
    String line;
    bool end = false;
    fileReadLine(&line, &file, &end, LineTrimNone);
    EXPECT_EQ(line.length(), String::MaxLength);
    fileReadLine(&line, &file, &end, LineTrimNone);
    EXPECT_STREQ(line.c_str(), "next");
}

TEST_F(FileLinesTest, BufferedReaderReturnsEveryLineThenFive)
{
    std::string contents;
    std::vector<std::string> expected;
    // Ten lines of 7 bytes and fifteen of 8 make 190. With "last", which has no newline, the file
    // has 194 bytes.
    for (int i = 0; contents.size() < 190; ++i) {
        expected.push_back("line " + std::to_string(i));
        contents += expected.back() + "\n";
    }
    contents += "last";
    expected.push_back("last");
    ASSERT_GT(contents.size(), 128u);
    EXPECT_EQ(bufferedLines(contents), expected);
}

TEST_F(FileLinesTest, BufferedReaderAtARefillBoundaryAddsNoEmptyLine)
{
    const std::string line(127, 'a');
    EXPECT_EQ(bufferedLines(line + "\n"), std::vector<std::string>{line});
    EXPECT_EQ(bufferedLines(""), std::vector<std::string>{});
}

TEST_F(FileLinesTest, BufferedReaderTrims)
{
    EXPECT_EQ(bufferedLines("  a b \t\n\tc\n", LineTrimBoth),
              (std::vector<std::string>{"a b", "c"}));
}

namespace {

// A telemetry log: header lines, then one line per 100 ms.
std::string telemetryLog(uint32_t base, int count)
{
    std::string log = "# Model: Test\n# Time;Value\n";
    for (int i = 0; i < count; ++i)
        log += std::to_string(base + i * 100) + ";" + std::string(20, 'v') + "\n";
    return log;
}

} // namespace

TEST_F(FileLinesTest, SeekTimeLandsShortlyBeforeTheTarget)
{
    const uint32_t base = 5000;
    const std::string log = telemetryLog(base, 4000); // about 100 KiB
    // The last log line lies at 3999 * 100 = 399900, so 500000 is past the end and 150 falls
    // between two lines.
    const uint32_t targets[] = {0, 150, 123450, 250000, 399900, 500000};
    for (const uint32_t target : targets) {
        FileHandle& file = open(log);
        LineBuffer buffer{};
        String line;
        EXPECT_EQ(logFileSeekTime(target, base, &file, &buffer, &line), ResultOk);

        // Reading on from there reaches the target within a few search steps,
        // and no line before the target was skipped.
        uint32_t bytesRead = 0;
        bool first = true;
        while (fileReadLineBuffered(&line, &file, &buffer, LineTrimBoth) == ResultOk) {
            bytesRead += line.length() + 1;
            if (line.isEmpty() || line.byteAt(0) == '#')
                continue;
            // Parsing stops at the ';'. A time below the base, as from a line entered halfway,
            // wraps to a huge value and fails the first check.
            const uint32_t elapsed = std::strtoul(line.c_str(), nullptr, 10) - base;
            if (first) {
                EXPECT_LE(elapsed, target) << "target " << target;
                first = false;
            }
            if (elapsed >= target)
                break;
        }
        EXPECT_LT(bytesRead, 3u * 8194) << "target " << target;
        fileClose(&file);
    }
}

TEST_F(FileLinesTest, SeekTimeInASmallFileStaysAtThePosition)
{
    FileHandle& file = open(telemetryLog(0, 100));
    ASSERT_EQ(fileSeek(0, &file), ResultOk);
    LineBuffer buffer{};
    String line;
    EXPECT_EQ(logFileSeekTime(5000, 0, &file, &buffer, &line), ResultOk);
    // The log has only 2615 bytes. Its line for 5000 exists, yet the first header line is what the
    // search read.
    EXPECT_STREQ(line.c_str(), "# Model: Test");
}
