#include "model/files/ModelFileTelemetry.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "platform/ResultCode.h"

#include <cstring>

namespace {

constexpr const char* TelemetryItemType = "Telem-Dx";
constexpr int32_t MaxPriority = 2;
constexpr int32_t MaxDecimals = 10;

// The text member's first Size - 1 bytes into a fixed field; false when
// absent.
template <size_t Size>
bool readCutTextMember(JsonObject* element, const char* key, char (&field)[Size])
{
    const String* text = jsonGetString(key, element);
    if (!text) {
        return false;
    }
    const size_t length = text->length() < Size - 1 ? text->length() : Size - 1;
    std::memset(field, 0, Size);
    std::memcpy(field, text->c_str(), length);
    return true;
}

// A fixed text field as a terminated text.
template <size_t Size> void copyField(char (&out)[Size + 1], const char (&field)[Size])
{
    std::memcpy(out, field, Size);
    out[Size] = '\0';
}

int writeTelemetryItemJson(JsonDoc& writer, const Telemetry& item)
{
    char label[Telemetry::LabelSize + 1];
    char unit[Telemetry::UnitSize + 1];
    copyField(label, item.label);
    copyField(unit, item.unit);
    writer.beginObject();
    writeTextMember(writer, "Type", TelemetryItemType);
    writeIntMember(writer, "ID", static_cast<int32_t>(item.sensorId));
    writeIntMember(writer, "Param", item.param);
    writeFlagMember(writer, "Saving", item.flags & Telemetry::FlagLog);
    writeFlagMember(writer, "Rep", item.flags & Telemetry::FlagRepeatAnnouncement);
    writeFlagMember(writer, "Trig", item.flags & Telemetry::FlagAnnounceOnTrigger);
    writeIntMember(writer, "Prio", item.priority);
    writeIntMember(writer, "Decimal", item.decimals);
    writeTextMember(writer, "Label", label);
    writeTextMember(writer, "Unit", unit);
    writeIntMember(writer, "UnitIDX", item.unitIndex);
    writeIntMember(writer, "DataType", item.dataType);
    writer.endObject();
    return writer.result();
}

} // namespace

int readTelemetryItemJson(Model& model, JsonObject* element)
{
    const int32_t* id = jsonGetInt("ID", element);
    const int32_t* param = jsonGetInt("Param", element);
    if (!id || !param) {
        return ResultDeviceFailure;
    }
    if (model.telemetryItems.count() >= Telemetry::MaxItems) {
        return ResultOk;
    }
    Telemetry item;
    item.resetFor(static_cast<uint32_t>(*id), static_cast<uint8_t>(*param));
    readBitMember(element, "Saving", &item.flags, uint8_t(Telemetry::FlagLog));
    readBitMember(element, "Rep", &item.flags, uint8_t(Telemetry::FlagRepeatAnnouncement));
    readBitMember(element, "Trig", &item.flags, uint8_t(Telemetry::FlagAnnounceOnTrigger));
    readClampedMember(element, "Prio", 0, MaxPriority, &item.priority);
    readClampedMember(element, "Decimal", 0, MaxDecimals, &item.decimals);
    readCutTextMember(element, "Label", item.label);
    readCutTextMember(element, "Unit", item.unit);
    readByteMember(element, "UnitIDX", &item.unitIndex);
    readByteMember(element, "DataType", &item.dataType);
    model.telemetryItems.append(item);
    return ResultOk;
}

int writeTelemetryItemsData(JsonDoc& writer, const Model& model)
{
    for (const Telemetry& item : model.telemetryItems) {
        writeTelemetryItemJson(writer, item);
    }
    return writer.result();
}
