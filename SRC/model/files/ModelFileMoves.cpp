#include "model/files/ModelFileMoves.h"

#include "model/files/ModelFolder.h"
#include "model/files/UserFileChanges.h"
#include "model/record/ModelEdit.h"
#include "model/record/RecordDefaults.h"
#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char* AsideJournal = "./Model/Renumber.aside";
constexpr const char* PlaceJournal = "./Model/Renumber.place";
// Fields of a plan's line; no file name holds a control byte.
constexpr char FieldSeparator = '\t';
constexpr int StepFields = 3;

// One file of a change: its name, its temporary name and its new name, and
// where it is now.
struct MoveStep
{
    enum Place : uint8_t
    {
        AtName,
        AtTemporary,
        AtNewName,
    };
    String from;
    String temporary;
    String to;
    char oldName[Model::FileNameSize] = {};
    char newName[Model::FileNameSize] = {};
    char finalName[Model::FileNameSize] = {}; // where a start put it
    uint8_t place = AtName;
    bool emptyTemporary = false; // the temporary file is still the empty one made for it
};

// A change's plan: the running model's file when it was made, and the files
// that change their names.
struct MovePlan
{
    char running[Model::FileNameSize] = {};
    Vector<MoveStep> steps;
};

bool exists(const char* path)
{
    return fileExistsAsNamed(path);
}

// The temporary name's entry in ./Model.
const char* entryName(const String& path)
{
    const char* slash = std::strrchr(path.c_str(), '/');
    return slash ? slash + 1 : path.c_str();
}

// Writer of the plan: "<count>\t<running>", then "<old>\t<temporary>\t<new>"
// a file.
int writePlan(FileHandle* file, const MovePlan& plan)
{
    char line[3 * String::MaxCapacity];
    int length = std::snprintf(line, sizeof line, "%u%c%s\n", unsigned(plan.steps.count()),
                               FieldSeparator, plan.running);
    int result = fileWrite(line, uint32_t(length), file);
    for (const MoveStep& step : plan.steps) {
        if (result != ResultOk) {
            break;
        }
        length = std::snprintf(line, sizeof line, "%s%c%s%c%s\n", step.oldName, FieldSeparator,
                               entryName(step.temporary), FieldSeparator, step.newName);
        result = fileWrite(line, uint32_t(length), file);
    }
    return result;
}

// The fields of a plan's line, split at the separators in place.
int splitFields(String& line, char* fields[], int maximum)
{
    char* text = const_cast<char*>(line.c_str());
    int count = 0;
    for (char* field = text; field && count < maximum; ++count) {
        fields[count] = field;
        field = std::strchr(field, FieldSeparator);
        if (field) {
            *field++ = '\0';
        }
    }
    return count;
}

// A step read from a plan: two model file names and a temporary name made
// beside the first, each a path in ./Model.
bool readStep(String& line, MoveStep* step)
{
    char* fields[StepFields + 1] = {};
    String own;
    if (splitFields(line, fields, StepFields + 1) != StepFields ||
        !movedFileOwnName(fields[1], &own) || std::strcmp(own.c_str(), fields[0]) != 0 ||
        modelFilePath(fields[0], &step->from) != 0 || modelFilePath(fields[2], &step->to) != 0 ||
        confinePath(ModelFolder, fields[1], &step->temporary) != 0) {
        return false;
    }
    setCharField(step->oldName, fields[0]);
    setCharField(step->newName, fields[2]);
    return true;
}

