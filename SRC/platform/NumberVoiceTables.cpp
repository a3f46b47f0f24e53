/*
 * Loads the number-announcement tables of a voice language from JSON and answers lookups in them.
 * Both load functions go through loadNumbers, which resets the tables, parses with numbersSection
 * as the callback and sorts what was read. The callback hands each object to the reader for its
 * "Type", which checks the members and copies them into a table entry or the settings fields. A
 * failed load keeps the entries read so far, but loaded stays 0 and errorLine is set. Lookups for
 * ranges and units take the first suitable entry, so the sort order matters; labels and
 * translations share one table, told apart by kind.
 */
#include "platform/NumberVoiceTables.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

// "Type" of the objects of numbers.jsn.
enum EntryType : int32_t
{
    EntrySettings = 0,
    EntryNumberRange = 1,
    EntryLabel = 2,
    EntryUnit = 3,
    EntryTranslation = 4,
};

// Callback results.
constexpr int EntryTaken = 0;
constexpr int EntryBad = 1;
constexpr int EntryNoRoom = 5;

constexpr int OptMax = 3;
constexpr int UnitMax = 4;
constexpr int GenderMaxChars = 8;

// Takes an unsigned byte so that UTF-8 bytes above 127 stay positive and rank after ASCII.
int foldAscii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// Compares at most `limit` bytes, ASCII letters folded to lower case.
int compareFolded(const char* a, const char* b, size_t limit)
{
    for (size_t i = 0; i < limit; ++i) {
        const int x = foldAscii(static_cast<unsigned char>(a[i]));
        const int y = foldAscii(static_cast<unsigned char>(b[i]));
        // x == 0 here means both texts ended together, so nothing behind the terminators is read.
        if (x != y || x == 0) {
            return x - y;
        }
    }
    return 0;
}

int compareInt(int32_t a, int32_t b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareLabel(uint8_t kind, const char* text, const LabelVoice& entry)
{
    // The kind compares as a signed byte.
    const int order = compareInt(static_cast<int8_t>(kind), static_cast<int8_t>(entry.kind));
    // The extra byte takes in the terminator, so a key that merely begins with a label of full
    // length does not match it.
    return order != 0 ? order : compareFolded(text, entry.label, VoiceLabelMax + 1);
}

// The member's text when it is a string of at most maxBytes bytes, else null.
const char* boundedText(JsonObject* object, const char* name, int maxBytes)
{
    const String* text = jsonGetString(name, object);
    return text && text->length() <= maxBytes ? text->c_str() : nullptr;
}

// An absent member and one of another type both read as 0, which callers cannot tell from a
// written 0.
int32_t intMember(JsonObject* object, const char* name)
{
    const int32_t* value = jsonGetInt(name, object);
    return value ? *value : 0;
}

// "Gender": each of at most 8 characters ORs 1 in for '1', then the mask
// shifts left; kept in 8 bits ("1" gives 2, "100" gives 8).
uint8_t genderMask(JsonObject* object)
{
    const String* text = jsonGetString("Gender", object);
    unsigned mask = 0;
    // The shift follows every character, so bit 0 is never set: "11" goes 1, 2, 3, 6. A missing
    // "Gender" gives 0, and findRange never picks a range with that mask.
    for (int i = 0; text && i < text->length() && i < GenderMaxChars; ++i) {
        if (text->byteAt(i) == '1') {
            mask |= 1;
        }
        mask <<= 1;
    }
    return static_cast<uint8_t>(mask);
}

// Copies an optional option text; a longer one leaves the field empty.
void takeOpt(char (&opt)[OptMax + 1], JsonObject* object)
{
    strCopyN(opt, boundedText(object, "Opt", OptMax), OptMax);
}

// Overwrites a settings file name when the member is a short enough string.
void takeSettingsFile(char (&file)[VoiceFileNameMax + 1], JsonObject* object, const char* name)
{
    // Otherwise the field keeps what reset or an earlier settings object left in it.
    if (const char* text = boundedText(object, name, VoiceFileNameMax)) {
        strCopyN(file, text, VoiceFileNameMax);
    }
}

// An option letter that rejects an entry while its condition holds.
struct OptionRejection
{
    char letter;
    bool rejects;
};

// One letter whose condition holds is enough to reject. Letters without a row in the table are
// ignored, as 'V' is in findUnit.
template <int N> bool rejectedBy(const char* opt, const OptionRejection (&rejections)[N])
{
    for (const char* letter = opt; *letter; ++letter) {
        for (const OptionRejection& rejection : rejections) {
            if (*letter == rejection.letter && rejection.rejects) {
                return true;
            }
        }
    }
    return false;
}

template <typename T> int appendEntry(Vector<T>& table, const T& entry)
{
    return table.append(entry) == 0 ? EntryTaken : EntryNoRoom;
}

} // namespace

