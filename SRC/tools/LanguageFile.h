#pragma once

#include <QList>
#include <QString>

// Language files of the firmware and of devices: a JSON list of objects with
// an integer "id" and a string "text". The desktop tools read and write them
// in memory and never through the firmware's JSON file channel, which
// belongs to the firmware thread.

struct LanguageEntry
{
    int id = 0;
    QString text;
};

struct LanguageFileContent
{
    // The file was read and parsed.
    bool parsed = false;
    // The root is a list.
    bool isList = false;
    // Every element of the list in file order; `usable` marks the objects
    // with an integer "id" of at least 1 and a string "text".
    struct Element
    {
        bool usable = false;
        LanguageEntry entry;
    };
    QList<Element> elements;
};

// Reads and parses the file at `path`.
LanguageFileContent readLanguageFile(const QString& path);

// Writes the entries, in this order, as a language file that replaces the one
// at `path` only once it is complete. An empty text, or why nothing was
// written: a text longer than the firmware's reader accepts, or a failed
// write.
QString writeLanguageFile(const QString& path, const QList<LanguageEntry>& entries);
