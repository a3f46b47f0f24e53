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

namespace {

// A section read that remembers whether a section reader ended the parse.
struct NotedSections
{
    Model* model;
    bool refused = false;
};

bool readNotedSection(JsonValue* value, int* result, void* target)
{
    NotedSections& noted = *static_cast<NotedSections*>(target);
    const bool keep = readModelSection(value, result, noted.model);
    noted.refused = noted.refused || *result != 0;
    return keep;
}

} // namespace

int readModelDocument(Model& model, JsonDoc::ReadFn source, void* user, ModelLoadFailure* failure)
{
    JsonDoc doc;
    NotedSections noted{&model};
    const int result = doc.parse(source, readNotedSection, user, &noted);
    if (failure && result != 0) {
        failure->readerResult = result;
        failure->line = doc.line();
        failure->column = doc.column();
        failure->cause =
            noted.refused ? ModelLoadFailure::SectionRefused : ModelLoadFailure::ReaderFailed;
    }
    return result;
}
