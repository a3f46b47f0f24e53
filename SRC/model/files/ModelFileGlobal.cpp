/*
 * Moves the Global section between file and model through one field table, and works out whether a
 * file is foreign. The marker is derived from the version and the transmitter id on reading and is
 * not itself written. Saving puts out this program's own version and id, so a saved foreign model
 * reads back with marker 0.
 */
#include "model/files/ModelFileGlobal.h"

#include "model/files/ModelFileFields.h"
#include "model/record/ModelFields.h"
#include "model/system/Config.h"

namespace {

constexpr const char* TransmitterVersion = "6.03";

// The version is judged first, and "txID" counts only when the version matches. A version of 3868
// gives 3868; 3867 with another transmitter's id gives 3867. Only the low 16 bits count, so 69403
// passes as 3867.
int16_t foreignModelMarker(JsonObject* section)
{
    const int32_t* version = jsonGetInt("Version", section);
    if (!version) {
        return 0;
    }
    const int16_t fileVersion = static_cast<int16_t>(*version & 0xFFFF);
    if (fileVersion != ModelFileVersion) {
        return fileVersion;
    }
    const int32_t* transmitter = jsonGetInt("txID", section);
    if (transmitter && *transmitter != 0 && *transmitter != TransmitterId) {
        return ModelFileVersion;
    }
    return 0;
}

} // namespace

namespace model_fields {

void readVersion(Model& model, JsonObject* section)
{
    model.foreignModelMarker = foreignModelMarker(section);
}

int writeVersion(JsonDoc& writer, const Model&)
{
    return writeIntMember(writer, "Version", ModelFileVersion);
}

void clearVersion(Model& model, bool)
{
    model.foreignModelMarker = 0;
}

void copyVersion(Model& to, const Model& from)
{
    to.foreignModelMarker = from.foreignModelMarker;
}

// Leaves the model as it is, for a member that has no field to be read into.
void readNothing(Model&, JsonObject*) {}

int writeTransmitterVersion(JsonDoc& writer, const Model&)
{
    return writeTextMember(writer, "TxVers", TransmitterVersion);
}

int writeTransmitterId(JsonDoc& writer, const Model&)
{
    return writeIntMember(writer, "txID", TransmitterId);
}

bool acceptsModelFileName(const char* name)
{
    return isModelFileName(name);
}

} // namespace model_fields

int readGlobalSection(Model& model, JsonObject* section)
{
    readFields(GlobalFields, model, section);
    return 0;
}

int writeGlobalSection(JsonDoc& writer, const Model& model)
{
    return writeFields(writer, GlobalFields, model);
}
