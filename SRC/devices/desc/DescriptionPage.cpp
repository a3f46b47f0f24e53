// The "Page" sections of a description file and their items.
#include "devices/desc/DescriptionJson.h"
#include "devices/desc/DeviceDescription.h"
#include "platform/ResultCode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// General result codes under local names that tell what they mean while a page is read.
constexpr int MissingKey = ResultIndexOutOfRange;
constexpr int UnknownItemType = ResultLowMemory;
constexpr int32_t MaxByte = 255;
constexpr int32_t MaxFont = 4;
constexpr int32_t MaxRowItems = 4;
constexpr int32_t MaxDecimals = 10;
constexpr int32_t WizardBits = 0x7F;
constexpr int32_t NoWizard = 127;

// Reads the keys of one item type into the item; false when a required key
// is missing.
using ItemReader = bool (*)(DevPageItem& item, JsonObject* keys);

// Any non-zero integer, negative ones included, becomes 1; a missing key gives 0.
uint8_t flagOf(JsonObject* keys, const char* key)
{
    return descjson::intOr(keys, key, 0) != 0 ? 1 : 0;
}

// A required 16-bit id; false when it is missing.
bool readId(uint16_t& field, JsonObject* keys, const char* key)
{
    const int32_t* id = jsonGetInt(key, keys);
    // Only the low 16 bits are stored. When the key is missing the field keeps its earlier value.
    if (id)
        field = static_cast<uint16_t>(*id);
    return id != nullptr;
}

// The bound parameter, a required key of most types.
bool readParam(DevPageItem& item, JsonObject* keys)
{
    return readId(item.paramId, keys, "paramId");
}

// Succeeds whatever the key holds, so that other readers can end with it. A value of 12 is stored
// as 10 and -1 as 0.
bool readDecimals(DevPageItem& item, JsonObject* keys)
{
    item.decimals = static_cast<uint8_t>(descjson::clampedOr(keys, "decimals", 0, MaxDecimals, 0));
    return true;
}

bool readWizard(DevPageItem& item, JsonObject* keys)
{
    item.align = flagOf(keys, "align");
    // The default 127 passes the mask unchanged, so an absent key stores 127, while 128 in the
    // file would store 0.
    item.wizard = static_cast<uint8_t>(descjson::intOr(keys, "wizard", NoWizard) & WizardBits);
    return true;
}

// The count is required but not its range: 6 becomes 4 and a negative number 0.
bool readOpenRow(DevPageItem& item, JsonObject* keys)
{
    const int32_t* count = jsonGetInt("items", keys);
    if (count)
        item.rowItems = static_cast<uint8_t>(std::clamp(*count, 0, MaxRowItems));
    return count != nullptr;
}

bool readLabel(DevPageItem& item, JsonObject* keys)
{
    item.align = flagOf(keys, "align");
    item.dynamic = flagOf(keys, "dynamic");
    return true;
}

bool readLink(DevPageItem& item, JsonObject* keys)
{
    const int32_t* page = jsonGetInt("page", keys);
    if (!page)
        return false;
    // Clamped before the cast: 300 becomes page 255, where the cast alone would wrap it to 44.
    item.page = static_cast<uint8_t>(std::clamp(*page, 0, MaxByte));
    const String* file = jsonGetString("file", keys);
    // A name longer than FileNameMax is left out and the link is still accepted without it. The
    // extra byte copied is the terminator.
    if (file && file->length() <= DevPageItem::FileNameMax)
        std::memcpy(item.file, file->c_str(), file->length() + 1u);
    return readWizard(item, keys);
}

bool readList(DevPageItem& item, JsonObject* keys)
{
    const int32_t* listId = jsonGetInt("listId", keys);
    // The list id may be absent only for an item whose meaning is "channel". That test needs
    // item.meaning, which readCommonKeys has set before this reader runs.
    if (!readParam(item, keys) || (!listId && item.meaning != DevPageItem::MeaningChannel))
        return false;
    item.listId = listId ? static_cast<int16_t>(*listId) : 0;
    item.dispAll = flagOf(keys, "dispAll");
    item.confirm = flagOf(keys, "confirm");
    return true;
}

bool readInt(DevPageItem& item, JsonObject* keys)
{
    const int32_t* min = jsonGetInt("min", keys);
    const int32_t* max = jsonGetInt("max", keys);
    // Both limits are checked before they are dereferenced below. They keep their full 32 bits
    // here, unlike those of a chart.
    if (!readParam(item, keys) || !min || !max)
        return false;
    item.min = *min;
    item.max = *max;
    item.icon = flagOf(keys, "icon");
    return readDecimals(item, keys);
}

