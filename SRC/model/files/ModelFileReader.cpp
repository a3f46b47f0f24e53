#include "model/files/ModelFileReader.h"

#include "model/files/ModelFileSections.h"
#include "model/record/Model.h"

namespace {

constexpr const char* TelemetryDetectType = "Telem-Dx";

} // namespace

bool readModelSection(JsonValue* value, int* result, void* target)
{
    JsonObject* section = value->asObject();
    if (!section) {
        return true;
    }
    Model& model = *static_cast<Model*>(target);
    const String* type = jsonGetString("Type", section);
    if (!type) {
        if (!jsonGetInt("UnitIDX", section)) {
            return true;
        }
        if (const SectionReaderRow* row = findSectionReader(TelemetryDetectType)) {
            *result = row->read(model, section);
        }
        return false;
    }
    if (const SectionReaderRow* row = findSectionReader(type->c_str())) {
        *result = row->read(model, section);
    }
    return false;
}

int readModelDocument(Model& model, JsonDoc::ReadFn source, void* user, int32_t* line)
{
    JsonDoc doc;
    const int result = doc.parse(source, readModelSection, user, &model);
    if (line)
        *line = doc.line();
    return result;
}
