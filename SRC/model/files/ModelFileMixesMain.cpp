/*
 * Moves the model's free mixes between its list and the four-element arrays of "Data"; reading and
 * writing go through the same FreeMixFields table, so both agree on the element order.
 */
#include "model/files/ModelFileMixesMain.h"

#include "model/files/ModelFileFields.h"
#include "model/record/MixFields.h"
#include "model/record/Model.h"

int readMixesMainJson(Model& model, JsonObject* section)
{
    JsonArray* definitions = jsonGetArray("Data", section);
    if (!definitions) {
        return 0;
    }
    for (int i = 0; i < definitions->count(); ++i) {
        JsonArray* element = jsonArrayArray(i, definitions);
        if (!jsonArrayInt(0, element) || !jsonArrayInt(1, element) ||
            model.freeMixes.count() >= FreeMix::MaxMixes) {
            continue;
        }
        FreeMix mix;
        // A definition without its third element is not global.
        mix.flags &= static_cast<uint8_t>(~FreeMix::FlagGlobal);
        // Has to follow the clearing above: a third element that is present then decides the flag,
        // while an absent one leaves it clear.
        readElementFields(FreeMixFields, mix, element);
        model.freeMixes.append(mix);
    }
    return 0;
}

int writeMixesMainData(JsonDoc& writer, const Model& model)
{
    for (const FreeMix& mix : model.freeMixes) {
        writer.beginArray();
        writeElementFields(writer, FreeMixFields, mix);
        writer.endArray();
    }
    return writer.result();
}
