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

// The dialog asks before it replaces the file typed; a file that only the
// added ".png" names is replaced only after the same question.
TEST_F(MainWindowMenuTest, ScreenshotAsksBeforeReplacingTheFileItsAddedSuffixNames)
{
    const struct
    {
        const char* typed;
        const char* existing;
        QMessageBox::StandardButton answer;
    } cases[] = {{"shot4", "shot4.png", QMessageBox::No},
                 {"shot4", "shot4.png", QMessageBox::Yes},
                 {"shot5.xyz", "shot5.xyz.png", QMessageBox::No}};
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
        EXPECT_EQ(triggerAnswering(window->widgets()->actionSave_screenshot, shots + "/" + c.typed),
                  "file message");
        EXPECT_TRUE(messageText.contains(c.existing)) << messageText.toStdString();
        if (c.answer == QMessageBox::Yes) {
            EXPECT_EQ(QImage(existing).size(), QSize(DisplaySide, DisplaySide));
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
            file.close();
        }
        EXPECT_EQ(savedFiles(), QStringList{c.existing}) << "nothing else written";
        QFile::remove(existing);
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
