#pragma once

#include "platform/NumberVoiceTables.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class Ui_Voicetester;

// The Voice Tester: loads any numbers.jsn into tables of its own and shows
// the voice files the number announcer says for a value, its label and its
// unit. The firmware's tables are not touched. Window thread only.
class Voicetester : public QDialog
{
    Q_OBJECT

public:
    // Asks the user for a file; an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit Voicetester(QWidget* parent = nullptr);
    ~Voicetester() override;

    // Replaces the file-open dialog (tests).
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Loads the file into the dialog's tables and refills the parameter
    // list: true, or false with the line at which the load stopped.
    bool loadNumbers(const QString& path, uint32_t* errorLine);
    // "< value >" followed by "[file]" for every voice file of the current
    // parameter, value, decimals and unit.
    QString announcement();
    // Removable volumes that hold a Config.jsn in their Config folder.
    static QStringList configDrives();

    Ui_Voicetester* widgets() const { return ui; }

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();

private:
    // The unit the parameter implies, else the unit box's choice.
    QByteArray unitFor(const QString& label) const;

    Ui_Voicetester* ui;
    NumberVoiceTables tables_;
    FileChooser chooseFile_;
};
