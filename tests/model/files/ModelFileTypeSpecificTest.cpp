/*
 * Checks how the Type-Specific and Mixes-Main sections of a model file are written from a Model
 * and read back into one. Writer tests compare the exact text of one section, cut out of the whole
 * document, so key order and default values count as well as presence. Reader tests wrap
 * hand-written JSON in a minimal document, parse it into a fresh Model and look at the fields and
 * the status code. Round trips join the two directions, first through text in memory and finally
 * through files in a temporary work folder, where a second save must reproduce the first.
 */
#include "model/files/ModelFileTypeSpecific.h"
#include "model/files/ModelFileMixesMain.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The wrapper already holds one member, so non-empty members must begin with a comma, as in
// ,"Wing-Type":3. An empty string gives a section with nothing but its type.
std::string typeSpecificFile(const std::string& members)
{
    return R"({"Type-Specific":{"Type":"Type-Specific")" + members + "}}";
}

// Unlike the helper above, data fills an array that starts empty, so the elements are joined by
// commas without a leading one: [3,1],[5].
std::string mixesMainFile(const std::string& data)
{
    return R"({"Mixes-Main":{"Type":"Mixes-Main","Data":[)" + data + "]}}";
}

// The text of one member of the written document, from its key to the end
// of its object.
std::string memberText(const std::string& document, const std::string& key)
{
    // The pattern includes the colon and opening brace, so the same word used as a string value,
    // as in "Type":"Type-Specific", does not match.
    const size_t start = document.find("\"" + key + "\":{");
    if (start == std::string::npos) {
        return {};
    }
    // The cut ends at the first closing brace after the key, which suits only members without
    // nested objects. Arrays inside are fine. The +1 keeps the brace itself.
    return document.substr(start, document.find('}', start) - start + 1);
}

// --- Type-Specific ---

TEST(TypeSpecificSection, WrittenMembersFollowTheModelType)
{
    struct Case
    {
        int32_t type;
        const char* expected;
    };
    // Apart from the type, each expected text shows the values of an untouched Model. Shared keys
    // such as Gear-Servos and Motor-Count stand at different places per type, and the comparison
    // is sensitive to that order.
    const Case cases[] = {
        {Model::TypeGeneral, R"("Type-Specific":{"Type":"Type-Specific","Model-Type":"General",)"
                             R"("Motor-Count":1,"Motor-Single-Direction":1})"},
        {Model::TypeMulticopter,
         R"("Type-Specific":{"Type":"Type-Specific","Model-Type":"Copter","Gyro":0,"Gyro2":0,)"
         R"("Gyro3":0,"G-Gyro":1,"G-Gyro2":1,"G-Gyro3":1,"Gimbal":0,"Gear-Servos":0,)"
         R"("Motor-Count":1,"Motor-Single-Direction":1})"},
        {Model::TypeAircraft,
         R"("Type-Specific":{"Type":"Type-Specific","Model-Type":"Aero","Wing-Type":0,)"
         R"("Tail-Type":0,"Motor-Count":1,"Motor-Single-Direction":1,"Gear-Servos":0,)"
         R"("Airbrake-Servos":0,"G-Ailvator":1,"G-Delta":1,"G-VTail":1,"G-ADiff":1,)"
         R"("G-ABrake":1,"G-SnapR":1,"Gyro1":0,"Gyro2":0,"Gyro3":0,"G-Gyro":1,"G-Gyro2":1,)"
         R"("G-Gyro3":1})"},
        {Model::TypeHelicopter,
         R"("Type-Specific":{"Type":"Type-Specific","Model-Type":"Heli","Swash-Type":0,"Heli":0,)"
         R"("Servo-Rear":0,"Sw-Ring":0,"SwR-Val":100,"Governor":0,"G-Governor":1,"Gyro2":0,)"
         R"("Gyro3":0,"G-Gyro":1,"G-Gyro2":1,"G-Gyro3":1,"G-THRLim":1,)"
         R"("Lever-Lengths":[100,100,100,100],"Servo-Angle":120,"Servo-Rotation":0,)"
         R"("Swash-Aileron":50,"Swash-Elevator":50,"Swash-Collective":50,"Motor-Count":1,)"
         R"("Motor-Single-Direction":1})"},
    };
    for (const Case& c : cases) {
        auto model = std::make_unique<Model>();
        model->modelType = c.type;
        // The type is streamed into the failure message because the loop runs all cases through
        // this one line.
        EXPECT_EQ(memberText(writeText(*model), "Type-Specific"), c.expected) << c.type;
    }
}

