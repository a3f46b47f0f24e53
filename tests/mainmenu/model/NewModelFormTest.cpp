/*
 * Tests the New Model screen and the sequence of pages it leads through: image, basics, functions,
 * servos, swash mix for some helicopters, and a final question. Most tests script keys and looks
 * at the screen on the harness clock first and then start the loop, which runs them in order of
 * time. Before a scripted key the name of the top form is noted in `seen`, so the path through the
 * pages can be compared as a list. The running model in appConfig() and the form table are shared
 * by the tests, so the fixture sets them up and resets them around each one. A few tests drive a
 * form directly, without pushing it.
 */
#include "ModelFiles.h"
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "mainmenu/model/ModelImageForm.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "model/record/FlightMode.h"
#include "support/GoldenImage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands in for the Swash Mix page of the fine-tuning screens: F5 answers
// next, F1 and Esc back, as that page does.
class FakeSwashPage : public Form
{
public:
    bool handleEvent(int event, int) override
    {
        // The result tells the sequence where to go: 5 for the next page, 1 for the page before.
        // Other keys are left unhandled and the page stays open.
        if (event == KEY_5)
            answer = 5;
        else if (event == KEY_1 || event == KEY_ESC)
            answer = 1;
        else
            return false;
        closeForm();
        return true;
    }
    int64_t result() override { return answer; }

    // Stays 0 until one of the keys has answered.
    int64_t answer = 0;
};

// The factories registered in SetUp() capture nothing, so what they record goes into these two
// variables. They outlive a test, which is why SetUp() and the loop over the types clear them.
std::vector<EditedModel> swashArguments; // models the Swash Mix pages were created on
int servoSetupOpened = 0;

class NewModelFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        installToastHandler();
        swashArguments.clear();
        servoSetupOpened = 0;
        registerModelMenuForms();
        FormTable::add(form_key::SwashMix, [](EditedModel model) -> std::unique_ptr<Form> {
            swashArguments.push_back(model);
            return std::make_unique<FakeSwashPage>();
        });
        FormTable::add(form_key::ServoSetup, []() -> std::unique_ptr<Form> {
            ++servoSetupOpened;
            return std::make_unique<AnsweringForm>(0);
        });
    }
    void TearDown() override
    {
        // The model goes back to its unloaded state before the work folder is taken down; the base
        // fixture comes last, as the reverse of SetUp().
        resetRunningModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }

    // The name of the top form, as the sequence's pages are told apart.
    std::string topName() const
    {
        Form* top = harness->manager.topForm();
        if (dynamic_cast<NewModelForm*>(top))
            return "new";
        if (dynamic_cast<ModelImageForm*>(top))
            return "image";
        if (dynamic_cast<BasicPropsForm*>(top))
            return "basics";
        if (dynamic_cast<ServoAssignForm*>(top))
            return "servos";
        if (dynamic_cast<MessageBoxForm*>(top))
            return "confirm";
        if (dynamic_cast<FuncAssignForm*>(top))
            return "functions";
        if (dynamic_cast<FakeSwashPage*>(top))
            return "swash";
        // Also the answer for a form of an unknown class and for no form at all, since the casts
        // of a null pointer all fail.
        return "home";
    }

    // Presses `key` at `atMs`, noting the form it went to.
    void press(uint32_t key, int64_t atMs)
    {
        // Looked up 10 ms before the key goes down, while the form that will get it is still on
        // top. A key at 400 is noted at 390 and held until 500.
        harness->at(atMs - 10, [this] { seen.push_back(topName()); });
        harness->holdKey(key, atMs, atMs + 100);
    }
    // Presses the keys one after the other, 400 ms apart, from `fromMs`;
    // returns the time after the last.
    int64_t pressAll(std::initializer_list<uint32_t> keys, int64_t fromMs)
    {
        for (uint32_t key : keys) {
            press(key, fromMs);
            fromMs += 400;
        }
        return fromMs;
    }
    // Types the name and selects type button `type` (0..3) as the user does.
    void fillIn(int64_t atMs, const char* name, int type)
    {
        // `shown` is read when the script runs, not when it is written: it is null until run() has
        // opened the screen at 10 ms, so `atMs` must be later. The text is set without key
        // presses, so the box's handler has to be called by hand for the form to notice the name.
        harness->at(atMs, [this, name, type] {
            NewModelForm& form = *shown;
            form.nameBox->text = name;
            form.nameBox->notifyHandler();
            form.typeButtons[type]->focus();
            form.handleEvent(KEY_ENTER, 0);
        });
    }
    // Opens the screen over a home form at 10 ms; every scripted key runs.
    void run(int64_t untilMs)
    {
        // pushForm() comes back here when the screen has closed, so the scripts see `shown` set
        // for as long as the screen is open. The manager owns the form, and the pointer is cleared
        // because it must not be used afterwards. Closing the home form then lets the outer
        // pushForm() below return.
        harness->at(10, [this] {
            shown = new NewModelForm();
            harness->manager.pushForm(std::unique_ptr<Form>(shown), true);
            shown = nullptr;
            closeForm(); // the home form
        });
        // Ends the loop if the scripted keys left a form open. Everything else must be scripted
        // before run(), which returns when the loop is over.
        harness->closeEverythingAt(untilMs);
        harness->manager.pushForm(std::make_unique<Form>(), true);
    }

    WorkFolder folder;
    NewModelForm* shown = nullptr;
    std::vector<std::string> seen;
};

