// planted: firmware-file std::filesystem::
#include "tools/ToolStreams.h"

using namespace std;

bool appExists(const char* path)
{
    return filesystem::exists(path);
}