TEST(TypeSpecificSection, UnknownModelTypeWritesOnlyTheType)
{
    auto model = std::make_unique<Model>();
    // 7 is none of the types with a member list of their own, so even Model-Type is left out and
    // only the section's fixed Type member remains.
    model->modelType = 7;
    EXPECT_EQ(memberText(writeText(*model), "Type-Specific"),
              R"("Type-Specific":{"Type":"Type-Specific"})");
}

// Non-default settings of each type survive a write and a read.
TEST(TypeSpecificSection, SettingsRoundTripForEveryType)
{
    // The model type is not set here: the test relies on a new Model being an aircraft, or the
    // wing and tail values would not be written.
    auto aero = std::make_unique<Model>();
    aero->wingType = 5;
    aero->tailType = 4;
    aero->motorCount = 3;
    aero->gearServoCount = 2;
    aero->airbrakeServoCount = 2;
    {
        // The edit object spans just the option changes; the braces end it before the model is
        // written. Both options are moved off their defaults, Delta from 1 to 0 and Gyro3 from 0
        // to 1, so a reader that skipped them would be noticed.
        const ModelEdit edit(*aero);
        aero->setGlobalOption(Model::OptGlobalDelta, false);
        aero->setGlobalOption(Model::OptGyro3, true);
    }
    auto aeroRead = std::make_unique<Model>();
    // A new Model already has the single-direction flag set. Clearing all flags first means the
    // flag check below can pass only if the reader sets it from the written 1.
    aeroRead->modelFlags = 0;
    ASSERT_EQ(readText(*aeroRead, writeText(*aero)), 0);
    EXPECT_EQ(aeroRead->wingType, 5);
    EXPECT_EQ(aeroRead->tailType, 4);
    EXPECT_EQ(aeroRead->motorCount, 3);
    EXPECT_EQ(aeroRead->gearServoCount, 2);
    EXPECT_EQ(aeroRead->airbrakeServoCount, 2);
    EXPECT_FALSE(aeroRead->globalOption(Model::OptGlobalDelta));
    EXPECT_TRUE(aeroRead->globalOption(Model::OptGyro3));
    EXPECT_TRUE(aeroRead->modelFlags & Model::FlagSingleMotorDirection);

    auto heli = std::make_unique<Model>();
    heli->modelType = Model::TypeHelicopter;
    heli->swashType = 1;
    heli->rotorDirection = 1;
    heli->channelOptions = Model::ChannelRearSwashServo;
    {
        const ModelEdit edit(*heli);
        heli->setGlobalOption(Model::OptSwashRing, true);
        heli->setGlobalOption(Model::OptGovernor, true);
        heli->setGlobalOption(Model::OptGlobalThrottleLimit, false);
    }
    heli->swashRingValue = 75;
    // 0 and 125 are the ends of the accepted range, so this also shows that the limits themselves
    // pass unchanged.
    const uint8_t levers[4] = {0, 50, 125, 90};
    std::copy_n(levers, 4, heli->leverLengths);
    heli->servoAngle = 140;
    heli->servoRotation = -45;
    heli->swashMix[0] = -30;
    heli->swashMix[1] = 20;
    heli->swashMix[2] = -100;
    auto heliRead = std::make_unique<Model>();
    // The helicopter is written with the default motor count of 1. Starting from 4 proves that the
    // value is read and not just left at its default.
    heliRead->motorCount = 4;
    ASSERT_EQ(readText(*heliRead, writeText(*heli)), 0);
    EXPECT_EQ(heliRead->swashType, 1);
    EXPECT_EQ(heliRead->rotorDirection, 1);
    EXPECT_EQ(heliRead->channelOptions, Model::ChannelRearSwashServo);
    EXPECT_TRUE(heliRead->globalOption(Model::OptSwashRing));
    EXPECT_TRUE(heliRead->globalOption(Model::OptGovernor));
    EXPECT_FALSE(heliRead->globalOption(Model::OptGlobalThrottleLimit));
    EXPECT_EQ(heliRead->swashRingValue, 75);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(heliRead->leverLengths[k], levers[k]) << k;
    }
    EXPECT_EQ(heliRead->servoAngle, 140);
    EXPECT_EQ(heliRead->servoRotation, -45);
    EXPECT_EQ(heliRead->swashMix[0], -30);
    EXPECT_EQ(heliRead->swashMix[1], 20);
    EXPECT_EQ(heliRead->swashMix[2], -100);
    EXPECT_EQ(heliRead->motorCount, 1);

    auto copter = std::make_unique<Model>();
    copter->modelType = Model::TypeMulticopter;
    copter->gimbalMode = 2;
    copter->gearServoCount = 4;
    {
        const ModelEdit edit(*copter);
        copter->setGlobalOption(Model::OptGyro1, true);
    }
    auto copterRead = std::make_unique<Model>();
    ASSERT_EQ(readText(*copterRead, writeText(*copter)), 0);
    EXPECT_EQ(copterRead->gimbalMode, 2);
    EXPECT_EQ(copterRead->gearServoCount, 4);
    EXPECT_TRUE(copterRead->globalOption(Model::OptGyro1));

    auto general = std::make_unique<Model>();
    general->modelType = Model::TypeGeneral;
    general->motorCount = 2;
    // The complement is computed as int, so the cast brings the mask back to the 16-bit flag type.
    // This covers the opposite case to the aircraft: a written 0 must clear a flag that the
    // reading model has set.
    general->modelFlags &= static_cast<uint16_t>(~Model::FlagSingleMotorDirection);
    auto generalRead = std::make_unique<Model>();
    ASSERT_EQ(readText(*generalRead, writeText(*general)), 0);
    EXPECT_EQ(generalRead->motorCount, 2);
    EXPECT_FALSE(generalRead->modelFlags & Model::FlagSingleMotorDirection);
}

