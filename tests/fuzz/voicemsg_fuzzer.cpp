// Reads arbitrary bytes as a voice language's message file msg.jsn and
// looks up the cues of every message class, of a known and an unknown id.
#include "FuzzFiles.h"

#include "model/sounds/VoiceMessages.h"
#include "model/system/Config.h"
#include "platform/NumberVoiceTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t ClassesAsked = 9;
constexpr int32_t IdsAsked[] = {0, 1, 6, 255, -1, 2147483647};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::strcpy(appConfig().languageCode, "en");
    fuzzMakeFolder("Voice/en");
    fuzzWriteFile("Voice/en/msg.jsn", data, size);
    static const auto tables = [] {
        auto loaded = std::make_unique<NumberVoiceTables>();
        loaded->loaded = 1;
        return loaded;
    }();
    for (int32_t messageClass = -1; messageClass < ClassesAsked; ++messageClass) {
        for (const int32_t id : IdsAsked) {
            SoundCue cue;
            const int result = findVoiceMessage(tables.get(), messageClass, id, &cue);
            if (result != 0 && result != 5)
                std::abort();
            if (cue.cueType == SoundCue::TypeFile &&
                !std::memchr(cue.data.file, '\0', SoundCue::FileNameSize))
                std::abort();
        }
    }
    return 0;
}
