// Loads arbitrary bytes as a model file from the working folder, saves the
// model and loads the saved file again. Every load and save must leave the
// firmware heap as it found it, a loaded model must save, and the saved file
// must load and save again. (The saves may differ: a load appends a
// receiver-voltage alarm whenever the first alarm is another one.)
#include "FuzzFiles.h"

#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr char InputName[] = "fuzz.jsn";
constexpr char InputPath[] = "Model/fuzz.jsn";

void save(Model& model)
{
    if (model.save(true) != 0)
        std::abort();
}

void roundTrip(const uint8_t* data, size_t size)
{
    auto model = std::make_unique<Model>();
    fuzzWriteFile(InputPath, data, size);
    if (model->load(InputName, false) != 0)
        return;
    save(*model);
    const std::string savedName = model->fileName; // a load clears the model first
    if (model->load(savedName.c_str(), false) != 0)
        std::abort();
    save(*model);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    appConfig(); // built once, on its first use
    fuzzMakeFolder("Model");
    const uint64_t heapBefore = heapUsedSize(firmwarePool());
    roundTrip(data, size);
    if (heapUsedSize(firmwarePool()) != heapBefore)
        std::abort();
    return 0;
}
