/*
 * Appends detected telemetry items from their file elements and writes the list back. "ID" and
 * "Param" identify an item and are handled here, while the other settings go through the
 * TelemetryFields table.
 */
#include "model/files/ModelFileTelemetry.h"

#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/TelemetryFields.h"
#include "platform/ResultCode.h"

namespace {

constexpr const char* TelemetryItemType = "Telem-Dx";

int writeTelemetryItemJson(JsonDoc& writer, const Telemetry& item)
{
    writer.beginObject();
    writeTextMember(writer, "Type", TelemetryItemType);
    writeIntMember(writer, "ID", static_cast<int32_t>(item.sensorId));
    writeIntMember(writer, "Param", item.param);
    writeFields(writer, TelemetryFields, item);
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
    // The keys are checked before the room in the list, so an element without "ID" ends the load
    // even when the list is full.
    if (model.telemetryItems.count() >= Telemetry::MaxItems) {
        return ResultOk;
    }
    Telemetry item;
    // The reset comes first so that the file's settings replace its defaults. The parameter keeps
    // only its low 8 bits: 300 becomes 44.
    item.resetFor(static_cast<uint32_t>(*id), static_cast<uint8_t>(*param));
    readFields(TelemetryFields, item, element);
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
