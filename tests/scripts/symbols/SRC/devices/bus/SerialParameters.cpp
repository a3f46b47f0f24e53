// The desktop settings file by organisation and application is this file's
// use; a settings file at a path is not.
// planted: firmware-file QSettings::QSettings(QString const&, QSettings::Format
#include <QCoreApplication>
#include <QSettings>

QString storedPort()
{
    return QSettings("Orvo", QCoreApplication::applicationName()).value("Serial/port").toString();
}

QString portAt(const QString& path)
{
    return QSettings(path, QSettings::IniFormat).value("Serial/port").toString();
}
