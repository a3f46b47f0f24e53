// planted: firmware-file std::filesystem::
// planted: qt qt_version_tag
#include "tools/ToolStreams.h"

using namespace std;

bool appExists(const char* path)
{
    return filesystem::exists(path);
}
