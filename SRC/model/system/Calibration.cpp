// Calib.jsn: the calibration of the physical controls.
#include "model/system/PhysicalControls.h"

#include "platform/FileLayer.h"
#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* CalibrationPath = "./Calib.jsn";

// Limits instead of truncating: 40000 from the file becomes 32767, where a bare cast would wrap to
// a negative number.
int16_t toShort(int32_t value)
{
    return static_cast<int16_t>(constrainInt(value, INT16_MIN, INT16_MAX));
}

// Takes each object's four integers into the staged table; keeps the arrays.
bool takeCalibrationEntry(JsonValue* value, int* /*result*/, void* target)
{
    JsonObject* object = value->asObject();
    if (!object) {
        return true;
    }
    const int32_t* id = jsonGetInt("control-Id", object);
    const int32_t* minimum = jsonGetInt("Min", object);
    const int32_t* maximum = jsonGetInt("Max", object);
    const int32_t* centre = jsonGetInt("Center", object);
    // An entry counts only when all four members are there as integers. The id is checked, not
    // limited like the other three, because a changed number could name another control.
    if (id && minimum && maximum && centre && *id > 0 && *id <= INT16_MAX) {
        static_cast<PhysicalControlTable*>(target)->setCalibrationById(
            static_cast<int16_t>(*id), toShort(*minimum), toShort(*maximum), toShort(*centre));
    }
    return false;
}

// Writes an array of objects with the same four keys that takeCalibrationEntry() looks for, so
// both have to be changed together.
int writeCalibration(JsonDoc& writer, const PhysicalControlTable& table)
{
    writer.beginArray();
    for (const PhysicalControl& control : table.controls) {
        writer.beginObject();
        const struct
        {
            const char* key;
            int32_t value;
        } members[] = {{"control-Id", control.id},
                       {"Min", control.calMin},
                       {"Max", control.calMax},
                       {"Center", control.calCenter}};
        for (const auto& member : members) {
            writer.writeKey(member.key);
            writer.writeInt(member.value);
            writer.endMember();
        }
        writer.endObject();
    }
    writer.endArray();
    return writer.close();
}

} // namespace

int PhysicalControlTable::loadCalibration()
{
    // Parsed into a copy so that a broken file leaves the calibration alone.
    PhysicalControlTable staged = *this;
    JsonDoc doc;
    // The path goes to parse() in a writable buffer; "./Calib.jsn" takes 12 of the 16 bytes with
    // its terminator, and a longer path needs a bigger buffer.
    char path[16];
    std::strcpy(path, CalibrationPath);
    if (doc.parse(jsonFileSource, takeCalibrationEntry, path, &staged) != JsonDoc::ResultOk) {
        return ResultConfigOpenFailed;
    }
    // Only the three calibration fields are taken over. The staged table began as a copy, so a
    // control with no entry in the file gets its own values back.
    for (int i = 0; i < Count; ++i) {
        controls[i].calMin = staged.controls[i].calMin;
        controls[i].calMax = staged.controls[i].calMax;
        controls[i].calCenter = staged.controls[i].calCenter;
    }
    return ResultOk;
}

int PhysicalControlTable::saveCalibration()
{
    const int result = saveJsonFile(
        CalibrationPath, [this](JsonDoc& writer) { return writeCalibration(writer, *this); });
    return result == 0 ? ResultOk : ResultConfigSaveFailed;
}