// Reads a plan writePlan wrote, every line of it and nothing after: false
// when the file is not one.
bool readPlan(const char* path, MovePlan* plan)
{
    FileHandle file = nullptr;
    if (fileOpenRead(path, &file) != ResultOk) {
        return false;
    }
    LineBuffer buffer = {};
    String line;
    char* fields[2] = {};
    char* end = nullptr;
    bool valid = fileReadLineBuffered(&line, &file, &buffer, LineTrimNone) == ResultOk &&
                 splitFields(line, fields, 2) == 2;
    const unsigned long count = valid ? std::strtoul(fields[0], &end, 10) : 0;
    valid = valid && end != fields[0] && *end == '\0' && count <= MaxModelPrefix &&
            (fields[1][0] == '\0' || isModelFileName(fields[1]));
    if (valid) {
        setCharField(plan->running, fields[1]);
    }
    for (unsigned long i = 0; valid && i < count; ++i) {
        MoveStep step;
        valid = fileReadLineBuffered(&line, &file, &buffer, LineTrimNone) == ResultOk &&
                readStep(line, &step) && plan->steps.append(std::move(step)) == 0;
    }
    valid = valid && fileReadLineBuffered(&line, &file, &buffer, LineTrimNone) != ResultOk;
    fileClose(&file);
    return valid;
}

// The plan of the renames; false when a path cannot be made.
bool planMoves(const ModelFileRenames& renames, MovePlan* plan)
{
    setCharField(plan->running, appConfig().modelFile);
    for (const ModelFileRename& rename : renames) {
        MoveStep step;
        setCharField(step.oldName, rename.from);
        setCharField(step.newName, rename.to);
        if (modelFilePath(step.oldName, &step.from) != 0 ||
            modelFilePath(step.newName, &step.to) != 0 ||
            plan->steps.append(std::move(step)) != 0) {
            return false;
        }
    }
    return true;
}

// Deletes the empty temporary files still made for steps.
void deleteEmptyTemporaries(Vector<MoveStep>& steps)
{
    for (MoveStep& step : steps) {
        if (step.emptyTemporary && fileDelete(step.temporary.c_str()) == ResultOk) {
            step.emptyTemporary = false;
        }
    }
}

// Makes every step's temporary file (empty, to be replaced by the file): 0,
// or the failing result with none left.
int makeTemporaries(Vector<MoveStep>& steps)
{
    for (MoveStep& step : steps) {
        errno = 0;
        if (makeTemporaryFile(step.from.c_str(), &step.temporary) != ResultOk) {
            const int reason = errno;
            deleteEmptyTemporaries(steps);
            logUserFileNotRenamed(step.from.c_str(), step.to.c_str(), ResultOpenFailed, reason);
            return ResultOpenFailed;
        }
        step.emptyTemporary = true;
    }
    return ResultOk;
}

// Puts every file of a change back under its old name, going back the way
// the plan went so that it stays true at every moment: the files under
// new names back to their temporary names, the plan back to its first
// stage, then each file to its old name. False when a move fails: the rest
// is left for the next start.
bool undoMoves(Vector<MoveStep>& steps, bool placing)
{
    for (MoveStep& step : steps) {
        if (step.place == MoveStep::AtNewName) {
            if (fileRename(step.to.c_str(), step.temporary.c_str()) != ResultOk) {
                return false;
            }
            step.place = MoveStep::AtTemporary;
        }
    }
    if (placing && fileRename(PlaceJournal, AsideJournal) != ResultOk) {
        return false;
    }
    for (MoveStep& step : steps) {
        if (step.place == MoveStep::AtTemporary) {
            if (fileRename(step.temporary.c_str(), step.from.c_str()) != ResultOk) {
                return false;
            }
            step.place = MoveStep::AtName;
        }
    }
    deleteEmptyTemporaries(steps);
    fileDelete(AsideJournal);
    return true;
}

// The new name of the file `name` after a change, or null when it
// keeps its name.
const char* newNameOf(const Vector<MoveStep>& steps, const char* name)
{
    for (const MoveStep& step : steps) {
        if (std::strcmp(step.oldName, name) == 0) {
            return step.newName;
        }
    }
    return nullptr;
}

// The running model and the settings follow their renamed file; a changed
// "model-File" is written at once: 0, or the save's failing result.
int followMoves(const Vector<MoveStep>& steps)
{
    Config& config = appConfig();
    {
        const ModelEdit edit(config.model); // the file moved, the model did not change
        if (const char* running = newNameOf(steps, config.model.fileName)) {
            config.model.setFileName(running);
        }
    }
    const char* named = newNameOf(steps, config.modelFile);
    if (!named) {
        return ResultOk;
    }
    config.setModelFile(named);
    return config.save();
}

