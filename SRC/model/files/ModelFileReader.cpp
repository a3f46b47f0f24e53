#include "model/files/ModelFileReader.h"

#include "model/files/ModelFileSections.h"
#include "model/record/Model.h"
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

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

ModelLoadFailureMeaning modelLoadFailureMeaning(const ModelLoadFailure& failure)
{
    static constexpr struct
    {
        int code;
        ModelLoadFailureMeaning meaning;
    } ReaderCodes[] = {
        {JsonDoc::ResultStreamFailed, {"the file could not be read", ResultOpenFailed}},
        {JsonDoc::ResultLexical, {"a byte that cannot stand there", ResultFileCorrupted}},
        {JsonDoc::ResultStructure,
         {"a value out of place or the file ends early", ResultFileCorrupted}},
        {JsonDoc::ResultNoMemory, {"out of memory", ResultLowMemory}},
    };
    switch (failure.cause) {
    case ModelLoadFailure::SectionRefused:
        return {"a section of the file was refused", ResultFileCorrupted};
    case ModelLoadFailure::ListsMismatch:
        return {"flight modes do not match the functions or free mixes", ResultFileCorrupted};
    default:
        break;
    }
    for (const auto& row : ReaderCodes) {
        if (row.code == failure.readerResult)
            return row.meaning;
    }
    return {"the file could not be opened", ResultModelOpenFailed};
}

void logModelLoadFailure(const char* path, const ModelLoadFailure& failure)
{
    FileInfo info;
    if (fileStat(path, &info) == 0) { // 0: no such entry
        qDebug("Model file %s not loaded: there is no such file", path);
        return;
    }
    qDebug("Model file %s not loaded: reader result %d (%s) at line %d, column %d", path,
           failure.readerResult, modelLoadFailureMeaning(failure).description, int(failure.line),
           int(failure.column));
}
