// The window's menu commands, console buttons and log console.
#include "host/MainWindow.h"

#include "devices/bus/SerialParameters.h"
#include "host/DisplayWidget.h"
#include "host/HelpWindow.h"
#include "host/UserDataFolder.h"
#include "model/system/SystemStatus.h"
#include "platform/HostBridge.h"
#include "tools/AudioTester.h"
#include "tools/ExpressionTester.h"
#include "tools/FontConverter.h"
#include "tools/ImageConverter.h"
#include "tools/Localeconverter.h"
#include "tools/SelfTest.h"
#include "tools/Voicetester.h"
#include "tools/localeDevConverter.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QTextCursor>
#include <QUrl>

void MainWindow::appendLog(const QString& text)
{
    QTextCursor cursor(ui->dbgText->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    QScrollBar* bar = ui->dbgText->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// The picture is written in the format its suffix names when Qt can write
// it; a name without a suffix, or with one Qt cannot write, gets ".png". The
// name is settled before anything is asked, so the question names the file
// that is written: the dialog's own question, about the name as typed, is
// left out.
void MainWindow::on_actionSave_screenshot_triggered()
{
    QString name =
        QFileDialog::getSaveFileName(this, "Save screenshot", QString(), "PNG files (*.png)",
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return;
    QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        name += ".png";
        format = "png";
    }
    if (QFileInfo::exists(name) &&
        QMessageBox::question(this, "Save screenshot",
                              QFileInfo(name).fileName() +
                                  " already exists.\nDo you want to replace it?") !=
            QMessageBox::Yes)
        return;
    QPixmap pixmap(displayWidget->size());
    displayWidget->render(&pixmap, QPoint(0, 0), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (!pixmap.save(name, format.constData()))
        QMessageBox::warning(this, "Save screenshot",
                             "The screenshot could not be saved:\n" + name);
}

// Ends the program at once: with the shutdown requested first, the
// firmware's loops return without asking or saving, and the window accepts
// the close request of the quit instead of pressing the power key.
void MainWindow::on_actionClose_triggered()
{
    setStatusWordBits(StatusShutdown, true);
    QCoreApplication::quit();
}

// Without a file manager the user is told where the folder is.
void MainWindow::on_actionOpen_data_folder_triggered()
{
    const QString folder = UserDataFolder::path();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return;
    QMessageBox box(QMessageBox::Information, "Open data folder",
                    "No file manager could open the data folder. It is:\n" +
                        QDir::toNativeSeparators(folder),
                    QMessageBox::Ok, this);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void MainWindow::on_actionLua_serial_port_triggered()
{
    const QString none = tr("(none)");
    QStringList choices{none};
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        choices << info.portName();
    const QString current = SerialParameters::storedLuaPortName();
    if (!current.isEmpty() && !choices.contains(current))
        choices << current;
    bool chosen = false;
    const QString name = QInputDialog::getItem(
        this, tr("Lua serial port"),
        tr("Port the serial library of Lua applications may open\n(never the device bus port):"),
        choices, current.isEmpty() ? 0 : int(choices.indexOf(current)), true, &chosen);
    if (chosen)
        SerialParameters::storeLuaPortName(name == none ? QString() : name.trimmed());
}

namespace {

// Shows a desktop tool window; it is deleted when closed.
void showTool(QWidget* tool)
{
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->showNormal();
}

} // namespace

void MainWindow::on_actionLocalization_triggered()
{
    auto* converter = new Localeconverter();
    converter->setLanguageRequest(LanguageChoice::request);
    showTool(converter);
}

void MainWindow::on_actionDevice_Localization_triggered()
{
    showTool(new localeDevConverter());
}

void MainWindow::on_actionVoice_Tester_triggered()
{
    showTool(new Voicetester(this));
}

void MainWindow::on_actionAudio_tester_triggered()
{
    showTool(new AudioTester(this));
}

void MainWindow::on_actionBMP_converter_triggered()
{
    showTool(new ImageConverter(this));
}

void MainWindow::on_actionFont_converter_triggered()
{
    showTool(new FontConverter(this));
}

void MainWindow::on_actionExpression_evaluator_triggered()
{
    showTool(new ExpressionTester(this));
}

void MainWindow::on_actionTests_triggered()
{
    SelfTest::testString();
    SelfTest::testVector();
    SelfTest::testFormComponents();
    on_actionClose_triggered();
}

void MainWindow::on_actionAbout_triggered()
{
    (new HelpWindow())->showNormal();
}

void MainWindow::on_btnReload_clicked()
{
    LuaReload::request();
}

void MainWindow::on_pushButton_20_clicked()
{
    ui->dbgText->clear();
}
