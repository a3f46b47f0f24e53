// Reads arbitrary bytes as the data analyzer's settings Analyzer.jsn over
// the defaults, chooses a preset, and saves and reads the settings again:
// the saved file must read back to the same settings.
#include "FuzzFiles.h"

#include "mainmenu/apps/AnalyzerSettings.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The named presets in order (a preset without a name is not saved).
std::vector<const AnalyzerPreset*> namedPresets(const AnalyzerSettings& settings)
{
    std::vector<const AnalyzerPreset*> named;
    for (const AnalyzerPreset& preset : settings.presets) {
        if (!preset.name.isEmpty())
            named.push_back(&preset);
    }
    return named;
}

bool same(const AnalyzerSettings& a, const AnalyzerSettings& b)
{
    if (std::strcmp(a.path.c_str(), b.path.c_str()) != 0 ||
        std::memcmp(a.units, b.units, sizeof a.units) != 0)
        return false;
    const std::vector<const AnalyzerPreset*> x = namedPresets(a);
    const std::vector<const AnalyzerPreset*> y = namedPresets(b);
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::strcmp(x[i]->name.c_str(), y[i]->name.c_str()) != 0 ||
            std::memcmp(x[i]->sensors, y[i]->sensors, sizeof x[i]->sensors) != 0 ||
            std::memcmp(x[i]->parameters, y[i]->parameters, sizeof x[i]->parameters) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    fuzzWriteFile("Analyzer.jsn", data, size);
    auto settings = std::make_unique<AnalyzerSettings>();
    settings->setDefaultUnits(0, 0);
    settings->load();
    settings->choosePreset(String("Fuzz"));
    if (settings->save() != 0)
        std::abort();
    auto again = std::make_unique<AnalyzerSettings>();
    again->setDefaultUnits(0, 0);
    again->load();
    if (!same(*settings, *again))
        std::abort();
    return 0;
}
