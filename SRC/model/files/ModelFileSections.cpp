/*
 * Ties the "Type" names of a model file to the functions that read them, and the members of the
 * root object to the functions that write them. Reading looks a row up by name as each typed
 * object completes; writing walks its table from top to bottom. The two tables do not pair up row
 * by row: "Servos" has a writer row, but its list is read through the "Servo" row, one element at
 * a time, while "User-Menu" is written and read as a whole section. Both tables are constant and
 * hold no state, so the readers and writers share only the Model passed to them.
 */
#include "model/files/ModelFileSections.h"

#include "model/files/ModelFileAlarms.h"
#include "model/files/ModelFileCommands.h"
#include "model/files/ModelFileCommon.h"
#include "model/files/ModelFileDisplayed.h"
#include "model/files/ModelFileFields.h"
#include "model/files/ModelFileFlightModes.h"
#include "model/files/ModelFileFreeMixes.h"
#include "model/files/ModelFileFunctions.h"
#include "model/files/ModelFileGlobal.h"
#include "model/files/ModelFileLogic.h"
#include "model/files/ModelFileMixesMain.h"
#include "model/files/ModelFileServos.h"
#include "model/files/ModelFileSounds.h"
#include "model/files/ModelFileTelemetry.h"
#include "model/files/ModelFileTimers.h"
#include "model/files/ModelFileTypeSpecific.h"
#include "model/files/ModelFileUserMenu.h"
#include "model/files/ModelFileVoice.h"
#include "model/record/ControlUsage.h"
#include "model/record/Model.h"
#include "model/system/LuaControls.h"
#include "model/system/LuaProps.h"
#include "model/tick/AttitudeFilter.h"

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

// Fits writeLuaPropsSection, which takes the property record itself, to the SectionWriter
// signature that the table stores. Its row uses Value framing with a null type, so nothing is put
// around the value here: the braces and any "Type" have to come from writeLuaPropsSection.
int writeLuaMember(JsonDoc& writer, const Model& model)
{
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

// Searches by the "Type" text, not by the member name the object stands under: the "Audio" member
// is found as "Audioplay". The row returned lies in a constant table that lives as long as the
// program, so the caller may keep the pointer and must not free it.
const SectionReaderRow* findSectionReader(const char* type)
{
    for (const SectionReaderRow& row : sectionReaders) {
        // The first match wins, so a second row with the same name, even in other letter case,
        // would not be reached.
        if (typeNameEquals(row.type, type)) {
            return &row;
        }
    }
    // Null is an ordinary outcome, not a failure. "Timers" and "TelemControl" end here, for
    // instance, because only their elements have readers; an inner object completes before the
    // wrapper around it, so those elements have been dispatched by the time the wrapper's own type
    // is looked up.
    return nullptr;
}

// Gives the rows in file order, which is also the order in which a written file is read back. A
// section whose reader depends on values from another must therefore stand after it: the timer
// reader, for one, consults model.timeResetMode as it meets each timer, so moving rows can change
// what a load produces.
std::span<const SectionWriterRow> modelSectionWriters()
{
    // The span takes its length from the array, so a new row needs no count to be changed.
    return sectionWriters;
}
