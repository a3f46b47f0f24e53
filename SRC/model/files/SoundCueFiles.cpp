#include "model/files/SoundCueFiles.h"

#include "model/files/ModelFileFields.h"
#include "model/files/UserFileChanges.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/JsonStream.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

// Parse results of the value callbacks.
constexpr int BadCue = 1;
constexpr int CueListFull = 6;
constexpr int SearchFound = 6; // stops the message search
constexpr int NoTarget = 5;

struct BuiltinCue
{
    int16_t key;
    uint16_t frequency;
    uint16_t length;
    uint16_t count;
};

// In key order.
constexpr BuiltinCue BuiltinCues[BuiltinCueCount] = {
    {-60, 4000, 200, 1}, {-50, 4000, 200, 1}, {-40, 4000, 200, 1}, {-30, 4000, 200, 3},
    {-20, 4000, 200, 2}, {-10, 4000, 200, 1}, {-9, 4000, 200, 1},  {-8, 4000, 200, 1},
    {-7, 4000, 200, 1},  {-6, 4000, 200, 1},  {-5, 5500, 200, 1},  {-4, 5500, 200, 1},
    {-3, 5500, 200, 1},  {-2, 5500, 200, 1},  {-1, 5500, 200, 1},  {0, 5500, 1000, 1},
};

// The member clamped to [low, high], or `current` when it is absent. Cue
// fields are packed, so they are assigned, never written through a pointer.
template <typename T>
T clampedOr(JsonObject* object, const char* key, int32_t low, int32_t high, T current)
{
    const int32_t* value = jsonGetInt(key, object);
    return value ? static_cast<T>(constrainInt(*value, low, high)) : current;
}

// Takes the clamped type and the fields that go with it into the cue; the
// fields an object does not give keep their values. False, cue unchanged,
// for a sound-file cue without a "File" of at most 14 bytes.
bool readCueBody(JsonObject* object, int32_t type, SoundCue* cue)
{
    SoundCue read = *cue;
    read.cueType = constrainInt(type, SoundCue::TypeNone, SoundCue::TypeFile);
    read.vibration = clampedOr<uint8_t>(object, "Vib", 0, SoundCue::MaxVibration, read.vibration);
    if (read.cueType == SoundCue::TypeBeep) {
        SoundCue::Beep beep = read.data.beep;
        beep.frequency = clampedOr<uint16_t>(object, "Freq", 200, 8000, beep.frequency);
        beep.count = clampedOr<uint16_t>(object, "Cnt", 1, 10, beep.count);
        beep.length = clampedOr<uint16_t>(object, "Length", 10, 8000, beep.length);
        read.data.beep = beep;
    } else if (read.cueType == SoundCue::TypeFile) {
        char file[SoundCue::FileNameSize];
        if (!copyTextIfFits(file, jsonGetString("File", object))) {
            return false;
        }
        std::memcpy(read.data.file, file, sizeof file);
    }
    *cue = read;
    return true;
}

// Value callback of a cue file (target: the cue list). Objects are read as
// cues and dropped; anything else is kept, so the root array is left empty
// only when every element was a cue object.
bool readCueFileValue(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        return true;
    }
    auto* list = static_cast<Vector<SoundCue>*>(target);
    const int32_t* time = jsonGetInt("Time", object);
    const int32_t* type = jsonGetInt("Type", object);
    SoundCue cue;
    if (!list || !time || !type || !readCueBody(object, *type, &cue)) {
        *result = BadCue;
        return false;
    }
    cue.key = static_cast<int16_t>(constrainInt(*time, INT16_MIN, INT16_MAX));
    if (cue.cueType != SoundCue::TypeNone && list->append(cue) != 0) {
        *result = CueListFull;
    }
    return false;
}

