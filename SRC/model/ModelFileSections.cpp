#include "model/ModelFileSections.h"

#include "model/LuaProps.h"
#include "model/Model.h"
#include "model/ModelFileCommon.h"
#include "model/ModelFileFields.h"
#include "model/ModelFileFlightModes.h"
#include "model/ModelFileFreeMixes.h"
#include "model/ModelFileFunctions.h"
#include "model/ModelFileGlobal.h"
#include "model/ModelFileServos.h"
#include "model/ModelFileUserMenu.h"

namespace {

// Section and element types and their readers. An object without "Type" but
// with an integer "UnitIDX" is read by the "Telem-Dx" row.
constexpr SectionReaderRow sectionReaders[] = {
    {"Global", readGlobalSection},      {"Common", readCommonSection},
    {"Servo", readServoJson},           {"Mix", readMixJson},
    {"Function", readFunctionJson},     {"Function-Spec", readFunctionSpecJson},
    {"Fl-Mode", readFlightModeJson},    {"SnapRoll", readSnapRollJson},
    {"User-Menu", readUserMenuSection}, {"Lua-Props", readLuaPropsSection},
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
    {"Common", SectionFraming::Object, "Common", writeCommonSection},
    {"Servos", SectionFraming::Wrapper, "Servos", writeServosData},
    {"Functions", SectionFraming::Wrapper, "Functions", writeFunctionsData},
    {"Flight-Modes", SectionFraming::Wrapper, "Flight-Modes", writeFlightModesData},
    {"Function-Specs", SectionFraming::Array, nullptr, writeFunctionSpecsData},
    {"Mixes-Values", SectionFraming::Array, nullptr, writeMixValuesData},
    {"SnapRolls", SectionFraming::Array, nullptr, writeSnapRollsData},
    {"User-Menu", SectionFraming::Wrapper, "User-Menu", writeUserMenuData},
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
