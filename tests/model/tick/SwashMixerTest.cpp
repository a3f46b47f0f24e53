/*
 * Tests the swash plate mixing of a helicopter, first through the plain functions for servo angles
 * and the cyclic ring, then through complete servo outputs. The Swash fixture sets function inputs
 * on a model and computes one swash servo at a time, so each expected number can be followed from
 * lever, percentage and angle. Some checks read the trim and offset sums that the last computed
 * servo left behind, which makes the order of the calls matter.
 */
#include "model/tick/SwashMixer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/MixerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FunctionId;

TEST(SwashServoAngle, FollowsTypeAngleRotationAndRearServo)
{
    struct Case
    {
        int32_t type;
        uint8_t angle;
        int8_t rotation;
        bool rear;
        int32_t expected[4];
    };
    // With the rear servo, type 0 gives 180, 60 and -60 degrees plus the rotation: for rotation 10
    // that is 190, 70 and -50, and 190 is not wrapped to -170. Its fourth output stays at 0. Type
    // 1 uses steps of 90 degrees plus the rotation, whatever the angle and rear option, and type 2
    // gives 0 throughout.
    const Case cases[] = {
        {0, 120, 0, false, {0, 120, -120, 0}}, {0, 120, 10, true, {190, 70, -50, 0}},
        {1, 120, 0, false, {0, 90, 180, -90}}, {1, 90, -30, true, {-30, 60, 150, -120}},
        {2, 120, 45, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto model = std::make_unique<Model>();
        model->swashType = c.type;
        model->servoAngle = c.angle;
        model->servoRotation = c.rotation;
        model->channelOptions = c.rear ? Model::ChannelRearSwashServo : 0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(swashServoAngle(*model, k), c.expected[k]) << "type " << c.type << " k " << k;
        }
    }
}

TEST(SwashRing, CutsTheCyclicVectorKeepingItsDirection)
{
    int32_t p = 0;
    int32_t q = 0;
    // A limit of 100 is a radius of 4000. The vector is 5657 long, so both parts shrink by 4000 /
    // 5657 to 2828.
    limitToSwashRing(4000, 4000, 100, &p, &q);
    EXPECT_EQ(p, 2828);
    EXPECT_EQ(q, 2828);
    // Inside the ring the vector stays, but for the float round trip's
    // truncation.
    limitToSwashRing(1000, -2000, 100, &p, &q);
    EXPECT_NEAR(p, 1000, 1);
    EXPECT_NEAR(q, -2000, 1);
    // At 150 percent the radius is 6000 and the vector just fits; at 50 percent it is 2000.
    limitToSwashRing(-6000, 0, 150, &p, &q);
    EXPECT_EQ(p, -6000);
    limitToSwashRing(-6000, 0, 50, &p, &q);
    EXPECT_EQ(p, -2000);
    EXPECT_EQ(q, 0);
}

// Starts from a helicopter whose collective is 0, so that a test sees only the cyclic parts until
// it sets a collective of its own.
class Swash : public MixerFixture
{
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        model->modelType = Model::TypeHelicopter;
        function(Collective, 0, 0);
    }

    // The output of swash servo k (0..3).
    int16_t swash(int k)
    {
        // Servo k is computed as number 281 + k, which gives 281 to 284.
        return run(&Model::swashOutput, Collective, static_cast<int16_t>(281 + k));
    }
};

TEST_F(Swash, MechanicalMixingPlacesCyclicByServoAngle)
{
    // Type 0, 120 degrees, levers 100, every swash percentage 50.
    function(HeliElevator, 2000, 2000);
    // Half of 2000 is 1000, and the elevator acts with the negative cosine of the servo angle:
    // -1000 at 0 degrees, and +500 at 120 and -120 degrees.
    EXPECT_EQ(swash(0), -1000);
    EXPECT_EQ(swash(1), 500);
    EXPECT_EQ(swash(2), 500);
    EXPECT_EQ(swash(3), -1000); // output 4 of type 0 lies at 0 degrees

    // The elevator goes back to 0 so that the roll part, which follows the sine of the angle,
    // stands alone.
    function(HeliElevator, 0, 0);
    function(HeliRoll, 2000, 2000);
    EXPECT_EQ(swash(0), 0);
    EXPECT_EQ(swash(1), 866); // 2000 * 3464 / 4000 / 2
    EXPECT_EQ(swash(2), -866);
}

