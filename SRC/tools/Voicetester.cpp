/*
 * Lets a user load a voice table and see which sound files announce a given value. loadNumbers
 * fills the tables and the parameter list; announcement then turns the controls into a telemetry
 * sample, has announceNumber pick the files and formats the result as text. The slots, connected
 * by name in setupUi, only start these steps and show errors.
 */
#include "tools/Voicetester.h"

#include "model/record/Telemetry.h"
#include "model/sounds/NumberAnnouncer.h"
#include "platform/ResultCode.h"
#include "ui_Voicetester.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStorageInfo>

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t PlainNumber = 1;
constexpr char DecimalComma = ',';
constexpr const char* ConfigBelowDrive = "./Config/./Config.jsn";

// Parameters whose unit is fixed, compared without regard to case.
struct ParameterUnit
{
    const char* label;
    const char* unit;
};
// The last unit is split into two literals because a hex escape takes in all hex digits that
// follow, and C is one of them.
constexpr ParameterUnit ParameterUnits[] = {
    {"Vyska", "m"},
    {"Napeti", "V"},
    {"Kapacita", "Ah"},
    {"Tlak", "hPa"},
    {"Proud", "A"},
    {"Teplota", "\xB0"
                "C"},
};

QString chooseNumbersFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, "Open json voice file", QString(),
                                        "Json files (*.jsn);;All files(*.*)");
}

// Shows a message box over the dialog without waiting for it.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    // The box frees itself when closed, so no pointer to it is kept; if the dialog goes first, it
    // is freed as its child.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// True for a block device that the kernel marks removable (a partition
// asks its disk).
bool isRemovable(const QStorageInfo& volume)
{
    const QString name = QFileInfo(QString::fromUtf8(volume.device())).fileName();
    const QString device = "/sys/class/block/" + name;
    // Entries in /sys/class/block are symbolic links. For a partition such as sdb1, the link leads
    // into the directory of its disk sdb, so /../ reaches the disk's flag. Simplifying the path as
    // text would lose that step.
    for (const QString& flag : {device + "/removable", device + "/../removable"}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

Voicetester::Voicetester(QWidget* parent)
    : QDialog(parent), ui(new Ui_Voicetester), chooseFile_(chooseNumbersFile)
{
    ui->setupUi(this);
    ui->pushButton_3->hide();
}

Voicetester::~Voicetester()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

bool Voicetester::loadNumbers(const QString& path, uint32_t* errorLine)
{
    const int result = loadNumbersFile(&tables_, path.toUtf8().constData());
    // Cleared before the result is checked, so a failed load leaves no labels from the previous
    // file.
    ui->comboBox->clear();
    ui->textEdit->clear();
    *errorLine = tables_.errorLine;
    if (result != ResultOk)
        return false;
    ui->comboBox->addItem("Test");
    for (int i = 0; const char* label = tables_.labelAt(i); ++i)
        ui->comboBox->addItem(QString::fromUtf8(label));
    return true;
}

QByteArray Voicetester::unitFor(const QString& label) const
{
    for (const ParameterUnit& entry : ParameterUnits)
        if (label.compare(entry.label, Qt::CaseInsensitive) == 0)
            return entry.unit;
    // Reached by labels without a fixed unit, such as the Test entry.
    return ui->comboBox_3->currentText().toLatin1();
}

QString Voicetester::announcement()
{
    const int decimals = ui->comboBox_2->currentIndex();
    const double scale = std::pow(10.0, decimals);
    // Rounds to a scaled integer: 12.34 with one decimal becomes 123. A plain cast would turn 0.29
    // with two decimals into 28, since the product falls just under 29.
    const auto value = static_cast<int32_t>(std::lround(ui->doubleSpinBox->value() * scale));
    const QString label = ui->comboBox->currentText();

    TelemetrySample record;
    // Each limit is one below the field size, leaving room for a terminator.
    strCopyN(record.item.label, label.toUtf8().constData(), Telemetry::LabelSize - 1);
    strCopyN(record.item.unit, unitFor(label).constData(), Telemetry::UnitSize - 1);
    record.values.setValue(record.item, PlainNumber, value, static_cast<uint8_t>(decimals));
    VoiceFileList files;
    announceNumber(tables_, record, files);

    String number;
    number.appendFixed(value, decimals, 0, DecimalComma);
    QString text = "< " + QString::fromUtf8(number.c_str()) + " >";
    for (const AudioFileName& file : files)
        text += "[" + QString::fromLatin1(file.name) + "]";
    return text;
}

QStringList Voicetester::configDrives()
{
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir(volume.rootPath()).absolutePath();
        if (isRemovable(volume) && QFileInfo::exists(root + "/" + ConfigBelowDrive))
            drives << root;
    }
    return drives;
}

void Voicetester::on_pushButton_2_clicked()
{
    const QString path = chooseFile_(this);
    // An empty path means the user cancelled, so the loaded tables stay in use.
    if (path.isEmpty())
        return;
    uint32_t errorLine = 0;
    if (!loadNumbers(path, &errorLine))
        showBox(this, QMessageBox::Warning, "Error loading file",
                "Error loading voice file. Line:" + QString::number(errorLine));
}

void Voicetester::on_pushButton_clicked()
{
    ui->textEdit->setText(announcement());
}

void Voicetester::on_pushButton_3_clicked()
{
    showBox(this, QMessageBox::Information, tr("Available drives"), configDrives().join(", "));
}
