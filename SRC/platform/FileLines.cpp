// Line readers of the file layer and the time search in telemetry logs.

#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

namespace {

// At most this many bytes left after the current position skip the search: 8193 bytes are read
// straight on, 8194 start it with a step of 4097.
constexpr uint32_t SeekLinearLimit = 8193;
// A step below this is the last one probed. With 40000 bytes left the steps are 20000, 10000 and
// 5000, so three probes are made.
constexpr uint32_t SeekStepLimit = 8194;

bool isBlank(int byte)
{
    return byte == '\t' || byte == '\v' || byte == '\f' || byte == ' ';
}

// Collects one line from nextByte() (which answers -1 at the end of the input)
// into line with the given trimming; returns true when the input ended.
template <typename NextByte> bool collectLine(String* line, int trimMode, NextByte nextByte)
{
    line->clear();
    bool ended = false;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) {
            ended = true;
            break;
        }
        if (byte == '\n' || byte == '\r')
            break;
        // Leading blanks are dropped before they are stored, so they take no room in the String.
        if (trimMode == LineTrimBoth && line->isEmpty() && isBlank(byte))
            continue;
        line->append(static_cast<char>(byte)); // bytes that do not fit are dropped
    }
    // Trailing blanks can be told from inner ones only once the line is complete, so they are cut
    // here, from the stored bytes.
    if (trimMode == LineTrimBoth || trimMode == LineTrimTrailing) {
        while (!line->isEmpty() && isBlank(line->byteAt(line->length() - 1)))
            line->removeAt(line->length() - 1);
    }
    return ended;
}

bool bufferExhausted(const LineBuffer* buffer)
{
    // Also true right after lineBufferReset (0 >= 0), which makes the next read refill.
    return buffer->position >= buffer->fill;
}

void refill(LineBuffer* buffer, FileHandle* handle)
{
    uint32_t count = 0;
    fileRead(buffer->data, sizeof buffer->data, handle, &count);
    buffer->position = 0;
    buffer->fill = static_cast<int16_t>(count);
    // A full refill cannot tell whether more follows: a 256-byte file fills the buffer twice, and
    // only the third refill, with 0 bytes, sets end.
    if (count < sizeof buffer->data)
        buffer->end = 1;
}

// Decimal digits at the start of a log line.
uint32_t leadingTimeStamp(const String& line)
{
    // A line that starts with no digit gives 0; "1500,7" gives 1500.
    uint32_t value = 0;
    for (const char* p = line.c_str(); *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    return value;
}

int readFrom(uint32_t position, FileHandle* handle, LineBuffer* buffer, String* line)
{
    fileSeek(position, handle);
    // The read-ahead still holds bytes from before the seek, so it must be emptied or they would
    // be returned first.
    lineBufferReset(buffer);
    return fileReadLineBuffered(line, handle, buffer, LineTrimBoth);
}

} // namespace

int fileReadLine(String* line, FileHandle* handle, bool* endOfFile, int trimMode)
{
    bool ended = false;
    if (endOfFile)
        *endOfFile = false;
    if (!line || !handle || !*handle)
        return 1;
    std::FILE* file = *handle;
    ended = collectLine(line, trimMode, [file] {
        const int byte = std::fgetc(file);
        // fgetc returns bytes as 0 to 255, so a 0xFF byte in the file is not taken for the end.
        return byte == EOF ? -1 : byte;
    });
    if (endOfFile)
        *endOfFile = ended;
    return 0;
}

int fileReadLineBuffered(String* line, FileHandle* handle, LineBuffer* buffer, int trimMode)
{
    if (!line || !handle || !*handle || !buffer)
        return 1;
    // Refill first so that a file ending exactly at a refill boundary does
    // not yield a spurious empty last line.
    if (bufferExhausted(buffer) && !buffer->end)
        refill(buffer, handle);
    // A last line without a line feed is still returned with 0; the call after it ends here.
    if (bufferExhausted(buffer) && buffer->end) {
        line->clear();
        return ResultOpenFailed;
    }
    collectLine(line, trimMode, [buffer, handle] {
        // A line may span several refills, so the buffer is checked before each byte.
        if (bufferExhausted(buffer)) {
            if (buffer->end)
                return -1;
            refill(buffer, handle);
            if (bufferExhausted(buffer))
                return -1;
        }
        return static_cast<int>(buffer->data[buffer->position++]);
    });
    return 0;
}

int logFileSeekTime(uint32_t targetTime, uint32_t baseTime, FileHandle* handle, LineBuffer* buffer,
                    String* line)
{
    uint32_t position = fileTell(handle);
    const uint32_t size = fileSize(handle);
    if (size > position && size - position > SeekLinearLimit) {
        // Bytes past the start position known to lie before the target; it grows only when a
        // probed stamp is too early, which relies on stamps rising through the log.
        uint32_t done = 0;
        uint32_t step = (size - position) / 2;
        while (fileSeek(position + done + step, handle) == ResultOk) {
            lineBufferReset(buffer);
            // The probe usually lands inside a line, whose first digits would not be a time stamp.
            fileReadLineBuffered(line, handle, buffer, LineTrimBoth); // partial line
            if (buffer->end)
                break;
            // Skip empty and header lines.
            for (;;) {
                const int result = fileReadLineBuffered(line, handle, buffer, LineTrimBoth);
                if (result != ResultOk || buffer->end) {
                    if (!line->isEmpty())
                        break;
                    return readFrom(position + done, handle, buffer, line);
                }
                if (!line->isEmpty() && line->byteAt(0) != '#')
                    break;
            }
            const uint32_t stamp = leadingTimeStamp(*line);
            // A stamp before baseTime counts as 0, since the unsigned difference would wrap to a
            // huge value.
            const uint32_t elapsed = stamp > baseTime ? stamp - baseTime : 0;
            if (elapsed < targetTime)
                done += step;
            // Tested after done is updated, so the last probe still counts.
            if (step < SeekStepLimit)
                break;
            step /= 2;
        }
        position += done;
    }
    return readFrom(position, handle, buffer, line);
}
