/*
 * Answers bus requests inside the emulator: a reply packet is built in a local buffer, starts with
 * the request's sequence byte and goes to the registry's handleAnswer(). answer() is the entry; it
 * checks the length once for all helpers, then tries the identity probes, a running file transfer,
 * the first receiver's file service and finally the general requests. The first step that returns
 * true ends the search. Between packets only the file mode and the last seen registry reset count
 * are kept; the transfer position comes from the number in each acknowledgement.
 */
#include "devices/bus/SimulatedDevices.h"

#include "devices/registry/DeviceRegistry.h"
#include "platform/LittleEndian.h"
#include "platform/SerialTrafficLog.h"

#include <cstring>

namespace {

constexpr uint8_t HeaderSize = 3;
// The header followed by the four-byte little-endian device id in bytes 3 to 6.
constexpr uint8_t AddressedSize = 7;
// Two bytes that are copied back unchanged, then the number of value bytes wanted.
constexpr uint8_t ReadEntrySize = 3;
constexpr uint8_t MaxAnswer = RequestSlot::PacketSize; // never more than a packet
constexpr uint8_t EchoFileAnswerSize = 8;
constexpr uint8_t ReadBlockBytes = 20;
constexpr uint8_t ReadBlockCount = 200;
// 3 header + 4 id + 2 hardware version + 1 protocol + 1 extension count + 12 name + 3 closing
// bytes = 26.
constexpr uint8_t InfoAnswerSize = 26;
constexpr uint8_t InfoNameSize = 12;

// The fixed identity answers, without their sequence byte.
constexpr uint8_t satelliteIdentity[] = {0x40, 0x08, 0x00, 0xFF, 0x00, 0xFF, 0x75, 0x06,
                                         0x01, 0x04, 'V',  'O',  'L',  'M',  ' ',  'T',
                                         'Q',  0,    0,    0,    0,    0,    0x01, 0x01};
constexpr uint8_t receiverIdentity[] = {0x40, 0x17, 0x11, 0x11, 0x11, 0x11, 0xA1, 0x06, 0x01,
                                        0x06, 'P',  '6',  ' ',  'T',  'Q',  0,    0,    0,
                                        0,    0,    0,    0,    0x01, 0x01, 0x05};
constexpr uint8_t secondReceiverIdentity[] = {0x40, 0x08, 0x00, 0x99, 0x00, 0x99, 0xA1, 0x06,
                                              0x01, 0x06, 'Z',  'U',  'L',  '3',  0,    0,
                                              0,    0,    0,    0,    0,    0};

// An entry of the fixed listing. The size is only reported: read blocks are the same whichever
// file was asked for.
struct SimulatedFile
{
    const char* name;
    int32_t size;
};
constexpr SimulatedFile files[] = {
    {"Filename1.txt", 100},
    {"File2.bin", 1000},
    {"SampleFile.bin", 150000},
};
constexpr uint8_t FileCount = sizeof files / sizeof files[0];

// A packet under 7 bytes gives 0 instead of a read past its end; answerGeneral() still tests the
// length itself.
uint32_t packetId(const uint8_t* packet, uint8_t length)
{
    return length >= AddressedSize ? readLe32(packet + 3) : 0;
}

bool isProbeOfDevice(const uint8_t* packet, uint8_t length)
{
    return packet[1] == PKT_PROBE && length >= 8 && packet[7] == 0;
}

// Always true, so a caller can file its answer and report the request as answered in one return.
bool file(DeviceRegistry& registry, const uint8_t* answer, uint8_t length)
{
    registry.handleAnswer(answer, length);
    return true;
}

// The identity plus its sequence byte must fit MaxAnswer; the satellite's 24 bytes, for example,
// become a 25-byte answer.
bool fileIdentity(DeviceRegistry& registry, uint8_t sequence, const uint8_t* identity, uint8_t size)
{
    uint8_t answer[MaxAnswer];
    answer[0] = sequence;
    std::memcpy(answer + 1, identity, size);
    return file(registry, answer, static_cast<uint8_t>(size + 1));
}

// The request itself with byte 7 (status) set to 0, logged with the label.
bool fileEcho(DeviceRegistry& registry, const uint8_t* packet, uint8_t length, const char* label)
{
    uint8_t answer[MaxAnswer];
    // Fits because answer() refuses requests longer than a packet.
    std::memcpy(answer, packet, length);
    if (length > 7) {
        answer[7] = 0;
    }
    debugHexDump(label, answer, length);
    return file(registry, answer, length);
}

// Entries count from 1, so entry 0 must not be passed. Entry 2, "File2.bin", takes 4 + 4 size
// bytes + 9 characters + terminator = 18 bytes. Entry 4 is past the table and gives a bare 4-byte
// answer without size or name.
bool fileListEntry(DeviceRegistry& registry, uint8_t sequence, int entry)
{
    uint8_t answer[MaxAnswer] = {sequence, PKT_FILE_DATA, 1, static_cast<uint8_t>(entry)};
    if (entry > FileCount) {
        return file(registry, answer, 4);
    }
    const SimulatedFile& item = files[entry - 1];
    const uint8_t nameLength = static_cast<uint8_t>(std::strlen(item.name));
    answer[2] = static_cast<uint8_t>(nameLength + 5);
    writeLe32(answer + 4, static_cast<uint32_t>(item.size));
    std::memcpy(answer + 8, item.name, nameLength + 1u);
    return file(registry, answer, static_cast<uint8_t>(nameLength + 9));
}

// Blocks 1 to 200 carry 20 bytes of 'A' each, 4000 in all; block 201 gives a bare 4-byte answer
// without data.
bool fileReadBlock(DeviceRegistry& registry, uint8_t sequence, int block)
{
    uint8_t answer[MaxAnswer] = {sequence, PKT_FILE_DATA, 1, static_cast<uint8_t>(block)};
    if (block > ReadBlockCount) {
        return file(registry, answer, 4);
    }
    answer[2] = 0x1F;
    std::memset(answer + 4, 'A', ReadBlockBytes);
    return file(registry, answer, 4 + ReadBlockBytes);
}

} // namespace

