/*
 * Turns numbers into text and carries control ids and codes from one numbering to another. The
 * text helpers write into the caller's String and return it, so calls can be chained; the format
 * ones empty it first, the append ones do not. Control layouts are tables compared by position: an
 * id is looked up in one table and the entry at the same position is read from the other.
 * adaptSwitchToLayout() expects an id already in emulated numbering, such as mapControlToLayout()
 * returns, and corrects the direction of the source.
 */
#include "gui/Formatting.h"

#include "gui/ColourScheme.h"
#include "model/record/SwitchItem.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "platform/FirmwareHeap.h"

#include <strings.h>

namespace {

constexpr int LayoutEntries = 18;

String& appendZeroPadded(String& out, uint32_t value, int width)
{
    out.appendUFixed(value, 0, width, '.', true);
    return out;
}

// Position of the id among a layout's 18 entries, or -1.
int layoutPosition(const int16_t* layout, int16_t controlId)
{
    for (int i = 0; i < LayoutEntries; ++i) {
        if (layout[i] == controlId) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool mountedReversed(const int16_t* layout, uint32_t reversedMask, int16_t controlId)
{
    // Ids 32 apart share a mask bit (5 and 37 both use bit 5), so membership must be checked
    // before the bit means anything.
    return layout && layoutPosition(layout, controlId) >= 0 &&
           ((reversedMask >> (static_cast<uint16_t>(controlId) % 32)) & 1) != 0;
}

// --- Numbers as text ---------------------------------------------------------

String& appendByteSize(String& out, uint64_t bytes)
{
    // Both branches count tenths and add about half a divisor to round: 996352 gives 9768,
    // "976.8KB", and 996353 gives 10, "1.0MB".
    if (bytes < 996353) {
        out.appendUFixed(static_cast<uint32_t>((bytes + 52) / 102), 1);
        out.append("KB");
    } else {
        out.appendUFixed(static_cast<uint32_t>((bytes + 52224) / 104448), 1);
        out.append("MB");
    }
    return out;
}

String& formatMemoryUsage(String& out, const char* prefix)
{
    // The prefix must not point into out, which is emptied before the prefix is read.
    out.clear();
    out.append(prefix);
    appendByteSize(out, heapUsedSize(firmwarePool()));
    out.append(" / ");
    return appendByteSize(out, heapMaxSize(firmwarePool()));
}

String& formatNotAvailable(String& out, const char* prefix)
{
    out.clear();
    out.append(prefix);
    out.append("N/A");
    return out;
}

String& appendDeviceId(String& out, uint32_t id)
{
    appendZeroPadded(out, id & 0xFFFF, 5);
    out.append(':');
    return appendZeroPadded(out, id >> 16, 5);
}

// --- Values ------------------------------------------------------------------

uint32_t seriesColor(int k)
{
    static constexpr uint32_t onDark[SeriesColourCount] = {0xFF53C800, 0xFFE9CAC5, 0xFF4417FF};
    static constexpr uint32_t onLight[SeriesColourCount] = {0xFF00581B, 0xFF501C0C, 0xFF1C1AE3};
    if (k < 0 || k >= SeriesColourCount) {
        return 0;
    }
    return themeColor(ColourBackground) == 0xFF000000 ? onDark[k] : onLight[k];
}

// --- Lists -------------------------------------------------------------------

int AudioFileNameOrder::compare(const AudioFileName& a, const AudioFileName& b)
{
    return strcasecmp(a.name, b.name);
}

// Must rank names exactly as compare() does, or a key search would disagree with the sorted order.
int AudioFileNameOrder::compareKey(const char* key, const AudioFileName& entry)
{
    return strcasecmp(key, entry.name);
}

void rebuildAudioFileIndex(AudioFileList& files, Vector<const char*>& names)
{
    files.clear();
    names.clear();
    files.append(AudioFileName{"..."});
    files.sort();
    // Filled after the sort so that both vectors share one order; names borrows its text from
    // files, so a later change to files calls for another rebuild.
    for (const AudioFileName& file : files) {
        names.append(file.name);
    }
}

// --- Control layouts ---------------------------------------------------------

int16_t mapControlToLayout(int16_t controlId, int32_t layoutId)
{
    if (controlId <= 0) {
        return controlId;
    }
    const int16_t* given = switchLayout(layoutId, nullptr);
    const int16_t* emulated = switchLayout(EmulatedSwitchLayout, nullptr);
    if (!given || !emulated || given == emulated) {
        return controlId;
    }
    // An id listed twice resolves to its first position.
    const int position = layoutPosition(given, controlId);
    return position < 0 ? controlId : emulated[position];
}

int adaptSwitchToLayout(SwitchItem& item, int32_t layoutId, int16_t newControlId)
{
    if (!item.isPhysical()) {
        return 1;
    }
    uint32_t newMask = 0;
    const int16_t* newLayout = switchLayout(EmulatedSwitchLayout, &newMask);
    if (!newLayout) {
        return 1;
    }
    uint32_t oldMask = 0;
    const int16_t* oldLayout = switchLayout(layoutId, &oldMask);
    // With an unknown old layout, the item's current id is judged by the emulated table, too.
    if (!oldLayout) {
        oldLayout = newLayout;
        oldMask = newMask;
    }

    bool oldReversed = false;
    bool newReversed = false;
    // Id 0 can match an empty layout position and pick up mask bit 0, so unbinding skips the test
    // and keeps the direction as it is.
    if (newControlId != 0) {
        oldReversed = mountedReversed(oldLayout, oldMask, item.controlId);
        newReversed = mountedReversed(newLayout, newMask, newControlId);
    }

    int index = -1;
    int16_t boundId = newControlId;
    if (!appConfig().controls.find(newControlId, &index)) {
        boundId = 0;
        index = -1;
    }
    // An index of -1 becomes 255 here.
    const uint8_t inputIndex = static_cast<uint8_t>(index);

    if (item.hasFlag(SwitchItem::FlagProportional)) {
        if (oldReversed != newReversed) {
            item.flags ^= SwitchItem::FlagReverse;
        }
        item.assignProportional(inputIndex, boundId);
    } else {
        // Two reversed mountings cancel out; if just one is reversed, a threshold of 50 becomes
        // -50.
        const int16_t threshold =
            oldReversed != newReversed ? static_cast<int16_t>(-item.threshold) : item.threshold;
        item.assignInput(inputIndex, boundId, threshold);
    }
    return 1;
}

// --- Code remapping ----------------------------------------------------------

uint16_t remapSmallCode(uint16_t code)
{
    // Codes 8, 9 and 10 all give 281, so the mapping cannot be inverted.
    static constexpr uint16_t low[13] = {257, 267, 265, 271, 279, 261, 275,
                                         281, 281, 281, 285, 287, 286};
    static constexpr uint16_t high[11] = {0, 0, 0, 305, 306, 0, 0, 310, 307, 308, 309};
    // Nonzero results are all above 256, so remapping a code twice is harmless.
    if (code > 256) {
        return code;
    }
    if (code >= 14 && code <= 29) {
        return code + 274;
    }
    if (code >= 1 && code <= 13) {
        return low[code - 1];
    }
    // Gaps in the table give 0 as well: 33 becomes 305, but 35 becomes 0.
    if (code >= 30 && code <= 40) {
        return high[code - 30];
    }
    return 0;
}