// Out-of-range numbers are moved to the nearest limit and the read still returns 0; they are
// neither rejected nor skipped. For example, Wing-Type 9 becomes 6 and Tail-Type -3 becomes 0.
TEST(TypeSpecificSection, ReadersClampEveryInteger)
{
    auto aero = std::make_unique<Model>();
    ASSERT_EQ(readText(*aero, typeSpecificFile(R"(,"Model-Type":"Aero","Wing-Type":9,)"
                                               R"("Tail-Type":-3,"Motor-Count":8,)"
                                               R"("Gear-Servos":5,"Airbrake-Servos":3)")),
              0);
    EXPECT_EQ(aero->wingType, 6);
    EXPECT_EQ(aero->tailType, 0);
    EXPECT_EQ(aero->motorCount, 4);
    EXPECT_EQ(aero->gearServoCount, 4);
    EXPECT_EQ(aero->airbrakeServoCount, 2);

    auto heli = std::make_unique<Model>();
    ASSERT_EQ(readText(*heli, typeSpecificFile(R"(,"Model-Type":"Heli","Swash-Type":3,"Heli":2,)"
                                               R"("SwR-Val":10,"Lever-Lengths":[200,-1],)"
                                               R"("Servo-Angle":200,"Servo-Rotation":-100,)"
                                               R"("Swash-Aileron":101,"Swash-Elevator":-101,)"
                                               R"("Swash-Collective":1000)")),
              0);
    EXPECT_EQ(heli->swashType, 2);
    EXPECT_EQ(heli->rotorDirection, 1);
    // The swash ring value has a lower limit above zero, so 10 is raised to 50.
    EXPECT_EQ(heli->swashRingValue, 50);
    EXPECT_EQ(heli->leverLengths[0], 125);
    EXPECT_EQ(heli->leverLengths[1], 0);
    EXPECT_EQ(heli->servoAngle, 150);
    EXPECT_EQ(heli->servoRotation, -90);
    EXPECT_EQ(heli->swashMix[0], 100);
    EXPECT_EQ(heli->swashMix[1], -100);
    EXPECT_EQ(heli->swashMix[2], 100);

    auto copter = std::make_unique<Model>();
    ASSERT_EQ(readText(*copter, typeSpecificFile(R"(,"Model-Type":"Copter","Gimbal":7,)"
                                                 R"("Gear-Servos":-1,"Gyro":5)")),
              0);
    EXPECT_EQ(copter->gimbalMode, 2);
    EXPECT_EQ(copter->gearServoCount, 0);
    // Options are read as zero or non-zero, so 5 switches the gyro on.
    EXPECT_TRUE(copter->globalOption(Model::OptGyro1));
}