bool SimulatedDevices::answer(const uint8_t* packet, uint8_t length, DeviceRegistry& registry)
{
    // The helpers read bytes 0 to 2 and copy whole requests into packet-sized buffers without
    // checks of their own, so both limits must hold from here on.
    if (!packet || length < HeaderSize || length > RequestSlot::PacketSize) {
        return false;
    }
    // A changed count means that the registry was reset since the last call, so a transfer begun
    // before it must not go on.
    if (registry.resetCount() != registryResets_) {
        registryResets_ = registry.resetCount();
        fileMode_ = FileIdle;
    }
    const uint32_t id = packetId(packet, length);
    if (id == SimulatedSatelliteId && isProbeOfDevice(packet, length)) {
        return fileIdentity(registry, packet[0], satelliteIdentity, sizeof satelliteIdentity);
    }
    // Transfer packets are matched by mode and type, not by device id, so a running transfer takes
    // them whatever address they carry.
    if (answerFileContinuation(packet, length, registry)) {
        return true;
    }
    if (id == SimulatedReceiverId) {
        if (isProbeOfDevice(packet, length)) {
            return fileIdentity(registry, packet[0], receiverIdentity, sizeof receiverIdentity);
        }
        if (answerFileService(packet, length, registry)) {
            return true;
        }
    }
    if (id == SimulatedSecondReceiverId && isProbeOfDevice(packet, length)) {
        return fileIdentity(registry, packet[0], secondReceiverIdentity,
                            sizeof secondReceiverIdentity);
    }
    return answerGeneral(packet, length, registry);
}

bool SimulatedDevices::answerFileContinuation(const uint8_t* packet, uint8_t length,
                                              DeviceRegistry& registry)
{
    const uint8_t type = packet[1];
    // Kept as int so that number 255 gives 256, which is past the end, and does not wrap to entry
    // 0. A packet without payload counts as asking for entry 1.
    const int next = length > HeaderSize ? packet[3] + 1 : 1;
    // An upload has no end condition here: the mode lasts until a list or read request replaces it
    // or the registry is reset.
    if (fileMode_ == FileReceiving && type == PKT_FILE_DATA) {
        const uint8_t ack[] = {packet[0], PKT_FILE_ACK, 1,
                               length > HeaderSize ? packet[3] : uint8_t{0}};
        return file(registry, ack, sizeof ack);
    }
    if (fileMode_ == FileListing && type == PKT_FILE_ACK) {
        // The acknowledgement of entry 3 gives next = 4: the mode returns to idle, and the bare
        // closing answer is still filed below.
        if (next > FileCount) {
            fileMode_ = FileIdle;
        }
        return fileListEntry(registry, packet[0], next);
    }
    if (fileMode_ == FileReading && type == PKT_FILE_ACK) {
        if (next > ReadBlockCount) {
            fileMode_ = FileIdle;
        }
        return fileReadBlock(registry, packet[0], next);
    }
    return false;
}

