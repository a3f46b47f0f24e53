// Settings files ("DevConfig" objects), the defaults of a device type and
// the device index ./Devices/Devices.jsn.
#include "devices/desc/DescriptionJson.h"
#include "devices/desc/DeviceDescription.h"
#include "devices/desc/DeviceIndex.h"
#include "platform/JsonStream.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

#include <algorithm>

namespace {

constexpr char SettingsType[] = "DevConfig";
constexpr int BadSettings = ResultLowMemory; // stops a read: malformed "Data"

// Which entry of the device index names the defaults of a device type.
struct DefaultsSearch
{
    uint16_t hw;
    uint8_t protocol;
    String* path;
};

// Runs for each value of the index. A match does not stop the read, so the rest of the index must
// be well formed too, and a later entry for the same hw and protocol displaces the path of an
// earlier one. An entry without "Protocol" counts as protocol 1.
bool findDefaults(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object)
        return true;
    if (!deviceIndexEntryComplete(object)) {
        *result = IncompleteIndexEntry;
        return false;
    }
    auto* search = static_cast<DefaultsSearch*>(target);
    const String* defaults = jsonGetString("Defaults", object);
    if (defaults && *jsonGetInt("HW", object) == search->hw &&
        descjson::intOr(object, "Protocol", 1) == search->protocol) {
        search->path->clear();
        if (confinePath(DevicesFolder, defaults->c_str(), search->path) != 0)
            qDebug("Refused defaults file: %s", defaults->c_str());
    }
    return false;
}

// Maps the outcome of reading a settings file to a result code.
int importResult(int read, int32_t line)
{
    switch (read) {
    case JsonDoc::ResultOk:
        return ResultOk;
    case JsonDoc::ResultNoMemory:
        return ResultLowMemory;
    case ResultFileCorrupted: // an object for another device
        return ResultDeviceFailure;
    case JsonDoc::ResultStreamFailed:
        return line == 1 ? ResultOpenFailed : ResultConfigOpenFailed;
    default:
        return ResultFileCorrupted;
    }
}

// Maps the outcome of reading the device index to a result code.
int indexResult(int read, int32_t line)
{
    // Meant for failed reads only: a read of 0 would come out as ResultConfigOpenFailed too, so
    // both callers test for 0 first.
    return read == JsonDoc::ResultStreamFailed && line == 1 ? ResultOpenFailed
                                                            : ResultConfigOpenFailed;
}

template <typename T> void writeIntArray(JsonDoc& writer, const char* key, const Vector<T>& values)
{
    writer.writeKey(key);
    writer.beginArray();
    for (const T value : values)
        writer.writeInt(value);
    writer.endArray();
    writer.endMember();
}

} // namespace

// Pairs are stored while the file is being read, so a failed import leaves the values stored
// before the error in params, marked for writing.
int DeviceDescription::importSettings(const char* path)
{
    JsonDoc doc;
    const int read = jsonParseFile(doc, path, dispatchSettings, this);
    return importResult(read, doc.line());
}

bool DeviceDescription::dispatchSettings(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object)
        return true;
    const char* type = descjson::typeOf(object);
    // An object of another type is passed over and leaves the result alone.
    if (type && descjson::sameText(type, SettingsType)) {
        const int applied = static_cast<DeviceDescription*>(target)->applySettings(*value);
        if (applied != 0)
            *result = applied;
    }
    return false;
}

// Takes "Data" as [address, value] pairs, but only after matchSection has accepted the object, so
// that values meant for another device are not stored.
int DeviceDescription::applySettings(JsonValue& section)
{
    const int match = matchSection(section, false);
    if (match != 0)
        return match;
    JsonArray* data = jsonGetArray("Data", section.asObject());
    if (!data)
        return BadSettings;
    for (int i = 0; i < data->count(); ++i) {
        JsonArray* pair = jsonArrayArray(i, data);
        const int32_t* addr = jsonArrayInt(0, pair);
        const int32_t* value = jsonArrayInt(1, pair);
        if (!addr || !value || pair->count() != 2)
            return BadSettings;
        // An address the loaded description does not have is skipped. store cuts the value to the
        // parameter's size, so 300 for a 1-byte parameter becomes 44.
        if (DevParam* param = findParamByAddr(static_cast<uint16_t>(*addr))) {
            param->store(*value);
            param->flags |= DevParam::FlagWritePending;
        }
    }
    return ResultOk;
}

