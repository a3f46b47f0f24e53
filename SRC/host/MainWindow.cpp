/*
 * Builds the emulator window, claims its data folder and takes the firmware thread through start
 * and shutdown. The constructor prepares everything the thread will use, and the first tickEvent()
 * starts it; after that the timer serves key handling alone, while firmwareChanged() answers the
 * firmware's wake calls. Closing goes the long way round: closeEvent() presses the power key, the
 * firmware ends, and onFirmwareFinished() quits the program. The destructor waits for the thread
 * before it releases anything the thread uses.
 */
#include "host/MainWindow.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/FileDialogRequest.h"
#include "gui/Keys.h"
#include "host/DisplayWidget.h"
#include "host/FirmwareThread.h"
#include "host/ScreenChangeFilter.h"
#include "host/SerialMonitor.h"
#include "host/SxControl.h"
#include "host/UserDataFolder.h"
#include "host/WorkingFolderLock.h"
#include "model/system/SystemStatus.h"
#include "platform/FirmwareHeap.h"
#include "platform/HostBridge.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

MainWindow* mainWindow = nullptr;

namespace {

// A variable, not the constant itself, so that setFirmwareEndWait() can change the wait the
// destructor applies.
int firmwareEndWaitMs = MainWindow::FirmwareEndWaitMs;

// The widest text a stick's value label shows.
constexpr const char* WidestSliderValue = "-4096";

// The program's icon, when it lies where the working folder says.
void setIconFromWorkingFolder(QWidget& window)
{
    const QString iconPath = QDir::current().absoluteFilePath("../../Img/icon.gif");
    if (QFileInfo::exists(iconPath))
        window.setWindowIcon(QIcon(iconPath));
}

// Each stick's value label as wide as its widest value, so that the layout
// stays where it is while a stick is dragged.
void fixValueLabelWidths(const Ui_MainWindow& ui)
{
    for (QLabel* value : {ui.Chan1LBL, ui.Chan2LBL, ui.Chan3LBL, ui.Chan4LBL})
        value->setFixedWidth(value->fontMetrics().horizontalAdvance(WidestSliderValue));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    initFirmwareHeap();
    // A first font brings up FreeType and the glyph caches.
    Font warmUp(fontForRole(1));
    ui->setupUi(this);
    // Done before enter() below changes the current folder, against which the icon's path is
    // resolved.
    setIconFromWorkingFolder(*this);
    fixValueLabelWidths(*ui);
    ui->dbgText->document()->setMaximumBlockCount(ConsoleMaximumLines);
    serialMonitor = new SerialMonitor;
    ui->statusBar->addPermanentWidget(serialMonitor, 0);
    createDisplay();
    createSwitches();
    connectKeyButtons();
    publishSliders();
    // Comes after the switches and sliders are set up, because inputValue() reads them.
    setHostInputs(this);
    setLogReceiver(this);
    WindowWake::setReceiver(this);

    const QString folder = UserDataFolder::path();
    if (!lockDataFolder(folder)) {
        startFailed_ = true;
        // Without this flag tickEvent() never starts the thread.
        firmwareStartPending = false;
    } else if (UserDataFolder::needsPreparation(folder) && !UserDataFolder::prepare(folder)) {
        QMessageBox::warning(nullptr, "Error", "Error creating user data");
    }
    if (!startFailed_ && !folderLock_->enter()) {
        // Never let the firmware write its files into another folder.
        startFailed_ = true;
        firmwareStartPending = false;
        QMessageBox::critical(nullptr, "Error", "The user data folder cannot be used:\n" + folder);
    }

    // The actions go once the event loop runs; the pointers to them in ui must not be used after
    // that.
    for (QAction* unused :
         {ui->actionAudio_tester, ui->actionBMP_converter, ui->actionExpression_evaluator,
          ui->actionFont_converter, ui->actionTests})
        unused->deleteLater();

    tickTimer = new QTimer(this);
    tickTimer->setObjectName("tickTimer");
    // Created even after a failed start, so the destructor needs no special case: waiting for a
    // thread that was never started returns at once.
    firmwareThread = new FirmwareThread();
    firmwareThread->display = display;
    // The queued connection runs the slot from the desktop thread's event loop, not on the thread
    // that is ending.
    connect(firmwareThread, &QThread::finished, this, &MainWindow::onFirmwareFinished,
            Qt::QueuedConnection);
    connect(tickTimer, &QTimer::timeout, this, &MainWindow::tickEvent);
    tickTimer->start(TickMs);

    displayWidget->setFocus(Qt::OtherFocusReason);
    // Comes last, when all widgets are in the layout, and stops the window from growing beyond its
    // smallest size.
    setMaximumSize(minimumSizeHint());
}

bool MainWindow::lockDataFolder(const QString& folder)
{
    folderLock_ = std::make_unique<WorkingFolderLock>(folder);
    const WorkingFolderLock::Outcome outcome = folderLock_->take();
    if (outcome == WorkingFolderLock::Outcome::Taken)
        return true;
    QString where = QDir::toNativeSeparators(folder);
    const QString real = QDir::toNativeSeparators(folderLock_->realPath());
    // The second path appears only when it differs, as with a folder reached through a symbolic
    // link.
    if (real != where)
        where += "\nwhich is " + real;
    const bool held = outcome == WorkingFolderLock::Outcome::HeldByOther;
    const QString text =
        held ? "Another emulator is using the working folder\n" + where + "\n(" +
                   folderLock_->holder() +
                   ").\nOne working folder serves one emulator at a time, so this one does not "
                   "start."
             : "The working folder\n" + where + "\n" + folderLock_->problem();
    qWarning("%s", qPrintable(text));
    QMessageBox::critical(nullptr, held ? "Working folder in use" : "Working folder not usable",
                          text);
    return false;
}

void MainWindow::setFirmwareEndWait(int milliseconds)
{
    firmwareEndWaitMs = milliseconds;
}

MainWindow::~MainWindow()
{
    // Has to precede the wait: this bit is the firmware's request to stop.
    setStatusWordBits(StatusShutdown, true);
    // A file request raised now would never be served: answer it empty.
    answerFileDialogRequest(QString());
    // A firmware thread blocked in a long call (an application's sleep with
    // the CPU limit off) does not see the shutdown: the program ends without it.
    if (!firmwareThread->wait(QDeadlineTimer(firmwareEndWaitMs))) {
        qWarning("Firmware thread does not answer: the program ends without it");
        // _Exit runs no destructors, which would release objects the thread still uses, and it
        // need not flush open streams, so that is done here.
        std::fflush(nullptr);
        std::_Exit(AbandonedFirmwareExitCode);
    }
    // The thread has already ended; this call adds the acquire that makes its last writes visible
    // here.
    firmwareThread->waitForEnd();
    // Withdrawn only now, because the firmware thread could call in until it ended.
    setHostInputs(nullptr);
    setLogReceiver(nullptr);
    WindowWake::setReceiver(nullptr);
    delete firmwareThread;
    // The widget stops being the display's frame receiver as it goes.
    delete displayWidget;
    displayWidget = nullptr;
    delete ui;
    ui = nullptr;
    // Goes after the widget, whose destructor still calls the display.
    delete display;
}

// The display widget paints one emulated pixel per physical pixel at the
// ratio of the screen it is on, so a move to another screen repaints it.
void MainWindow::createDisplay()
{
    auto* filter = new ScreenChangeFilter(this);
    display = new DisplayDriver();
    displayWidget = new DisplayWidget(*display, ui->viewFrame);
    displayWidget->setObjectName("displayWidget");
    displayWidget->installEventFilter(filter);
    ui->verticalLayout_4->addWidget(displayWidget);
    connect(filter, &ScreenChangeFilter::screenChanged, displayWidget,
            QOverload<>::of(&QWidget::update));
}

void MainWindow::createSwitches()
{
    // The order of creation matters: a switch's place in the list is its index both in
    // inputValue() and in the switch types the firmware reports.
    for (char letter = 'a'; letter < 'a' + SwitchCount; ++letter) {
        auto* widget = new SxControl(QString("S%1").arg(QChar(letter)), this);
        switches.append(widget);
        ui->horizontalLayoutA->addWidget(widget);
    }
}

int MainWindow::inputValue(int index)
{
    if (index < 0 || index >= HostInputs::InputCount)
        return 0;
    // Input FirstSwitch + 2 reads switches[2]. The firmware thread walks this list without a lock,
    // so it must not change after the constructor.
    if (index >= HostInputs::FirstSwitch && index < HostInputs::FirstSwitch + SwitchCount)
        return switches[index - HostInputs::FirstSwitch]->published();
    return sliderPositions_[index].read();
}

void MainWindow::tickEvent()
{
    if (firmwareStartPending) {
        // Cleared before the start, so later ticks cannot start the thread again.
        firmwareStartPending = false;
        firmwareThread->start(QThread::InheritPriority);
    }
    // Past 1000 ms all keys are released at once. The pending presses and releases are dropped
    // along with the mask, so releaseSeenPresses() finds nothing left over from them.
    if (keyReleaseTimer.isValid() && keyReleaseTimer.elapsed() > KeyReleaseAfterMs) {
        keyReleaseTimer.invalidate();
        buttonMask.store(0);
        unseenPresses_ = 0;
        deferredReleases_ = 0;
    }
    releaseSeenPresses();
    // Last, because the next interval depends on what the steps above left pending.
    followKeyActivity();
}

void MainWindow::firmwareChanged()
{
    WindowWake::take();
    // The call says nothing about what changed, so switch types, serial link and file request are
    // all checked each time.
    for (int i = 0; i < SwitchCount; ++i)
        switches[i]->setMode(firmwareView().switchType(i));
    serialMonitor->refresh();
    serveFileRequest();
}

void MainWindow::followKeyActivity()
{
    // 0 stands for no ticking. A key pressed 300 ms ago with nothing left to hand over gives 100
    // ms; a press not yet seen gives 20 ms.
    int interval = 0;
    if (firmwareStartPending || unseenPresses_ != 0 || deferredReleases_ != 0)
        interval = TickMs;
    else if (keyReleaseTimer.isValid())
        interval = ReleaseWatchTickMs;
    // start() begins the period anew, so a running timer with the right interval is left alone;
    // otherwise frequent calls could keep putting off the next tick.
    if (interval == 0)
        tickTimer->stop();
    else if (!tickTimer->isActive() || tickTimer->interval() != interval)
        tickTimer->start(interval);
}

void MainWindow::serveFileRequest()
{
    // The dialog's own event loop keeps the timer running: one dialog at a time.
    if (servingFileRequest_ || fileDialogRequested.load(std::memory_order_acquire) == 0)
        return;
    servingFileRequest_ = true;
    const QString path = QFileDialog::getOpenFileName(nullptr, "Open json model file", QString(),
                                                      "Json files (*.jsn);;All files(*.*)");
    // Key releases may have gone to the dialog while it had the focus, so no key is left held
    // down.
    buttonMask.store(0);
    unseenPresses_ = 0;
    deferredReleases_ = 0;
    // A cancelled dialog gives an empty path, which is still passed on so that the request gets
    // its answer.
    answerFileDialogRequest(path);
    servingFileRequest_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // After a failed start there is no firmware to react to the power key, so the window closes
    // directly.
    if ((statusWordBits() & StatusShutdown) != 0 || startFailed_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The key stays down for 300 ms while this thread sleeps; the firmware runs on its own thread
    // and can see the press meanwhile.
    pressButton(static_cast<uint32_t>(KEY_POWER));
    QThread::msleep(PowerPressMs);
    releaseButton(static_cast<uint32_t>(KEY_POWER));
    // The window stays open until the firmware has ended and onFirmwareFinished() quits.
    event->ignore();
}

void MainWindow::onFirmwareFinished()
{
    // Set before quit(), which may ask the windows to close: without the bit, closeEvent() would
    // press the power key again and refuse.
    setStatusWordBits(StatusShutdown, true);
    QCoreApplication::quit();
}
