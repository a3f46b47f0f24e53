// planted: firmware-file std::basic_ifstream<char
// planted: firmware-file QMimeDatabase::
// planted: qt QMimeDatabase::
#include "tools/ToolStreams.h"

bool logReadable(const char* path)
{
    std::basic_ifstream<char> in(path);
    return in.good() && QMimeDatabase().mimeTypeForFile(QString::fromUtf8(path)).isValid();
}
