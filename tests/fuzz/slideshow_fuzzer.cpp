// Reads arbitrary bytes as the image slideshow's settings Images.jsn; a
// path read from it must store and read back the same.
#include "FuzzFiles.h"

#include "mainmenu/apps/SlideShowSettings.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    fuzzWriteFile("Images.jsn", data, size);
    String path;
    if (!slide_show_settings::readPath(path))
        return 0;
    String again;
    if (slide_show_settings::storePath(path) != 0 || !slide_show_settings::readPath(again) ||
        std::strcmp(path.c_str(), again.c_str()) != 0)
        std::abort();
    return 0;
}
