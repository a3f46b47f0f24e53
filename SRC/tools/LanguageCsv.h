#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Semicolon-separated text files of translations and the C header of a
// language's texts.

// The CSV file: the line "ID;Original;Translation", then one line per text
// with its id (position + 1), original and translation. A field holding ';',
// a double quote, a line break or white space at either end is written in
// double quotes, its quotes doubled, so that the file reads back unchanged.
QByteArray languageCsv(const QStringList& originals, const QStringList& translations);

// Splits CSV text into records of fields; a quoted field may hold ';',
// doubled quotes and line breaks and is taken as it stands, an unquoted one
// without the white space at its ends. Line ends (LF or CR LF) end records.
QList<QStringList> parseCsv(const QString& text);

// The C header: a string array "Messages_<LNG>" with one entry per text, in
// order; backslashes, double quotes and line breaks are escaped.
QByteArray languageHeader(const QStringList& translations);