// Reads the cue file into the list: true when it was a complete array of
// valid cues or filled the list.
bool readCueFile(const char* path, Vector<SoundCue>* list)
{
    JsonDoc doc;
    const int result = jsonParseFile(doc, path, readCueFileValue, list);
    if (result == CueListFull) {
        return true;
    }
    JsonArray* root = doc.root().asArray();
    return result == 0 && root && root->isEmpty();
}

// Moves an existing file aside as "<path>.bak" so a replacement loses nothing.
void keepAsBackup(const char* path)
{
    FileInfo info;
    if (fileStat(path, &info) == 0 || (info.attributes & FileAttributeFolder) != 0) {
        return;
    }
    String backup;
    if (backup.assign(path) == 0 && backup.append(".bak") == 0) {
        renameUserFile(path, backup.c_str());
    }
}

int writeCue(JsonDoc& writer, const SoundCue& cue)
{
    writer.beginObject();
    writeIntMember(writer, "Time", cue.key);
    writeIntMember(writer, "Type", cue.cueType);
    if (cue.cueType == SoundCue::TypeFile) {
        char file[SoundCue::FileNameSize + 1] = {};
        std::memcpy(file, cue.data.file, SoundCue::FileNameSize);
        writeTextMember(writer, "File", file);
    } else if (cue.cueType == SoundCue::TypeBeep) {
        const SoundCue::Beep beep = cue.data.beep;
        writeIntMember(writer, "Freq", beep.frequency);
        writeIntMember(writer, "Cnt", beep.count);
        writeIntMember(writer, "Length", beep.length);
    }
    return writer.endObject();
}

} // namespace

int loadSoundCues(const char* path, Vector<SoundCue>* list)
{
    list->clear();
    int result = ResultOk;
    if (!readCueFile(path, list)) {
        keepAsBackup(path);
        defaultSoundCues(list);
        result = writeSoundCues(path, *list);
    }
    list->sort();
    return result;
}

int writeSoundCues(const char* path, const Vector<SoundCue>& list)
{
    const int result = saveJsonFile(path, [&list](JsonDoc& writer) {
        writer.beginArray();
        for (const SoundCue& cue : list) {
            writeCue(writer, cue);
        }
        writer.endArray();
        return writer.close();
    });
    return result == 0 ? ResultOk : ResultConfigSaveFailed;
}

void defaultSoundCues(Vector<SoundCue>* list)
{
    list->clear();
    for (const BuiltinCue& builtin : BuiltinCues) {
        SoundCue cue;
        cue.cueType = SoundCue::TypeBeep;
        cue.key = builtin.key;
        cue.data.beep = {builtin.frequency, builtin.length, builtin.count};
        list->append(cue);
    }
    list->sort();
}

void loadTimerCueLists(Config& config)
{
    // A list whose built-in cues could not be written back holds them all
    // the same; the next load writes them again.
    loadSoundCues("./TimerB1.jsn", &config.timerB1);
    loadSoundCues("./TimerB2.jsn", &config.timerB2);
    loadSoundCues("./TimerV.jsn", &config.timerV);
    loadSoundCues("./TimerV2.jsn", &config.timerV2);
}

bool readMessageCue(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        return true;
    }
    auto* search = static_cast<MessageCueSearch*>(target);
    if (!search) {
        *result = NoTarget;
        return false;
    }
    const int32_t* messageClass = jsonGetInt("Class", object);
    const int32_t* id = jsonGetInt("ID", object);
    if (!messageClass || !id) {
        *result = BadCue;
        return false;
    }
    if (*messageClass != search->messageClass) {
        return false;
    }
    const bool exact = *id == search->messageId;
    if (!exact && *id != 0) {
        return false;
    }
    SoundCue* cue = exact ? &search->exactCue : &search->defaultCue;
    const int32_t* type = jsonGetInt("Type", object);
    if (!type || !readCueBody(object, *type, cue)) {
        *result = BadCue;
        return false;
    }
    if (exact && cue->cueType != SoundCue::TypeNone) {
        *result = SearchFound; // the first exact entry with a sound ends the search
    }
    return false;
}
