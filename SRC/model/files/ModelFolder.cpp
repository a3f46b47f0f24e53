/*
 * Lists the model files and works out names made of a four-digit prefix and the file's own part.
 * Numbering relies on the listing being sorted, because a file's place in it becomes its prefix.
 * Only the final rename changes the folder; the other functions read it or build names.
 */
#include "model/files/ModelFolder.h"

#include "model/files/ModelStore.h"
#include "model/record/RecordDefaults.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/ResultCode.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr int MaxFileName = Model::FileNameSize - 1;
constexpr int PrefixLength = ModelListItem::PrefixLength;
constexpr int Extension = 4; // ".jsn"

// Every name of the sorted listing starts with its own four-digit prefix.
bool prefixesAreDistinct(const ModelFileNames& names)
{
    // Starting at -1 also refuses a first name without a prefix, since that yields -1 too. Gaps
    // pass: 0002, 0005 is distinct, while 0002, 0002 is not.
    int previous = -1;
    for (const ModelFileName& entry : names) {
        const int prefix = positionPrefix(entry.name);
        if (prefix <= previous) {
            return false;
        }
        previous = prefix;
    }
    return true;
}

} // namespace

void listModelFiles(ModelFileNames& names)
{
    DirHandle folder = nullptr;
    if (dirOpen(ModelFolder, &folder) != 0) {
        return;
    }
    FileInfo info;
    while (dirRead(ModelFolder, &folder, &info) == 0) {
        if ((info.attributes & FileAttributeFolder) == 0 && isModelFileName(info.name.c_str())) {
            ModelFileName entry;
            setCharField(entry.name, info.name.c_str());
            names.append(entry);
        }
    }
    dirClose(&folder);
    names.sort();
}

int positionPrefix(const char* name)
{
    int value = 0;
    for (int i = 0; i < PrefixLength; ++i) {
        // The terminator fails this test as well, so a name shorter than four characters is not
        // read past its end.
        if (name[i] < '0' || name[i] > '9') {
            return -1;
        }
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

void numberedName(int position, const char* name, char (&out)[Model::FileNameSize])
{
    const char* own = positionPrefix(name) >= 0 ? name + PrefixLength : name;
    const int length = static_cast<int>(std::strlen(own));
    const int room = MaxFileName - PrefixLength;
    if (length <= room) {
        std::snprintf(out, sizeof out, "%04d%s", position, own);
    } else {
        // With 14 characters at most, an own part has room for 10: "abcdefgh.jsn" at position 3
        // keeps six and the extension, giving "0003abcdef.jsn".
        std::snprintf(out, sizeof out, "%04d%.*s%s", position, room - Extension, own,
                      own + length - Extension);
    }
}

void numberedFileNames(const ModelFileNames& names, ModelFileNames& numbered)
{
    // One shared or absent prefix renumbers the whole list, not just the files concerned.
    const bool keep = prefixesAreDistinct(names);
    for (uint16_t i = 0; i < names.count(); ++i) {
        ModelFileName entry = names[i];
        if (!keep) {
            numberedName(i + 1, names[i].name, entry.name);
        }
        numbered.append(entry);
    }
}

bool freeListedName(const char* name, char (&out)[Model::FileNameSize])
{
    ModelFileNames names;
    listModelFiles(names);
    // Indexed by the prefix itself, hence the extra element for 9999. Prefix 0 can be marked but
    // is not handed out, as the search starts at 1.
    bool taken[MaxModelPrefix + 1] = {};
    for (const ModelFileName& entry : names) {
        const int prefix = positionPrefix(entry.name);
        if (prefix >= 0) {
            taken[prefix] = true;
        }
    }
    for (int prefix = 1; prefix <= MaxModelPrefix; ++prefix) {
        String path;
        FileInfo found;
        if (taken[prefix]) {
            continue;
        }
        numberedName(prefix, name, out);
        if (modelFilePath(out, &path) == 0 && fileStat(path.c_str(), &found) == 0) {
            return true;
        }
    }
    // The buffer may still hold a refused candidate here, so it counts only on true.
    return false;
}

int renameOntoFree(const String& from, const String& to)
{
    FileInfo found;
    if (fileStat(to.c_str(), &found) != 0) {
        errno = EEXIST;
        return ResultDeviceFailure;
    }
    // Cleared so that an errno read after a failed rename is not left over from an earlier call.
    errno = 0;
    return fileRename(from.c_str(), to.c_str());
}
