#pragma once

#include "platform/JsonDoc.h"

class Model;
struct ModelLoadFailure;

// Reading a model file into a Model.
//
// The file is parsed with the streaming JSON reader; every complete object
// with a "Type" string is dispatched to the section reader table
// (ModelFileSections.h) and dropped, so the file is never held whole.
// Sections are read in the order the file lists them.

// The JsonDoc value callback (target: the Model). For each complete value:
// - not an object: kept in the tree (members of an enclosing section);
// - an object without a "Type" string: read as a "Telem-Dx" element and
//   dropped when it has an integer "UnitIDX", else kept;
// - an object whose "Type" names a section reader: read, the reader's code
//   stored as the parse result (non-zero ends the parse), dropped;
// - any other "Type" (list-wrapper names among them): dropped.
bool readModelSection(JsonValue* value, int* result, void* target);

// Parses one model document from the source into the model: 0, the
// JsonDoc code of a source, syntax or memory failure (2..5), or the code of
// the section reader that refused the file. Sections read before a failure
// stay in the model; the caller clears it. `failure`, when given, receives
// on a failure the code, its cause (a section reader refused, the input ran
// out, or another failure of the reader), and the line and column of the
// input the parse reached.
int readModelDocument(Model& model, JsonDoc::ReadFn source, void* user,
                      ModelLoadFailure* failure = nullptr);

// Most bytes of a model file that are read. A file whose document goes on
// past them is refused as too large, by the loader and the model list alike.
inline constexpr int32_t ModelFileSizeLimit = 8 * 1024 * 1024;

// A model file as a JsonDoc source (modelFileSource, user: this record): it
// ends after `left` bytes, and no read goes past the mark `untilMark` bytes
// ahead (0 or less: passed, or none), so what was read tells whether a value
// ended before it. When the parser asks for more after `left` bytes and the
// file has more, tooLarge is set and the source ends.
struct ModelFileSource
{
    const char* path;
    int32_t left = ModelFileSizeLimit;
    int32_t untilMark = 0;
    bool tooLarge = false;
};
int16_t modelFileSource(char* buffer, int16_t count, bool open, void* user);

// readModelDocument over the file at the working-folder path, through a
// ModelFileSource with the full limit; a file too large fails with the
// reader's code and the cause TooLarge.
int readModelFile(Model& model, const char* path, ModelLoadFailure* failure = nullptr);

// What a load failure means: a few words for the log and the result code
// whose text the user is shown (5, 6, 1 or 21).
struct ModelLoadFailureMeaning
{
    const char* description;
    int result;
};
ModelLoadFailureMeaning modelLoadFailureMeaning(const ModelLoadFailure& failure);

// Logs why the model file at the working-folder path did not load:
//   "Model file <path> not loaded: there is no such file"
//   "Model file <path> not loaded: reader result <n> (<meaning>) at line <l>, column <c>"
// Model::load calls it for every failure, whichever screen loads.
void logModelLoadFailure(const char* path, const ModelLoadFailure& failure);
