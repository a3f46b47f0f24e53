#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

// A WAV file opened for its 16-bit mono samples: the RIFF chunks are walked
// to the "fmt " and "data" chunks, and only uncompressed 16-bit mono at
// 11025 Hz is accepted, so nothing else is read as samples.
class WavFile
{
public:
    static constexpr int SampleRate = 11025;

    // Opens and checks the file; error() tells why it was refused.
    bool open(const QString& path);
    // The human-readable reason of the last refusal.
    const QString& error() const { return error_; }
    // Reads up to `count` samples of the data chunk; the number read.
    int read(int16_t* samples, int count);

private:
    bool refuse(const QString& why);
    bool readFormat(uint32_t size);

    QFile file_;
    QString error_;
    qint64 dataLeft_ = 0;
    bool formatSeen_ = false;
};
