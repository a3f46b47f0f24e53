#include "model/ModelFileSections.h"

#include "model/LuaProps.h"
#include "model/Model.h"
#include "model/ModelFileCommon.h"
#include "model/ModelFileFields.h"
#include "model/ModelFileFlightModes.h"
#include "model/ModelFileFreeMixes.h"
#include "model/ModelFileFunctions.h"
#include "model/ModelFileGlobal.h"
#include "model/ModelFileLogic.h"
#include "model/ModelFileMixesMain.h"
#include "model/ModelFileServos.h"
#include "model/ModelFileSounds.h"
#include "model/ModelFileTimers.h"
#include "model/ModelFileTypeSpecific.h"
#include "model/ModelFileUserMenu.h"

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
    {"Event-Sounds", readEventSoundsSection},
    {"CtrlSound", readControlSoundsSection},
};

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
    {"Servos", SectionFraming::Wrapper, "Servos", writeServosData},
    {"LogSwitch", SectionFraming::Wrapper, "LogSwitch", writeLogicSwitchesData},
    {"Event-Sounds", SectionFraming::Wrapper, "Event-Sounds", writeEventSoundsData},
    {"Functions", SectionFraming::Wrapper, "Functions", writeFunctionsData},
    {"Mixes-Main", SectionFraming::Wrapper, "Mixes-Main", writeMixesMainData},
    {"Timers", SectionFraming::Wrapper, "Timers", writeTimersData},
    {"CtrlSound", SectionFraming::Wrapper, "CtrlSound", writeControlSoundsData},
    {"Flight-Modes", SectionFraming::Wrapper, "Flight-Modes", writeFlightModesData},
    {"Function-Specs", SectionFraming::Array, nullptr, writeFunctionSpecsData},
    {"Mixes-Values", SectionFraming::Array, nullptr, writeMixValuesData},
    {"SnapRolls", SectionFraming::Array, nullptr, writeSnapRollsData},
    {"User-Menu", SectionFraming::Wrapper, "User-Menu", writeUserMenuData},
    {"Sequence", SectionFraming::Array, nullptr, writeSequencersData},
    {"Lua", SectionFraming::Value, nullptr, writeLuaMember},
};

} // namespace

const SectionReaderRow* findSectionReader(const char* type)
{
    for (const SectionReaderRow& row : sectionReaders) {
        if (typeNameEquals(row.type, type)) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const SectionWriterRow> modelSectionWriters()
{
    return sectionWriters;
}
