// The desktop program opens the files the user picks.
#include <QFile>

bool hostFileExists(const QString& path)
{
    return QFile::exists(path);
}
