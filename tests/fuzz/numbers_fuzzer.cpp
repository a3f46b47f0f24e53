// Loads arbitrary bytes as a voice language's number tables numbers.jsn
// and, when they load, announces a set of values with and without
// decimals, a label and a unit; every announcement must end.
#include "FuzzFiles.h"

#include "model/record/Telemetry.h"
#include "model/sounds/NumberAnnouncer.h"
#include "platform/NumberVoiceTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Said
{
    int32_t value;
    uint8_t decimals;
    const char* label;
    const char* unit;
};

constexpr Said Values[] = {
    {0, 0, "", ""},         {7, 0, "Voltage", "V"},    {-123, 1, "Alt", "m"},
    {1234567, 2, "", "m"},  {2000000000, 0, "", ""},   {-2147483647, 3, "Temp", "C"},
    {99999, 0, "Fan", "%"}, {100001, 4, "Count", "n"}, {2147483647, 0, "", "D"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMakeFolder("Voice/xx");
    fuzzWriteFile("Voice/xx/numbers.jsn", data, size);
    static const auto tables = std::make_unique<NumberVoiceTables>();
    tables->reset();
    if (loadNumbersJsn(tables.get(), "xx") != 0)
        return 0;
    for (const Said& said : Values) {
        TelemetrySample sample;
        std::strcpy(sample.item.label, said.label);
        std::strcpy(sample.item.unit, said.unit);
        sample.values.value = said.value;
        sample.item.decimals = said.decimals;
        VoiceFileList files;
        announceNumber(*tables, sample, files);
    }
    return 0;
}