// The moves of a change in their two stages: 0, or the failing result with
// errno kept.
int moveFiles(Vector<MoveStep>& steps)
{
    for (MoveStep& step : steps) {
        errno = 0;
        const int result = fileRename(step.from.c_str(), step.temporary.c_str());
        if (result != ResultOk) {
            return result;
        }
        step.place = MoveStep::AtTemporary;
        step.emptyTemporary = false;
    }
    errno = 0;
    int result = fileRename(AsideJournal, PlaceJournal);
    for (int i = 0; result == ResultOk && i < steps.count(); ++i) {
        MoveStep& step = steps[static_cast<uint16_t>(i)];
        result = renameOntoFree(step.temporary, step.to);
        if (result == ResultOk) {
            step.place = MoveStep::AtNewName;
        }
    }
    return result;
}

// Moves a file a plan left under its temporary name to its new name, or to
// a name the list shows when that one is taken: the name it got in
// step.finalName, or "" when it stays.
void placeFile(MoveStep& step)
{
    FileInfo taken;
    char target[Model::FileNameSize];
    setCharField(target, step.newName);
    String path = step.to;
    if (fileStat(path.c_str(), &taken) != 0 &&
        (!freeListedName(step.newName, target) || modelFilePath(target, &path) != 0)) {
        qDebug("Model file kept: %s (%s is taken and no other name is free)",
               step.temporary.c_str(), step.to.c_str());
        return;
    }
    if (renameUserFile(step.temporary.c_str(), path.c_str()) != ResultOk) {
        return;
    }
    if (std::strcmp(target, step.newName) != 0) {
        qDebug("Model file kept under another name: %s -> %s (%s is taken)", step.from.c_str(),
               path.c_str(), step.to.c_str());
    }
    setCharField(step.finalName, target);
}

// Completes a change a start found the plan of: false when a move
// fails or a file still under its old name would replace another one's
// bytes (the files under temporary names are then put back as any others).
bool completePlan(MovePlan& plan, bool placing)
{
    if (!placing) {
        for (MoveStep& step : plan.steps) {
            // A file still under its name replaces only the empty file made
            // for it.
            FileInfo aside;
            if (exists(step.from.c_str()) &&
                ((fileStat(step.temporary.c_str(), &aside) != 0 && aside.size != 0) ||
                 renameUserFile(step.from.c_str(), step.temporary.c_str()) != ResultOk)) {
                return false;
            }
        }
        if (renameUserFile(AsideJournal, PlaceJournal) != ResultOk) {
            return false;
        }
    }
    for (MoveStep& step : plan.steps) {
        if (exists(step.temporary.c_str())) {
            placeFile(step);
        } else if (exists(step.to.c_str())) {
            setCharField(step.finalName, step.newName);
        } else {
            qDebug("Model file of the plan missing: %s", step.from.c_str());
        }
    }
    return true;
}

// "model-File" follows the running model's file to where a start put it,
// whether or not it was written before the change was cut.
void followCompletedPlan(const MovePlan& plan)
{
    Config& config = appConfig();
    for (const MoveStep& step : plan.steps) {
        if (std::strcmp(step.oldName, plan.running) != 0 || step.finalName[0] == '\0') {
            continue;
        }
        if ((std::strcmp(config.modelFile, step.oldName) == 0 ||
             std::strcmp(config.modelFile, step.newName) == 0) &&
            std::strcmp(config.modelFile, step.finalName) != 0) {
            config.setModelFile(step.finalName);
            if (config.save() != ResultOk) {
                qDebug("The running model's file name was not written: %s", step.finalName);
            }
        }
        return;
    }
}

// Completes, or puts back, a change whose plan a start found.
void finishPlannedMoves()
{
    const bool placing = exists(PlaceJournal);
    const char* journal = placing ? PlaceJournal : AsideJournal;
    if (!placing && !exists(AsideJournal)) {
        return;
    }
    MovePlan plan;
    if (!readPlan(journal, &plan)) {
        qDebug("Model file plan unreadable: %s; the files it moved are put back", journal);
    } else if (completePlan(plan, placing)) {
        followCompletedPlan(plan);
        qDebug("Model file changes completed at start: %u files", unsigned(plan.steps.count()));
    } else {
        qDebug("Model file changes not completed at start: their files are put back");
    }
    fileDelete(PlaceJournal);
    fileDelete(AsideJournal);
}

