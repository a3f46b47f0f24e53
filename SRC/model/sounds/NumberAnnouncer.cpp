/*
 * Builds the ordered list of voice files that speaks one telemetry value. The number is handled in
 * two passes: the first breaks its integer and decimal parts into table ranges and queues their
 * files in the tables' work list, tagged with a slot; the second walks the language's group
 * pattern and copies the slots to the output in spoken order. The value has to be split before the
 * unit is looked up, and the unit has to be known before the first pass, because its gender
 * selects the word forms. The work list belongs to the tables, so one set of tables serves one
 * announcement at a time.
 */
#include "model/sounds/NumberAnnouncer.h"

#include "model/record/Telemetry.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Locale.h"
#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"

#include <climits>
#include <cstring>

namespace {

// Work-list slots of the integer part (digits + 1), the decimal part
// (digits + 9) and the modifier files that follow the part they belong to.
constexpr int32_t SlotOneDigit = 2;
constexpr int32_t SlotThreeDigits = 4;
constexpr int32_t IntegerSlotBase = 1;
// At most two decimals are kept, so decimal parts land in slots 10 and 11.
constexpr int32_t DecimalSlotBase = 9;
// Equals the slot of a two-digit decimal part. The two never meet, because a leading zero is
// queued only when the decimal part has a single digit.
constexpr int32_t SlotLeadingDecimalZero = 11;
constexpr int32_t SlotThousands = 14;
constexpr int32_t SlotHundreds = 15;
constexpr int32_t SlotLink = 16;
constexpr int32_t SlotExtraA = 17;
constexpr int32_t SlotExtraB = 18;

constexpr uint8_t MaskWithoutUnit = 4;
constexpr uint8_t MaskChineseZero = 7;
constexpr int MaxSpokenDecimals = 2;
constexpr int MaxLabelAsFile = 8;
constexpr int Int32Digits = 10;

// Expects a non-negative value; zero counts as one digit.
int digitCount(int32_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

void appendFile(VoiceFileList& out, const char* file)
{
    AudioFileName name{};
    std::strncpy(name.name, file, AudioFileName::MaxLength);
    out.append(name);
}

// One announcement: the split value and the state of the pattern pass.
class Announcement
{
public:
    Announcement(NumberVoiceTables& tables, VoiceFileList& out) : tables_(tables), out_(out) {}

    void say(const TelemetrySample& sample);

private:
    void split(int32_t value, int decimals);
    // False when the work list is full.
    bool addPart(int32_t slot, const char* file)
    {
        return tables_.parts.append(NumberPart{slot, file}) == 0;
    }
    void sayLabel(const char* label);
    void buildIntegerPart();
    void buildDecimalPart();
    void sayPattern();
    void appendSlot(int32_t slot);
    // Takes only an index that a lookup returned as zero or more: the cast would turn -1 into
    // 65535.
    const char* rangeFile(int index) const
    {
        return tables_.ranges[static_cast<uint16_t>(index)].file;
    }

    NumberVoiceTables& tables_;
    VoiceFileList& out_;
    int32_t integerPart_ = 0;
    int32_t decimalPart_ = 0;
    int decimals_ = 0;
    bool negative_ = false;
    uint8_t mask_ = MaskWithoutUnit;
    // Set once a part of three or more digits has been spoken; appendSlot needs it to tell a gap
    // inside a number from a number that is simply short.
    bool higherPartSpoken_ = false;
};

// Integer and decimal part, both non-negative; only the first two decimals
// are kept (cut, not rounded).
void Announcement::split(int32_t value, int decimals)
{
    decimals_ = decimals;
    negative_ = value < 0;
    if (decimals == 0) {
        integerPart_ = value;
        // Ten or more decimals leave no integer digits in an int32_t, and the scale of 10^10 would
        // overflow it.
        decimalPart_ = 0;
    } else if (decimals >= Int32Digits) {
        integerPart_ = 0;
        decimalPart_ = value;
    } else {
        int32_t scale = 1;
        for (int i = 0; i < decimals; ++i) {
            scale *= 10;
        }
        integerPart_ = value / scale;
        decimalPart_ = value % scale;
    }
    // Example: -12345 with 3 decimals splits into -12 and -345, this loop cuts -345 to -34, and
    // the sign step below leaves 12 and 34.
    for (int i = MaxSpokenDecimals; i < decimals; ++i) {
        decimalPart_ /= 10;
    }
    if (negative_) {
        // -2147483648 has no positive counterpart: said as -2147483647.
        integerPart_ = integerPart_ == INT32_MIN ? INT32_MAX : -integerPart_;
        // Needs no limit check: the part has at most nine digits, or was already divided by 10
        // several times.
        decimalPart_ = -decimalPart_;
    }
}

// Uses the file the tables give for the label. A label without an entry becomes a file name itself
// if it has 1 to 8 bytes, and is left unsaid otherwise.
void Announcement::sayLabel(const char* label)
{
    const String key(label);
    const int index = tables_.labels.find(key);
    if (index >= 0) {
        appendFile(out_, tables_.labels[static_cast<uint16_t>(index)].file);
        return;
    }
    const size_t length = std::strlen(label);
    if (length >= 1 && length <= MaxLabelAsFile) {
        char file[MaxLabelAsFile + sizeof ".wav"];
        std::memcpy(file, label, length);
        // Copies five bytes, so the terminator comes along with the extension.
        std::memcpy(file + length, ".wav", sizeof ".wav");
        appendFile(out_, file);
    }
}

// Takes the number apart from the top: each step finds the range for the remainder, queues its
// file and subtracts what that range covers. If the ranges take off 300, 40 and 5, then 345 fills
// slots 4, 3 and 2.
void Announcement::buildIntegerPart()
{
    const bool hasDecimals = decimalPart_ > 0;
    // Zero needs its own lookup, since the loop below runs only while something remains.
    if (integerPart_ == 0) {
        const int zero = tables_.findRange(0, mask_, false, hasDecimals, false);
        if (zero >= 0) {
            addPart(SlotOneDigit, rangeFile(zero));
        }
        return;
    }
    int32_t remainder = integerPart_;
    bool notFirst = false;
    bool carry = false;
    while (remainder >= 1) {
        const int index = tables_.findRange(remainder, mask_, notFirst, hasDecimals, false);
        if (index < 0) {
            return;
        }
        const NumberRange& range = tables_.ranges[static_cast<uint16_t>(index)];
        // The slot comes from the remainder before the subtraction, so a range that covers 14
        // whole is filed as a two-digit part.
        if (!addPart(digitCount(remainder) + IntegerSlotBase, range.file)) {
            return; // a table that takes off less than a digit per step
        }
        // The link is queued behind the part after the one that asked for it. For 21 it follows
        // the 1, which suits a pattern that speaks ones before tens; for 20 no part follows and no
        // link is said.
        if (carry) {
            addPart(SlotLink, tables_.fileU);
        }
        const int32_t minus = range.minus;
        if (minus <= 0) {
            return; // the remainder would never shrink
        }
        remainder -= minus;
        carry = false;
        for (const char* letter = range.opt; *letter; ++letter) {
            switch (*letter) {
            case 'A':
                addPart(SlotExtraA, tables_.fileA);
                break;
            case 'B':
                addPart(SlotExtraB, tables_.fileB);
                break;
            case 'H':
                addPart(SlotHundreds, tables_.fileH);
                break;
            case 'T':
                addPart(SlotThousands, tables_.fileT);
                break;
            case 'U':
                carry = true;
                break;
            default:
                break;
            }
        }
        notFirst = true;
    }
}

// Works like the integer part, except that a link is queued right behind its own part instead of
// waiting for the next one.
void Announcement::buildDecimalPart()
{
    const int zero = tables_.findRange(0, mask_, false, true, true);
    const int shown = decimals_ < MaxSpokenDecimals ? decimals_ : MaxSpokenDecimals;
    // With two decimals, .05 is held as 5: one digit where two are shown, so a zero is said first.
    // For .50 the part is 50 and no zero is added.
    if (digitCount(decimalPart_) < shown && zero >= 0) {
        addPart(SlotLeadingDecimalZero, rangeFile(zero));
    }
    int32_t remainder = decimalPart_;
    while (remainder >= 1) {
        const int index = tables_.findRange(remainder, mask_, true, true, true);
        if (index < 0) {
            return;
        }
        const NumberRange& range = tables_.ranges[static_cast<uint16_t>(index)];
        if (!addPart(digitCount(remainder) + DecimalSlotBase, range.file)) {
            return;
        }
        const int32_t minus = range.minus;
        if (minus <= 0) {
            return;
        }
        remainder -= minus;
        for (const char* letter = range.opt; *letter; ++letter) {
            if (*letter == 'B') {
                addPart(SlotExtraB, tables_.fileB);
            } else if (*letter == 'U') {
                addPart(SlotLink, tables_.fileU);
            } else if (*letter == 'A') {
                addPart(SlotExtraA, tables_.fileA);
            }
        }
    }
}

// Says the parts of one slot and then the modifiers queued directly behind them. This counts on
// the queue order made by the build methods.
void Announcement::appendSlot(int32_t slot)
{
    const int first = tables_.partIndex(slot);
    if (slot >= SlotThreeDigits && first >= 0) {
        higherPartSpoken_ = true;
    }
    if (first < 0) {
        // Chinese says a zero for a missing tens part inside a number.
        if (slot == SlotOneDigit + 1 && higherPartSpoken_ &&
            appLocale().isChinese(appConfig().languageIndex)) {
            const int zero = tables_.findRange(0, MaskChineseZero, false, false, false);
            if (zero >= 0) {
                appendFile(out_, rangeFile(zero));
            }
        }
        return;
    }
    uint16_t i = static_cast<uint16_t>(first);
    for (; i < tables_.parts.count() && tables_.parts[i].slot == slot; ++i) {
        appendFile(out_, tables_.parts[i].file);
    }
    // Stops at the first part that is no modifier, so modifiers of a later part are not said here.
    for (; i < tables_.parts.count(); ++i) {
        const int32_t modifier = tables_.parts[i].slot;
        if (modifier < SlotThousands || modifier > SlotExtraB) {
            break;
        }
        appendFile(out_, tables_.parts[i].file);
    }
}

// The pattern alone decides the spoken order. For -12.34 and the pattern M21D21 it says the minus,
// looks in slots 3 and 2, says the mark, then looks in slots 11 and 10.
void Announcement::sayPattern()
{
    const bool hasDecimals = decimalPart_ > 0;
    bool afterMark = false;
    const String& pattern = tables_.groups;
    for (int i = 0; i < pattern.length(); ++i) {
        const char character = pattern.byteAt(i);
        if (character >= '1' && character <= '6') {
            const int32_t digits = character - '0';
            if (hasDecimals || !afterMark) {
                appendSlot(digits + (afterMark ? DecimalSlotBase : IntegerSlotBase));
            }
            continue;
        }
        switch (character) {
        case 'D':
            if (hasDecimals) {
                // A unit entry named D can supply a mark that depends on the integer part; the
                // general mark is the fallback.
                const int mark = tables_.findUnit(integerPart_, "D", true);
                appendFile(out_, mark >= 0 ? tables_.units[static_cast<uint16_t>(mark)].file
                                           : tables_.decimalMark);
            }
            // Set even when there are no decimals, so that the digits behind the mark are skipped
            // rather than read as integer groups.
            afterMark = true;
            break;
        case 'M':
            if (negative_) {
                appendFile(out_, tables_.minusMark);
            }
            break;
        case 'H':
            if (integerPart_ >= 100) {
                appendFile(out_, tables_.fileH);
            }
            break;
        case 'T':
            if (integerPart_ >= 1000) {
                appendFile(out_, tables_.fileT);
            }
            break;
        case 'U':
            appendFile(out_, tables_.fileU);
            break;
        case 'A':
            appendFile(out_, tables_.fileA);
            break;
        case 'B':
            appendFile(out_, tables_.fileB);
            break;
        default:
            break;
        }
    }
}

void Announcement::say(const TelemetrySample& sample)
{
    TelemetrySample copy = sample;
    applyUserUnits(copy);
    split(copy.values.value, copy.item.decimals);
    char label[Telemetry::LabelSize];
    strCopyN(label, copy.item.label, VoiceLabelMax);
    sayLabel(label);
    // The unit's form depends on the integer part and on whether decimals follow, which is why the
    // split comes first.
    const int unit = tables_.findUnit(integerPart_, copy.item.unit, decimalPart_ > 0);
    mask_ = unit >= 0 ? tables_.units[static_cast<uint16_t>(unit)].gender : MaskWithoutUnit;
    buildIntegerPart();
    if (decimalPart_ > 0) {
        buildDecimalPart();
    }
    sayPattern();
    if (unit >= 0) {
        appendFile(out_, tables_.units[static_cast<uint16_t>(unit)].file);
    } else if (tables_.silence[0] != '\0') {
        appendFile(out_, tables_.silence);
    }
}

} // namespace

int announceNumber(NumberVoiceTables& tables, const TelemetrySample& sample, VoiceFileList& out)
{
    // The work list still holds the parts of the previous number, which would otherwise be spoken
    // again.
    tables.parts.clear();
    out.clear();
    if (!tables.loaded) {
        return ResultDeviceFailure;
    }
    Announcement(tables, out).say(sample);
    return ResultOk;
}