struct SequenceCase
{
    // Index into typeButtons; it differs from the type number stored in the model, which is in
    // `type`.
    int button;
    int32_t type;
    std::vector<std::string> pages;
    int flightModes;
};

TEST_F(NewModelFormTest, EveryTypeIsLedThroughItsPagesAndActivated)
{
    const SequenceCase cases[] = {
        {0, Model::TypeAircraft, {"new", "image", "basics", "functions", "servos", "confirm"}, 1},
        {1,
         Model::TypeHelicopter,
         {"new", "image", "basics", "functions", "servos", "swash", "confirm"},
         2},
        {2, Model::TypeGeneral, {"new", "image", "basics", "functions", "servos", "confirm"}, 1},
        {3,
         Model::TypeMulticopter,
         {"new", "image", "basics", "functions", "servos", "confirm"},
         1},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.type);
        resetRunningModel();
        seen.clear();
        swashArguments.clear();
        servoSetupOpened = 0;
        // A position other than MenuPositionNone, so that the check at the end shows that
        // finishing the sequence resets it.
        setMenuPosition(MenuPositionEntry, 1);
        // A new harness starts its clock afresh, so each type can use the same times.
        harness = std::make_unique<LoopHarness>();
        fillIn(200, "Fresh", c.button);
        // Eight keys from 400 on, 400 ms apart, give end = 3600. The helicopter needs seven, the
        // last at 2800 on the question, and the other types six. The surplus keys find no loop
        // running any more, so `seen` stays as long as `pages`.
        const int64_t end = pressAll({KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_5}, 400);
        run(end + 2000);

        EXPECT_EQ(seen, c.pages);
        EXPECT_LT(harness->clock.now, end) << "Yes closed every form";
        Model& running = appConfig().model;
        EXPECT_STREQ(running.name.c_str(), "Fresh");
        EXPECT_EQ(running.modelType, c.type);
        EXPECT_NE(running.runtime.runState, Model::RunNone);
        EXPECT_EQ(running.newModelFlags & Model::NewModelWizard, 0);
        EXPECT_EQ(running.flightModeCount, c.flightModes);
        if (c.flightModes == 2) {
            EXPECT_STREQ(running.flightModes[1].label.c_str(), "Autorot.");
        }
        EXPECT_NE(appConfig().modelFile[0], '\0');
        EXPECT_TRUE(folder.exists(std::string("Model/") + appConfig().modelFile));
        EXPECT_TRUE(folder.exists("Config.jsn"));
        EXPECT_EQ(servoSetupOpened, 1);
        EXPECT_EQ(menuPosition(MenuPositionEntry), MenuPositionNone);
        // Types without a swash page leave the list empty and pass here; that the page came up for
        // the helicopter is checked through `seen`.
        for (EditedModel argument : swashArguments)
            EXPECT_NE(argument, nullptr) << "Swash Mix works on the pending model";
    }
}