// Puts back one file a move left under the temporary name `path`, made for
// the model file `own`.
void putBackMovedFile(const String& path, const String& own)
{
    FileInfo moved;
    FileInfo taken;
    if (fileStat(own.c_str(), &taken) == 0) {
        if (renameUserFile(path.c_str(), own.c_str()) == ResultOk)
            qDebug("Model file put back at start: %s -> %s", path.c_str(), own.c_str());
        else
            qDebug("Model file kept: %s (not renamed to %s)", path.c_str(), own.c_str());
        return;
    }
    if (fileStat(path.c_str(), &moved) != 0 && moved.size == 0) {
        deleteUserFile(path.c_str());
        return;
    }
    char name[Model::FileNameSize];
    String target;
    if (!freeListedName(entryName(own), name) || modelFilePath(name, &target) != 0 ||
        renameUserFile(path.c_str(), target.c_str()) != ResultOk) {
        qDebug("Model file kept: %s (%s is taken)", path.c_str(), own.c_str());
        return;
    }
    qDebug("Model file kept under another name: %s -> %s (%s is taken)", path.c_str(),
           target.c_str(), own.c_str());
}

// Puts back every file of a model file name a move left in ./Model.
void putBackMovedFiles()
{
    Vector<String> moved;
    DirHandle folder = nullptr;
    if (dirOpen(ModelFolder, &folder) != ResultOk) {
        return;
    }
    FileInfo info;
    while (dirRead(ModelFolder, &folder, &info) == ResultOk && !info.name.isEmpty()) {
        String own;
        if (!(info.attributes & FileAttributeFolder) && movedFileOwnName(info.name.c_str(), &own) &&
            isModelFileName(own.c_str())) {
            moved.append(std::move(info.name));
        }
    }
    dirClose(&folder);
    for (const String& name : moved) {
        String path;
        String own;
        if (confinePath(ModelFolder, name.c_str(), &path) == 0 &&
            movedFileOwnName(path.c_str(), &own)) {
            putBackMovedFile(path, own);
        }
    }
}

} // namespace

int renameModelFiles(const ModelFileRenames& renames)
{
    if (renames.count() == 0) {
        return ResultOk;
    }
    if (exists(AsideJournal) || exists(PlaceJournal)) {
        qDebug("Model files not renamed: the plan of a change cut short waits for the next start");
        return ResultDeviceFailure;
    }
    MovePlan plan;
    if (!planMoves(renames, &plan)) {
        return ResultOpenFailed;
    }
    int result = makeTemporaries(plan.steps);
    if (result != ResultOk) {
        return result;
    }
    result = saveFile(AsideJournal, [&plan](FileHandle* file) { return writePlan(file, plan); });
    if (result != ResultOk) {
        deleteEmptyTemporaries(plan.steps);
        return result;
    }
    result = moveFiles(plan.steps);
    if (result != ResultOk) {
        const int reason = errno;
        if (!undoMoves(plan.steps, exists(PlaceJournal))) {
            qDebug("Model file changes not undone: the next start completes them");
        }
        for (const MoveStep& step : plan.steps) {
            logUserFileNotRenamed(step.from.c_str(), step.to.c_str(), result, reason);
        }
        return result;
    }
    for (const MoveStep& step : plan.steps) {
        logUserFileRenamed(step.from.c_str(), step.to.c_str());
    }
    if (followMoves(plan.steps) != ResultOk) {
        qDebug("Model files renamed, model-File %s not written: the next start writes it",
               appConfig().modelFile);
        return ResultConfigSaveFailed;
    }
    fileDelete(PlaceJournal);
    return ResultOk;
}

void finishModelFileMoves()
{
    finishPlannedMoves();
    putBackMovedFiles();
}
