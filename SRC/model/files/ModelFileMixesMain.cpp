#include "model/files/ModelFileMixesMain.h"

#include "model/record/Model.h"
#include "platform/Numeric.h"

namespace {

// Master and slave ids a definition may hold.
constexpr int32_t LastMixFunctionId = 43;

} // namespace

int readMixesMainJson(Model& model, JsonObject* section)
{
    JsonArray* definitions = jsonGetArray("Data", section);
    if (!definitions) {
        return 0;
    }
    for (int i = 0; i < definitions->count(); ++i) {
        JsonArray* element = jsonArrayArray(i, definitions);
        const int32_t* master = jsonArrayInt(0, element);
        const int32_t* slave = jsonArrayInt(1, element);
        if (!master || !slave || model.freeMixes.count() >= FreeMix::MaxMixes) {
            continue;
        }
        const int32_t* global = jsonArrayInt(2, element);
        const int32_t* asymmetric = jsonArrayInt(3, element);
        FreeMix mix;
        mix.masterId = static_cast<int16_t>(constrainInt(*master, 0, LastMixFunctionId));
        mix.slaveId = static_cast<int16_t>(constrainInt(*slave, 0, LastMixFunctionId));
        mix.flags = 0;
        if (global && *global != 0) {
            mix.flags |= FreeMix::FlagGlobal;
        }
        if (!asymmetric || *asymmetric != 0) {
            mix.flags |= FreeMix::FlagAsymmetricThrottle;
        }
        model.freeMixes.append(mix);
    }
    return 0;
}

int writeMixesMainData(JsonDoc& writer, const Model& model)
{
    for (const FreeMix& mix : model.freeMixes) {
        writer.beginArray();
        writer.writeInt(mix.masterId);
        writer.writeInt(mix.slaveId);
        writer.writeInt((mix.flags & FreeMix::FlagGlobal) != 0 ? 1 : 0);
        writer.writeInt((mix.flags & FreeMix::FlagAsymmetricThrottle) != 0 ? 1 : 0);
        writer.endArray();
    }
    return writer.result();
}