int VectorOrder<NumberRange>::compare(const NumberRange& a, const NumberRange& b)
{
    return compareInt(a.from, b.from);
}

int VectorOrder<UnitVoice>::compare(const UnitVoice& a, const UnitVoice& b)
{
    // The order is case-sensitive although findUnit ignores case. That works because findUnit
    // scans the whole table instead of searching by this order.
    const int order = std::strcmp(a.unit, b.unit);
    return order != 0 ? order : compareInt(a.from, b.from);
}

int VectorOrder<LabelVoice>::compare(const LabelVoice& a, const LabelVoice& b)
{
    return compareLabel(a.kind, a.label, b);
}

int VectorOrder<LabelVoice>::compareKey(const LabelKey& key, const LabelVoice& entry)
{
    // Goes through compareLabel like the sort does, so a key ranks among the entries exactly as an
    // entry with its kind and text would.
    return compareLabel(key.kind, key.label, entry);
}

int VectorOrder<LabelVoice>::compareKey(const String& key, const LabelVoice& entry)
{
    // A plain text key means a label, so translations with the same text are not matched.
    return compareLabel(LabelVoice::KindLabel, key.c_str(), entry);
}

NumberVoiceTables::NumberVoiceTables()
    : ranges(RangeCapacity, true), units(UnitCapacity, true), labels(LabelCapacity, true),
      parts(PartCapacity, true)
{
    reset();
}

void NumberVoiceTables::reset()
{
    // The arrays decay to pointers in this list, so the loop empties the members themselves and
    // not copies. parts is no loaded data: neither reset nor the entry readers touch it.
    for (char* file : {minusMark, decimalMark, silence, fileT, fileH, fileU, fileA, fileB}) {
        file[0] = '\0';
    }
    groups.clear();
    ranges.clear();
    units.clear();
    labels.clear();
    loaded = 0;
    errorLine = 0;
}

int NumberVoiceTables::readSettings(JsonObject* object)
{
    takeSettingsFile(minusMark, object, "Minus-Mark");
    takeSettingsFile(silence, object, "Silence");
    takeSettingsFile(decimalMark, object, "Decimal-Mark");
    const String* pattern = jsonGetString("Groups", object);
    // "Groups" is the one required setting; without it the object is rejected and the load fails.
    if (!pattern) {
        return EntryBad;
    }
    if (groups.assign(*pattern) != 0) {
        return EntryNoRoom;
    }
    takeSettingsFile(fileT, object, "T");
    takeSettingsFile(fileH, object, "H");
    takeSettingsFile(fileU, object, "U");
    takeSettingsFile(fileA, object, "A");
    takeSettingsFile(fileB, object, "B");
    return EntryTaken;
}

int NumberVoiceTables::readNumberRange(JsonObject* object)
{
    const char* file = boundedText(object, "File", VoiceFileNameMax);
    if (!file) {
        return EntryBad;
    }
    NumberRange range{};
    range.group = static_cast<int16_t>(intMember(object, "Group"));
    range.gender = genderMask(object);
    range.minus = intMember(object, "Minus");
    range.from = intMember(object, "From");
    range.to = intMember(object, "To");
    // The announcer subtracts "Minus" until nothing is left: a range above
    // zero without a positive step would never finish.
    if (range.from >= 1 && range.minus <= 0) {
        // From 20 with "Minus" 0 or no "Minus" is rejected here, while From 0 with "Minus" 0 is
        // accepted.
        return EntryBad;
    }
    strCopyN(range.file, file, VoiceFileNameMax);
    takeOpt(range.opt, object);
    return appendEntry(ranges, range);
}

