#include "model/files/ModelStore.h"

#include "model/files/ModelFileFields.h"
#include "model/files/ModelFileMoves.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/files/ModelFolder.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/JsonStream.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

// Loading and saving model files, and the model selection list over ./Model.

namespace {

constexpr int MaxFileName = Model::FileNameSize - 1;
constexpr int GeneratedNameLength = 8;          // prefix and the start of the model's name
constexpr int HeaderDone = ResultFileCorrupted; // ends a header parse early
constexpr int32_t HeaderReadLimit = 16 * 1024;  // bytes a header read takes at most

constexpr int16_t ServiceServoCode = 288;
constexpr uint8_t ServiceDisplayedParams[] = {7, 9};

// Every flight mode in use holds one function spec per function and one
// mix value per free mix.
bool flightModesMatchLists(const Model& model)
{
    for (int i = 0; i < model.flightModeCount && i < FlightMode::MaxModes; ++i) {
        const FlightMode& mode = model.flightModes[i];
        if (mode.functionSpecs.count() != model.functions.count() ||
            mode.mixValues.count() != model.freeMixes.count()) {
            return false;
        }
    }
    return true;
}

// The test model of service mode: a general model with two displayed items,
// one servo and one user function on physical control 1.
void buildServiceModel(Model& model)
{
    model.modelType = Model::TypeGeneral;
    FlightMode& mode = model.flightModes[0];
    mode = FlightMode();
    mode.id = 1;
    mode.label = Locale::builtinText(TextId::Default750);
    model.flightModeCount = 1;
    for (uint8_t param : ServiceDisplayedParams) {
        TimerTelemList item;
        item.kind = TimerTelemList::TypeBuiltinTile | TimerTelemList::DoubleSize;
        item.itemParam = param;
        mode.displayedItems.append(item);
    }
    if (ModelServo* servo = model.servo(0)) {
        servo->servoCode = ServiceServoCode;
    }
    ModelFunction function(FunctionId::FirstUser);
    function.label = "PPMtest";
    function.control.assignProportional(0, 1);
    if (model.functions.append(function) == 0) {
        mode.functionSpecs.append(FunctionSpec(FunctionId::FirstUser));
    }
}

// The file name a load stores: the given name, or the last part of a path
// (at most its last 14 characters); a path without a separator keeps the
// "Filename" read from the file. A name that is no model file name is not
// kept.
void storeLoadedFileName(Model& model, const char* text, bool isPath)
{
    const char* name = text;
    if (isPath) {
        const char* slash = std::strrchr(text, '/');
        const char* backslash = std::strrchr(text, '\\');
        const char* separator = slash > backslash ? slash : backslash;
        if (!separator) {
            return;
        }
        name = separator + 1;
        const size_t length = std::strlen(name);
        if (length > MaxFileName) {
            name += length - MaxFileName;
        }
    }
    setCharField(model.fileName, isModelFileName(name) ? name : "");
}

// The model's part of a generated file name: its name in the device
// character set, without bytes above 127 and without the bytes a plain file
// name cannot hold.
void generatedNamePart(const Model& model, char* out, int maximum)
{
    String source = model.name;
    String converted;
    source.toDeviceCharset(converted, 0);
    converted.stripNonAscii();
    int length = 0;
    for (const char* p = converted.c_str(); *p && length < maximum; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7F && c != '/' && c != '\\' && c != ':') {
            out[length++] = *p;
        }
    }
    out[length] = '\0';
}

// Gives a model without a file name "NNNN" + the start of its name +
// ".jsn", with the first number from 0001 on whose file does not exist yet:
// 0, or 20 when every number is taken.
int generateFileName(Model& model)
{
    char part[GeneratedNameLength] = {};
    generatedNamePart(model, part, GeneratedNameLength - ModelListItem::PrefixLength);
    for (int prefix = 1; prefix <= MaxModelPrefix; ++prefix) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "%04d%s.jsn", prefix, part);
        String path;
        FileInfo info;
        if (modelFilePath(candidate, &path) == 0 && fileStat(path.c_str(), &info) == 0) {
            setCharField(model.fileName, candidate);
            return ResultOk;
        }
    }
    return ResultModelSaveFailed;
}

// "prefix of `prefixFrom`" + "own part of `partFrom`" into out; false when it
// is no model file name.
bool exchangedName(const char* prefixFrom, const char* partFrom, char* out)
{
    std::snprintf(out, Model::FileNameSize, "%.4s%s", prefixFrom,
                  std::strlen(partFrom) > ModelListItem::PrefixLength
                      ? partFrom + ModelListItem::PrefixLength
                      : "");
    return isModelFileName(out);
}

