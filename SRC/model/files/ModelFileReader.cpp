/*
 * Loads a model file by streaming its bytes through the JSON parser and handing each finished
 * section to the reader its "Type" selects, then explains a failed load. modelFileSource feeds the
 * parser within a byte budget, readNotedSection passes values on to readModelSection, and both
 * leave notes in objects living on the callers' stacks, from which the failure's cause is worked
 * out once parsing has ended.
 */
#include "model/files/ModelFileReader.h"

#include "model/files/ModelFileSections.h"
#include "model/record/Model.h"
#include "platform/FileLayer.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

namespace {

constexpr const char* TelemetryDetectType = "Telem-Dx";

} // namespace

// True keeps the value: non-objects, and objects with neither "Type" nor an integer "UnitIDX". A
// typed object gives false even when no reader is found for it; *result then stays untouched, so
// an unknown section does not fail the load.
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
    // Sticky, because a section reader's code is a plain number, such as 5 for a "Seq" without
    // "ID", and could not be told from the parser's own codes afterwards.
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
        const bool syntax = result == JsonDoc::ResultLexical || result == JsonDoc::ResultStructure;
        if (noted.refused)
            failure->cause = ModelLoadFailure::SectionRefused;
        else if (syntax && doc.inputEnded())
            failure->cause = ModelLoadFailure::EndedEarly;
        else
            failure->cause = ModelLoadFailure::ReaderFailed;
    }
    return result;
}

int16_t modelFileSource(char* buffer, int16_t count, bool open, void* user)
{
    ModelFileSource* source = static_cast<ModelFileSource*>(user);
    if (open) { // the closing call passes no source
        return jsonFileSource(buffer, count, open,
                              source ? const_cast<char*>(source->path) : nullptr);
    }
    // With the budget used up, one more byte is tried: a file of exactly that length yields none
    // and is not marked too large. The parser gets -1 either way.
    if (source->left <= 0) {
        char beyond = 0;
        source->tooLarge = jsonFileSource(&beyond, 1, false, nullptr) > 0;
        return -1;
    }
    int32_t wanted = count < source->left ? count : source->left;
    // A read stops at a mark still ahead: with count 512, left 100 and untilMark 40, 40 bytes are
    // asked for. Once the mark is reached untilMark is 0 or less and no longer limits anything.
    if (source->untilMark > 0 && source->untilMark < wanted) {
        wanted = source->untilMark;
    }
    const int16_t read = jsonFileSource(buffer, static_cast<int16_t>(wanted), false, nullptr);
    if (read > 0) {
        source->left -= read;
        source->untilMark -= read;
    }
    return read;
}

int readModelFile(Model& model, const char* path, ModelLoadFailure* failure)
{
    ModelFileSource source{path};
    const int result = readModelDocument(model, modelFileSource, &source, failure);
    // Comes after the parse's own verdict, since a cut at the budget can look to the parser like a
    // file that ends early.
    if (failure && source.tooLarge) {
        failure->cause = ModelLoadFailure::TooLarge;
    }
    return result;
}

// The cause decides first; the reader's code is looked up only when no cause matched, and a code
// outside the table counts as a failed open.
ModelLoadFailureMeaning modelLoadFailureMeaning(const ModelLoadFailure& failure)
{
    static constexpr struct
    {
        int code;
        ModelLoadFailureMeaning meaning;
    } ReaderCodes[] = {
        {JsonDoc::ResultStreamFailed, {"the file could not be read", ResultOpenFailed}},
        {JsonDoc::ResultLexical, {"a byte that cannot stand there", ResultFileCorrupted}},
        {JsonDoc::ResultStructure, {"a value out of place", ResultFileCorrupted}},
        {JsonDoc::ResultNoMemory, {"out of memory", ResultLowMemory}},
    };
    switch (failure.cause) {
    case ModelLoadFailure::SectionRefused:
        return {"a section of the file was refused", ResultFileCorrupted};
    case ModelLoadFailure::ListsMismatch:
        return {"flight modes do not match the functions or free mixes", ResultFileCorrupted};
    case ModelLoadFailure::EndedEarly:
        return {"the file ends early", ResultFileCorrupted};
    case ModelLoadFailure::TooLarge:
        // Ties the text below to the limit: changing the limit stops the build until the message
        // is changed too.
        static_assert(ModelFileSizeLimit == 8 * 1024 * 1024);
        return {"the file is longer than 8 MiB", ResultFileCorrupted};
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
