/*
 * Turns each object the JSON reader hands over from the device index into a DeviceIndexEntry,
 * checking that the required members are there before any of them is dereferenced.
 */
#include "devices/desc/DeviceIndex.h"

#include "devices/desc/DescriptionJson.h"
#include "platform/JsonDoc.h"

#include <cstring>

bool deviceIndexEntryComplete(JsonObject* object)
{
    return jsonGetInt("HW", object) && jsonGetString("Name", object) &&
           jsonGetString("File", object);
}

bool readDeviceIndexEntry(JsonValue* value, int* result, void* target)
{
    JsonObject* object = value->asObject();
    if (!object)
        return true;
    if (!deviceIndexEntryComplete(object)) {
        *result = IncompleteIndexEntry;
        return false;
    }
    const String* file = jsonGetString("File", object);
    // A 14-character name just fits entry.file with its terminator; one of 15 drops the entry
    // while the read goes on.
    if (file->length() > DeviceIndexEntry::FileMax)
        return false;
    DeviceIndexEntry entry;
    entry.name = *jsonGetString("Name", object);
    entry.hw = static_cast<uint16_t>(*jsonGetInt("HW", object));
    entry.protocol = static_cast<uint8_t>(descjson::intOr(object, "Protocol", 1));
    std::memcpy(entry.file, file->c_str(), file->length() + 1u);
    static_cast<Vector<DeviceIndexEntry>*>(target)->append(entry);
    return false;
}
