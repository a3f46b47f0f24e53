/*
 * Finds the sound cue for a status alert by parsing the message file of the configured voice
 * language, with a search object that holds an exact match and a default; the better of the two is
 * copied out at the end.
 */
#include "model/sounds/VoiceMessages.h"

#include "model/files/SoundCueFiles.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"
#include "platform/NumberVoiceTables.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

constexpr int SearchFound = 6;

} // namespace

int findVoiceMessage(const NumberVoiceTables* tables, int32_t messageClass, int32_t messageId,
                     SoundCue* cue)
{
    if (!tables || tables->loaded == 0) {
        return ResultDeviceFailure;
    }
    const Config& config = appConfig();
    // One byte longer than the settings field and zero-filled, so the code is terminated even when
    // it fills the whole field.
    char code[sizeof config.languageCode + 1] = {};
    std::memcpy(code, config.languageCode, sizeof config.languageCode);
    String path;
    if (confinePath("./Voice", code, &path) != 0 || path.append("/msg.jsn") != 0) {
        return ResultOpenFailed;
    }
    MessageCueSearch search;
    search.messageClass = messageClass;
    search.messageId = messageId;
    JsonDoc doc;
    const int result = jsonParseFile(doc, path.c_str(), readMessageCue, &search);
    if (result != 0 && result != SearchFound) {
        return ResultOpenFailed;
    }
    if (search.exactCue.cueType != SoundCue::TypeNone) {
        *cue = search.exactCue;
    } else if (search.defaultCue.cueType != SoundCue::TypeNone) {
        *cue = search.defaultCue;
    }
    return ResultOk;
}