TEST(TypeSpecificSection, LeverLengthsStopAtTheFirstMissingElement)
{
    auto model = std::make_unique<Model>();
    // The string at index 1 ends the reading of the array. 10 is stored, while 30 and 40 are
    // dropped although they are valid, and the last three levers keep their default of 100.
    ASSERT_EQ(readText(*model, typeSpecificFile(R"(,"Model-Type":"Heli",)"
                                                R"("Lever-Lengths":[10,"x",30,40])")),
              0);
    EXPECT_EQ(model->leverLengths[0], 10);
    EXPECT_EQ(model->leverLengths[1], 100);
    EXPECT_EQ(model->leverLengths[2], 100);
    EXPECT_EQ(model->leverLengths[3], 100);
}

TEST(TypeSpecificSection, ModelTypeSelectsTheReaderOrIsRequired)
{
    auto missing = std::make_unique<Model>();
    // Without Model-Type the reader cannot choose a member list, and the read reports 1.
    EXPECT_EQ(readText(*missing, typeSpecificFile(R"(,"Wing-Type":3)")), 1);

    auto unknown = std::make_unique<Model>();
    // A type name that is present but not known is not an error: the read returns 0 and Wing-Type
    // is ignored, so the field stays 0.
    EXPECT_EQ(readText(*unknown, typeSpecificFile(R"(,"Model-Type":"Boat","Wing-Type":3)")), 0);
    EXPECT_EQ(unknown->wingType, 0);

    // Case is ignored, and the section's type need not match the model's.
    auto anyCase = std::make_unique<Model>();
    anyCase->modelType = Model::TypeAircraft;
    EXPECT_EQ(readText(*anyCase, typeSpecificFile(R"(,"Model-Type":"hELI","Swash-Type":1)")), 0);
    EXPECT_EQ(anyCase->swashType, 1);
    // The section's Model-Type only picks the reader; it does not overwrite the model's own type.
    EXPECT_EQ(anyCase->modelType, Model::TypeAircraft);

    // The aeroplane reader reads no helicopter key.
    auto aero = std::make_unique<Model>();
    EXPECT_EQ(readText(*aero, typeSpecificFile(R"(,"Model-Type":"Aero","Swash-Type":1)")), 0);
    EXPECT_EQ(aero->swashType, 0);
}

