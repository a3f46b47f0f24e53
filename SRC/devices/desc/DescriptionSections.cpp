// The sections of a description file other than pages.
#include "devices/desc/DescriptionJson.h"
#include "devices/desc/DeviceDescription.h"
#include "model/system/Config.h"
#include "platform/ResultCode.h"

#include <cctype>

namespace {

constexpr int MissingKey = ResultIndexOutOfRange; // stops a read: a key is missing or out of range
constexpr int BadCount = ResultLowMemory;         // stops a read: unequal or empty list
constexpr int32_t MaxId = 0xFFFF;
constexpr int MaxSize = 4;

// The "spec" letters of a parameter.
constexpr struct
{
    char letter;
    uint16_t flag;
} SpecLetters[] = {
    {'R', DevParam::FlagRead}, {'W', DevParam::FlagWrite}, {'F', DevParam::FlagFloat},
    {'C', DevParam::FlagC},    {'B', DevParam::FlagB},     {'D', DevParam::FlagD},
};

// Letters count in either case and unknown ones are ignored: "rw" gives FlagRead and FlagWrite,
// and an empty text gives no flag.
uint16_t specFlags(const char* spec)
{
    uint16_t flags = 0;
    for (; *spec; ++spec) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*spec)));
        for (const auto& entry : SpecLetters) {
            if (entry.letter == letter)
                flags |= entry.flag;
        }
    }
    return flags;
}

// Appends the integer or the integers of the array under key.
template <typename T> void appendIdentity(JsonObject* object, const char* key, Vector<T>& out)
{
    // Values are taken whether or not they equal the current device's, so the caller gets the full
    // list the section names.
    if (const int32_t* single = jsonGetInt(key, object)) {
        out.append(static_cast<T>(*single));
        return;
    }
    JsonArray* array = jsonGetArray(key, object);
    for (int i = 0; array && i < array->count(); ++i) {
        if (const int32_t* element = jsonArrayInt(i, array))
            out.append(static_cast<T>(*element));
    }
}

// Runs read on each entry of the section's "Data" array until one fails:
// the first non-zero result, or MissingKey without "Data".
template <typename Read> int forEachEntry(JsonValue& section, Read read)
{
    JsonArray* data = jsonGetArray("Data", section.asObject());
    if (!data)
        return MissingKey;
    for (int i = 0; i < data->count(); ++i) {
        // Entries handled before a failure stay in their vectors; it is failRead that clears them
        // once the load is given up.
        if (const int result = read(jsonArrayObject(i, data)); result != 0)
            return result;
    }
    return ResultOk;
}

// A null pointer is out of range, so one test covers both a missing key and a bad value.
bool inRange(const int32_t* value, int32_t low, int32_t high)
{
    return value && *value >= low && *value <= high;
}

} // namespace

// Decides whether a section is meant for the current device and language. MissingKey means a
// broken section, ResultFileCorrupted one that is meant for others, which callers skip without an
// error. A matching section may also set the description's name as a side effect.
int DeviceDescription::matchSection(JsonValue& section, bool isPage)
{
    JsonObject* object = section.asObject();
    const struct
    {
        const char* key;
        int32_t value;
    } Identity[] = {{"HW", hw}, {"Protocol", protocol}};
    for (const auto& identity : Identity) {
        const descjson::Match match = descjson::holds(object, identity.key, identity.value);
        if (match == descjson::Match::Missing)
            return MissingKey;
        if (match == descjson::Match::No)
            return ResultFileCorrupted;
    }
    const String* lang = jsonGetString("Lang", object);
    // Language is compared only when one has been chosen and the section states its own. A "Lang"
    // section therefore acts only on the sections that follow it.
    if (language[0] != '\0' && lang) {
        // Remembers the language of page 1 for load(), which uses it when the page has to come
        // from another file. Once it equals the chosen language it is kept; until then each
        // further page 1 replaces it. This must come before the comparison below, which rejects
        // the sections in other languages.
        if (isPage && descjson::intOr(object, "pageId", 0) == 1 &&
            !descjson::sameText(pageOneLanguage, language))
            descjson::copyCode(pageOneLanguage, lang->c_str(), LanguageMax);
        if (!descjson::sameText(lang->c_str(), language))
            return ResultFileCorrupted;
    }
    const char* type = descjson::typeOf(object);
    // The name comes from "Params" or from the requested page, whichever is read last. The default
    // -1 never equals a page number, so a page without "pageId" cannot name the description.
    const bool named = (type && descjson::sameText(type, "Params")) ||
                       (isPage && descjson::intOr(object, "pageId", -1) == pageId);
    if (const String* sectionName = jsonGetString("Name", object); named && sectionName)
        descjson::assignCut(name, sectionName->c_str());
    return ResultOk;
}