// Appends the rename of `from` to `to` unless the names are the same: false
// when it cannot be kept.
bool addRename(ModelFileRenames& renames, const char* from, const char* to)
{
    if (std::strcmp(from, to) == 0) {
        return true;
    }
    ModelFileRename rename;
    setCharField(rename.from, from);
    setCharField(rename.to, to);
    return renames.append(rename) == 0;
}

// Exchanges the two entries' files, every file of the folder first taking
// the prefix of its place when it must, all by one plan, and then the
// entries. 0 or 18 with the entries exchanged; otherwise the failing step's
// result.
int exchangeModelFiles(ModelListItem& a, ModelListItem& b)
{
    ModelFileNames names;
    listModelFiles(names);
    if (names.count() > MaxModelPrefix) {
        return ResultIndexOutOfRange;
    }
    ModelFileNames numbered;
    numberedFileNames(names, numbered);
    // The entries' names once numbered: as listed when their files are gone
    // (their moves then fail and change nothing).
    const char* numberedA = a.fileName;
    const char* numberedB = b.fileName;
    for (uint16_t i = 0; i < names.count(); ++i) {
        if (std::strcmp(names[i].name, a.fileName) == 0) {
            numberedA = numbered[i].name;
        } else if (std::strcmp(names[i].name, b.fileName) == 0) {
            numberedB = numbered[i].name;
        }
    }
    // Model A goes behind entry b's new name, model B behind a's.
    char nameA[Model::FileNameSize];
    char nameB[Model::FileNameSize];
    if (!exchangedName(numberedA, numberedB, nameA) ||
        !exchangedName(numberedB, numberedA, nameB)) {
        return ResultOpenFailed;
    }
    ModelFileRenames renames;
    bool planned = addRename(renames, a.fileName, nameB) && addRename(renames, b.fileName, nameA);
    for (uint16_t i = 0; planned && i < names.count(); ++i) {
        if (std::strcmp(names[i].name, a.fileName) != 0 &&
            std::strcmp(names[i].name, b.fileName) != 0) {
            planned = addRename(renames, names[i].name, numbered[i].name);
        }
    }
    if (!planned) {
        return ResultOpenFailed;
    }
    const int result = renameModelFiles(renames);
    if (!modelFilesExchanged(result)) {
        return result;
    }
    std::swap(a.receiverId, b.receiverId);
    std::swap(a.name, b.name);
    std::swap(a.description, b.description);
    std::swap(a.modelType, b.modelType);
    std::swap(a.attributes, b.attributes);
    setCharField(a.fileName, nameA);
    setCharField(b.fileName, nameB);
    return result;
}

// One read of a listed file: its header, kept only when the "Global"
// section ends within the first HeaderReadLimit bytes, while the rest of
// the file is only checked.
struct ListEntryRead
{
    ModelListItem* item;
    const ModelFileSource* source;
    bool header = false;
};

// Value callback over a ListEntryRead: readModelHeader until the header is
// read or can no longer be, then nothing is kept.
bool readListEntry(JsonValue* value, int* /*result*/, void* target)
{
    ListEntryRead& read = *static_cast<ListEntryRead*>(target);
    if (read.header || read.source->untilMark < 0) {
        return false;
    }
    int headerResult = ResultOk;
    const bool keep = readModelHeader(value, &headerResult, read.item);
    if (headerResult == HeaderDone) {
        read.header = true;
        return false;
    }
    return keep;
}

} // namespace

int Model::load(const char* text, bool isPath, ModelLoadFailure* failure)
{
    Config& config = appConfig();
    clear(true);
    if (config.serviceMode != 0) {
        buildServiceModel(*this);
        return ResultOk;
    }

    String path;
    bool pathOk = false;
    if (isPath) {
        pathOk = text && path.assign(text) == 0 && path.length() > 0;
    } else {
        pathOk = modelFilePath(text, &path) == 0;
    }
    int result = ResultModelOpenFailed;
    ModelLoadFailure why;
    why.readerResult = result;
    if (pathOk) {
        result = readModelFile(*this, path.c_str(), &why);
    }
    if (result == 0) {
        storeLoadedFileName(*this, text, isPath);
        if (!flightModesMatchLists(*this)) {
            result = ResultModelOpenFailed;
            why = ModelLoadFailure();
            why.readerResult = result;
            why.cause = ModelLoadFailure::ListsMismatch;
        }
    }
    if (result != 0) {
        clear(true);
    }
    ensureDefaultContent();
    sortLists();
    sortTelemetry();
    restSequencers();
    if (result != 0) {
        if (pathOk) {
            logModelLoadFailure(path.c_str(), why);
        } else {
            qDebug("Model file \"%s\" not loaded: that is no model file name", text ? text : "");
        }
        if (failure) {
            *failure = why;
        }
        return ResultModelOpenFailed;
    }
    runtime.runState = RunLoaded;
    config.setColor(colorScheme);
    modelFlags |= FlagReadFromFile;
    return ResultOk;
}

