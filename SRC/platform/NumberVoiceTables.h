#pragma once

// Number-announcement tables of one voice language, read from
// "./Voice/<code>/numbers.jsn": which voice files say a number, a unit and a
// telemetry label in that language. The global Locale holds the tables of the
// selected language; the voice tester keeps its own.

#include "platform/JsonValue.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

// Longest voice file name (bytes, without the terminator).
inline constexpr int VoiceFileNameMax = 14;
// Longest label text (bytes, without the terminator).
inline constexpr int VoiceLabelMax = 44;

#pragma pack(push, 1)
// A "Type" 1 entry: the file said for one range of a number.
struct NumberRange
{
    int16_t group;  // stored only
    uint8_t gender; // gender mask; 0 never matches
    int32_t minus;  // subtracted from the remainder when this range is spoken
    int32_t from;   // lowest value, inclusive
    int32_t to;     // highest value, inclusive
    char file[VoiceFileNameMax + 1];
    char opt[4]; // up to 3 option letters
};
static_assert(sizeof(NumberRange) == 34);

// A "Type" 3 entry: the form of a unit for integer parts from..to.
struct UnitVoice
{
    int32_t from;
    int32_t to;
    char file[VoiceFileNameMax + 1];
    char unit[5]; // unit text of the telemetry item, or "D" for a decimal-mark form
    char opt[4];  // up to 3 option letters
    uint8_t gender;
};
static_assert(sizeof(UnitVoice) == 33);

// A "Type" 2 label (kind 0: file said for the label) or a "Type" 4
// translation (kind 1: file holds the translated label text).
struct LabelVoice
{
    enum Kind : uint8_t
    {
        KindLabel = 0,
        KindTranslation = 1
    };
    char file[VoiceFileNameMax + 1];
    char label[VoiceLabelMax + 1];
    uint8_t kind;
};
static_assert(sizeof(LabelVoice) == 61);

// One entry of the announcer's work list.
struct NumberPart
{
    int32_t slot;
    const char* file; // a range's file or one of the settings files
};
static_assert(sizeof(NumberPart) == 4 + sizeof(void*));
#pragma pack(pop)

// Key of a label lookup: kind first, then the label without regard to ASCII case.
struct LabelKey
{
    uint8_t kind;
    const char* label;
};

// Ranges ascend by from (signed).
template <> struct VectorOrder<NumberRange>
{
    static int compare(const NumberRange& a, const NumberRange& b);
};

// Units ascend by unit (bytes, with case), then by from.
template <> struct VectorOrder<UnitVoice>
{
    static int compare(const UnitVoice& a, const UnitVoice& b);
};

// Labels ascend by kind, then by label folded to lower case. A String key
// finds the label (kind 0) with that text.
template <> struct VectorOrder<LabelVoice>
{
    static int compare(const LabelVoice& a, const LabelVoice& b);
    static int compareKey(const LabelKey& key, const LabelVoice& entry);
    static int compareKey(const String& key, const LabelVoice& entry);
};

class NumberVoiceTables
{
public:
    static constexpr uint16_t RangeCapacity = 128;
    static constexpr uint16_t UnitCapacity = 150;
    static constexpr uint16_t LabelCapacity = 128; // labels and translations together
    static constexpr uint16_t PartCapacity = 16;

    // Empty tables with their full capacities allocated once and fixed.
    NumberVoiceTables();
    NumberVoiceTables(const NumberVoiceTables&) = delete;
    NumberVoiceTables& operator=(const NumberVoiceTables&) = delete;

    // Empties the settings and the three tables (the work list is left
    // alone); loaded and errorLine become 0.
    void reset();

    // Entry readers for one object of numbers.jsn: 0 taken, 1 bad object,
    // 5 table full. Settings overwrite; the others append one entry.
    int readSettings(JsonObject* object);
    int readNumberRange(JsonObject* object);
    int readLabel(JsonObject* object);
    int readUnit(JsonObject* object);
    int readTranslation(JsonObject* object);

    // Sorts the three tables and marks them sorted.
    void sortTables();

    // Replaces a telemetry label (buffer of 45 bytes) in place by its
    // translation (kind 1 entry whose label equals the first 44 bytes of the
    // text, ignoring ASCII case). 1 when replaced, 0 otherwise.
    int translate(char* label);
    // Index of the label entry (kind 0) equal to text ignoring ASCII case, or -1.
    int findLabel(const char* text);
    // Label text of entry i of the sorted label table (labels first, then
    // translations); null past the end.
    const char* labelAt(int index);

    // First range, in sorted order, with from <= value <= to whose gender
    // shares a bit with genderMask and whose option letters do not reject it
    // ("R" with notFirst, "N" without, "C" with decimals, "F" without, "Y"
    // in the decimal part, "Z" outside it); -1 when there is none.
    int findRange(int32_t value, uint8_t genderMask, bool notFirst, bool hasDecimals,
                  bool decimalPart) const;
    // First unit entry, in sorted order, for this unit text (ASCII case
    // ignored) with from <= value <= to that its option letters do not reject
    // ("C" with decimals, "F" without); when every candidate is rejected, the
    // last one marked "V"; else -1.
    int findUnit(int32_t value, const char* unit, bool hasDecimals) const;
    // Index of the first work-list entry of that slot, or -1.
    int partIndex(int32_t slot) const;

    String groups; // the "Groups" pattern
    char minusMark[VoiceFileNameMax + 1];
    char decimalMark[VoiceFileNameMax + 1];
    char silence[VoiceFileNameMax + 1];
    char fileT[VoiceFileNameMax + 1]; // thousands word
    char fileH[VoiceFileNameMax + 1]; // hundreds word
    char fileU[VoiceFileNameMax + 1]; // linking word
    char fileA[VoiceFileNameMax + 1];
    char fileB[VoiceFileNameMax + 1];
    Vector<NumberRange> ranges;
    Vector<UnitVoice> units;
    Vector<LabelVoice> labels;
    Vector<NumberPart> parts; // work list of the announcer
    uint8_t loaded = 0;       // 1 after a complete, error-free load
    uint32_t errorLine = 0;   // line at which the last load stopped; 0 after a good one

private:
    // Binary search in the label table (sorted first when needed).
    int findEntry(uint8_t kind, const char* text);
};

// Loads "./Voice/<code>/numbers.jsn" into tables: 0, or 5 when the file
// cannot be read or parsed (errorLine set, loaded stays 0; entries taken
// before the error stay, unsorted). A code that would leave ./Voice gives 5.
int loadNumbersJsn(NumberVoiceTables* tables, const char* code);
// The same for a file of the desktop's file system given by its whole path
// (a file the user chose).
int loadNumbersFile(NumberVoiceTables* tables, const char* path);
// Value callback of the two loaders: keeps (true) anything that is not an
// object; hands an object to the entry reader of its "Type" and drops it,
// storing 0 (taken or no "Type"), 1 (bad object, "Type" outside 0..4) or 5
// (table full, no target) in *result.
bool numbersSection(JsonValue* value, int* result, void* target);