int DeviceDescription::loadParams(JsonValue& section)
{
    JsonObject* object = section.asObject();
    // Emptied first, so with several matching sections these lists hold the ids of the last one,
    // while the parameters of all of them add up.
    exportHw.clear();
    exportProtocols.clear();
    appendIdentity(object, "HW", exportHw);
    appendIdentity(object, "Protocol", exportProtocols);
    return forEachEntry(section, [this](JsonObject* entry) -> int {
        const int32_t* paramId = jsonGetInt("paramId", entry);
        const int32_t* addr = jsonGetInt("addr", entry);
        const int32_t* size = jsonGetInt("size", entry);
        const String* spec = jsonGetString("spec", entry);
        if (!inRange(paramId, 0, MaxId) || !inRange(addr, 0, MaxId) || !inRange(size, 1, MaxSize) ||
            !spec)
            return MissingKey;
        // Id 0 stands for no parameter, as in boundParam(), so the entry is skipped. It must still
        // have passed the checks above.
        if (*paramId == 0)
            return ResultOk;
        DevParam param;
        param.paramId = static_cast<uint16_t>(*paramId);
        param.addr = static_cast<uint16_t>(*addr);
        param.size = static_cast<uint8_t>(*size);
        param.flags = specFlags(spec->c_str());
        params.append(param); // a full vector drops the parameter
        return ResultOk;
    });
}

// Turns each entry into one rule whose arrays are flattened into pairs of kind and value. With
// "values" 1, 2 and "params" 10 the rule gets (Values, 1), (Values, 2) and (Params, 10), which
// isItemVisible goes through.
int DeviceDescription::loadHidden(JsonValue& section)
{
    constexpr struct
    {
        const char* key;
        int32_t kind;
    } PairKeys[] = {{"values", DevHiddenRule::Values},
                    {"valuesNot", DevHiddenRule::ValuesNot},
                    {"paramGroup", DevHiddenRule::ParamGroup},
                    {"params", DevHiddenRule::Params}};
    return forEachEntry(section, [this, &PairKeys](JsonObject* entry) -> int {
        const int32_t* paramId = jsonGetInt("paramId", entry);
        if (!paramId || *paramId < 0)
            return MissingKey;
        DevHiddenRule rule;
        rule.paramId = static_cast<uint16_t>(*paramId);
        rule.cond = descjson::clampedOr(entry, "cond", 0, 3, 0);
        for (const auto& pairKey : PairKeys) {
            JsonArray* values = jsonGetArray(pairKey.key, entry);
            for (int k = 0; values && k < values->count(); ++k) {
                if (const int32_t* value = jsonArrayInt(k, values))
                    rule.pairs.append({pairKey.kind, *value});
            }
        }
        // A rule that cannot be stored ends the load, unlike a parameter or command, since without
        // it an item would show that should be hidden.
        return hiddenRules.append(std::move(rule)) == 0 ? ResultOk : ResultConfigOpenFailed;
    });
}

