#include "host/EnvironmentPaths.h"
#include "host/MainWindow.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    EnvironmentPaths::makeAbsolute();
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    int exitCode = 1;
    {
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
