/*
 * Tests the screen that assigns output functions to servo channels by playing timed keys and
 * scripts against it on the harness clock. The fixture owns the model; run() pushes a screen on it
 * and stays in the form loop until that screen closes, after which a test reads the codes left in
 * the model. Meanwhile a hook on the clock counts message boxes. The 24-channel output bit lives
 * in the system state and not in the model, so it is cleared both before and after a test.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/model/ModelFiles.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/SystemStatus.h"
#include "support/GoldenImage.h"

#include <memory>
#include <vector>

namespace {

class ServoAssignFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        // The bit outlives the model, so without this a test that switched to 24 channels would
        // change the starting point of the next one.
        systemState().outputMode &= static_cast<uint8_t>(~Output24Channels);
        ensureModelFunctions(*model);
        // Counts the message boxes while they are on top.
        auto pass = harness->clock.afterSleep;
        // The earlier hook is kept in `pass` and still called, so whatever the harness does after
        // a sleep goes on working. A box counts when it differs from the one seen at the previous
        // sleep: one that stays up over many sleeps adds 1, and once some other form has been on
        // top the next box counts again.
        harness->clock.afterSleep = [this, pass] {
            auto* box = dynamic_cast<MessageBoxForm*>(harness->manager.topForm());
            if (box && box != lastBox)
                ++notices;
            lastBox = box;
            pass();
        };
    }
    void TearDown() override
    {
        systemState().outputMode &= static_cast<uint8_t>(~Output24Channels);
        MainMenuFixture::TearDown();
    }
    // Codes in channel order with one entry per servo, so that unassigned channels take part in a
    // comparison too.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const ModelServo& servo : model->servos)
            out.push_back(servo.servoCode);
        return out;
    }
    // Pushes the screen on the model, runs `script` inside the loop and
    // answers the screen's result.
    int64_t run(std::function<void(ServoAssignForm&)> script, int64_t at = 100)
    {
        // The raw pointer is kept for the script, which runs while the form is still open.
        // Ownership goes to pushForm, so the pointer must not be used once that call has returned.
        auto* form = new ServoAssignForm(model.get());
        harness->at(at, [form, script] { script(*form); });
        // Backstop on the harness clock: if neither the script nor a key closes the screen, the
        // loop still ends and the test fails on its checks instead of hanging.
        harness->closeEverythingAt(60000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }

    // Held by pointer so that a test can swap in a fresh model; codes() and run() work on
    // whichever one is current.
    std::unique_ptr<Model> model = std::make_unique<Model>();
    int notices = 0;
    MessageBoxForm* lastBox = nullptr;
};

TEST_F(ServoAssignFormTest, NewAeroModelTakesTheDefaultChannelOrder)
{
    model->wingType = 1;
    model->newModelFlags |= Model::NewModelWizard;
    // SetUp already did this, but before the wing type was set, so the functions have to be
    // brought into line again.
    ensureModelFunctions(*model);
    harness->holdKey(KEY_5, 200, 300);
    const int64_t result = run([](ServoAssignForm& form) {
        EXPECT_STREQ(form.channelBox(0)->shownText(), "Throttle 1");
        EXPECT_STREQ(form.channelBox(1)->shownText(), "Ailerons 1");
        EXPECT_STREQ(form.channelBox(5)->shownText(), "...");
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("servo_assignment_wizard"));
    });
    EXPECT_EQ(result, 5);
    // Channel n takes option n + 1, since option 0 is the "..." entry. Five outputs therefore fill
    // channels 0 to 4, and the remaining 19 of the 24 hold 0.
    std::vector<int> expected(24, 0);
    const int first[] = {271, 257, 258, 267, 265};
    std::copy(std::begin(first), std::end(first), expected.begin());
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(model->channelOptions & Model::Channel24, 0);
}

TEST_F(ServoAssignFormTest, FlybarlessHeliWritesItsFixedChannelsAtOnce)
{
    model = std::make_unique<Model>();
    model->modelType = Model::TypeHelicopter;
    model->rotorDirection = 1;
    ensureModelFunctions(*model);
    // The form is built but not pushed, so the codes checked below are written by the constructor
    // alone, without a key or a store.
    ServoAssignForm form(model.get());
    // Six channels are fixed on this type of model; the seventh still has the -1 of a channel that
    // was not assigned.
    const std::vector<int> fixed = {271, 281, 282, 283, 285, 287, -1};
    const std::vector<int> all = codes();
    EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 7), fixed);
    // A fixed channel offers just its own function, so there is nothing else to pick.
    EXPECT_EQ(form.channelBox(1)->count, 1);
    EXPECT_STREQ(form.channelBox(1)->shownText(), "Roll");
}

TEST_F(ServoAssignFormTest, HighChannelSwitchesTo24ChannelsOnce)
{
    ModelFunction smoke(FunctionId::FirstUser);
    smoke.label = "Smoke";
    ASSERT_EQ(model->addFunction(smoke), 0);
    harness->holdKey(KEY_ENTER, 400, 500); // confirms the notice
    run([](ServoAssignForm& form) {
        // Indexes count from 0, so 16 is the seventeenth channel, the first one beyond 16. Storing
        // it raises the notice and sets both 24-channel flags; the second store, on channel 17,
        // finds them set and stays quiet.
        form.channelBox(16)->select(form.options().indexOf(288));
        form.storeAssignment();
        form.channelBox(17)->select(form.options().indexOf(288));
        form.storeAssignment();
        closeForm();
    });
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(int(model->servos[16].servoCode), 288);
    EXPECT_NE(model->channelOptions & Model::Channel24, 0);
    EXPECT_NE(systemState().outputMode & Output24Channels, 0);
}

TEST_F(ServoAssignFormTest, ModelAlreadyUsingHighChannelsIsNotAnnounced)
{
    ModelFunction smoke(FunctionId::FirstUser);
    ASSERT_EQ(model->addFunction(smoke), 0);
    // Set before the screen is built, so the high channel is part of the starting state. Storing
    // without a change must then neither show the notice nor set the flag.
    model->servos[20].servoCode = 288;
    run([](ServoAssignForm& form) {
        form.storeAssignment();
        closeForm();
    });
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(model->channelOptions & Model::Channel24, 0);
}

TEST_F(ServoAssignFormTest, LongOptionListInTheWizardSets24ChannelsWhenBuilt)
{
    model->newModelFlags |= Model::NewModelWizard;
    model->wingType = 6;
    model->tailType = 3;
    model->motorCount = 4;
    model->gearServoCount = 2;
    // Keys and backstop are scheduled before the form exists, because the notice comes up while
    // the form is being built. Enter confirms it at 100, and Esc at 400 then leaves the screen
    // with result 0.
    harness->holdKey(KEY_ENTER, 100, 200);
    harness->holdKey(KEY_ESC, 400, 500);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::make_unique<ServoAssignForm>(model.get()), true);
    EXPECT_EQ(notices, 1);
    EXPECT_NE(model->channelOptions & Model::Channel24, 0);
    EXPECT_EQ(harness->manager.lastResult, 0);
}

TEST_F(ServoAssignFormTest, AutoAssignsAfterTheQuestion)
{
    // Starts with the elevator code on the first channel, so the test shows that the automatic
    // order replaces an existing choice: 271 moves in and 267 ends up on channel 2.
    model->servos[0].servoCode = 267;
    harness->holdKey(KEY_3, 200, 300);
    harness->holdKey(KEY_5, 500, 600); // Yes
    harness->holdKey(KEY_ESC, 900, 1000);
    run([](ServoAssignForm&) {}, 50);
    EXPECT_EQ(int(model->servos[0].servoCode), 271);
    EXPECT_EQ(int(model->servos[2].servoCode), 267);
}

// Auto on the full fixtures (more options than channels) and on new models
// of each type (fewer): each channel shows its option's label, and channels
// past the end of the option list show "...".
TEST_F(ServoAssignFormTest, AutoLeavesNoChannelWithoutALabel)
{
    const auto expectAutoLabels = [this] {
        // A new harness restarts the clock at its beginning, so the same key times work for each
        // model. The box counter from SetUp stays behind with the old harness.
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(KEY_3, 200, 300);
        harness->holdKey(KEY_5, 500, 600); // Yes
        harness->holdKey(KEY_ESC, 1000, 1100);
        std::vector<std::string> shown;
        auto* form = new ServoAssignForm(model.get());
        // Read at 900, after Yes has been released at 600 and before Esc closes the screen at
        // 1000. The labels are copied because the form is gone by the time they are compared.
        harness->at(900, [&shown, form] {
            for (int i = 0; i < ServoOutputOptions::Channels; ++i)
                shown.emplace_back(form->channelBox(i)->shownText());
        });
        harness->closeEverythingAt(60000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        const ServoOutputOptions options(*model);
        // A failed ASSERT leaves just this lambda, not the test, but it does keep the loop below
        // from reading past the end of `shown`.
        ASSERT_EQ(shown.size(), size_t(ServoOutputOptions::Channels));
        for (int i = 0; i < ServoOutputOptions::Channels; ++i) {
            // With a list of 5 entries, channel 3 shows entry 4, while channel 4 would need entry
            // 5 and shows "..." instead.
            const std::string expected =
                i + 1 < options.count() ? options.label(i + 1).c_str() : "...";
            EXPECT_EQ(shown[i], expected) << "channel " << i + 1;
        }
    };
    WorkFolder folder;
    folder.SetUp();
    for (const char* name : {"full-aero.jsn", "full-heli.jsn", "full-gen.jsn", "full-multi.jsn"}) {
        SCOPED_TRACE(name);
        // load() is given the bare file name, so the fixture data has to be copied into the Model
        // folder of the work folder first.
        folder.writeFile(std::string("Model/") + name, dataFile("model", name));
        model = std::make_unique<Model>();
        ASSERT_EQ(model->load(name, false), 0);
        expectAutoLabels();
    }
    folder.TearDown();
    // A user function added without a name, and a fixed function whose name
    // was erased: neither is offered under an empty label.
    model = std::make_unique<Model>();
    model->modelType = Model::TypeAircraft;
    ensureModelFunctions(*model);
    ASSERT_EQ(model->addFunction(ModelFunction(FunctionId::FirstUser)), 0);
    // Done after ensureModelFunctions, since the function has to exist before its label can be
    // erased.
    model->findFunction(FunctionId::Elevator)->label = "";
    {
        const ServoOutputOptions options(*model);
        EXPECT_GE(options.indexOf(OutputCode::FirstUser), 0);
        EXPECT_STREQ(options.label(options.indexOf(OutputCode::FirstUser)).c_str(), "U1");
        for (int i = 0; i < options.count(); ++i)
            EXPECT_FALSE(options.label(i).isEmpty()) << "option " << i;
    }
    expectAutoLabels();
    for (int32_t type :
         {Model::TypeAircraft, Model::TypeHelicopter, Model::TypeGeneral, Model::TypeMulticopter}) {
        SCOPED_TRACE(type);
        model = std::make_unique<Model>();
        model->modelType = type;
        ensureModelFunctions(*model);
        expectAutoLabels();
    }
}

} // namespace