TEST(TypeSpecificSection, AbsentMembersKeepTheirFields)
{
    auto model = std::make_unique<Model>();
    // The preset values differ from the defaults (0 for the wing, 1 for the motors, on for VTail),
    // so a reader that reset absent members would be caught.
    model->wingType = 3;
    model->motorCount = 2;
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGlobalVTail, false);
    }
    ASSERT_EQ(readText(*model, typeSpecificFile(R"(,"Model-Type":"Aero","Tail-Type":1)")), 0);
    EXPECT_EQ(model->wingType, 3);
    EXPECT_EQ(model->tailType, 1);
    EXPECT_EQ(model->motorCount, 2);
    EXPECT_FALSE(model->globalOption(Model::OptGlobalVTail));
}

// --- Mixes-Main ---

TEST(MixesMainSection, ElementsGiveDefinitionsWithClampedIdsAndFlagDefaults)
{
    auto model = std::make_unique<Model>();
    // Seven elements give four mixes. [5], "x" and [1,"y"] lack two numeric ids and are skipped
    // without leaving a gap, so [6,9,2,5] lands at index 3.
    ASSERT_EQ(
        readText(*model, mixesMainFile(R"([3,1],[50,2,1,0],[-4,7,0,1],[5],"x",[1,"y"],[6,9,2,5])")),
        0);
    struct Expected
    {
        int16_t master;
        int16_t slave;
        uint8_t flags;
    };
    // With only two ids, global defaults to off and asymmetric throttle to on. Master 50 is
    // clamped to 43 and -4 to 0. In the last row 2 and 5 both count as on.
    const Expected expected[] = {
        {3, 1, FreeMix::FlagAsymmetricThrottle},
        {43, 2, FreeMix::FlagGlobal},
        {0, 7, FreeMix::FlagAsymmetricThrottle},
        {6, 9, FreeMix::FlagGlobal | FreeMix::FlagAsymmetricThrottle},
    };
    // This must be an ASSERT, because the loop below indexes the list up to the expected size.
    ASSERT_EQ(model->freeMixes.count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FreeMix& mix = model->freeMixes[static_cast<uint16_t>(i)];
        // EXPECT_EQ takes its arguments by reference; the local copies give it plain variables to
        // bind to instead of the record's fields.
        const int16_t master = mix.masterId;
        const int16_t slave = mix.slaveId;
        const uint8_t flags = mix.flags;
        const int16_t result = model->runtime.freeMixes[i].mixResult;
        EXPECT_EQ(master, expected[i].master) << i;
        EXPECT_EQ(slave, expected[i].slave) << i;
        EXPECT_EQ(flags, expected[i].flags) << i;
        EXPECT_EQ(result, 0) << i;
    }
}

TEST(MixesMainSection, ElementsBeyondThirtyMixesAreIgnored)
{
    std::string data;
    for (int i = 0; i < 32; ++i) {
        // With 32 elements the modulo never wraps, so each master id equals its index and tells
        // which element was kept.
        data += (i ? "," : "") + std::string("[") + std::to_string(i % 40) + ",2]";
    }
    auto model = std::make_unique<Model>();
    ASSERT_EQ(readText(*model, mixesMainFile(data)), 0);
    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes);
    const int16_t last = model->freeMixes[FreeMix::MaxMixes - 1].masterId;
    // Master 29 in the last slot shows that the first thirty were kept and that elements 30 and 31
    // were dropped, not written over earlier ones.
    EXPECT_EQ(last, 29);
}

TEST(MixesMainSection, WrapperWithoutDataReadsNothing)
{
    auto model = std::make_unique<Model>();
    EXPECT_EQ(readText(*model, R"({"Mixes-Main":{"Type":"Mixes-Main"}})"), 0);
    EXPECT_EQ(model->freeMixes.count(), 0);
}

TEST(MixesMainSection, DefinitionsAreWrittenAsFourElementArraysInListOrder)
{
    auto model = std::make_unique<Model>();
    FunctionMix values;
    ASSERT_EQ(model->addMix(FunctionId::Throttle, FunctionId::Elevator, false, values), 0);
    ASSERT_EQ(model->addMix(FunctionId::Flaps, FunctionId::Ailerons, false, values), 0);
    // The added mix has its flags cleared to cover a 0 in the third place; the first mix keeps the
    // global flag that addMix gave it. The array order is master, slave, global, asymmetric
    // throttle.
    model->freeMixes[1].flags = 0;
    EXPECT_EQ(memberText(writeText(*model), "Mixes-Main"),
              R"("Mixes-Main":{"Type":"Mixes-Main","Data":[[4,2,1,0],[6,1,0,0]]})");
}

