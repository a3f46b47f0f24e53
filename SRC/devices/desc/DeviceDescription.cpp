/*
 * Loads the description of a device page by page and answers lookups in it. load() reads the
 * device's own file and, if the page is not there, a second one; the JSON reader hands each
 * section to dispatchSection, which passes it to the loader for its type. The flags in
 * sectionsDone keep parameters, lists, rules and commands from being read again while only the
 * page changes. finishLoad() then sorts the parameters and builds the id index, which findParam()
 * needs. A failed load leaves the description empty.
 */
#include "devices/desc/DeviceDescription.h"

#include "devices/desc/DescriptionJson.h"
#include "devices/desc/DeviceIndex.h"
#include "devices/registry/DeviceRegistry.h"
#include "platform/JsonStream.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char DescriptionExtension[] = ".jsn";

} // namespace

// --- Records ---

int32_t DevParam::intValue() const
{
    // Without a valid value the result is 0, whatever bits are stored.
    if (!has(FlagValid))
        return 0;
    // The casts restore the sign of short values: 0xFF in one byte gives -1. These sizes return
    // before FlagFloat is looked at.
    switch (size) {
    case 1:
        return static_cast<int8_t>(value);
    case 2:
        return static_cast<int16_t>(value);
    default:
        break;
    }
    if (!has(FlagFloat))
        return static_cast<int32_t>(value);
    float real = 0;
    std::memcpy(&real, &value, sizeof real);
    // Converting NaN, an infinity or a number beyond the integer's range would be undefined, so
    // the first two give 0 and the rest is clamped: 3e9 becomes 2147483520.
    if (!std::isfinite(real))
        return 0;
    constexpr float Low = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float High = 2147483520.0f; // the largest float below 2^31
    return static_cast<int32_t>(std::fmax(Low, std::fmin(High, real)));
}

void DevParam::store(int32_t integer)
{
    const uint32_t bits = static_cast<uint32_t>(integer);
    // Keeps only the bytes the parameter has: -1 is stored as 0xFF for size 1, and intValue()
    // turns it back into -1.
    value = size == 1 ? (bits & 0xFFu) : size == 2 ? (bits & 0xFFFFu) : bits;
}

// Types without a bound parameter give 0, which the hidden rules take as no target.
uint16_t DevPageItem::boundParam() const
{
    switch (itemType) {
    case List:
    case Int:
    case Channel:
    case Button:
    case Time:
    case Date:
    case Chart:
    case Text:
        return paramId;
    default:
        return 0;
    }
}

// --- Loading ---

DeviceDescription::DeviceDescription()
{
    // The parser gets this object's address as context for callFunction, so the object must stay
    // where it is.
    parser.init(callFunction, this);
    clear();
}

// The chosen language and that of page 1 are left alone; only a forced load empties them.
void DeviceDescription::clear()
{
    hw = 0;
    protocol = 0;
    deviceId = 0;
    minFwMinor = minFwMajor = fwMinor = fwMajor = 0;
    pageId = 0;
    errorLine = 0;
    name.clear();
    file[0] = '\0';
    sectionsDone = 0;
    params.clear();
    idIndex.clear();
    lists.clear();
    hiddenRules.clear();
    commands.clear();
    items.clear();
    exportHw.clear();
    exportProtocols.clear();
}

