/*
 * Decides whether the user data folder has to be filled from the resources built into the program,
 * and fills it. The functions share no variables: what links them is the folder on disk, whose
 * Config.jsn needsPreparation() reads and whose folders and files prepare() makes, with one
 * copyResourceFile() call per file.
 */
#include "host/UserDataFolder.h"

#include "host/ConfigFileVersion.h"
#include "model/files/ConfigFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace UserDataFolder {

namespace {
const char* const LanguageCodes[] = {"cz", "jp", "en", "de", "fr", "it", "es", "pt", "se", "zh"};
const char* const Subfolders[] = {"./Model", "./Log", "./Img", "./Lang", "./Apps"};
const char* const VoiceFiles[] = {"Voice/en/numbers.jsn", "Voice/en/msg.jsn"};
constexpr QFileDevice::Permissions OwnerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Orvo-Studio/Emulator";
}

bool needsPreparation(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    QFile config(dir.absoluteFilePath("./Config.jsn"));
    if (!config.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = config.readAll();
    std::string read;
    if (!readConfigFileVersion(text.constData(), static_cast<size_t>(text.size()), &read))
        return false;
    const QString version = QString::fromStdString(read);
    qDebug().noquote() << "Version detected: " + version;
    if (version == ConfigFileVersion)
        return false;
    qDebug().noquote() << QString("Version does not match. Setting default language for version ") +
                              ConfigFileVersion;
    // prepare() keeps an existing Config.jsn, so the answer stays true until something rewrites
    // the file with the current version.
    return true;
}

bool copyResourceFile(const QString& source, const QString& destination, bool removeFirst)
{
    // Lifts a read-only mode from an existing file first; where there is none the call fails
    // without effect.
    QFile::setPermissions(destination, OwnerReadWrite);
    if (removeFirst)
        QFile::remove(destination);
    // QFile::copy never overwrites, so an existing file makes it return false. It also takes over
    // the source's permissions, and built-in resources are read-only, hence the second
    // setPermissions.
    const bool copied = QFile::copy(source, destination);
    QFile::setPermissions(destination, OwnerReadWrite);
    return copied;
}

bool prepare(const QString& folder)
{
    const QDir dir(folder);
    const bool created = dir.mkpath(".");
    for (const char* subfolder : Subfolders)
        dir.mkpath(subfolder);
    copyResourceFile(":/Resources/Calib.jsn", dir.absoluteFilePath("./Calib.jsn"), false);
    copyResourceFile(":/Resources/Config.jsn", dir.absoluteFilePath("./Config.jsn"), false);
    for (const char* code : LanguageCodes) {
        // For "de", :/Resources/de.jsn becomes Lang/de/lang.jsn.
        const QString languageFolder = QString("./Lang/") + code;
        dir.mkpath(languageFolder);
        copyResourceFile(QString(":/Resources/") + code + ".jsn",
                         dir.absoluteFilePath(languageFolder + "/lang.jsn"), true);
    }
    for (const char* file : VoiceFiles) {
        // QFile::copy makes no folders, so "Voice/en" has to exist before numbers.jsn is copied
        // into it.
        dir.mkpath(QFileInfo(file).path());
        copyResourceFile(QString(":/Resources/") + file, dir.absoluteFilePath(file), true);
    }
    return created;
}

} // namespace UserDataFolder