TEST_F(NewModelFormTest, NoGoesBackOnePageAndEscLeavesWithEverythingKept)
{
    Model* pending = nullptr;
    fillIn(200, "Heli 1", 1);
    // image, basics, functions, servos, swash, confirm: No, swash: back,
    // servos: back, functions: back, basics: back, image: back.
    int64_t t = pressAll(
        {KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1}, 400);
    // The twelve keys took the times 400 to 4800, so t is 5200 and the New Model screen is on top
    // again. The name, the type and the functions must have survived the way there and back.
    harness->at(t, [this, &pending] {
        pending = shown->pendingModel();
        EXPECT_STREQ(shown->nameBox->text.c_str(), "Heli 1");
        EXPECT_EQ(shown->selectedType(), Model::TypeHelicopter);
        EXPECT_EQ(shown->softKeys[4].kind, SoftKey::IconKey);
        EXPECT_EQ(pending->modelType, Model::TypeHelicopter);
        EXPECT_TRUE(pending->hasFunction(FunctionId::Collective)) << "changes of the pages kept";
    });
    t = pressAll({KEY_5, KEY_ESC}, t + 200); // starts again on the image page
    press(KEY_ESC, t);
    run(t + 2000);
    EXPECT_EQ(seen, (std::vector<std::string>{"new", "image", "basics", "functions", "servos",
                                              "swash", "confirm", "swash", "servos", "functions",
                                              "basics", "image", "new", "image", "new"}));
    // Shows that the look at 5200 took place. The pointer is compared but not followed, as the
    // screen has closed by now.
    EXPECT_NE(pending, nullptr);
    EXPECT_EQ(appConfig().model.runtime.runState, Model::RunNone) << "nothing created";
    EXPECT_EQ(servoSetupOpened, 0);
}

TEST_F(NewModelFormTest, NoOnAnUnmixedSwashGoesBackToServoAssignment)
{
    fillIn(200, "Mech", 1);
    // At 600 the image page is open, between the keys at 400 and 800. With this swash type the
    // sequence leaves out the swash page in both directions: servos leads to the question, and No
    // there leads back to servos.
    harness->at(600, [this] {
        Model& pending = *shown->pendingModel();
        ASSERT_EQ(topName(), "image");
        pending.swashType = 2;
    });
    const int64_t t =
        pressAll({KEY_5, KEY_5, KEY_5, KEY_5, KEY_5, KEY_1, KEY_1, KEY_1, KEY_1, KEY_1}, 400);
    press(KEY_ESC, t);
    run(t + 2000);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"new", "image", "basics", "functions", "servos", "confirm",
                                        "servos", "functions", "basics", "image", "new"}));
}

TEST_F(NewModelFormTest, LeavingTheSequenceRestoresTheRunningModelsColours)
{
    Model& running = appConfig().model;
    running.runtime.runState = Model::RunReady;
    running.colorScheme = 13;
    appConfig().setColor(13);
    // Picks a scheme that is surely not 13: the first in the table, or the second if 13 is the
    // first.
    const int other = findColourSchemeIndex(13) == 0 ? 1 : 0;
    const int otherId = colourSchemeAt(other)->id;
    fillIn(200, "Colours", 0);
    press(KEY_5, 400);
    harness->at(700, [this, other, otherId] {
        auto* page = dynamic_cast<ModelImageForm*>(harness->manager.topForm());
        ASSERT_NE(page, nullptr);
        page->colourBox->select(other);
        page->colourBox->notifyHandler();
        EXPECT_EQ(appConfig().colorScheme, otherId) << "the preview";
    });
    press(KEY_1, 800);
    int32_t afterLeaving = -1;
    // Taken at 1100, after F1 has left the image page at 800 and before Esc closes the New Model
    // screen at 1200. So the colours must come back on leaving the sequence, not just when the
    // screen closes.
    harness->at(1100, [&afterLeaving] { afterLeaving = appConfig().colorScheme; });
    press(KEY_ESC, 1200);
    run(3000);
    EXPECT_EQ(afterLeaving, 13);
    EXPECT_EQ(appConfig().colorScheme, 13);
}

TEST_F(NewModelFormTest, F5NeedsANameAndATypeAndTypesFormARadioGroup)
{
    NewModelForm form;
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.handleEvent(KEY_5, 0)) << "keys wait for the first update";
    // The first update makes the form visible, creates the pending model and lets keys through.
    EXPECT_TRUE(form.update(40));
    EXPECT_TRUE(form.isVisible());
    ASSERT_NE(form.pendingModel(), nullptr);
    EXPECT_NE(form.pendingModel()->newModelFlags & Model::NewModelWizard, 0);
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::IconDisabled);
    EXPECT_FALSE(form.handleEvent(KEY_5, 0));

    form.typeButtons[0]->focus();
    form.handleEvent(KEY_ENTER, 0);
    EXPECT_EQ(form.selectedType(), Model::TypeAircraft);
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::IconDisabled) << "no name yet";
    form.typeButtons[1]->focus();
    form.handleEvent(KEY_ENTER, 0);
    // Enter a second time on the selected button must leave it selected; a plain toggle would
    // switch it off.
    form.handleEvent(KEY_ENTER, 0);
    EXPECT_EQ(form.selectedType(), Model::TypeHelicopter);
    EXPECT_EQ(form.typeButtons[0]->isChecked, 0);
    EXPECT_EQ(form.typeButtons[1]->isChecked, 1);

    form.nameBox->text = "Bell 47";
    form.nameBox->notifyHandler();
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::IconKey);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("new_model"));
}