bool readChannel(DevPageItem& item, JsonObject* keys)
{
    item.valueId = static_cast<int16_t>(descjson::intOr(keys, "valueId", 0));
    // Without the key, prop is 1 and not 0.
    item.prop = static_cast<uint8_t>(descjson::intOr(keys, "prop", 1));
    return readParam(item, keys);
}

bool readCommand(DevPageItem& item, JsonObject* keys)
{
    const int32_t* commandId = jsonGetInt("commandId", keys);
    const int32_t* value = jsonGetInt("value", keys);
    if (!commandId || !value)
        return false;
    item.commandId = static_cast<uint16_t>(*commandId);
    item.value = *value;
    // A command without "page" gets page 0; larger numbers stop at 255, as for links.
    item.page = static_cast<uint8_t>(std::clamp(descjson::intOr(keys, "page", 0), 0, MaxByte));
    return readWizard(item, keys);
}

bool readButton(DevPageItem& item, JsonObject* keys)
{
    // An absent bit number is stored as 255, which keeps it apart from bit 0.
    item.bitNo = static_cast<uint8_t>(descjson::intOr(keys, "bitNo", MaxByte));
    return readParam(item, keys);
}

bool readTime(DevPageItem& item, JsonObject* keys)
{
    // "hour" defaults to 1, unlike the flags read by flagOf, which default to 0.
    item.hour = static_cast<uint8_t>(descjson::intOr(keys, "hour", 1));
    item.align = flagOf(keys, "align");
    return readDecimals(item, keys) && readParam(item, keys);
}

bool readDate(DevPageItem& item, JsonObject* keys)
{
    item.align = flagOf(keys, "align");
    return readParam(item, keys);
}

bool readInput(DevPageItem& item, JsonObject* keys)
{
    return readId(item.commandId, keys, "commandId");
}

bool readBitmap(DevPageItem& item, JsonObject* keys)
{
    item.align = flagOf(keys, "align");
    item.ext = static_cast<uint8_t>(descjson::intOr(keys, "ext", 0));
    return true;
}

// Items over consecutive parameters: "values" of them from "paramId" on.
bool readSeries(DevPageItem& item, JsonObject* keys)
{
    // The count is stored in the item; the parameters after the first are found by address when
    // requestRead asks for them.
    const int32_t* values = jsonGetInt("values", keys);
    if (!values || !readParam(item, keys))
        return false;
    item.values = static_cast<uint8_t>(*values);
    return true;
}

// Limits are optional here and narrowed to 16 bits; a chart without them gets 0 for both. The
// parameter count and the first parameter stay required.
bool readChart(DevPageItem& item, JsonObject* keys)
{
    item.min = static_cast<int16_t>(descjson::intOr(keys, "min", 0));
    item.max = static_cast<int16_t>(descjson::intOr(keys, "max", 0));
    return readDecimals(item, keys) && readSeries(item, keys);
}

// Ties each "itemType" text to its type number and to the reader of its own keys. loadPage
// compares names with sameText, so "openrow" finds the first row too. A type without a row here
// makes the whole page fail with UnknownItemType. Hidden items need only their parameter, so
// readParam serves them directly.
constexpr struct
{
    const char* name;
    int32_t type;
    ItemReader read;
} ItemTypes[] = {
    {"openRow", DevPageItem::OpenRow, readOpenRow},
    {"label", DevPageItem::Label, readLabel},
    {"link", DevPageItem::Link, readLink},
    {"list", DevPageItem::List, readList},
    {"int", DevPageItem::Int, readInt},
    {"channel", DevPageItem::Channel, readChannel},
    {"command", DevPageItem::Command, readCommand},
    {"button", DevPageItem::Button, readButton},
    {"time", DevPageItem::Time, readTime},
    {"date", DevPageItem::Date, readDate},
    {"input", DevPageItem::Input, readInput},
    {"hidden", DevPageItem::Hidden, readParam},
    {"bitmap", DevPageItem::Bitmap, readBitmap},
    {"chart", DevPageItem::Chart, readChart},
    {"text", DevPageItem::Text, readSeries},
};

// Texts accepted under "meaning"; an unknown one is ignored and the item keeps the meaning it was
// created with.
constexpr struct
{
    const char* name;
    int32_t meaning;
} Meanings[] = {{"channel", DevPageItem::MeaningChannel},
                {"fs-val", DevPageItem::MeaningFsVal},
                {"reset", DevPageItem::MeaningReset}};