int DeviceDescription::load(const DeviceInfo& device, uint8_t page, const char* fileName,
                            bool force)
{
    name.clear();
    file[0] = '\0';
    // Parameters and the other shared sections depend on hardware and protocol only, so another
    // page of the same kind of device keeps them.
    const bool reset = force || device.hwVersion != hw || device.protocol != protocol;
    if (reset) {
        params.clear();
        idIndex.clear();
        lists.clear();
        hiddenRules.clear();
        commands.clear();
        exportHw.clear();
        exportProtocols.clear();
        sectionsDone &= ~(ParamsDone | ListsDone | HiddenDone | CommandsDone);
        if (force)
            language[0] = pageOneLanguage[0] = '\0';
    }
    items.clear();
    sectionsDone &= ~PageFound;
    hw = device.hwVersion;
    protocol = device.protocol;
    deviceId = static_cast<int32_t>(device.id);
    fwMinor = device.fwMinor;
    fwMajor = device.fwMajor;
    errorLine = 0;
    if (hw == 0 || protocol == 0)
        return ResultDeviceFailure;
    pageId = page;

    char ownFile[DeviceInfo::NameSize];
    descjson::copyCode(ownFile, device.name, DeviceInfo::NameSize - 1);
    if (reset) {
        JsonDoc doc;
        const int read = readDescriptionFile(ownFile, doc);
        // A broken file fails the load even when its page is elsewhere: going
        // on would give a page without the parameters after the break.
        const bool notThere = read == JsonDoc::ResultStreamFailed && doc.line() == 1;
        if (read != 0 && !notThere)
            return failRead(doc, read);
        if (sectionsDone & PageFound) {
            finishLoad(true);
            return ResultOk;
        }
        // The page was not in the device's own file, so the second file is read in the language
        // that file has for its page 1.
        if (pageOneLanguage[0] != '\0')
            std::memcpy(language, pageOneLanguage, sizeof language);
    }
    if (!(sectionsDone & PageFound)) {
        // Parameters and hidden rules are taken from the device's own file only. Lists and
        // commands may still come from this one after a reset. When just the page changes, this is
        // the only read.
        sectionsDone |= ParamsDone | HiddenDone;
        JsonDoc doc;
        const int read = readDescriptionFile(fileName && *fileName ? fileName : ownFile, doc);
        if (read != 0)
            return failRead(doc, read);
    }
    if (!(sectionsDone & PageFound)) {
        // Clearing also sets hw to 0, so the next load for a real device starts with a reset.
        clear();
        return ResultFileCorrupted;
    }
    finishLoad(reset);
    return ResultOk;
}

int DeviceDescription::readDescriptionFile(const char* baseName, JsonDoc& doc)
{
    String path;
    String fileName(baseName);
    if (fileName.append(DescriptionExtension) != 0 ||
        confinePath(DevicesFolder, fileName.c_str(), &path) != 0)
        return JsonDoc::ResultStreamFailed; // refused like a file that is not there
    return jsonParseFile(doc, path.c_str(), dispatchSection, this);
}

int DeviceDescription::failRead(const JsonDoc& doc, int code)
{
    clear();
    // Set after clear(), which would put it back to 0.
    errorLine = doc.line();
    return code == JsonDoc::ResultStreamFailed && errorLine == 1 ? ResultOpenFailed
                                                                 : ResultConfigOpenFailed;
}

void DeviceDescription::finishLoad(bool reset)
{
    // The index stores positions in params, so sorting has to come before buildIdIndex(). The done
    // flags are set only here, which lets several matching sections of one type add up during a
    // load.
    params.sort();
    sectionsDone |= ParamsDone | ListsDone | HiddenDone | CommandsDone;
    buildIdIndex();
    if (reset)
        loadDefaults();
}

void DeviceDescription::buildIdIndex()
{
    idIndex.clear();
    for (uint16_t i = 0; i < params.count(); ++i)
        idIndex.append(DevParamIndex{params[i].paramId, i});
}

