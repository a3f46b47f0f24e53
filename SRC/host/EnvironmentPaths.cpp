/*
 * Rewrites folder variables in the process environment so that relative entries become absolute.
 * makeAbsolute() walks the two tables, and makeVariableAbsolute() splits, converts and rejoins
 * each value.
 */
#include "host/EnvironmentPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace {

// Variables that name one folder.
const char* const FolderVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                       "XDG_CACHE_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};
// Variables that name a list of folders, separated by colons.
const char* const FolderListVariables[] = {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
constexpr char ListSeparator = ':';

QByteArray absoluteFolder(const QByteArray& folder)
{
    const QString path = QFile::decodeName(folder);
    // An empty entry stays empty; resolving it would turn it into the current folder.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return folder;
    return QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

void makeVariableAbsolute(const char* variable, bool isList)
{
    // An unset variable stays unset instead of being created with an empty value.
    if (!qEnvironmentVariableIsSet(variable))
        return;
    const QByteArray value = qgetenv(variable);
    // Only list variables are split, so a colon inside a single folder's name survives. Started in
    // /opt/run, the list "cfg:/etc/xdg" becomes "/opt/run/cfg:/etc/xdg".
    QList<QByteArray> folders = isList ? value.split(ListSeparator) : QList<QByteArray>{value};
    for (QByteArray& folder : folders)
        folder = absoluteFolder(folder);
    qputenv(variable, folders.join(ListSeparator));
}

} // namespace

namespace EnvironmentPaths {

void makeAbsolute()
{
    for (const char* variable : FolderVariables)
        makeVariableAbsolute(variable, false);
    for (const char* variable : FolderListVariables)
        makeVariableAbsolute(variable, true);
}

} // namespace EnvironmentPaths
