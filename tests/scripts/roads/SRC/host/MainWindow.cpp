/*
 * Prepares a file dialog, a file named after the current time, and an image.
 */
#include <QDateTime>
#include <QFile>

void MainWindow::saveScreenshot()
{
    auto* dialog = new QFileDialog(this);
    QFile file(QDateTime::currentDateTime().toString());
    QImage shot("x.png");
}
