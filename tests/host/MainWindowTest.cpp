/*
 * Drives a real MainWindow from outside and checks what the firmware would read from it: the
 * button mask, the input values, and the language and reload requests. Each test gets a fresh
 * window from the fixture, sends keys, clicks or slider moves, then compares shared state such as
 * buttonMask with the expected bits. A release clears its bit only once the press has been
 * scanned, so the tests call scanned() between the two. Work that Qt posts, such as deferred
 * deletes, queued log text and layout changes, has to be delivered by hand, since no event loop
 * runs.
 */
#include "HostTestSupport.h"

#include "gui/Keys.h"
#include "host/DisplayWidget.h"
#include "host/HostLoopServices.h"
#include "host/MainWindow.h"
#include "host/SxControl.h"
#include "platform/Locale.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

// The window without its event loop: the firmware is not started, so key
// presses are never scanned and the tests step the scan count themselves.
class MainWindowTest : public HostTest
{
protected:
    // The base fixture is set up first and torn down last, so the window lives wholly inside it.
    void SetUp() override
    {
        HostTest::SetUp();
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        // Destroyed here because the member's own destructor would run only after the base
        // TearDown.
        window.reset();
        HostTest::TearDown();
    }

    // As if the firmware had scanned the mask twice.
    static void scanned() { buttonMaskScans += 2; }

    QString statusText() const { return window->widgets()->statusBar->currentMessage(); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, PreparesTheDataFolderAndMakesItCurrent)
{
    EXPECT_FALSE(window->startFailed());
    // Canonical paths resolve symbolic links, so a data folder reached through a link still
    // compares equal.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(QString::fromStdString(dataFolder())).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists("./Config.jsn"));
    EXPECT_TRUE(QFileInfo::exists("./Lang/zh/lang.jsn"));
}

// The window has one timer of its own, running until its first tick starts
// the firmware; the serial monitor and the switch widgets need none, as the
// firmware wakes the window for them.
TEST_F(MainWindowTest, OneTimerRunsInTheWindow)
{
    // findChildren searches the whole object tree, so a timer started by a nested widget would
    // raise the count too.
    int running = 0;
    for (const QTimer* timer : window->findChildren<QTimer*>())
        running += timer->isActive() ? 1 : 0;
    EXPECT_EQ(running, 1);
}

TEST_F(MainWindowTest, KeyboardMapPressesAndReleasesTheKeyBits)
{
    const struct
    {
        int key;
        // The whole mask expected while the key is down; 0 stands for a key that presses no
        // button.
        int32_t bit;
    } cases[] = {
        {Qt::Key_Space, KEY_MENU},  {Qt::Key_1, KEY_1},         {Qt::Key_5, KEY_5},
        {Qt::Key_Escape, KEY_ESC},  {Qt::Key_Left, KEY_ESC},    {Qt::Key_Return, KEY_ENTER},
        {Qt::Key_Enter, KEY_ENTER}, {Qt::Key_Right, KEY_ENTER}, {Qt::Key_Up, KEY_UP},
        {Qt::Key_Down, KEY_DOWN},   {Qt::Key_Tab, 0},
    };
    for (const auto& c : cases) {
        QTest::keyPress(window.get(), static_cast<Qt::Key>(c.key));
        // Comparing the whole mask also shows that no other bit was set along with the expected
        // one.
        EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(c.bit)) << c.key;
        scanned();
        QTest::keyRelease(window.get(), static_cast<Qt::Key>(c.key));
        EXPECT_EQ(buttonMask.load(), 0u) << c.key;
    }
}

TEST_F(MainWindowTest, TwoKeysHeldTogetherReleaseSeparately)
{
    QTest::keyPress(window.get(), Qt::Key_1);
    QTest::keyPress(window.get(), Qt::Key_2);
    EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(KEY_1 | KEY_2));
    // Without this step the release would leave the KEY_1 bit set, because the press would not
    // count as seen yet.
    scanned();
    QTest::keyRelease(window.get(), Qt::Key_1);
    EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(KEY_2));
}

TEST_F(MainWindowTest, StatusBarShowsTheMaskInBinary)
{
    window->pressButton(KEY_ENTER);
    // Twenty digits with the highest bit first: the 1 has six zeros after it, so KEY_ENTER is bit
    // 6, value 64.
    EXPECT_EQ(statusText(), "Buttons: 00000000000001000000");
    scanned();
    window->releaseButton(KEY_ENTER);
    EXPECT_EQ(statusText(), "Buttons: 00000000000000000000, OB Buttons: 00000000");
}

TEST_F(MainWindowTest, PressShorterThanAScanIsHeldUntilSeen)
{
    // With no scan between press and release the bit stays set, so a quick tap is not lost. Once
    // the scan count has moved on by two, releaseButton(0) names no bit of its own but lets the
    // waiting release take effect.
    window->pressButton(KEY_ENTER);
    window->releaseButton(KEY_ENTER);
    EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(KEY_ENTER));
    scanned();
    window->releaseButton(0);
    EXPECT_EQ(buttonMask.load(), 0u);
}