int DeviceDescription::exportSettings(const char* path, const char* deviceName)
{
    if (exportHw.isEmpty() || exportProtocols.isEmpty())
        return ResultUnsupported;
    // Blocks are cut by position, so the parameters are put into address order first.
    params.sort();
    const auto writeBlock = [&](JsonDoc& writer, uint16_t first, uint16_t end) {
        writer.beginObject();
        writer.writeKey("Type");
        writer.writeString(SettingsType);
        writer.endMember();
        writeIntArray(writer, "HW", exportHw);
        writeIntArray(writer, "Protocol", exportProtocols);
        writer.writeKey("Name");
        writer.writeString(deviceName);
        writer.endMember();
        writer.writeKey("Data");
        writer.beginArray();
        for (uint16_t i = first; i < end; ++i) {
            const DevParam& param = params[i];
            // A parameter left out here still uses up its position, so a block can hold fewer than
            // 128 pairs.
            if (!param.has(DevParam::FlagRead) || !param.has(DevParam::FlagWrite))
                continue;
            writer.beginArray();
            writer.writeInt(param.addr);
            writer.writeInt(param.intValue());
            writer.endArray();
        }
        writer.endArray();
        writer.endMember();
        writer.endObject();
    };
    const int saved = saveJsonFile(path, [&](JsonDoc& writer) {
        const uint16_t count = params.count();
        const bool severalBlocks = count > SettingsBlock;
        if (count > 0 && severalBlocks)
            writer.beginArray();
        // With 300 parameters the blocks are positions 0 to 127, 128 to 255 and 256 to 299, three
        // objects in one array; with 1 to 128 parameters a single object stands without the array.
        for (uint16_t first = 0; first < count; first += SettingsBlock)
            writeBlock(writer, first,
                       static_cast<uint16_t>(std::min<int>(first + SettingsBlock, count)));
        if (count > 0 && severalBlocks)
            writer.endArray();
        return writer.close();
    });
    if (saved == ResultOk || saved == ResultOpenFailed)
        return saved;
    return ResultConfigSaveFailed;
}

// Needs hw and protocol from an earlier load, since they pick the index entry.
int DeviceDescription::loadDefaults()
{
    defaultsPath.clear();
    errorLine = 0;
    JsonDoc doc;
    DefaultsSearch search{hw, protocol, &defaultsPath};
    const int read = jsonParseFile(doc, DeviceIndexPath, findDefaults, &search);
    if (read != 0) {
        // A match found before the index broke is dropped, so no defaults are applied from it.
        defaultsPath.clear();
        errorLine = doc.line();
        qDebug("%s not read (line %d): no default values for the device", DeviceIndexPath,
               static_cast<int>(errorLine));
        return indexResult(read, errorLine);
    }
    // FlagValid also goes to parameters the file does not name; without it intValue gives 0.
    if (!defaultsPath.isEmpty() && importSettings(defaultsPath.c_str()) == ResultOk) {
        for (DevParam& param : params)
            param.flags |= DevParam::FlagValid;
    }
    return ResultOk;
}

// Entries are appended to what the vector already holds, and those read before an error stay in
// it, so callers have to go by the result.
int DeviceDescription::loadDeviceIndex(Vector<DeviceIndexEntry>& entries)
{
    clear();
    JsonDoc doc;
    const int read = jsonParseFile(doc, DeviceIndexPath, readDeviceIndexEntry, &entries);
    if (read == 0)
        return ResultOk;
    clear();
    // Set after clear(), which would empty it again.
    errorLine = doc.line();
    return indexResult(read, errorLine);
}