int Model::save(bool force)
{
    if (appConfig().serviceMode != 0 || (modified == 0 && !force) || runtime.runState == RunNone) {
        return ResultOk;
    }
    if (!listsIntact()) {
        return ResultModelSaveFailed;
    }
    dirMake(ModelFolder);
    if (fileName[0] == '\0' && generateFileName(*this) != 0) {
        return ResultModelSaveFailed;
    }
    String path;
    if (modelFilePath(fileName, &path) != 0) {
        return ResultModelSaveFailed;
    }
    const int result = saveFile(path.c_str(), [this](FileHandle* file) {
        return writeModelDocument(*this, jsonHandleSink, file) == 0 ? ResultOk
                                                                    : ResultModelSaveFailed;
    });
    if (result == ResultOpenFailed) {
        return ResultModelSaveFailed;
    }
    if (result == ResultOk) {
        modified = 0;
    }
    return result;
}

bool readModelHeader(JsonValue* value, int* result, void* target)
{
    JsonObject* section = value->asObject();
    if (!section) {
        return true;
    }
    const String* type = jsonGetString("Type", section);
    if (!type) {
        return true;
    }
    if (!typeNameEquals("Global", type->c_str())) {
        return false;
    }
    ModelListItem& item = *static_cast<ModelListItem*>(target);
    if (!readIntMember(section, "Receiver-ID1", &item.receiverId)) {
        readIntMember(section, "Receiver-ID", &item.receiverId);
    }
    readClampedMember(section, "Model-Type", Model::TypeAircraft, Model::TypeMulticopter,
                      &item.modelType);
    readTextMember(section, "Name", &item.name);
    readTextMember(section, "Desc", &item.description);
    *result = HeaderDone;
    return false;
}

int readModelListItem(const char* fileName, ModelListItem* item)
{
    String path;
    if (modelFilePath(fileName, &path) != 0) {
        return ResultModelOpenFailed;
    }
    JsonDoc doc;
    ModelFileSource source{path.c_str(), HeaderReadLimit};
    const int result = doc.parse(modelFileSource, readModelHeader, &source, item);
    return result == 0 || result == HeaderDone ? ResultOk : ResultModelOpenFailed;
}

bool readModelListEntry(const char* fileName, ModelListItem* item)
{
    String path;
    if (modelFilePath(fileName, &path) != 0) {
        return false;
    }
    JsonDoc doc;
    ModelFileSource source{path.c_str(), ModelFileSizeLimit, HeaderReadLimit};
    ListEntryRead read{item, &source};
    if (doc.parse(modelFileSource, readListEntry, &source, &read) != 0) {
        return false;
    }
    if (!read.header) {
        item->name.assign(fileName);
    }
    return true;
}

std::unique_ptr<ModelList> buildModelListPage(int first, int* total, int count)
{
    ModelFileNames names;
    listModelFiles(names);
    if (total) {
        *total = names.count();
    }
    std::unique_ptr<ModelList> page(new (std::nothrow) ModelList(ModelListPageSize));
    if (!page) {
        return page;
    }
    for (int i = first < 0 ? 0 : first; i < names.count() && page->count() < count; ++i) {
        ModelListItem item;
        const char* fileName = names[static_cast<uint16_t>(i)].name;
        if (!readModelListEntry(fileName, &item)) {
            item = ModelListItem();
            item.name.assign(fileName);
            item.readable = false;
        }
        setCharField(item.fileName, fileName);
        item.number = static_cast<uint16_t>(i + 1);
        if (page->append(std::move(item)) != 0) {
            break;
        }
    }
    return page;
}

int swapModelListItems(ModelListItem* a, ModelListItem* b)
{
    if (!a || !b || a == b) {
        return ResultOk;
    }
    return exchangeModelFiles(*a, *b);
}