TEST_F(MainWindowTest, OnScreenButtonsHoldTheirBits)
{
    const struct
    {
        // A pointer to member, so that the table names the button without a window; it is resolved
        // against widgets() in the loop.
        QPushButton* Ui_MainWindow::*button;
        int32_t bit;
    } cases[] = {
        {&Ui_MainWindow::pushButton_6, KEY_POWER},
        {&Ui_MainWindow::pushButton_19, KEY_MENU},
        {&Ui_MainWindow::pushButton_7, KEY_DOWN},
        {&Ui_MainWindow::pushButton_8, KEY_UP},
        {&Ui_MainWindow::pushButton_13, KEY_TRIM1_UP},
        {&Ui_MainWindow::pushButton_18, KEY_TRIM4_DOWN},
        {&Ui_MainWindow::pushButton_5, KEY_5},
    };
    for (const auto& c : cases) {
        QPushButton* button = window->widgets()->*c.button;
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(c.bit)) << button->text().toStdString();
        scanned();
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(buttonMask.load(), 0u);
    }
}

TEST_F(MainWindowTest, LetterKeysStepTheSwitchWidgets)
{
    // In mode 3 the first C brings the switch to 4000 and the second leaves it there, so it stops
    // at the end instead of wrapping round; Shift+C then takes it to -4000 in one step.
    SxControl* sc = window->switchWidgets().at(2);
    sc->setMode(3);
    QTest::keyClick(window.get(), Qt::Key_C);
    EXPECT_EQ(sc->value(), 4000);
    QTest::keyClick(window.get(), Qt::Key_C);
    EXPECT_EQ(sc->value(), 4000);
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(sc->value(), -4000);

    // In mode 5 the switch is momentary: it reads 4000 only while E is held and falls back to
    // -4000 on release. Widget 4 is read as input 12, and letter keys leave the button mask alone.
    SxControl* se = window->switchWidgets().at(4);
    se->setMode(5);
    QTest::keyPress(window.get(), Qt::Key_E);
    EXPECT_EQ(window->inputValue(12), 4000);
    QTest::keyRelease(window.get(), Qt::Key_E);
    EXPECT_EQ(window->inputValue(12), -4000);
    EXPECT_EQ(buttonMask.load(), 0u);
}

TEST_F(MainWindowTest, InputValuesFollowTheSliders)
{
    Ui_MainWindow* ui = window->widgets();
    ui->chan4Slider->setValue(1234);
    ui->chan1Slider->setValue(-4096);
    ui->slSlider->setValue(3600);
    // Input numbers do not follow the slider names: chan4Slider is input 2 and chan1Slider input
    // 0. Inputs 7 and 8 were not touched and show their starting values, while 20 and -1 read as
    // 0.
    EXPECT_EQ(window->inputValue(2), 1234);
    EXPECT_EQ(window->inputValue(0), -4096);
    EXPECT_EQ(window->inputValue(19), 3600);
    EXPECT_EQ(window->inputValue(7), 500);
    EXPECT_EQ(window->inputValue(8), -4000);
    EXPECT_EQ(window->inputValue(20), 0);
    EXPECT_EQ(window->inputValue(-1), 0);
    EXPECT_EQ(ui->Chan4LBL->text(), "1234");
    QTest::mouseClick(ui->Chan4Reset, Qt::LeftButton);
    EXPECT_EQ(window->inputValue(2), 0);
    EXPECT_EQ(ui->Chan4LBL->text(), "0");
}

TEST_F(MainWindowTest, ToolsMenuKeepsTheThreeDesktopTools)
{
    // deleteLater() takes effect only when its event is delivered; sending these events now
    // removes objects already due for deletion before the menu is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texts;
    for (QAction* action : window->widgets()->menuTools->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"Localization", "Device Localization", "Voice Tester"}));
}

