// Loads arbitrary bytes as the calibration file Calib.jsn into a fresh
// control table. A file that loads must save and load again to the same
// calibrations.
#include "FuzzFiles.h"

#include "model/system/PhysicalControls.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("Calib.jsn", data, size);
    auto table = std::make_unique<PhysicalControlTable>();
    if (table->loadCalibration() != 0)
        return 0;
    if (table->saveCalibration() != 0)
        std::abort();
    auto again = std::make_unique<PhysicalControlTable>();
    if (again->loadCalibration() != 0)
        std::abort();
    for (int i = 0; i < PhysicalControlTable::Count; ++i) {
        int16_t saved[3];
        int16_t read[3];
        table->controls[i].calibration(saved[0], saved[1], saved[2]);
        again->controls[i].calibration(read[0], read[1], read[2]);
        if (std::memcmp(saved, read, sizeof saved) != 0)
            std::abort();
    }
    return 0;
}
