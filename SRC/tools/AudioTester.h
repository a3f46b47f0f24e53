#pragma once

#include "audio/FeatureSequence.h"
#include "platform/Vector.h"

#include <QFrame>
#include <QString>

class Ui_AudioTester;

// The Audio Tester: feeds a WAV file (16-bit mono at 11025 Hz) in 10 ms
// blocks to the voice recogniser, keeps the utterance found in it and logs
// the DTW distance of the new utterance to every one analysed so far (the
// last line is its distance to itself). The recogniser keeps its state from
// file to file. Window thread only.
class AudioTester : public QFrame
{
    Q_OBJECT

public:
    static constexpr int BlockSamples = 110;

    explicit AudioTester(QWidget* parent = nullptr);
    ~AudioTester() override;

    // Analyses one file; an empty text when it was read, else why it was
    // refused (nothing was fed to the recogniser then).
    QString analyzeFile(const QString& path);

    const Vector<FeatureSequence>& records() const { return records_; }
    // Blocks fed from the last file.
    int frameCount() const { return frames_; }

private slots:
    // The sine output is not built: the program plays no sound.
    void on_pushButton_clicked();
    void on_freqBox_currentIndexChanged(int index);
    // Asks for a file and analyses it; a refused file is shown in a box.
    void on_pushButton_2_clicked();

private:
    Ui_AudioTester* ui;
    QString path_;
    int frames_ = 0;
    Vector<FeatureSequence> records_;
};