int NumberVoiceTables::readLabel(JsonObject* object)
{
    const char* label = boundedText(object, "Label", VoiceLabelMax);
    const char* file = boundedText(object, "File", VoiceFileNameMax);
    if (!label || !file) {
        return EntryBad;
    }
    LabelVoice entry{};
    strCopyN(entry.file, file, VoiceFileNameMax);
    strCopyN(entry.label, label, VoiceLabelMax);
    // The kind keeps this entry apart from a translation with the same text in the shared labels
    // table.
    entry.kind = LabelVoice::KindLabel;
    return appendEntry(labels, entry);
}

int NumberVoiceTables::readUnit(JsonObject* object)
{
    const char* file = boundedText(object, "File", VoiceFileNameMax);
    const char* unit = boundedText(object, "Unit", UnitMax);
    if (!file || !unit) {
        // Both texts are required, and one that is too long counts as missing, so it fails the
        // load instead of being cut.
        return EntryBad;
    }
    UnitVoice entry{};
    entry.from = intMember(object, "From");
    entry.to = intMember(object, "To");
    strCopyN(entry.file, file, VoiceFileNameMax);
    strCopyN(entry.unit, unit, UnitMax);
    takeOpt(entry.opt, object);
    entry.gender = genderMask(object);
    return appendEntry(units, entry);
}

int NumberVoiceTables::readTranslation(JsonObject* object)
{
    const char* label = boundedText(object, "Label", VoiceLabelMax);
    const char* translation = boundedText(object, "Trans", VoiceFileNameMax);
    if (!label || !translation) {
        return EntryBad;
    }
    LabelVoice entry{};
    // The translated text is kept in the file field, hence the limit of VoiceFileNameMax above;
    // translate reads it back from there.
    strCopyN(entry.file, translation, VoiceFileNameMax);
    strCopyN(entry.label, label, VoiceLabelMax);
    entry.kind = LabelVoice::KindTranslation;
    return appendEntry(labels, entry);
}

void NumberVoiceTables::sortTables()
{
    ranges.sort();
    units.sort();
    labels.sort();
}

int NumberVoiceTables::findRange(int32_t value, uint8_t genderMask, bool notFirst, bool hasDecimals,
                                 bool decimalPart) const
{
    // Each row names the case in which its letter rules a range out: 'R' when not first, 'N' when
    // first, 'C' with decimals, 'F' without, 'Y' in the decimal part, 'Z' outside it. A range with
    // "RZ" thus passes only for a first number in the decimal part.
    const OptionRejection rejections[] = {
        {'R', notFirst},     {'N', !notFirst},   {'C', hasDecimals},
        {'F', !hasDecimals}, {'Y', decimalPart}, {'Z', !decimalPart},
    };
    for (uint16_t i = 0; i < ranges.count(); ++i) {
        const NumberRange& range = ranges[i];
        // Both bounds are inclusive, and the two gender masks need only one bit in common.
        if (range.from <= value && value <= range.to && (range.gender & genderMask) != 0 &&
            !rejectedBy(range.opt, rejections)) {
            return i;
        }
    }
    return -1;
}

int NumberVoiceTables::findUnit(int32_t value, const char* unit, bool hasDecimals) const
{
    const OptionRejection rejections[] = {{'C', hasDecimals}, {'F', !hasDecimals}};
    int fallback = -1;
    for (uint16_t i = 0; i < units.count(); ++i) {
        const UnitVoice& entry = units[i];
        // UnitMax + 1 compares the terminator too, so "m" does not match "mm".
        if (compareFolded(entry.unit, unit, UnitMax + 1) != 0 || value < entry.from ||
            value > entry.to) {
            continue;
        }
        // A 'V' entry is remembered even if its other letters reject it, and is returned only when
        // no entry is accepted. With decimals, "CV" is rejected by 'C' but still becomes the
        // fallback; a later 'V' entry that fits replaces it.
        if (std::strchr(entry.opt, 'V')) {
            fallback = i;
        }
        if (!rejectedBy(entry.opt, rejections)) {
            return i;
        }
    }
    return fallback;
}

