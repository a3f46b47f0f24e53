/*
 * Formats device bus packets as text lines and appends them to a log file, or sends a hex dump to
 * the Qt debug output. Open, close and packet calls share one file handle, whose null state means
 * closed and turns packet logging into a no-op. A packet line is put together in memory from type
 * name, hex bytes and newline, then written in one call and flushed.
 */
#include "platform/SerialTrafficLog.h"

#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include <QByteArray>
#include <QtDebug>

namespace {

constexpr char kBanner[] = "############## TQ_Log ##############\n";
constexpr const char* kLogPath = "./tq.log";

// The open log; null while it is closed.
FileHandle& trafficLog()
{
    // One handle for the whole program; callers take a reference, so the file layer can change it
    // in place.
    static FileHandle log = nullptr;
    return log;
}

// Writes the text and hands it on at once, so the log can be read while it
// grows.
void writeLine(const QByteArray& text)
{
    FileHandle& log = trafficLog();
    fileWrite(text.constData(), static_cast<uint32_t>(text.size()), &log);
    fileFlush(&log);
}

const char* packetTypeName(const uint8_t* packet, uint8_t length)
{
    // The type sits in the second byte, so a shorter packet has none to read.
    if (length < 2) {
        return "??? ";
    }
    switch (packet[1]) {
    case 0x3A:
        return "TEL ";
    case 0x40:
        return "RES ";
    case 'P':
        return "DET ";
    case 'Q':
        return "OB  ";
    case 'R':
        return "OBB ";
    case 'S':
        return "HSH ";
    case 'T':
        return "WRI ";
    case 'U':
        return "UNL ";
    case 'V':
        return "LCK ";
    case 'W':
        return "RDD ";
    case 'X':
        return "RST ";
    case 'a':
        return "LST ";
    case 'b':
        return "RDF ";
    case 'c':
        return "WRF ";
    case 'd':
        return "DAT ";
    case 'e':
        return "ACK ";
    case 'f':
        return "ERR ";
    case 'g':
        return "DEL ";
    case 'h':
        return "PRG ";
    default:
        return "??? ";
    }
}

void appendHexBytes(QByteArray& text, const uint8_t* bytes, uint8_t length)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < length; ++i) {
        // High digit first: 0x3A becomes "3A ".
        text.append(kDigits[bytes[i] >> 4]);
        text.append(kDigits[bytes[i] & 0x0F]);
        text.append(' ');
    }
}

} // namespace

void tqLogOpen()
{
    FileHandle& log = trafficLog();
    if (log) {
        return;
    }
    if (fileOpenWrite(kLogPath, &log) != ResultOk) {
        qDebug("Unable to open traffic log tq.log");
        return;
    }
    writeLine(QByteArray(kBanner));
}

void tqLogClose()
{
    fileClose(&trafficLog());
}

bool tqLogIsOpen()
{
    return trafficLog() != nullptr;
}

void tqLogPacket(const uint8_t* packet, uint8_t length)
{
    if (!tqLogIsOpen()) {
        return;
    }
    if (packet == nullptr) {
        // A null packet still leaves a line, holding just the unknown type name.
        length = 0;
    }
    QByteArray line(packetTypeName(packet, length));
    // Four characters of name, three per byte and the newline: a 4-byte packet takes 4 + 12 + 1 =
    // 17.
    line.reserve(4 + 3 * length + 1);
    appendHexBytes(line, packet, length);
    line.append('\n');
    writeLine(line);
}

void debugHexDump(const char* label, const uint8_t* bytes, uint8_t length)
{
    QByteArray line(label == nullptr ? "" : label);
    if (bytes != nullptr) {
        appendHexBytes(line, bytes, length);
    }
    qDebug("%s", line.constData());
}