// The Tools menu opens the two locale converters; the tools whose actions
// are removed open from their slots.
TEST_F(MainWindowTest, ToolsOpenTheirWindows)
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Collects the names of the visible windows other than the main one. The two passes can find
    // the same window and Qt promises no order, hence the removal of duplicates and the sort.
    auto shownTools = [] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() != "MainWindow")
                names << w->objectName();
        for (QWidget* w : QApplication::allWidgets())
            if (w->isWindow() && w->isVisible() && w->parentWidget())
                names << w->objectName();
        names.removeAll(QString()); // popups of the tools' own widgets
        names.removeDuplicates();
        names.sort();
        return names;
    };
    window->widgets()->actionLocalization->trigger();
    window->widgets()->actionDevice_Localization->trigger();
    // invokeMethod looks the slot up by name and returns false when there is none, so a renamed
    // slot stops the test here.
    for (const char* slot :
         {"on_actionBMP_converter_triggered", "on_actionFont_converter_triggered",
          "on_actionExpression_evaluator_triggered"})
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot)) << slot;
    // The sort is case-sensitive, which puts "Localeconverter" before "localeDevConverter".
    EXPECT_EQ(shownTools(), QStringList({"ExpressionTester", "FontConverter", "ImageConverter",
                                         "Localeconverter", "localeDevConverter"}));
    // Closed so that no tool window stays open for later tests; those that delete themselves on
    // close do so through a posted event, delivered below.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() != "MainWindow")
            w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, LanguageRequestCrossesOnceWithItsCode)
{
    HostLoopServices services;
    LanguageCode code{};
    EXPECT_FALSE(services.takeLanguageRequest(code));
    // The second request replaces the first before it is taken, and its code is cut to three
    // characters: "fr-long" arrives as "fr-". Taking it clears it.
    LanguageChoice::request("de");
    LanguageChoice::request("fr-long");
    ASSERT_TRUE(services.takeLanguageRequest(code));
    EXPECT_STREQ(code.code, "fr-");
    EXPECT_FALSE(services.takeLanguageRequest(code));
}

TEST_F(MainWindowTest, ReloadButtonRequestCrossesOnce)
{
    HostLoopServices services;
    EXPECT_FALSE(services.takeLuaReloadRequest());
    QTest::mouseClick(window->widgets()->btnReload, Qt::LeftButton);
    QTest::mouseClick(window->widgets()->btnReload, Qt::LeftButton);
    EXPECT_TRUE(services.takeLuaReloadRequest());
    EXPECT_FALSE(services.takeLuaReloadRequest()) << "two presses before a tick reload once";
}

TEST_F(MainWindowTest, LogConsoleAppendsTextAsReceived)
{
    // Pieces are joined without added line breaks, so only the "\n" in the second one starts a new
    // line.
    window->appendLog("first ");
    window->appendLog("line\n");
    window->appendLog("second");
    EXPECT_EQ(window->widgets()->dbgText->toPlainText(), "first line\nsecond");
    QTest::mouseClick(window->widgets()->pushButton_20, Qt::LeftButton);
    EXPECT_TRUE(window->widgets()->dbgText->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, LogTextFromAnotherThreadArrivesQueuedAndInOrder)
{
    constexpr int Lines = 50;
    QString expected;
    for (int i = 0; i < Lines; ++i)
        expected += QString("line %1\n").arg(i);
    std::thread firmware([] {
        for (int i = 0; i < Lines; ++i)
            sendLogText(QString("line %1\n").arg(i));
    });
    // After the join all 50 lines have been sent, yet the console must still be empty: the text
    // waits in the event queue until this thread processes it, as widgets may be used only from
    // the GUI thread.
    firmware.join();
    QTextEdit* console = window->widgets()->dbgText;
    EXPECT_TRUE(console->toPlainText().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(console->toPlainText(), expected);
    // Without a window the text is dropped.
    window.reset();
    sendLogText("after the window\n");
    QApplication::processEvents();
}

// Dragging a stick to either end changes the value labels but never the
// layout: the window keeps its size and the display its place. With
// RCE_SCREENSHOT_DIR set, the window is saved before and after.
TEST_F(MainWindowTest, DraggingAStickKeepsTheWindowStill)
{
    window->show();
    QApplication::processEvents();
    const QString shots = qEnvironmentVariable("RCE_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        window->grab().save(shots + "/window_stick_centred.png");
    const QSize size = window->size();
    QWidget* display = window->displayView();
    // Measured relative to the window, so the window's place on the desktop does not matter.
    const QPoint displayAt = display->mapTo(window.get(), QPoint(0, 0));
    Ui_MainWindow* ui = window->widgets();
    for (QSlider* stick : {ui->chan1Slider, ui->chan2Slider, ui->chan3Slider, ui->chan4Slider}) {
        // The ends give the longest label texts, and 1 and -1 differ only by the sign.
        for (int end : {stick->minimum(), stick->maximum(), 1, -1}) {
            stick->setValue(end);
            // Layout changes are posted events; without delivering them the checks would compare
            // the old geometry.
            QApplication::processEvents();
            EXPECT_EQ(window->size(), size) << stick->objectName().toStdString() << " " << end;
            EXPECT_EQ(display->mapTo(window.get(), QPoint(0, 0)), displayAt)
                << stick->objectName().toStdString() << " " << end;
        }
    }
    // The loop leaves the sticks at -1, so two are moved to their ends again for the second
    // picture.
    ui->chan1Slider->setValue(ui->chan1Slider->minimum());
    ui->chan3Slider->setValue(ui->chan3Slider->minimum());
    QApplication::processEvents();
    if (!shots.isEmpty())
        window->grab().save(shots + "/window_sticks_at_end.png");
}