// A list, read or write request starts its transfer at once and replaces the mode of one still
// running.
bool SimulatedDevices::answerFileService(const uint8_t* packet, uint8_t length,
                                         DeviceRegistry& registry)
{
    switch (packet[1]) {
    case PKT_REBOOT:
        return fileEcho(registry, packet, length, "Reboot packet:        ");
    case PKT_FILE_LIST:
        fileMode_ = FileListing;
        return fileListEntry(registry, packet[0], 1);
    case PKT_FILE_READ:
        fileMode_ = FileReading;
        return fileReadBlock(registry, packet[0], 1);
    case PKT_FILE_WRITE: {
        fileMode_ = FileReceiving;
        const uint8_t ack[] = {packet[0], PKT_FILE_ACK, 1, 1};
        return file(registry, ack, sizeof ack);
    }
    case PKT_FILE_DELETE:
    case PKT_FILE_STATUS:
        // The echo copies 8 bytes, so a shorter request is left unanswered here; a longer one is
        // cut to 8.
        if (length < EchoFileAnswerSize) {
            return false;
        }
        return fileEcho(registry, packet, EchoFileAnswerSize,
                        packet[1] == PKT_FILE_DELETE ? "Delete packet:        "
                                                     : "File In progress packet:        ");
    default:
        return false;
    }
}

bool SimulatedDevices::answerGeneral(const uint8_t* packet, uint8_t length,
                                     DeviceRegistry& registry)
{
    const uint32_t id = packetId(packet, length);
    if (length < AddressedSize || !isSimulatedDeviceId(id)) {
        return false;
    }
    if (isProbeOfDevice(packet, length)) {
        // The identity comes from the registry's own record; a device without one is not answered
        // here.
        const DeviceInfo* record = registry.findDevice(id);
        if (!record) {
            return false;
        }
        uint8_t answer[InfoAnswerSize] = {packet[0], PKT_DEVICE_INFO, InfoAnswerSize - HeaderSize};
        writeLe32(answer + 3, id);
        writeLe16(answer + 7, record->hwVersion);
        answer[9] = record->protocol;
        answer[10] = record->extCount;
        // Pads a short name with zeros; a name of 12 or more characters fills the field and has no
        // terminator.
        std::strncpy(reinterpret_cast<char*>(answer + 11), record->name, InfoNameSize);
        answer[23] = record->fwMinor;
        answer[24] = record->fwMajor;
        answer[25] = record->features;
        return file(registry, answer, sizeof answer);
    }
    if (packet[1] == PKT_READ) {
        return answerParameterRead(packet, length, registry);
    }
    // Byte 7 must have one of its two low bits set for an echo; a write without them returns false
    // and goes onto the line.
    if (packet[1] == PKT_WRITE && length > 7 && (packet[7] & 0x03) != 0) {
        return fileEcho(registry, packet, length, "Write packet answer:  ");
    }
    return false;
}

// Needs the 7 bytes that answerGeneral() has checked. Each entry is repeated with its count of
// zero bytes behind it: one entry asking for 4 bytes gives 8 + 3 + 4 = 15 bytes, and byte 2
// becomes 12.
bool SimulatedDevices::answerParameterRead(const uint8_t* packet, uint8_t length,
                                           DeviceRegistry& registry)
{
    uint8_t answer[MaxAnswer] = {packet[0], PKT_READ, 0};
    std::memcpy(answer + 3, packet + 3, 4);
    answer[7] = 0;
    uint8_t size = 8;
    // Entries start at byte 7, so a 13-byte request holds two, at 7 and 10; an incomplete entry at
    // the end is ignored.
    for (uint8_t entry = AddressedSize; entry + ReadEntrySize <= length; entry += ReadEntrySize) {
        const uint8_t count = packet[entry + 2];
        // The sum is an int, tested before size is narrowed to a byte. Entries already added are
        // still answered.
        if (size + ReadEntrySize + count > MaxAnswer) {
            break; // the zero-filled values would not fit one packet
        }
        std::memcpy(answer + size, packet + entry, ReadEntrySize);
        std::memset(answer + size + ReadEntrySize, 0, count);
        size = static_cast<uint8_t>(size + ReadEntrySize + count);
    }
    answer[2] = static_cast<uint8_t>(size - HeaderSize);
    debugHexDump("Read packet answer:  ", answer, size);
    return file(registry, answer, size);
}
