/*
 * Holds two tables that connect the parts of a model file with the functions that read and write
 * them. Reading goes by type name: findSectionReader searches the first table and returns the
 * matching row or null. Writing goes by position: modelSectionWriters exposes the second table,
 * whose row order is the member order of the file. The tables do not mirror each other, since a
 * reader row can stand for a single element such as a servo or a mix, while a writer row stands
 * for a whole member.
 */
#include "model/ModelFileSections.h"

#include "model/AttitudeFilter.h"
#include "model/ControlUsage.h"
#include "model/LuaControls.h"
#include "model/LuaProps.h"
#include "model/Model.h"
#include "model/ModelFileAlarms.h"
#include "model/ModelFileCommands.h"
#include "model/ModelFileCommon.h"
#include "model/ModelFileDisplayed.h"
#include "model/ModelFileFields.h"
#include "model/ModelFileFlightModes.h"
#include "model/ModelFileFreeMixes.h"
#include "model/ModelFileFunctions.h"
#include "model/ModelFileGlobal.h"
#include "model/ModelFileLogic.h"
#include "model/ModelFileMixesMain.h"
#include "model/ModelFileServos.h"
#include "model/ModelFileSounds.h"
#include "model/ModelFileTelemetry.h"
#include "model/ModelFileTimers.h"
#include "model/ModelFileTypeSpecific.h"
#include "model/ModelFileUserMenu.h"
#include "model/ModelFileVoice.h"

