#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes` once they are all written (a
// temporary file renamed over it): an empty text, or why it failed.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
