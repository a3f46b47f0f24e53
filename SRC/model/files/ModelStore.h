#pragma once

#include "platform/JsonValue.h"
#include "platform/ResultCode.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>
#include <memory>

// The model files in ./Model as the model selection list shows them. The
// list is built from the files themselves: every model file name of the
// folder, ordered by name (the four-character position prefix first), each
// entry filled from its file's "Global" section.

// One entry of the model selection list.
struct ModelListItem
{
    static constexpr int FileNameSize = 15;
    static constexpr int PrefixLength = 4;

    int32_t receiverId = 0;
    String name;
    int32_t modelType = 1;
    char fileName[FileNameSize] = {}; // "0001" position prefix, then the model's part
    uint16_t number = 0;              // 1-based position
    uint16_t attributes = 0;
    String description;
    bool readable = true; // false: the file is no model the loader reads, name = file name
};

using ModelList = Vector<ModelListItem>;

// JsonDoc value callback (target: a ModelListItem) that reads only the
// "Global" section: receiver identifier, model type (clamped to 1..4), name
// and description; it then stores result 6, which ends the parse (callers
// take 0 and 6 as success). Other typed objects are dropped.
bool readModelHeader(JsonValue* value, int* result, void* target);

// Fills the item from the header of "./Model/<fileName>", reading at most
// the first 16 KiB of the file (the "Global" section comes first): 0, or 21
// when the header cannot be read within them (the item keeps its defaults).
int readModelListItem(const char* fileName, ModelListItem* item);

// Entries of one page of the list.
inline constexpr int ModelListPageSize = 20;

// Fills the item from one read of "./Model/<fileName>" to its end, through
// the loader's source and limit (ModelFileSource, ModelFileReader.h): true
// when the file is one complete JSON document within its first
// ModelFileSizeLimit bytes, as the loader's reader demands; false otherwise
// (the item may then hold part of a header). The header is taken when the
// "Global" section ends within the first 16 KiB; a sound file without one
// there gives the defaults named by the file name.
bool readModelListEntry(const char* fileName, ModelListItem* item);

// One page of at most `count` entries starting at list position `first`,
// and the number of model files in *total. Each file is read once, to its
// end (readModelListEntry): an entry it refuses (file cut short, broken
// anywhere or too large) is named by its file name and marked not readable.
// Null when the list cannot be allocated.
std::unique_ptr<ModelList> buildModelListPage(int first, int* total, int count = ModelListPageSize);

// Exchanges two entries and their files on disk: the two files exchange
// their position prefixes, so each entry keeps its prefix and number and the
// rest (model data and the file name after the prefix) changes place. When
// two files of ./Model share a prefix (or one has none) every file also takes
// the prefix of its place ("0001", "0002", ...), keeping the rest of its
// name, and the two entries' file names follow. All files move by one plan
// (renameModelFiles, ModelFileMoves.h), so a cut at any moment leaves what
// the next start completes: the running model's file name and the settings'
// "model-File" follow their file, and a changed "model-File" is written to
// Config.jsn before the plan goes, so that the next start runs the same model
// however this one ends. 0; the failing step's result with the entries and
// files as they were (the files logged as not renamed with its reason,
// model/files/UserFileChanges.h); 2 while the plan of a change cut short
// waits for the next start; or 18 when the files and entries were exchanged
// but Config.jsn could not be written.
int swapModelListItems(ModelListItem* a, ModelListItem* b);

// True when swapModelListItems' result means the two files were exchanged.
inline bool modelFilesExchanged(int result)
{
    return result == ResultOk || result == ResultConfigSaveFailed;
}