// The results fit servos at 0, 90, 180 and -90 degrees: the elevator tilts servos 0 and 2 in
// opposite directions, and roll does the same with servos 1 and 3.
TEST_F(Swash, FourServoPlateMovesOppositePairs)
{
    model->swashType = SwashType::FourServos;
    function(HeliElevator, 2000, 2000);
    function(HeliRoll, 0, 0);
    EXPECT_EQ(swash(0), -1000);
    EXPECT_EQ(swash(1), 0);
    EXPECT_EQ(swash(2), 1000);
    EXPECT_EQ(swash(3), 0);
    function(HeliElevator, 0, 0);
    function(HeliRoll, 2000, 2000);
    EXPECT_EQ(swash(0), 0);
    EXPECT_EQ(swash(1), 1000);
    EXPECT_EQ(swash(2), 0);
    EXPECT_EQ(swash(3), -1000);
}

TEST_F(Swash, CollectiveIsScaledOnEveryServo)
{
    function(Collective, 2000, 2000);
    for (int k = 0; k < 4; ++k) {
        // The swash percentage of 50 halves the 2000, and no servo angle enters.
        EXPECT_EQ(swash(k), 1000) << k;
    }
}

TEST_F(Swash, LeverLengthZeroLeavesOnlyTheCollective)
{
    function(Collective, 2000, 2000);
    function(HeliElevator, 2000, 2000);
    function(HeliRoll, 2000, 2000);
    // With its lever, servo 1 would add about 500 from the elevator and 866 from roll to the
    // collective's 1000.
    model->leverLengths[1] = 0;
    EXPECT_EQ(swash(1), 1000);
}

TEST_F(Swash, UnmixedTypePassesEachFunctionToOneOutput)
{
    model->swashType = SwashType::Unmixed;
    // Three different inputs make a swapped output visible. They arrive unscaled, so the 50
    // percent of mechanical mixing does not apply here.
    function(HeliRoll, 1100, 1100);
    function(HeliElevator, 2200, 2200);
    function(Collective, 3300, 3300);
    EXPECT_EQ(swash(0), 1100);
    EXPECT_EQ(swash(1), 2200);
    EXPECT_EQ(swash(2), 3300);
    EXPECT_EQ(swash(3), 0);
}

TEST_F(Swash, UnmixedTypeKeepsEachFunctionsTrimWithItsOutput)
{
    model->swashType = SwashType::Unmixed;
    function(HeliElevator, 0, 0);
    DigitalTrim& trim = mode().digitalTrims[1];
    trim.functionId = HeliElevator;
    trim.value = 10;
    // Called for its effect on the live servo and not for its result. A trim value of 10 counts as
    // 200, 20 per step.
    swash(1);
    EXPECT_EQ(int16_t(liveServo().trimSum), 200);
    // Computing the roll output renews the sum, so the elevator trim must not linger there.
    swash(0);
    EXPECT_EQ(int16_t(liveServo().trimSum), 0);
}

TEST_F(Swash, MechanicalCyclicTrimBecomesAFixedOffset)
{
    function(HeliElevator, 0, 0);
    DigitalTrim& trim = mode().digitalTrims[1];
    trim.functionId = HeliElevator;
    trim.value = 20; // 400
    swash(0);
    // With mechanical mixing the trim is scaled like the cyclic input itself, here by -50 percent
    // for servo 0, so it shows up in the offset and not in the trim sum.
    EXPECT_EQ(int16_t(liveServo().trimSum), 0);
    EXPECT_EQ(int16_t(liveServo().offsetSum), -200); // 100 * ((400 * 50) / -100) / 100
}

TEST_F(Swash, MulticopterAndHeliOneForceTheUnmixedType)
{
    struct Case
    {
        int32_t type;
        uint8_t heli;
    };
    for (const Case& c : {Case{Model::TypeMulticopter, 0}, Case{Model::TypeHelicopter, 1}}) {
        model->modelType = c.type;
        model->rotorDirection = c.heli;
        // Computing a servo rewrites the type stored in the model, so each pass has to set another
        // type first.
        model->swashType = SwashType::FreeAngle;
        swash(0);
        EXPECT_EQ(model->swashType, SwashType::Unmixed) << c.type;
    }
}

TEST_F(Swash, RingCutsTheCyclicWhenBothFunctionsExist)
{
    model->swashType = SwashType::Unmixed;
    {
        // The edit lasts only for this block and has ended before a servo is computed.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptSwashRing, true);
    }
    function(HeliElevator, 4000, 4000);
    EXPECT_EQ(swash(1), 4000); // no roll function: no ring
    function(HeliRoll, 4000, 4000);
    // Both inputs at 4000 now form a vector, which is cut as in the SwashRing test. The output of
    // one function therefore depends on the other even in the unmixed type.
    EXPECT_EQ(swash(0), 2828);
    EXPECT_EQ(swash(1), 2828);
    {
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptSwashRing, false);
    }
    EXPECT_EQ(swash(1), 4000);
}

} // namespace
