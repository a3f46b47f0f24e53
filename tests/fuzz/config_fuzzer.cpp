// Loads arbitrary bytes as the settings file Config.jsn into a fresh
// settings record. A file that loads must save and the saved file load
// again; the record leaves the firmware heap as it found it.
#include "FuzzFiles.h"

#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void roundTrip()
{
    auto config = std::make_unique<Config>();
    if (config->load() != 0)
        return;
    config->markChanged();
    if (config->save() != 0)
        std::abort();
    auto again = std::make_unique<Config>();
    if (again->load() != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    appConfig(); // built once, on its first use
    fuzzWriteFile("Config.jsn", data, size);
    const uint64_t heapBefore = heapUsedSize(firmwarePool());
    roundTrip();
    if (heapUsedSize(firmwarePool()) != heapBefore)
        std::abort();
    return 0;
}