// Sections are handled as soon as the reader completes them and then dropped.
bool DeviceDescription::dispatchSection(JsonValue* value, int* result, void* target)
{
    auto* self = static_cast<DeviceDescription*>(target);
    JsonObject* object = value->asObject();
    const char* type = object ? descjson::typeOf(object) : nullptr;
    if (!type)
        return true;
    using Loader = int (DeviceDescription::*)(JsonValue&);
    struct Section
    {
        const char* type;
        uint8_t doneFlag; // 0: read whatever the flags
        Loader loader;
    };
    static constexpr Section Sections[] = {
        {"Lang", 0, &DeviceDescription::loadLang},
        {"Page", 0, &DeviceDescription::loadPage},
        {"Params", ParamsDone, &DeviceDescription::loadParams},
        {"Lists", ListsDone, &DeviceDescription::loadLists},
        {"Hidden", HiddenDone, &DeviceDescription::loadHidden},
        {"Commands", CommandsDone, &DeviceDescription::loadCommands},
    };
    for (const Section& section : Sections) {
        if (!descjson::sameText(type, section.type))
            continue;
        if (section.doneFlag != 0) {
            // Already loaded for this device, so the section is dropped unread.
            if (self->sectionsDone & section.doneFlag)
                return false;
            // Pages have no done flag and are matched in loadPage instead; "Lang" is not matched
            // at all.
            const int match = self->matchSection(*value, false);
            if (match == ResultFileCorrupted)
                return false;
            if (match != 0) {
                *result = match;
                return false;
            }
        }
        const int loaded = (self->*section.loader)(*value);
        if (loaded != 0)
            *result = loaded;
        return false;
    }
    return false;
}

// --- Lookups ---

DevParam* DeviceDescription::findParam(uint16_t paramId)
{
    const int found = idIndex.find(paramId);
    if (found < 0)
        return nullptr;
    const uint16_t position = idIndex[static_cast<uint16_t>(found)].position;
    // The position is checked against params itself, so an index entry that no longer fits gives
    // null and not a wrong parameter.
    if (position >= params.count() || params[position].paramId != paramId)
        return nullptr;
    return &params[position];
}

DevParam* DeviceDescription::findParamByAddr(uint16_t addr)
{
    const int found = params.find(addr);
    return found < 0 ? nullptr : &params[static_cast<uint16_t>(found)];
}

DevParam* DeviceDescription::param(int position)
{
    return position >= 0 && position < params.count() ? &params[static_cast<uint16_t>(position)]
                                                      : nullptr;
}

DevPageItem* DeviceDescription::item(int position)
{
    return position >= 0 && position < items.count() ? &items[static_cast<uint16_t>(position)]
                                                     : nullptr;
}

DevCommand* DeviceDescription::findCommand(uint16_t commandId)
{
    for (DevCommand& command : commands) {
        if (command.id == commandId)
            return &command;
    }
    return nullptr;
}

// Gives the key texts as an array of C strings and, if each key has a value, the values beside
// them. Both belong to the list: the pointers end with it, and the next call for the same list
// builds the texts anew.
const char* const* DeviceDescription::findList(int listId, int* keyCount, const uint16_t** values)
{
    for (DevList& list : lists) {
        if (list.id != listId)
            continue;
        list.keyTexts.clear();
        for (const String& key : list.keys)
            list.keyTexts.append(key.c_str());
        *keyCount = list.keyTexts.count();
        const bool paired = list.values.count() == list.keys.count() && !list.keys.isEmpty();
        *values = paired ? list.values.begin() : nullptr;
        return list.keyTexts.begin();
    }
    *keyCount = 0;
    *values = nullptr;
    return nullptr;
}

int DeviceDescription::bitmapPath(const DevPageItem& bitmap, String* out) const
{
    // The order decides when several bits are set: ext 6 has both 0x04 and 0x02 and gives ".jpg".
    // With no bit set the text is used as the whole file name.
    constexpr struct
    {
        uint8_t bit;
        const char* extension;
    } Extensions[] = {{0x04, ".jpg"}, {0x02, ".png"}, {0x01, ".bmp"}};
    String fileName(bitmap.text);
    for (const auto& extension : Extensions) {
        if (bitmap.ext & extension.bit) {
            if (fileName.append(extension.extension) != 0)
                return ResultOpenFailed;
            break;
        }
    }
    return confinePath(DevicesFolder, fileName.c_str(), out) == 0 ? ResultOk : ResultOpenFailed;
}