namespace {

// Section and element types and their readers. An object without "Type" but
// with an integer "UnitIDX" is read by the "Telem-Dx" row.
constexpr SectionReaderRow sectionReaders[] = {
    {"Global", readGlobalSection},
    {"Common", readCommonSection},
    {"Servo", readServoJson},
    {"Mix", readMixJson},
    {"Function", readFunctionJson},
    {"Function-Spec", readFunctionSpecJson},
    {"Fl-Mode", readFlightModeJson},
    {"SnapRoll", readSnapRollJson},
    {"User-Menu", readUserMenuSection},
    {"Lua-Props", readLuaPropsSection},
    {"Log-Sw", readLogicSwitchJson},
    {"Seq", readSequencerJson},
    {"Type-Specific", readTypeSpecificSection},
    {"Mixes-Main", readMixesMainJson},
    {"Timer", readTimerJson},
    {"Telem-Dx", readTelemetryItemJson},
    {"Event-Sounds", readEventSoundsSection},
    {"CtrlSound", readControlSoundsSection},
    {"Tel-Ctrl", readTelemetryControlJson},
    {"UlvoData", readServoTelemetrySection},
    {"Telemetry", readDisplayedItemJson},
    {"Telem-Voice", readVoiceOutputsSection},
    {"Alarm", readAlarmJson},
    {"Vario", readVarioSection},
    {"Voice", readVoiceSettingsSection},
    {"Audioplay", readAudioPlayerSection},
    {"VoiceRec", readVoiceRecSection},
    {"Command", readCommandJson},
    {"Lua-Ctrl", readLuaControlsSection},
    {"Accel", readAccelSection},
    {"Controls", readControlsSection},
};

// Adapts writeLuaPropsSection, which wants the Lua properties and not the model, to the signature
// used by the writer table. Its row has the Value framing and no type name, whereas the Object and
// Wrapper rows each carry one.
int writeLuaMember(JsonDoc& writer, const Model& model)
{
    // Passes the address of the model's own member, so nothing is copied, and hands the result
    // back unchanged.
    return writeLuaPropsSection(writer, &model.luaProps);
}

// The members of the file, in the fixed order of the format:
// "Global", "Type-Specific", "Common", "Commands", "Servos", "LogSwitch",
// "Tel-Ctrl", "Event-Sounds", "Functions", "Mixes-Main", "Timers",
// "Telem-Detect", "Telem-Voice", "UlvoData", "Alarms", "CtrlSound",
// "Flight-Modes", "Function-Specs", "Mixes-Values", "Displayed-Telemetry",
// "SnapRolls", "Accel", "Audio", "VoiceRec", "User-Menu", "Vario", "Voice",
// "Sequence", "Lua", "Lua-Ctrl", "Controls".
// A section family inserts its row at its place in this order.
constexpr SectionWriterRow sectionWriters[] = {
    {"Global", SectionFraming::Object, "Global", writeGlobalSection},
    {"Type-Specific", SectionFraming::Object, "Type-Specific", writeTypeSpecificSection},
    {"Common", SectionFraming::Object, "Common", writeCommonSection},
    {"Commands", SectionFraming::Wrapper, "Commands", writeCommandsData},
    {"Servos", SectionFraming::Wrapper, "Servos", writeServosData},
    {"LogSwitch", SectionFraming::Wrapper, "LogSwitch", writeLogicSwitchesData},
    {"Tel-Ctrl", SectionFraming::Wrapper, "TelemControl", writeTelemetryControlsData},
    {"Event-Sounds", SectionFraming::Wrapper, "Event-Sounds", writeEventSoundsData},
    {"Functions", SectionFraming::Wrapper, "Functions", writeFunctionsData},
    {"Mixes-Main", SectionFraming::Wrapper, "Mixes-Main", writeMixesMainData},
    {"Timers", SectionFraming::Wrapper, "Timers", writeTimersData},
    {"Telem-Detect", SectionFraming::Wrapper, "Telem-Detect", writeTelemetryItemsData},
    {"Telem-Voice", SectionFraming::Wrapper, "Telem-Voice", writeVoiceOutputsData},
    {"UlvoData", SectionFraming::Wrapper, "UlvoData", writeServoTelemetryData},
    {"Alarms", SectionFraming::Wrapper, "Alarms", writeAlarmsData},
    {"CtrlSound", SectionFraming::Wrapper, "CtrlSound", writeControlSoundsData},
    {"Flight-Modes", SectionFraming::Wrapper, "Flight-Modes", writeFlightModesData},
    {"Function-Specs", SectionFraming::Array, nullptr, writeFunctionSpecsData},
    {"Mixes-Values", SectionFraming::Array, nullptr, writeMixValuesData},
    {"Displayed-Telemetry", SectionFraming::Array, nullptr, writeDisplayedTelemetryData},
    {"SnapRolls", SectionFraming::Array, nullptr, writeSnapRollsData},
    {"Accel", SectionFraming::Object, "Accel", writeAccelSection},
    {"Audio", SectionFraming::Object, "Audioplay", writeAudioPlayerSection},
    {"VoiceRec", SectionFraming::Object, "VoiceRec", writeVoiceRecSection},
    {"User-Menu", SectionFraming::Wrapper, "User-Menu", writeUserMenuData},
    {"Vario", SectionFraming::Object, "Vario", writeVarioSection},
    {"Voice", SectionFraming::Object, "Voice", writeVoiceSettingsSection},
    {"Sequence", SectionFraming::Array, nullptr, writeSequencersData},
    {"Lua", SectionFraming::Value, nullptr, writeLuaMember},
    {"Lua-Ctrl", SectionFraming::Wrapper, "Lua-Ctrl", writeLuaControlsData},
    {"Controls", SectionFraming::Wrapper, "Controls", writeControlsData},
};

} // namespace

// Searches by the type name, which can differ from the member name: the member "Audio" is written
// with the type "Audioplay", and it is the latter that is listed for reading. Rows are tried from
// top to bottom and the first match wins, so a second row with the same type would not be reached.
const SectionReaderRow* findSectionReader(const char* type)
{
    for (const SectionReaderRow& row : sectionReaders) {
        // Both names are C strings, so a plain == would compare addresses instead of characters.
        if (typeNameEquals(row.type, type)) {
            // The loop variable is a reference into the constant table, so this address stays
            // valid after the return. With a copy as loop variable it would point to a dead local.
            return &row;
        }
    }
    // An unknown type ends here, so a caller has to test for null before using the row.
    return nullptr;
}

// The span refers to the table itself, which exists for the whole run of the program, so callers
// may keep it. They should go through it from front to back, because the order of the rows is the
// order of the format.
std::span<const SectionWriterRow> modelSectionWriters()
{
    return sectionWriters;
}
