/*
 * Starts the Qt application, shows the main window and runs the event loop, ending with its exit
 * code or with 1 when the window failed to start.
 */
#include "host/EnvironmentPaths.h"
#include "host/MainWindow.h"
#include "platform/ProgramRun.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    EnvironmentPaths::makeAbsolute();
    QApplication application(argc, argv);
    // The programs the emulator starts lie beside it.
    setProgramFolder(QCoreApplication::applicationDirPath().toUtf8().constData());
    QLocale::setDefault(QLocale::c());
    int exitCode = 1;
    {
        // The block destroys the window while the application object still exists, as Qt widgets
        // require.
        MainWindow window;
        window.setWindowTitle("Orvo KV/KW-24II Emulator");
        mainWindow = &window;
        if (!window.startFailed()) {
            window.show();
            exitCode = application.exec();
        }
        mainWindow = nullptr;
    }
    return exitCode;
}
