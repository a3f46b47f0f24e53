#pragma once

// The in-memory description of one device type, read from the description
// files in ./Devices: parameters, choice lists, hiding rules, commands and
// the items of one settings page, with the lookups the settings screens use
// and the export and import of settings files.
//
// Every path taken from a file (the device's own name, the "file" of a link,
// the "Defaults" of the device index, a bitmap) stays inside ./Devices: an
// absolute name or one that climbs out with ".." is refused like a file that
// cannot be opened.

#include "devices/desc/DeviceRecords.h"
#include "devices/expr/ExprParser.h"
#include "platform/JsonValue.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class JsonValue;
class JsonDoc;
struct DeviceInfo;

class DeviceDescription
{
public:
    static constexpr int NameCapacity = 50;
    static constexpr int FileMax = DeviceIndexEntry::FileMax;
    static constexpr int LanguageMax = 2;
    static constexpr int SettingsBlock = 128; // parameter positions per settings object

    enum SectionFlag : uint8_t
    {
        ParamsDone = 0x01,
        PageFound = 0x02,
        ListsDone = 0x04,
        HiddenDone = 0x08,
        CommandsDone = 0x10,
    };

    DeviceDescription();
    ~DeviceDescription() = default;
    DeviceDescription(const DeviceDescription&) = delete;
    DeviceDescription& operator=(const DeviceDescription&) = delete;

    // Empties everything but the two language codes and the defaults path.
    void clear();

    // Loads the description of the device and its page pageId; fileName
    // names the file holding the page when the device's own file has not
    // got it (empty: the device's own). A device of another type, or force,
    // reloads the parameters, lists, rules and commands; force also forgets
    // the language. 0; 2 the device has no hardware id or protocol; 5 a file
    // could not be opened; 6 no applying section holds the page; 19 any
    // other error (errorLine tells where reading stopped).
    int load(const DeviceInfo& device, uint8_t pageId, const char* fileName, bool force);
    // Reads ./Devices/Devices.jsn into entries: 0, 5 or 19.
    int loadDeviceIndex(Vector<DeviceIndexEntry>& entries);
    // Imports the defaults file the device index names for this device type
    // and marks every parameter valid when that worked. 0 also when there is
    // none or its import failed; 5 when Devices.jsn is missing and 19 when it
    // is broken: the description then stays as loaded, errorLine tells the
    // line, and a log line says that no defaults were applied.
    int loadDefaults();
    // Reads a settings file into the parameter values: 0; 1 out of memory;
    // 2 an object for another device; 5 no file; 6 corrupt; 19 read failure.
    int importSettings(const char* path);
    // Writes the readable and writable parameters as a settings file:
    // 0; 5 cannot create; 7 no identity; 18 a write failed.
    int exportSettings(const char* path, const char* deviceName);

    // --- Lookups ---
    DevParam* findParam(uint16_t paramId);
    DevParam* findParamByAddr(uint16_t addr);
    DevParam* param(int position);
    DevPageItem* item(int position);
    DevCommand* findCommand(uint16_t commandId);
    // The key texts of the first list with that id, or null. values gets the
    // list's values when they pair with the keys, else null.
    const char* const* findList(int listId, int* keyCount, const uint16_t** values);
    // `clockSeconds` is the real-time second: an item whose show-if cannot
    // be evaluated blinks, shown in odd seconds.
    bool isItemVisible(const DevPageItem& item, uint32_t clockSeconds);
    bool isItemReadOnly(const DevPageItem& item);
    // Counts the items' refresh periods and marks their parameters to be
    // read; true when an item reached its period.
    bool refreshTick(int elapsedMs);
    // The expression's value; 0 when it is empty or in error.
    int32_t evaluate(const char* expression);
    // The functions of description expressions: p(id), ver(), min, max, in.
    static int32_t callFunction(const char* name, int argumentCount, const int32_t* arguments,
                                uint8_t* found, void* context);
    // The picture of a "bitmap" item: its text and extension inside
    // ./Devices. 0, or 5 when the name is refused.
    int bitmapPath(const DevPageItem& item, String* out) const;

    int paramCount() const { return params.count(); }
    int itemCount() const { return items.count(); }

    // --- State, in record order ---
    uint16_t hw = 0;
    uint8_t protocol = 0;
    uint8_t minFwMinor = 0;
    uint8_t minFwMajor = 0;
    uint8_t fwMinor = 0;
    uint8_t fwMajor = 0;
    int32_t deviceId = 0;
    uint8_t pageId = 0;
    int32_t errorLine = 0;
    String name{NameCapacity};
    uint8_t sectionsDone = 0;
    char file[FileMax + 1] = {};
    char language[LanguageMax + 1] = {};
    char pageOneLanguage[LanguageMax + 1] = {};
    Vector<DevParam, DevParamByAddr> params;
    Vector<DevParamIndex, DevParamIndexById> idIndex;
    Vector<DevList> lists;
    Vector<DevHiddenRule> hiddenRules;
    Vector<DevCommand> commands;
    Vector<DevPageItem> items;
    Vector<uint16_t> exportHw;
    Vector<uint8_t> exportProtocols;
    String defaultsPath;

private:
    int readDescriptionFile(const char* baseName, JsonDoc& doc);
    int failRead(const JsonDoc& doc, int code);
    static bool dispatchSection(JsonValue* value, int* result, void* target);
    static bool dispatchSettings(JsonValue* value, int* result, void* target);
    int matchSection(JsonValue& section, bool isPage);
    int loadParams(JsonValue& section);
    int loadLists(JsonValue& section);
    int loadHidden(JsonValue& section);
    int loadCommands(JsonValue& section);
    int loadLang(JsonValue& section);
    int loadPage(JsonValue& section);
    int applySettings(JsonValue& section);
    void markLoadItem(JsonObject& keys);
    void finishLoad(bool reset);
    void buildIdIndex();
    int32_t evaluate(const char* expression, bool* error);
    void requestRead(const DevPageItem& item);

    ExprParser parser;
};
