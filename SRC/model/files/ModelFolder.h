#pragma once

#include "model/record/Model.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstring>

// The names of the model files in ./Model and the moves between them that
// the model list and its numbering make.

inline constexpr const char* ModelFolder = "./Model";
// Highest four-digit position prefix.
inline constexpr int MaxModelPrefix = 9999;

// A model file name of the folder listing.
struct ModelFileName
{
    char name[Model::FileNameSize] = {};
};

struct ModelFileNameOrder
{
    static int compare(const ModelFileName& a, const ModelFileName& b)
    {
        return std::strcmp(a.name, b.name);
    }
    template <typename Key> static int compareKey(const Key& key, const ModelFileName& e)
    {
        return std::strcmp(key, e.name);
    }
};

using ModelFileNames = Vector<ModelFileName, ModelFileNameOrder>;

// Every model file name in ./Model (files, not folders), sorted.
void listModelFiles(ModelFileNames& names);

// The four-digit position prefix of a model file name as a number; -1 when
// the name does not start with four digits.
int positionPrefix(const char* name);

// The name of a model file at list position `position` (1-based) after a
// numbering: that prefix and the file's own part (the whole name when it has
// no four-digit prefix, shortened before ".jsn" to fit).
void numberedName(int position, const char* name, char (&out)[Model::FileNameSize]);

// The name each listed file (`names`, sorted) has once the folder is
// numbered, at the same place in `numbered`: the prefix of its place
// ("0001", "0002", ...) and its own part (numberedName) when two files share
// a prefix or one has none; otherwise its own name.
void numberedFileNames(const ModelFileNames& names, ModelFileNames& numbered);

// A name for a model file that the list shows after every file of the
// folder: the file's own part behind the lowest four-digit prefix that no
// model file of ./Model has, with no entry of that name. False when every
// prefix is taken.
bool freeListedName(const char* name, char (&out)[Model::FileNameSize]);

// Renames `from` to `to` unless an entry is in the way there (errno EEXIST):
// 0 or the failing result.
int renameOntoFree(const String& from, const String& to);
