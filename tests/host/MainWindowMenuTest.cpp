// The window's File commands that talk to the desktop: the screenshot and
// the data folder. Their dialogs are answered as soon as they are shown.
#include "HostTestSupport.h"

#include "host/MainWindow.h"
#include "host/UserDataFolder.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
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
    // dialog with `fileName` (an empty name cancels it), a message box,
    // after noting its text, with `questionAnswer` where it has that button
    // and with Ok otherwise. Returns the kinds of dialog shown, in order,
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
                const QString boxes = qEnvironmentVariable("RCE_SCREENSHOT_DIR");
                if (!boxes.isEmpty())
                    box->grab().save(boxes + "/menu_message_" + QString::number(++boxesSaved) +
                                     ".png");
                if (QAbstractButton* answer = box->button(questionAnswer))
                    answer->click();
                else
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
    int boxesSaved = 0;
    QMessageBox::StandardButton questionAnswer = QMessageBox::No;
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

// The question before a file is replaced names the file that is written
// (".png" added where it is), and only when that file exists: a file of the
// name as typed stays and is not asked about.
TEST_F(MainWindowMenuTest, ScreenshotAsksBeforeReplacingTheFileItWrites)
{
    const struct
    {
        const char* typed;
        const char* existing;
        const char* written;
        QMessageBox::StandardButton answer;
    } cases[] = {{"shot4", "shot4.png", "shot4.png", QMessageBox::No},
                 {"shot4", "shot4.png", "shot4.png", QMessageBox::Yes},
                 {"shot5.xyz", "shot5.xyz.png", "shot5.xyz.png", QMessageBox::No},
                 {"shot6", "shot6", "shot6.png", QMessageBox::Yes},
                 {"shot7.png", "shot7.png", "shot7.png", QMessageBox::No},
                 {"shot7.png", "shot7.png", "shot7.png", QMessageBox::Yes}};
    const QByteArray old = "an earlier picture";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" answered ") +
                     (c.answer == QMessageBox::Yes ? "Yes" : "No"));
        const QString existing = shots + "/" + c.existing;
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(old);
        file.close();
        questionAnswer = c.answer;
        const bool asked = QString(c.existing) == c.written;
        EXPECT_EQ(triggerAnswering(window->widgets()->actionSave_screenshot, shots + "/" + c.typed),
                  asked ? "file message" : "file");
        if (asked) {
            EXPECT_EQ(messageText,
                      QString(c.written) + " already exists.\nDo you want to replace it?");
        }
        const bool replaced = asked && c.answer == QMessageBox::Yes;
        if (!replaced) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
            file.close();
        }
        const bool written = !asked || replaced;
        if (written) {
            EXPECT_EQ(QImage(shots + "/" + c.written).size(), QSize(DisplaySide, DisplaySide));
        }
        QStringList expected{c.existing};
        if (written && !asked)
            expected << c.written;
        EXPECT_EQ(savedFiles(), expected) << "nothing else written";
        for (const QString& name : savedFiles())
            QFile::remove(shots + "/" + name);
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