TEST_F(NewModelFormTest, GeneralClearsThePendingFunctionsAeroKeepsThem)
{
    struct Case
    {
        int button;
        bool kept;
    };
    // Button 0 is the aircraft, button 2 the general type. The pending model gets an aircraft's
    // functions first, so there is a throttle to keep or to lose.
    for (Case c : {Case{0, true}, Case{2, false}}) {
        NewModelForm form;
        form.update(40);
        Model& pending = *form.pendingModel();
        pending.modelType = Model::TypeAircraft;
        ensureModelFunctions(pending);
        ASSERT_TRUE(pending.hasFunction(FunctionId::Throttle));
        form.typeButtons[c.button]->focus();
        form.handleEvent(KEY_ENTER, 0);
        form.nameBox->text = "M";
        // F5 with the sequence left at once: the image page is closed by Esc.
        harness->holdKey(KEY_ESC, harness->clock.now + 200, harness->clock.now + 300);
        harness->closeEverythingAt(harness->clock.now + 3000);
        // The form was never pushed, so the key is handed to it directly, but from inside the
        // loop, where the image page it opens can get the Esc 150 ms later. The form outlives the
        // loop, so `pending` can still be read afterwards.
        harness->at(harness->clock.now + 50, [&form] { form.handleEvent(KEY_5, 0); });
        harness->manager.pushForm(std::make_unique<Form>(), true);
        EXPECT_EQ(pending.hasFunction(FunctionId::Throttle), c.kept) << c.button;
        harness = std::make_unique<LoopHarness>();
    }
}

TEST_F(NewModelFormTest, TheRunningModelIsSavedWhenTheScreenOpens)
{
    Model& running = appConfig().model;
    running.name = "Old";
    // The run state decides whether there is a model to save; the next test leaves it unset and
    // expects an empty or missing Model folder.
    running.runtime.runState = Model::RunReady;
    press(KEY_ESC, 400);
    run(3000);
    const std::filesystem::path models = std::filesystem::path(folder.workDir()) / "Model";
    ASSERT_TRUE(std::filesystem::exists(models));
    EXPECT_FALSE(std::filesystem::is_empty(models));
    EXPECT_STREQ(running.name.c_str(), "Old") << "Esc changes nothing";
}

TEST_F(NewModelFormTest, NothingIsSavedWithoutALoadedModel)
{
    press(KEY_ESC, 400);
    run(3000);
    EXPECT_FALSE(folder.exists("Model") &&
                 !std::filesystem::is_empty(std::filesystem::path(folder.workDir()) / "Model"));
}

TEST_F(NewModelFormTest, ALockedMemoryClosesUnlessTheCodeIsCleared)
{
    // Static so that the factory below can write to it without a capture. It starts with another
    // mode than the expected one, so the check shows that the pad was really created.
    static ModelLockMode lockMode = ModelLockMode::MainMenu;
    appConfig().modelLockCode = 12;
    run(1000);
    EXPECT_EQ(seen.size(), 0u);
    EXPECT_LT(harness->passes.size(), 20u) << "closed at its first pass";

    harness = std::make_unique<LoopHarness>();
    FormTable::add(form_key::ModelLock, [](ModelLockMode mode) -> std::unique_ptr<Form> {
        lockMode = mode;
        appConfig().modelLockCode = Config::NoModelLock;
        return std::make_unique<AnsweringForm>(0);
    });
    // Locked once more for the second round. This time the pad clears the code, and the screen
    // stays open until Esc at 600.
    appConfig().modelLockCode = 12;
    press(KEY_ESC, 600);
    run(3000);
    EXPECT_EQ(lockMode, ModelLockMode::Other);
    EXPECT_EQ(seen, std::vector<std::string>{"new"});
}

} // namespace
