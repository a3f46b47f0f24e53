// The window's File commands that talk to the desktop: the screenshot and
// the data folder. Their dialogs are answered as soon as they are shown.
#include "HostTestSupport.h"

#include "host/MainWindow.h"
#include "host/UserDataFolder.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

constexpr int DisplaySide = 480;

class MainWindowMenuTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        window = std::make_unique<MainWindow>();
        shots = QString::fromStdString(workDir()) + "/shots";
        QDir().mkpath(shots);
    }
    void TearDown() override
    {
        window.reset();
        HostTest::TearDown();
    }

    // Triggers `action` and answers every modal dialog it shows: a file
    // dialog with `fileName` (an empty name cancels it), a message box with
    // Ok after noting its text. Returns the kinds of dialog shown, in order,
    // joined by spaces ("file message").
    std::string triggerAnswering(QAction* action, const QString& fileName = QString())
    {
        QStringList shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                shown << "file";
                if (fileName.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(fileName);
                    // The dialog's own accept (a protected slot) takes the name.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown << "message";
                messageText = box->text();
                box->accept();
            }
        });
        poll.start(0);
        action->trigger();
        return shown.join(' ').toStdString();
    }

    QStringList savedFiles() const { return QDir(shots).entryList(QDir::Files); }

    std::unique_ptr<MainWindow> window;
    QString shots;
    QString messageText;
};

TEST_F(MainWindowMenuTest, CancelledScreenshotWritesNothing)
{
    EXPECT_EQ(triggerAnswering(window->widgets()->actionSave_screenshot), "file");
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(QDir::current().entryList({"*.png"}, QDir::Files).isEmpty());
}

// The file is written in the format its suffix names where Qt can write
// it; otherwise (no suffix, or one Qt cannot write) ".png" is added. Always
// the whole display, saved without a warning.
TEST_F(MainWindowMenuTest, ScreenshotIsA480SquarePictureInTheFormatOfItsName)
{
    const struct
    {
        const char* chosen;
        const char* saved;
        const char* format;
    } cases[] = {{"a", "a.png", "png"},     {"b.png", "b.png", "png"},
                 {"c.PNG", "c.PNG", "png"}, {"d.jpg", "d.jpg", "jpeg"},
                 {"e.bmp", "e.bmp", "bmp"}, {"f.xyz", "f.xyz.png", "png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(
            triggerAnswering(window->widgets()->actionSave_screenshot, shots + "/" + c.chosen),
            "file")
            << messageText.toStdString();
        const QString saved = shots + "/" + c.saved;
        EXPECT_EQ(QImageReader(saved).format(), QByteArray(c.format));
        EXPECT_EQ(QImage(saved).size(), QSize(DisplaySide, DisplaySide));
        QFile::remove(saved);
        EXPECT_TRUE(savedFiles().isEmpty()) << savedFiles().join(" ").toStdString();
    }
}

// The offscreen platform has no file manager: the user is shown the path.
TEST_F(MainWindowMenuTest, OpenDataFolderWithoutAFileManagerShowsThePath)
{
    EXPECT_EQ(triggerAnswering(window->widgets()->actionOpen_data_folder), "message");
    EXPECT_TRUE(messageText.contains(QDir::toNativeSeparators(UserDataFolder::path())))
        << messageText.toStdString();
}

} // namespace
