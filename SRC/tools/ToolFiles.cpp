/*
 * Writes a file through QSaveFile, whose commit() replaces the target only after every byte was
 * written.
 */
#include "tools/ToolFiles.h"

#include <QSaveFile>

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return "The file could not be written: " + file.errorString();
    return {};
}
