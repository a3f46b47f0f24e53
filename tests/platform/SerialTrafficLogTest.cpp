/*
 * Tests the text log of serial packets and a separate hex dump to Qt's message output. The log is
 * one process-wide file, tq.log, driven by free functions: opening writes a banner, each packet
 * adds a line with a type name and its bytes in hex, and closing stops the logging. The tests
 * compare the whole file content, so the spacing and line ends belong to what is checked.
 */
#include "platform/SerialTrafficLog.h"

#include "support/TempWorkDir.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kBanner = "############## TQ_Log ##############\n";

class SerialTrafficLogTest : public TempWorkDir
{
protected:
    void TearDown() override
    {
        // The open log outlives a test object, so it is closed here, before the base class cleans
        // up, and the next test starts with a closed log.
        tqLogClose();
        TempWorkDir::TearDown();
    }
};

TEST_F(SerialTrafficLogTest, OpeningTwiceWritesTheBannerOnce)
{
    tqLogOpen();
    tqLogOpen();
    EXPECT_TRUE(tqLogIsOpen());
    // The file is read while the log is still open, so what was written must already have reached
    // it.
    EXPECT_EQ(readFile("tq.log"), kBanner);
}

TEST_F(SerialTrafficLogTest, ReopeningStartsAnEmptiedFile)
{
    const uint8_t packet[] = {0x7E, 'T', 0x00};
    tqLogOpen();
    tqLogPacket(packet, sizeof packet);
    tqLogClose();
    EXPECT_FALSE(tqLogIsOpen());
    tqLogOpen();
    // The packet logged before is gone: opening starts the file anew instead of appending.
    EXPECT_EQ(readFile("tq.log"), kBanner);
}

TEST_F(SerialTrafficLogTest, PacketsAreLoggedOnlyWhileOpen)
{
    const uint8_t packet[] = {0x7E, 0x65, 0x01};
    tqLogPacket(packet, sizeof packet);
    EXPECT_EQ(readFile("tq.log"), "");
    tqLogOpen();
    tqLogPacket(packet, sizeof packet);
    // The name comes from the second byte: 0x65 is the letter 'e', which stands for ACK. The bytes
    // follow in hex, each with a space after it, so a space also comes before the line end.
    EXPECT_EQ(readFile("tq.log"), kBanner + "ACK 7E 65 01 \n");
}

TEST_F(SerialTrafficLogTest, TypeByteSelectsTheName)
{
    struct Case
    {
        uint8_t typeByte;
        const char* name;
    };
    const Case cases[] = {
        {0x3A, "TEL "}, {0x40, "RES "}, {'P', "DET "},  {'Q', "OB  "}, {'R', "OBB "}, {'S', "HSH "},
        {'T', "WRI "},  {'U', "UNL "},  {'V', "LCK "},  {'W', "RDD "}, {'X', "RST "}, {'a', "LST "},
        {'b', "RDF "},  {'c', "WRF "},  {'d', "DAT "},  {'e', "ACK "}, {'f', "ERR "}, {'g', "DEL "},
        {'h', "PRG "},  {'Y', "??? "},  {0xFF, "??? "},
    };
    tqLogOpen();
    std::string expected = kBanner;
    for (const Case& c : cases) {
        // The first byte is deliberately not a usual start byte, since only the second one may
        // choose the name.
        const uint8_t packet[] = {0xAB, c.typeByte};
        tqLogPacket(packet, sizeof packet);
        char bytes[16];
        std::snprintf(bytes, sizeof bytes, "AB %02X \n", c.typeByte);
        expected += std::string(c.name) + bytes;
    }
    EXPECT_EQ(readFile("tq.log"), expected);
}

TEST_F(SerialTrafficLogTest, ShortPacketsHaveNoTypeName)
{
    const uint8_t packet[] = {0x65};
    tqLogOpen();
    // The single byte 0x65 would mean ACK in second place, but alone it is the first byte and
    // names nothing. A null packet logs no bytes, whatever its count says.
    tqLogPacket(packet, 1);
    tqLogPacket(nullptr, 5);
    EXPECT_EQ(readFile("tq.log"), kBanner + "??? 65 \n??? \n");
}

TEST_F(SerialTrafficLogTest, LongestPacketFitsOneLine)
{
    std::vector<uint8_t> packet(255, 0x5A);
    packet[1] = 'd';
    tqLogOpen();
    tqLogPacket(packet.data(), 255);
    const std::string text = readFile("tq.log");
    // The name and its space take 4 characters, each byte takes 3 and the line end 1, so the line
    // has 4 + 765 + 1 = 770.
    ASSERT_EQ(text.size(), kBanner.size() + 4 + 255 * 3 + 1);
    EXPECT_EQ(text.substr(kBanner.size(), 10), "DAT 5A 64 ");
    EXPECT_EQ(text.back(), '\n');
}

// Qt's message handler is a plain function without a context argument, so the target vector has to
// be reached through a global. It must be set before the handler is installed.
std::vector<std::string>* capturedLines = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines->push_back(message.toStdString());
}

TEST(DebugHexDumpTest, WritesLabelAndBytes)
{
    std::vector<std::string> lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const uint8_t bytes[] = {0x00, 0x0F, 0xF0};
    debugHexDump("Tx: ", bytes, 3);
    debugHexDump("Empty", bytes, 0);
    // The old handler returns before the checks, because a failing ASSERT leaves the test at once
    // and the handler would then write to a vector that no longer exists.
    qInstallMessageHandler(previous);
    capturedLines = nullptr;

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Tx: 00 0F F0 ");
    EXPECT_EQ(lines[1], "Empty");
}

} // namespace
