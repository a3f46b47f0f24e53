#pragma once
// A desktop header: Qt and the standard file classes are the tools' to use.
#include <QDateTime>
#include <QMimeDatabase>
#include <filesystem>
#include <fstream>

using ToolStamp = QDateTime;
