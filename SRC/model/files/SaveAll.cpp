/*
 * Writes the running model, then the settings, then the processor identity file, stopping at the
 * first failure and showing it as a toast. The model goes first because saving it can change the
 * model file name held in the settings, and the settings save has to include that change. The
 * identity file is compared with freshly formatted lines and rewritten only when they differ. The
 * same unit table answers version lookups by name.
 */
#include "model/files/SaveAll.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"
#include "platform/SaveFailure.h"
#include "platform/String.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* McuIdPath = "./.MCU_ID";
constexpr uint8_t McuIdAttributes = 7; // read-only, hidden, system
constexpr uint8_t ReadOnlyAttribute = 1;
// Holds the whole expected file: a line such as "SWR 00000:00000 HW=0000 BL=0000 SW=0000" takes 40
// bytes with its newline, so the ten lines take 400.
constexpr int McuIdReadLimit = 512;
constexpr int McuIdLineSize = 64;
constexpr int FailureToastSeconds = 3;

// Identity and versions of one internal processor; the emulator has none
// that report, so every record holds zeros.
struct ProcessorUnit
{
    uint16_t hardwareVersion = 0;
    uint16_t bootloaderVersion = 0;
    uint16_t firstId = 0;
    uint16_t secondId = 0;
    uint16_t softwareVersion = 0;
};

constexpr int UnitCount = 11;
// Shares its index with units; the empty name occupies index 9 so that "ESP" stays at 10.
constexpr const char* UnitNames[UnitCount] = {"SWR", "SWL", "TXP", "TXS", "PWR", "GUI",
                                              "COM", "TXB", "EXF", "",    "ESP"};
const ProcessorUnit units[UnitCount] = {};

// Units in file order; unit 9 is never written.
constexpr int FileOrder[] = {5, 6, 2, 3, 7, 0, 1, 4, 8, 10};

// The line of a unit: its length, or -1 when it does not fit the buffer.
int formatUnitLine(int unit, char (&line)[McuIdLineSize])
{
    const ProcessorUnit& u = units[unit];
    const int length =
        std::snprintf(line, sizeof line, "%s %05u:%05u HW=%04X BL=%04X SW=%04X\n", UnitNames[unit],
                      unsigned(u.firstId), unsigned(u.secondId), unsigned(u.hardwareVersion),
                      unsigned(u.bootloaderVersion), unsigned(u.softwareVersion));
    // snprintf returns the length the full text needs, so 64 or more means the line was cut short.
    return length > 0 && length < McuIdLineSize ? length : -1;
}

// Whether the file holds the expected lines: 0 with *matches set, or the
// result code of a failed read.
int mcuIdMatches(bool* matches)
{
    *matches = false;
    FileHandle handle = nullptr;
    if (int result = fileOpenRead(McuIdPath, &handle))
        return result;
    char text[McuIdReadLimit];
    uint32_t count = 0;
    const int readResult = fileRead(text, sizeof text, &handle, &count);
    // Closed before the read result is examined, so a failed read does not leave the file open.
    fileClose(&handle);
    if (readResult)
        return readResult;
    uint32_t position = 0;
    for (int unit : FileOrder) {
        char line[McuIdLineSize];
        const int length = formatUnitLine(unit, line);
        // The length test comes before memcmp, so a short file counts as different and no bytes
        // past count are compared. With 390 bytes read, the tenth line would end at 360 + 40 = 400
        // and fails here.
        if (length < 0 || position + length > count ||
            std::memcmp(text + position, line, length) != 0)
            return ResultOk;
        position += length;
    }
    *matches = true;
    return ResultOk;
}

int writeMcuId()
{
    const int result = saveFile(McuIdPath, [](FileHandle* handle) -> int {
        for (int unit : FileOrder) {
            char line[McuIdLineSize];
            const int length = formatUnitLine(unit, line);
            const int written = length > 0 ? fileWrite(line, length, handle) : ResultOk;
            if (written != ResultOk)
                return written;
        }
        return ResultOk;
    });
    // The attributes go on only after a successful save; updateMcuId has to take read-only off
    // again before the next one.
    if (!result)
        fileSetAttributes(McuIdPath, McuIdAttributes);
    return result;
}

int updateMcuId()
{
    FileInfo info;
    if (fileStat(McuIdPath, &info)) {
        bool matches = false;
        if (int result = mcuIdMatches(&matches))
            return result;
        if (matches) {
            if ((info.attributes & McuIdAttributes) != McuIdAttributes)
                fileSetAttributes(McuIdPath, McuIdAttributes);
            return ResultOk;
        }
        // Only the read-only bit is dropped ahead of the rewrite, so attributes 7 become 6;
        // writeMcuId sets all three again on success.
        fileSetAttributes(McuIdPath, info.attributes & ~ReadOnlyAttribute);
    }
    return writeMcuId();
}

// Saves a copy of the running model (forced) and makes its file name the
// running model's and the settings' model file.
int saveRunningModel(Config& config)
{
    Model* copy = new (std::nothrow) Model(config.channelCount);
    if (!copy)
        return ResultLowMemory;
    {
        // The guard covers just the copying; its block ends before the save, which then works on
        // the copy alone.
        const ModelEdit read(config.model);
        copy->copyFrom(config.model);
    }
    const int result = copy->save(true);
    if (result == ResultOk) {
        {
            const ModelEdit edit(config.model); // the file is the one just written
            std::memcpy(config.model.fileName, copy->fileName, sizeof config.model.fileName);
        }
        // An unchanged name leaves the settings unchanged.
        if (std::strcmp(config.modelFile, copy->fileName) != 0)
            config.setModelFile(copy->fileName);
    }
    delete copy;
    return result;
}

} // namespace

int saveModelAndConfig()
{
    Config& config = appConfig();
    forgetSaveFailure();
    int result = saveRunningModel(config);
    if (result == ResultOk)
        result = config.save();
    if (result == ResultOk)
        result = updateMcuId();
    if (result != ResultOk)
        showToast(&appLocale().text(resultTextId(result)), FailureToastSeconds);
    return result;
}

void powerOff()
{
    Config& config = appConfig();
    config.setRfEnabled(false);
    config.requestShutdown();
}

ProcessorVersions processorVersions(const char* name)
{
    ProcessorVersions out;
    for (int unit = 0; unit < UnitCount; ++unit) {
        // An empty name is rejected because it would otherwise equal the empty name of unit 9.
        if (name && *name && std::strcmp(UnitNames[unit], name) == 0) {
            const ProcessorUnit& u = units[unit];
            out = {u.firstId, u.secondId, u.hardwareVersion, u.softwareVersion};
        }
    }
    return out;
}

void appendTransmitterName(String* text)
{
    text->append("Orvo KW-24 II");
}
