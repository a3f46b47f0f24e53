/*
 * Runs a chosen WAV file through the shared voice recogniser and compares any utterance it yields
 * with those kept from earlier files. The dialog slot only picks the path and reports a refusal;
 * the analysis resets the recogniser, feeds it block by block, then collects the result.
 */
#include "tools/AudioTester.h"

#include "audio/Dtw.h"
#include "audio/VoiceRecognizer.h"
#include "tools/WavFile.h"
#include "ui_AudioTester.h"

#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>

AudioTester::AudioTester(QWidget* parent) : QFrame(parent), ui(new Ui_AudioTester)
{
    ui->setupUi(this);
    // Gives the frame its own window even when it has a parent.
    setWindowFlags(Qt::Dialog);
}

AudioTester::~AudioTester()
{
    delete ui;
}

void AudioTester::on_pushButton_clicked() {}

void AudioTester::on_freqBox_currentIndexChanged(int) {}

void AudioTester::on_pushButton_2_clicked()
{
    const QString path = QFileDialog::getOpenFileName(this, "Open wav file", QString(),
                                                      "WAV files (*.wav);;All files(*.*)");
    if (path.isEmpty())
        return;
    const QString refused = analyzeFile(path);
    if (!refused.isEmpty())
        QMessageBox::warning(this, "Open wav file", refused);
}

QString AudioTester::analyzeFile(const QString& path)
{
    WavFile file;
    // Leaving here keeps the path and block count of the previous file.
    if (!file.open(path)) {
        qDebug().noquote() << file.error();
        return file.error();
    }
    path_ = path;
    frames_ = 0;
    VoiceRecognizer& recognizer = voiceRecognizer();
    recognizer.startFileAnalysis();
    int16_t block[BlockSamples];
    int read;
    do {
        read = file.read(block, BlockSamples);
        qDebug() << "Frame" << frames_++;
        // The short block that ends the loop is fed too: 250 samples give blocks of 110, 110 and
        // 30.
        recognizer.processBlock(block, read);
    } while (read == BlockSamples);

    if (recognizer.isUtteranceReady()) {
        records_.append(recognizer.takeUtterance());
        const FeatureSequence& added = records_[uint16_t(records_.count() - 1)];
        for (uint16_t i = 0; i < records_.count(); ++i)
            qDebug() << "Index" << i << ",Distance" << dtwDistance(added, records_[i]);
    }
    return {};
}