// Reads the texts of a choice and, if given, the number that belongs to each. Key k goes with
// value k, so an element of the wrong kind ends the read instead of being skipped, which would
// shift the rest.
int DeviceDescription::loadLists(JsonValue& section)
{
    return forEachEntry(section, [this](JsonObject* entry) -> int {
        const int32_t* id = jsonGetInt("id", entry);
        JsonArray* keys = jsonGetArray("keys", entry);
        if (!id || !keys)
            return MissingKey;
        DevList list;
        list.id = static_cast<int16_t>(*id);
        for (int k = 0; k < keys->count(); ++k) {
            const String* key = jsonArrayString(k, keys);
            if (!key)
                return MissingKey;
            list.keys.append(*key);
        }
        JsonArray* values = jsonGetArray("values", entry);
        for (int k = 0; values && k < values->count(); ++k) {
            const int32_t* value = jsonArrayInt(k, values);
            if (!value)
                return MissingKey;
            list.values.append(static_cast<uint16_t>(*value));
        }
        if (lists.append(std::move(list)) != 0)
            return ResultConfigOpenFailed;
        // A list without "values" is accepted, and findList then reports null for them. If the
        // array is there, it must be as long as the keys and not empty.
        if (values && (values->count() != keys->count() || keys->count() == 0))
            return BadCount;
        return ResultOk;
    });
}

// Reads the commands that items name by "commandId". Id, address and size are required, and the
// other keys fall back to 0 or to what the new command holds.
int DeviceDescription::loadCommands(JsonValue& section)
{
    return forEachEntry(section, [this](JsonObject* entry) -> int {
        const int32_t* id = jsonGetInt("id", entry);
        const int32_t* addr = jsonGetInt("addr", entry);
        const int32_t* size = jsonGetInt("size", entry);
        if (!id || *id < 0 || !addr || *addr < 0 || !inRange(size, 1, MaxSize))
            return MissingKey;
        DevCommand command;
        command.deviceId = deviceId;
        command.addr = static_cast<uint16_t>(*addr);
        command.id = static_cast<uint8_t>(*id);
        command.size = static_cast<uint8_t>(*size);
        // Each of these keys is a number in the file, and any non-zero one sets its bit.
        const struct
        {
            const char* key;
            uint8_t flag;
        } Flags[] = {{"enableSwitch", DevCommand::EnableSwitch},
                     {"proportional", DevCommand::Proportional},
                     {"confirm", DevCommand::Confirm}};
        for (const auto& flag : Flags) {
            if (descjson::intOr(entry, flag.key, 0) != 0)
                command.flags |= flag.flag;
        }
        // Limited before it is narrowed to a byte, so 300 becomes 255 instead of 44.
        command.interval = static_cast<uint8_t>(descjson::clampedOr(entry, "interval", 0, 255, 0));
        command.value = descjson::intOr(entry, "value", 0);
        if (const String* text = jsonGetString("text", entry))
            descjson::assignCut(command.text, text->c_str());
        commands.append(command); // a full vector drops the command
        return ResultOk;
    });
}

// Chooses the language if none is set yet and reads the lowest firmware version for this protocol.
// The section is not tested against the device, so it counts for all devices the file serves.
int DeviceDescription::loadLang(JsonValue& section)
{
    JsonObject* object = section.asObject();
    JsonArray* codes = jsonGetArray("Data", object);
    if (!codes)
        return MissingKey;
    // A language chosen earlier stays over later loads until a forced one empties it.
    if (language[0] == '\0') {
        if (const char* chosen = descjson::chooseLanguage(*codes, appConfig().languageCode))
            descjson::copyCode(language, chosen, LanguageMax);
    }
    JsonArray* versions = jsonGetArray("Version", object);
    for (int i = 0; versions && i < versions->count(); ++i) {
        JsonArray* version = jsonArrayArray(i, versions);
        const int32_t* versionProtocol = jsonArrayInt(0, version);
        const int32_t* major = jsonArrayInt(1, version);
        const int32_t* minor = jsonArrayInt(2, version);
        // Each entry is protocol, major, minor: with protocol 3, the entry 3, 1, 5 sets version
        // 1.5. The first complete match wins; without one the fields keep their values.
        if (versionProtocol && major && minor && *versionProtocol == protocol) {
            minFwMajor = static_cast<uint8_t>(*major);
            minFwMinor = static_cast<uint8_t>(*minor);
            break;
        }
    }
    return ResultOk;
}