// --- A whole model with free mixes through save and load ---

class FreeMixRoundTrip : public TempWorkDir
{
protected:
    void TearDown() override
    {
        // The configuration is shared between tests, so its model and file name are reset here,
        // before the base class tears down the work folder.
        appConfig().model.clear(true);
        appConfig().setModelFile("");
        TempWorkDir::TearDown();
    }
};

TEST_F(FreeMixRoundTrip, ModelWithFreeMixesLoadsBackWithItsMixes)
{
    auto model = std::make_unique<Model>();
    model->name = "Mixer";
    model->runtime.runState = Model::RunLoaded;
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Ailerons)), 0);
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Elevator)), 0);
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::Throttle)), 0);
    // The copy creates the second flight mode before any mix exists. Each addMix below must then
    // supply values to both modes, which the counts of 2 after loading confirm.
    ASSERT_EQ(model->copyFlightMode(0), 0);
    FunctionMix values;
    values.intensity = 35;
    ASSERT_EQ(model->addMix(FunctionId::Throttle, FunctionId::Elevator, false, values), 0);
    values.intensity = -60;
    ASSERT_EQ(model->addMix(FunctionId::Ailerons, FunctionId::Elevator, true, values), 0);
    model->freeMixes[1].flags = FreeMix::FlagAsymmetricThrottle;
    // Mode 1 now differs from mode 0 for the same mix, 80 against 35, so a loader that reused the
    // first mode's values would fail.
    model->flightModes[1].mixValues[0].intensity = 80;
    ASSERT_EQ(model->save(true), 0);
    // The text is kept before the loaded model is saved, since that save may write to the same
    // path.
    const std::string first = readFile(std::string("Model/") + model->fileName);

    Model loaded;
    ASSERT_EQ(loaded.load(model->fileName, false), 0);
    ASSERT_EQ(loaded.freeMixes.count(), 2);
    const FreeMix& throttleMix = loaded.freeMixes[0];
    const FreeMix& aileronMix = loaded.freeMixes[1];
    const int16_t masters[2] = {throttleMix.masterId, aileronMix.masterId};
    const int16_t slaves[2] = {throttleMix.slaveId, aileronMix.slaveId};
    const uint8_t flags[2] = {throttleMix.flags, aileronMix.flags};
    EXPECT_EQ(masters[0], FunctionId::Throttle);
    EXPECT_EQ(masters[1], FunctionId::Ailerons);
    EXPECT_EQ(slaves[0], FunctionId::Elevator);
    EXPECT_EQ(slaves[1], FunctionId::Elevator);
    EXPECT_EQ(flags[0], FreeMix::FlagGlobal);
    EXPECT_EQ(flags[1], FreeMix::FlagAsymmetricThrottle);
    ASSERT_EQ(loaded.flightModeCount, 2);
    ASSERT_EQ(loaded.flightModes[0].mixValues.count(), 2);
    ASSERT_EQ(loaded.flightModes[1].mixValues.count(), 2);
    EXPECT_EQ(loaded.flightModes[0].mixValues[0].intensity, 35);
    EXPECT_EQ(loaded.flightModes[0].mixValues[1].intensity, -60);
    EXPECT_EQ(loaded.flightModes[1].mixValues[0].intensity, 80);
    EXPECT_TRUE(loaded.listsIntact());

    ASSERT_EQ(loaded.save(true), 0);
    // Comparing whole files also covers values not checked one by one above, such as the second
    // mix's intensity in flight mode 1.
    EXPECT_EQ(readFile(std::string("Model/") + loaded.fileName), first);
}

} // namespace
