/*
 * Keeps the recorded voice samples of a keyword and its commands and finds the one closest to a
 * captured utterance. Work is spread over calls of tick, which loads at most one sample file or
 * makes at most one comparison each time. Reading the configuration requests the load, and
 * startMatch begins a command search or a keyword check. Both kinds of match share the captured
 * utterance, the slot counter and the distance table, so only one can run at a time.
 */
#include "model/sounds/VoiceCommandSet.h"

#include "audio/Dtw.h"
#include "model/files/UserFileChanges.h"
#include "model/record/Model.h"
#include "platform/JsonDoc.h"
#include "platform/Numeric.h"

#include <bit>
#include <cstdio>
#include <utility>

// Sample files hold little-endian floats, read as they are.
static_assert(std::endian::native == std::endian::little);

namespace {

// Command 0 is the keyword: it takes part in every search, and the keyword check uses its samples
// alone.
constexpr const char* Labels[VoiceCommandSet::CommandCount] = {
    "KEY", "V01", "V02", "V03", "V04", "V05", "V06", "V07",
    "V08", "V09", "V10", "V11", "V12", "V13", "V14", "V15"};

// "VC" + two digits + any byte + one digit + any four bytes.
constexpr int SampleNameLength = 10;
// Turns the sensitivity into a factor on the distance limits: 50 gives 0.8, so the limits 200 and
// 250 become 160 and 200.
constexpr float SensitivityScale = 0.016f;
constexpr float AcceptDistance = 200.0f;
constexpr float KeywordNearDistance = 250.0f;
constexpr int16_t LearningResultTicks = 120;
constexpr int16_t ResultTicks = 30;
constexpr int16_t KeywordTicks = 150;
constexpr int KeywordSkipFrames = 10;

// A missing key leaves the byte as it was; a value outside the range is clamped, so 300 becomes
// 255.
void readByte(const char* key, JsonObject* members, uint8_t* into)
{
    if (const int32_t* value = jsonGetInt(key, members)) {
        *into = static_cast<uint8_t>(constrainInt(*value, 0, 255));
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The slot a listing entry's name stands for, or -1.
int slotOfName(const FileInfo& entry)
{
    const String& name = entry.name;
    // The exact length makes the fixed positions read below valid.
    if ((entry.attributes & FileAttributeFolder) || name.length() != SampleNameLength)
        return -1;
    const char* text = name.c_str();
    if (text[0] != 'V' || text[1] != 'C' || !isDigit(text[2]) || !isDigit(text[3]) ||
        !isDigit(text[5]))
        return -1;
    // File names count from one: VC02-3.bin gives command 1 and sample 2, while VC00 gives -1 and
    // is rejected.
    const int command = (text[2] - '0') * 10 + (text[3] - '0') - 1;
    const int sample = text[5] - '0' - 1;
    if (command < 0 || command >= VoiceCommandSet::CommandCount || sample < 0 ||
        sample >= VoiceCommandSet::SamplesPerCommand)
        return -1;
    return command * VoiceCommandSet::SamplesPerCommand + sample;
}

} // namespace

VoiceCommandSet::VoiceCommandSet() = default;

VoiceCommandSet::~VoiceCommandSet()
{
    // A load that has not finished still holds the folder open.
    closeListing();
}

int VoiceCommandSet::readConfig(JsonObject* members)
{
    readByte("VoiceSens", members, &sensitivity);
    readByte("VoiceVol", members, &volume);
    if (JsonArray* list = jsonGetArray("VoiceRec", members)) {
        const int count = list->count() < CommandCount ? list->count() : CommandCount;
        for (int i = 0; i < count; ++i) {
            // Entries that are no strings, and commands beyond the end of the list, keep their
            // names.
            if (const String* text = jsonArrayString(i, list)) {
                names_[i].assign(*text);
            }
        }
    }
    // Only requests the load; the next tick opens the folder.
    matcherState = StateLoadRequested;
    return 0;
}

// Uses the same keys and command order as readConfig, so the two have to change together.
int VoiceCommandSet::writeConfig(JsonDoc& writer) const
{
    writer.writeKey("VoiceSens");
    writer.writeInt(sensitivity);
    writer.endMember();
    writer.writeKey("VoiceVol");
    writer.writeInt(volume);
    writer.endMember();
    writer.writeKey("VoiceRec");
    writer.beginArray();
    for (const String& text : names_) {
        writer.writeString(text.c_str());
    }
    writer.endArray();
    return writer.endMember();
}

const char* VoiceCommandSet::label(int command)
{
    return command >= 0 && command < CommandCount ? Labels[command] : "";
}

// Takes zero-based numbers, so 0 and 0 give VC01-1.bin. The form has to stay one that slotOfName
// accepts, or saved samples would not be loaded again.
String VoiceCommandSet::sampleFileName(int command, int sample)
{
    char name[40];
    std::snprintf(name, sizeof name, "VC%02d-%d.bin", command + 1, sample + 1);
    return String(name);
}

void VoiceCommandSet::setTarget(int learning, int command)
{
    // A negative command ends learning and resets the target.
    if (command < 0) {
        learning_ = 0;
        target_ = 0;
    } else {
        learning_ = uint8_t(learning);
        target_ = uint8_t(command);
    }
    waiting_ = 0;
    nextSample_ = 0;
}

// Removes a sample from memory and from storage: left in memory it would still be matched, left in
// the folder it would return with the next load.
void VoiceCommandSet::deleteSamples(int command)
{
    if (command < 0 || command >= CommandCount)
        return;
    for (int k = 0; k < SamplesPerCommand; ++k) {
        samples_[command][k].clear();
        String path(SampleFolder);
        path.append("/");
        path.append(sampleFileName(command, k));
        deleteUserFile(path.c_str());
    }
}

void VoiceCommandSet::closeListing()
{
    if (listing_)
        dirClose(&listing_);
}

// Passes over foreign entries within one call but returns after the first sample file, leaving the
// listing open for the next tick. An empty name or a read error ends the load.
void VoiceCommandSet::loadSamples()
{
    FileInfo entry;
    while (dirRead(SampleFolder, &listing_, &entry) == 0 && entry.name.length() > 0) {
        if (slotOfName(entry) >= 0) {
            loadSampleFile(entry);
            return;
        }
    }
    closeListing();
    matcherState = StateIdle;
}

// Expects an entry that slotOfName accepts, since the slot is used as an index unchecked.
void VoiceCommandSet::loadSampleFile(const FileInfo& entry)
{
    const int slot = slotOfName(entry);
    String path(SampleFolder);
    path.append("/");
    path.append(entry.name);
    FileHandle file = nullptr;
    if (fileOpenRead(path.c_str(), &file) != 0)
        return;
    const uint32_t size = fileSize(&file);
    const uint32_t frames = size / FeatureSequence::FrameBytes;
    FeatureSequence sample;
    // Only whole frames are taken, and no more than 32767 of them; otherwise the sample stays
    // absent and nothing is read.
    if (size % FeatureSequence::FrameBytes == 0 && frames <= uint32_t(INT16_MAX))
        sample = FeatureSequence::allocate(int(frames));
    uint32_t read = 0;
    // The slot is replaced only after a complete read, so a failed one leaves the earlier sample
    // in place.
    if (sample.isPresent() && fileRead(sample.frame(0), size, &file, &read) == 0 && read == size)
        samples_[slot / SamplesPerCommand][slot % SamplesPerCommand] = std::move(sample);
    fileClose(&file);
}

// Takes over the utterance and restarts the comparison at slot 0 with no best match.
void VoiceCommandSet::startMatch(FeatureSequence utterance, bool keyword)
{
    captured_ = std::move(utterance);
    compareSlot_ = 0;
    bestDistance_ = AbsentDistance;
    matcherState = keyword ? StateKeywordCheck : StateCommandSearch;
}

void VoiceCommandSet::tick(const Model& model)
{
    // Runs before the state step, so a result found in this tick keeps its full time.
    if (resultTimer_ > 0 && --resultTimer_ == 0)
        recognisedCommand = -1;
    switch (matcherState) {
    case StateLoadRequested:
        matcherState = dirOpen(SampleFolder, &listing_) == 0 ? StateLoading : StateIdle;
        break;
    case StateLoading:
        loadSamples();
        break;
    case StateCommandSearch:
        searchStep(model);
        break;
    case StateKeywordCheck:
        keywordStep();
        break;
    default:
        break;
    }
}

// Returns true when the slot needed no comparison, so the caller can go straight on, and false
// after a comparison, which ends the caller's tick.
bool VoiceCommandSet::compareOrPass(int slot, bool takesPart)
{
    const FeatureSequence& stored = samples_[slot / SamplesPerCommand][slot % SamplesPerCommand];
    ++compareSlot_;
    if (!takesPart || !stored.isPresent()) {
        // Overwrites the distance that an earlier match may have left here.
        distances_[slot] = AbsentDistance;
        return true;
    }
    const float d = dtwDistance(captured_, stored);
    if (d < bestDistance_) {
        bestDistance_ = d;
        bestSlot_ = slot;
    }
    distances_[slot] = d;
    return false;
}

void VoiceCommandSet::searchStep(const Model& model)
{
    while (compareSlot_ < SlotCount) {
        const int command = compareSlot_ / SamplesPerCommand;
        // Bit n of the mask enables command n, so a mask of 4 enables command 2.
        const bool enabled = command == 0 || (uint32_t(model.voiceRec.active) >> command & 1u);
        if (!compareOrPass(compareSlot_, enabled))
            return;
    }
    // Reached on a later tick than the last comparison, because that one returned above.
    finishSearch();
}

void VoiceCommandSet::finishSearch()
{
    matcherState = StateIdle;
    const float threshold = float(sensitivity) * SensitivityScale * AcceptDistance;
    // With sensitivity 50 the limit is about 160: a best distance of 150 is accepted and 170 is
    // not.
    if (threshold > bestDistance_) {
        recognisedCommand = bestSlot_ / SamplesPerCommand;
        resultTimer_ = learning_ ? LearningResultTicks : ResultTicks;
    } else {
        recognisedCommand = -1;
        resultTimer_ = 0;
    }
    captured_.clear();
}

// The keyword's samples fill the first slots, so the check ends after them.
void VoiceCommandSet::keywordStep()
{
    while (compareSlot_ < SamplesPerCommand) {
        if (!compareOrPass(compareSlot_, true))
            return;
    }
    finishKeywordCheck();
}

// Accepts the keyword when every stored sample is within the wide limit and at least one is within
// the narrow one. Absent samples have no say, but at least one has to exist.
void VoiceCommandSet::finishKeywordCheck()
{
    const float scale = float(sensitivity) * SensitivityScale;
    bool found = false;
    bool allNear = true;
    bool oneClose = false;
    bool longer = false;
    for (int k = 0; k < SamplesPerCommand; ++k) {
        const FeatureSequence& stored = samples_[0][k];
        if (!stored.isPresent())
            continue;
        found = true;
        allNear = allNear && distances_[k] <= KeywordNearDistance * scale;
        oneClose = oneClose || distances_[k] < AcceptDistance * scale;
        longer = longer || captured_.frameCount() > stored.frameCount();
    }
    if (found && allNear && oneClose) {
        matcherState = StateKeywordRecognised;
        keywordTimer_ = KeywordTicks;
        captured_.clear();
    } else if (longer) {
        // The state stays at the keyword check, so the shortened utterance is compared again from
        // the next tick. This ends when it is no longer than any stored sample: with a shortest
        // sample of 30 frames, 45 goes to 35 and then 25.
        captured_.skipFrames(KeywordSkipFrames);
        compareSlot_ = 0;
    } else {
        matcherState = StateIdle;
        captured_.clear();
    }
}