int NumberVoiceTables::partIndex(int32_t slot) const
{
    for (uint16_t i = 0; i < parts.count(); ++i) {
        if (parts[i].slot == slot) {
            return i;
        }
    }
    return -1;
}

int NumberVoiceTables::findEntry(uint8_t kind, const char* text)
{
    return labels.find(LabelKey{kind, text});
}

// Replaces the label in place and returns 1, or returns 0 and leaves it unchanged. The caller's
// buffer must have room for VoiceFileNameMax bytes and a terminator, whatever the length of the
// label passed in.
int NumberVoiceTables::translate(char* label)
{
    if (labels.isEmpty()) {
        return 0;
    }
    char key[VoiceLabelMax + 1];
    strCopyN(key, label, VoiceLabelMax);
    const int index = findEntry(LabelVoice::KindTranslation, key);
    if (index < 0) {
        return 0;
    }
    strCopyN(label, labels[static_cast<uint16_t>(index)].file, VoiceFileNameMax);
    return 1;
}

int NumberVoiceTables::findLabel(const char* text)
{
    return text ? findEntry(LabelVoice::KindLabel, text) : -1;
}

const char* NumberVoiceTables::labelAt(int index)
{
    if (index < 0 || index >= labels.count()) {
        return nullptr;
    }
    // Sorting moves entries, so it has to come before the index is applied. The returned pointer
    // lies inside the table and is good only until the table changes.
    if (!labels.isSorted()) {
        labels.sort();
    }
    return labels[static_cast<uint16_t>(index)].label;
}

bool numbersSection(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        // Non-objects are kept so that the root array survives the parse. Objects are dropped by
        // the false below, so the readers must copy every text they need.
        return true;
    }
    auto* tables = static_cast<NumberVoiceTables*>(target);
    // An object without an integer "Type" is skipped without an error, whereas an unknown number
    // fails the load.
    const int32_t* type = jsonGetInt("Type", object);
    if (!tables) {
        *result = EntryNoRoom;
    } else if (!type) {
        *result = EntryTaken;
    } else {
        switch (*type) {
        case EntrySettings:
            *result = tables->readSettings(object);
            break;
        case EntryNumberRange:
            *result = tables->readNumberRange(object);
            break;
        case EntryLabel:
            *result = tables->readLabel(object);
            break;
        case EntryUnit:
            *result = tables->readUnit(object);
            break;
        case EntryTranslation:
            *result = tables->readTranslation(object);
            break;
        default:
            *result = EntryBad;
            break;
        }
    }
    return false;
}

namespace {

int loadNumbers(NumberVoiceTables* tables, JsonDoc::ReadFn source, const char* path)
{
    if (!tables) {
        return ResultOpenFailed;
    }
    // Done before parsing, so a failed load never leaves entries of the previous language behind.
    tables->reset();
    JsonDoc doc;
    const int result = doc.parse(source, numbersSection, const_cast<char*>(path), tables);
    if (result != 0) {
        tables->errorLine = static_cast<uint32_t>(doc.line());
        return ResultOpenFailed;
    }
    // Sorted once, after the last entry, because findRange and findUnit depend on the order for
    // their first match.
    tables->sortTables();
    tables->loaded = 1;
    return ResultOk;
}

} // namespace

int loadNumbersFile(NumberVoiceTables* tables, const char* path)
{
    // Differs from loadNumbersJsn in its file source and in taking the path as given, without
    // confining it to a folder.
    return loadNumbers(tables, jsonOutsideFileSource, path);
}

int loadNumbersJsn(NumberVoiceTables* tables, const char* code)
{
    String path;
    // The path is extended only after the code was accepted: "zh" gives "./Voice/zh/numbers.jsn".
    if (confinePath("./Voice", code, &path) != 0 || path.append("/numbers.jsn") != 0) {
        // Refused like a file that cannot be opened.
        if (tables) {
            // loadNumbers is not reached on this path, so the old tables have to be cleared here
            // as well.
            tables->reset();
            tables->errorLine = 1;
        }
        return ResultOpenFailed;
    }
    return loadNumbers(tables, jsonFileSource, path.c_str());
}
