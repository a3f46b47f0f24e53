/*
 * Walks a RIFF file chunk by chunk to its samples, then hands them out in pieces. A successful
 * open() leaves the file at the first sample byte with dataLeft_ holding the bytes still to come;
 * read() counts that number down, so chunks behind the samples are not returned as sound. Every
 * refusal goes through refuse(), which keeps the reason and closes the file, so a read() after it
 * gives 0 samples.
 */
#include "tools/WavFile.h"

#include "platform/LittleEndian.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int RiffHeaderBytes = 12;
constexpr int ChunkHeaderBytes = 8;
constexpr int FormatBytes = 16;
constexpr uint16_t PcmFormat = 1;
constexpr uint16_t ExtensibleFormat = 0xFFFE;
constexpr uint16_t SampleBits = 16;

uint16_t u16(const char* p)
{
    return qFromLittleEndian<uint16_t>(p);
}

uint32_t u32(const char* p)
{
    return qFromLittleEndian<uint32_t>(p);
}

} // namespace

// Answers false in every case, so a caller can refuse and return in one statement.
bool WavFile::refuse(const QString& why)
{
    error_ = why;
    file_.close();
    return false;
}

bool WavFile::open(const QString& path)
{
    file_.close();
    file_.setFileName(path);
    dataLeft_ = 0;
    formatSeen_ = false;
    if (!file_.open(QIODevice::ReadOnly))
        return refuse("Cannot open " + path + ": " + file_.errorString());
    char riff[RiffHeaderBytes];
    if (file_.read(riff, RiffHeaderBytes) != RiffHeaderBytes || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return refuse(path + " is not a WAV file");
    char chunk[ChunkHeaderBytes];
    while (file_.read(chunk, ChunkHeaderBytes) == ChunkHeaderBytes) {
        const uint32_t size = u32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!readFormat(size))
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen_)
                return refuse(path + " has its samples before their format");
            // The header may declare more than the file holds, so the smaller number counts: 1000
            // declared bytes with 600 left in the file give 600.
            dataLeft_ = qMin<qint64>(size, file_.size() - file_.pos());
            return true;
        } else if (!file_.skip(size + (size & 1))) {
            break;
        }
    }
    return refuse(path + " holds no samples (no data chunk)");
}

bool WavFile::readFormat(uint32_t size)
{
    char format[FormatBytes];
    if (size < FormatBytes || file_.read(format, FormatBytes) != FormatBytes)
        return refuse(file_.fileName() + " has a broken format chunk");
    const uint16_t tag = u16(format);
    const uint16_t channels = u16(format + 2);
    const uint32_t rate = u32(format + 4);
    const uint16_t bits = u16(format + 14);
    if ((tag != PcmFormat && tag != ExtensibleFormat) || channels != 1 || bits != SampleBits ||
        rate != SampleRate)
        return refuse(QString("%1 is %2-bit, %3 channel(s) at %4 Hz; the voice analyzer takes "
                              "16-bit mono PCM at 11025 Hz")
                          .arg(file_.fileName())
                          .arg(bits)
                          .arg(channels)
                          .arg(rate));
    // Skips what follows the 16 bytes read, plus the pad byte that keeps chunks at even offsets
    // and is not counted in size: 18 gives 2, and 17 gives 1 + 1 = 2.
    const uint32_t rest = size - FormatBytes + (size & 1);
    if (rest > 0 && !file_.skip(rest))
        return refuse(file_.fileName() + " has a broken format chunk");
    formatSeen_ = true;
    return true;
}

int WavFile::read(int16_t* samples, int count)
{
    if (!file_.isOpen() || count <= 0)
        return 0;
    // Two bytes make a sample; widening count first keeps a large one from overflowing int.
    const qint64 wanted = qMin<qint64>(qint64(count) * 2, dataLeft_);
    QByteArray bytes = file_.read(wanted);
    // An odd last byte leaves dataLeft_ but makes no sample: 5 bytes give 2 samples.
    const int got = int(bytes.size() / 2);
    dataLeft_ -= bytes.size();
    for (int i = 0; i < got; ++i)
        samples[i] = qFromLittleEndian<int16_t>(bytes.constData() + 2 * i);
    return got;
}
