#include <QSettings> // roads: allow firmware-file - the desktop settings file

// roads: allow firmware-file - the desktop settings file lies outside the working folder
QSettings openStore()
{
    return QSettings("Orvo", "Emulator"); // roads: allow firmware-file: opens that file
}

QString storedPort()
{
    QSettings store("Orvo", "Emulator"); // planted: firmware-file
    /* roads: allow firmware-file */     // planted: exception
    QSettings again("Orvo", "Emulator"); // planted: firmware-file
    // roads: allow wall-clock - the wrong rule // planted: exception
    QSettings third("Orvo", "Emulator"); // planted: firmware-file
    QDir a, b = QDir(); // roads: allow firmware-file - one desktop folder // planted: firmware-file
    /* roads: allow firmware-file - desktop */ // planted: exception
    QSettings fourth("Orvo", "Emulator");      // planted: firmware-file
    // roads: allow firmware-file - nothing to allow below // planted: exception
    return store.value("port").toString();
}