// Reads the keys that any item type may carry, all of them optional. It has to run before the
// type's own reader, because readList decides by item.meaning whether "listId" is required.
void readCommonKeys(DevPageItem& item, JsonObject* keys)
{
    item.paramGroup = static_cast<uint8_t>(descjson::clampedOr(keys, "paramGroup", 0, MaxByte, 0));
    // Clamping comes before the narrowing cast, so a font of 9 is stored as 4 and a negative one
    // as 0.
    item.font = static_cast<uint8_t>(descjson::clampedOr(keys, "font", 0, MaxFont, 0));
    item.width = static_cast<uint8_t>(descjson::clampedOr(keys, "width", 0, MaxByte, 0));
    item.height = static_cast<uint8_t>(descjson::clampedOr(keys, "height", 0, MaxByte, 0));
    item.refresh = static_cast<int16_t>(descjson::intOr(keys, "refresh", 0));
    item.readOnly = static_cast<uint8_t>(descjson::intOr(keys, "rd-only", 0));
    if (const String* text = jsonGetString("text", keys))
        item.text = *text;
    if (const String* showIf = jsonGetString("show-if", keys))
        item.showIf = *showIf;
    const String* meaning = jsonGetString("meaning", keys);
    for (const auto& entry : Meanings) {
        if (meaning && descjson::sameText(meaning->c_str(), entry.name))
            item.meaning = entry.meaning;
    }
}

} // namespace

// Handles one "Page" section. Sections for another device, language or page are skipped with
// ResultOk so that the file is read on, while a missing key or an unknown item type returns an
// error. Matching sections with the same page number add their items one after the other.
int DeviceDescription::loadPage(JsonValue& section)
{
    const int match = matchSection(section, true);
    // A mismatch is normal in a file that serves several devices, so it is no error here.
    if (match == ResultFileCorrupted)
        return ResultOk;
    if (match != 0)
        return match;
    JsonObject* object = section.asObject();
    JsonArray* data = jsonGetArray("Data", object);
    const int32_t* sectionPage = jsonGetInt("pageId", object);
    if (!data || !sectionPage)
        return MissingKey;
    // Tested after the required keys, so a matching section without "Data" fails even when it
    // describes another page.
    if (*sectionPage != pageId)
        return ResultOk;
    for (int i = 0; i < data->count(); ++i) {
        JsonObject* keys = jsonArrayObject(i, data);
        const String* type = jsonGetString("itemType", keys);
        if (!type)
            return MissingKey;
        // A "load" entry shows nothing on the page; it only marks parameters to be read, so it
        // never reaches the items.
        if (descjson::sameText(type->c_str(), "load")) {
            markLoadItem(*keys);
            continue;
        }
        const auto* known = std::find_if(std::begin(ItemTypes), std::end(ItemTypes), [&](auto& t) {
            return descjson::sameText(type->c_str(), t.name);
        });
        if (known == std::end(ItemTypes))
            return UnknownItemType;
        // Built locally and appended only once its reader has accepted it, so no half-read item
        // gets into the page.
        DevPageItem item;
        item.itemType = known->type;
        readCommonKeys(item, keys);
        if (!known->read(item, keys))
            return MissingKey;
        items.append(std::move(item)); // a full vector drops the item
    }
    // Set after the last entry, so a section that fails midway does not count as found.
    sectionsDone |= PageFound;
    return ResultOk;
}

// Requests a fresh read of one parameter or of an array of them. Ids without a known parameter are
// passed over.
void DeviceDescription::markLoadItem(JsonObject& keys)
{
    const auto mark = [this](int32_t id) {
        if (DevParam* param = findParam(static_cast<uint16_t>(id))) {
            param->flags |= DevParam::FlagRead | DevParam::FlagReadRequested;
            // With FlagValid cleared, intValue() gives 0 until the flag is set again, so an old
            // value is not used meanwhile.
            param->flags &= ~(DevParam::FlagValid | DevParam::FlagDisplayStale);
        }
    };
    if (const int32_t* single = jsonGetInt("paramId", &keys)) {
        mark(*single);
        return;
    }
    JsonArray* ids = jsonGetArray("paramId", &keys);
    for (int i = 0; ids && i < ids->count(); ++i) {
        if (const int32_t* id = jsonArrayInt(i, ids))
            mark(*id);
    }
}
