/*
 * Tests the swash mix screen on a model owned by the fixture and handed to the form's constructor.
 * Tests of closing, results and pictures push the form into the harness loop through run; tests of
 * values and the ring button use a form on the stack and call it directly. Keys and scripts are
 * scheduled before the push, because run returns only when the loop has ended. The marker
 * calculation is static and is tested without a form.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "mainmenu/finetun/SwashMixForm.h"
#include "support/GoldenImage.h"

#include <functional>
#include <memory>

namespace {

class SwashMixFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        model->modelType = Model::TypeHelicopter;
        // The ids matter to setOutputs, which looks up 8 for roll and 9 for elevator, and to the
        // label test, which deletes 8.
        for (int16_t id : {8, 9, 10}) {
            ModelFunction function(id);
            function.label = id == 8 ? "Roll" : id == 9 ? "Nick" : "Pitch";
            ASSERT_EQ(model->addFunction(function), 0);
        }
    }
    // Both lookups are dereferenced unchecked, so functions 8 and 9 must still be in the model
    // when this is called.
    void setOutputs(int16_t roll, int16_t elevator)
    {
        model->functionRuntime(*model->findFunction(8)).output = roll;
        model->functionRuntime(*model->findFunction(9)).output = elevator;
    }
    // Pushes the screen, runs `script` inside the loop, answers the result.
    int64_t run(std::function<void(SwashMixForm&)> script = nullptr, int64_t at = 100)
    {
        // The raw pointer is kept for the script, while ownership passes to the manager at the
        // push. A script may use it only while the form is still open at time `at`.
        auto* form = new SwashMixForm(model.get());
        if (script)
            harness->at(at, [form, script] { script(*form); });
        // Upper limit for a form that nothing else closes; without it, a case such as KEY_1
        // outside the sequence would keep the loop running.
        harness->closeEverythingAt(20000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

// Outside the sequence Esc and F5 both close with 0 and F1 does nothing. Inside it Esc and F1 give
// 1 and F5 gives 5, so the caller can tell the two directions apart.
TEST_F(SwashMixFormTest, ResultsInAndOutsideTheSequence)
{
    const struct
    {
        bool wizard;
        int32_t key;
        int64_t result;
        bool closes;
    } cases[] = {{false, KEY_ESC, 0, true}, {false, KEY_5, 0, true}, {false, KEY_1, 0, false},
                 {true, KEY_ESC, 1, true},  {true, KEY_1, 1, true},  {true, KEY_5, 5, true}};
    for (const auto& c : cases) {
        model->newModelFlags = c.wizard ? Model::NewModelWizard : 0;
        // Must come before holdKey and at, which schedule on this harness; replacing it later
        // would drop their events.
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(c.key, 200, 300);
        int formsAfterKey = 0; // stays 0 when the loop ended with the form
        // By 1000 ms the key has been handled, while the forced end at 20000 ms is still far off,
        // so the count shows what the key did. The result alone would not: 0 is expected whether
        // or not the form closed.
        harness->at(1000, [&] { formsAfterKey = harness->manager.formCount(); });
        EXPECT_EQ(run(), c.result) << c.key << " wizard " << c.wizard;
        EXPECT_EQ(formsAfterKey, c.closes ? 0 : 1) << c.key << " wizard " << c.wizard;
    }
}

TEST_F(SwashMixFormTest, ValuesAreStoredAsTheyChange)
{
    // Differs from the default of 50, so the box can show -30 only by reading the model. It also
    // reveals whether an edit of box 0 disturbs its neighbour.
    model->swashMix[1] = -30;
    model->modified = 0;
    SwashMixForm form(model.get());
    EXPECT_EQ(form.mixBox(1)->value, -30);
    EXPECT_EQ(form.ringValueBox()->value, 100);
    form.mixBox(0)->setValue(70, false);
    form.ringValueBox()->setValue(120, false);
    EXPECT_EQ(model->swashMix[0], 70);
    EXPECT_EQ(model->swashMix[1], -30);
    EXPECT_EQ(model->swashRingValue, 120);
    EXPECT_EQ(model->modified, 1);
}

TEST_F(SwashMixFormTest, RingButtonTogglesTheRingAndItsValueRow)
{
    SwashMixForm form(model.get());
    ASSERT_FALSE(model->globalOption(Model::OptSwashRing));
    EXPECT_FALSE(form.ringValueRow()->isVisible());
    EXPECT_EQ(form.ringButton()->icon, &builtinIcon(BuiltinIcon::Cross));
    // Enter goes to the focused widget, so the focus comes first. It stays on the button, and the
    // second Enter switches the ring off again.
    form.ringButton()->focus();
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_TRUE(model->globalOption(Model::OptSwashRing));
    EXPECT_TRUE(form.ringValueRow()->isVisible());
    EXPECT_EQ(form.ringButton()->icon, &builtinIcon(BuiltinIcon::Ok));
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(model->globalOption(Model::OptSwashRing));
    EXPECT_FALSE(form.ringValueRow()->isVisible());
}

// Outputs from -4000 to 4000 map to 0 to 100 around the centre 50, with y falling as elevator
// rises: roll 2000 gives 50 + 25 = 75. A ring of 100 holds the corner at radius 50, 35 along each
// axis, hence 85 and 15; a ring of 50 holds full left at 25. Division drops the fraction: -79
// moves nothing, 81 moves one step.
TEST_F(SwashMixFormTest, MarkerPositions)
{
    const struct
    {
        int32_t roll, elevator;
        bool ring;
        int32_t value;
        int32_t x, y;
    } cases[] = {
        {4000, 4000, false, 100, 100, 0}, {4000, 4000, true, 100, 85, 15},
        {2000, 0, true, 100, 75, 50},     {-4000, 0, true, 50, 25, 50},
        {0, -4000, true, 150, 50, 100},   {0, 0, true, 100, 50, 50},
        {-79, 81, false, 100, 50, 49},
    };
    for (const auto& c : cases) {
        const SwashMixForm::Marker m =
            SwashMixForm::markerPosition(c.roll, c.elevator, c.ring, c.value);
        EXPECT_EQ(m.x, c.x) << c.roll << "," << c.elevator;
        EXPECT_EQ(m.y, c.y) << c.roll << "," << c.elevator;
    }
}

TEST_F(SwashMixFormTest, ModelWithoutRollFunctionKeepsTheBuiltInLabel)
{
    // With function 8 gone the first row has no label to take from the model, while "Nick" in the
    // second row is still the one given in SetUp.
    model->deleteFunction(8);
    SwashMixForm form(model.get());
    auto* row = static_cast<Row*>(form.childAt(0));
    EXPECT_STREQ(static_cast<Lbel*>(row->childAt(0))->text.c_str(), "Roll");
    auto* second = static_cast<Row*>(form.childAt(1));
    EXPECT_STREQ(static_cast<Lbel*>(second->childAt(0))->text.c_str(), "Nick");
}

TEST_F(SwashMixFormTest, NonHelicopterClosesAtOnce)
{
    model->modelType = Model::TypeAircraft;
    run();
    EXPECT_LT(harness->clock.now, 100);
    // A form built directly, without the loop that would close it, must still leave a model of
    // another type alone: the edit to 10 is not stored and the default 50 remains.
    SwashMixForm form(model.get());
    form.mixBox(0)->setValue(10, false);
    EXPECT_EQ(model->swashMix[0], 50);
}

TEST_F(SwashMixFormTest, PicturesWithAndWithoutTheRing)
{
    // Both outputs at full deflection put the marker in the corner, where switching on the ring
    // visibly moves it inwards.
    setOutputs(4000, 4000);
    run([](SwashMixForm& form) {
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("swash_mix_free"));
        form.ringButton()->focus();
        form.handleEvent(KEY_ENTER, 1);
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("swash_mix_ring"));
        closeForm();
    });
}

TEST_F(SwashMixFormTest, RegisteredUnderItsKey)
{
    registerFineTuningForms();
    // No model is passed to create below, so the application's own model is made a helicopter
    // first.
    appConfig().model.modelType = Model::TypeHelicopter;
    std::unique_ptr<Form> form(FormTable::create(form_key::SwashMix, nullptr));
    EXPECT_NE(dynamic_cast<SwashMixForm*>(form.get()), nullptr);
    EXPECT_EQ(form->softKeys[0].kind, SoftKey::Empty);

    // The new-model sequence hands over the model it builds.
    model->newModelFlags = Model::NewModelWizard;
    std::unique_ptr<Form> step(FormTable::create(form_key::SwashMix, model.get()));
    EXPECT_EQ(step->softKeys[0].kind, SoftKey::IconKey) << "a step of the sequence";
}

} // namespace
