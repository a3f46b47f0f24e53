/*
 * Tests the model menu: which entries it lists for the running model, where the focus lands and
 * what opening an entry does. The menu reads the model from the settings, so tests prepare it with
 * loadModel before building the form. Tests of opened pages register small forms in FormTable,
 * script the keys first and then call runPage, which blocks until the menu is left. The focused
 * entry is remembered outside the form, so a test can choose the starting entry with
 * setMenuPosition.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "mainmenu/model/ModelMenuForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

class ModelMenuFormTest : public MainMenuFixture
{
protected:
    void TearDown() override
    {
        // These two fields belong to the shared running model and decide about the Swash Mix
        // entry, so they must not carry over to the next test.
        Model& model = appConfig().model;
        model.swashType = 0;
        model.rotorDirection = 0;
        MainMenuFixture::TearDown();
    }

    static void loadModel(int32_t type, int32_t swashType = 0, uint8_t heli = 0)
    {
        Model& model = appConfig().model;
        // The run state is what makes the menu list more than its first two entries.
        model.runtime.runState = Model::RunReady;
        model.modelType = type;
        model.swashType = swashType;
        model.rotorDirection = heli;
    }

    static std::vector<std::string> labels(ModelMenuForm& form)
    {
        std::vector<std::string> out;
        // The cast is unchecked, so the list may hold nothing but links.
        for (int i = 0; i < form.list()->childCount(); ++i)
            out.emplace_back(static_cast<Link*>(form.list()->childAt(i))->label.c_str());
        return out;
    }

    // Opens a page, presses the keys the test scripted and leaves it with
    // Esc at `escAt`; the page is handed to `check` just before.
    void runPage(int64_t escAt, std::function<void(ModelMenuForm&)> check)
    {
        auto* page = new ModelMenuForm();
        // Runs 50 ms before Esc, while the page still exists. Keys a test scripts itself must be
        // done by then.
        harness->at(escAt - 50, [page, check] { check(*page); });
        press(KEY_ESC, escAt);
        harness->closeEverythingAt(escAt + 2000);
        harness->manager.pushForm(std::unique_ptr<Form>(page), true);
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 100); }
};

const std::vector<std::string> loadedEntries = {
    "Select Model",         "New Model",        "Basic Properties", "Model Image & Colors",
    "Functions Assignment", "Servo Assignment", "Servo Setup",      "Device Explorer"};

std::vector<std::string> withSwashMix()
{
    std::vector<std::string> entries = loadedEntries;
    // Swash Mix goes to index 6, between Servo Assignment at 5 and Servo Setup, which moves on to
    // 7.
    entries.insert(entries.begin() + 6, "Swash Mix");
    return entries;
}

TEST_F(ModelMenuFormTest, WithoutAModelOnlySelectAndNewAreListed)
{
    ModelMenuForm form;
    EXPECT_EQ(labels(form), (std::vector<std::string>{"Select Model", "New Model"}));
    EXPECT_EQ(form.list()->focusIndex, 0);
    EXPECT_EQ(form.buttonBarShown, 0);
    EXPECT_STREQ(form.title->c_str(), "Model");
}

TEST_F(ModelMenuFormTest, SwashMixOnlyForAHelicopterWithAMixedSwash)
{
    struct Case
    {
        int32_t type;
        int32_t swashType;
        uint8_t heli;
        bool swashMix;
    };
    // Only helicopters with swash type 0 or 1 and rotor direction 0 have the entry; type 2 or
    // direction 1 removes it.
    const Case cases[] = {
        {Model::TypeAircraft, 0, 0, false},    {Model::TypeHelicopter, 0, 0, true},
        {Model::TypeHelicopter, 1, 0, true},   {Model::TypeHelicopter, 2, 0, false},
        {Model::TypeHelicopter, 0, 1, false},  {Model::TypeGeneral, 0, 0, false},
        {Model::TypeMulticopter, 0, 0, false},
    };
    for (const Case& c : cases) {
        loadModel(c.type, c.swashType, c.heli);
        ModelMenuForm form;
        EXPECT_EQ(labels(form), c.swashMix ? withSwashMix() : loadedEntries)
            << "type " << c.type << " swash " << c.swashType << " heli " << int(c.heli);
    }
}

TEST_F(ModelMenuFormTest, HelicopterPageLooksRight)
{
    loadModel(Model::TypeHelicopter);
    ModelMenuForm form;
    form.list()->childAt(6)->focus();
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("model_menu_heli"));
}

TEST_F(ModelMenuFormTest, TypeChangeInBasicPropertiesRebuildsAndKeepsTheFocus)
{
    loadModel(Model::TypeAircraft);
    // The model type changes while the page is being created, so the menu below it is out of date
    // when the page answers.
    FormTable::add(form_key::BasicProps, [](Model*) -> std::unique_ptr<Form> {
        appConfig().model.modelType = Model::TypeHelicopter;
        return std::make_unique<AnsweringForm>(0);
    });
    // Two presses take the focus from entry 0 to entry 2, Basic Properties.
    press(KEY_UP, 100);
    press(KEY_UP, 300);
    press(KEY_ENTER, 500);
    runPage(1500, [](ModelMenuForm& page) {
        // The new entry comes in behind the focused one, so index 2 still means Basic Properties
        // after the rebuild.
        EXPECT_EQ(labels(page), withSwashMix());
        EXPECT_EQ(page.list()->focusIndex, 2);
        EXPECT_FALSE(page.rebuildPending());
    });
    EXPECT_EQ(menuPosition(MenuPositionEntry), 2);
}

TEST_F(ModelMenuFormTest, LeavingServoAssignmentDoesNotRebuild)
{
    loadModel(Model::TypeAircraft);
    // Makes the same type change behind another entry. The list stays as it was, which shows that
    // the rebuild depends on the entry that was opened and not on the model alone.
    FormTable::add(form_key::ServoAssign, [](Model*) -> std::unique_ptr<Form> {
        appConfig().model.modelType = Model::TypeHelicopter;
        return std::make_unique<AnsweringForm>(0);
    });
    setMenuPosition(MenuPositionEntry, 5);
    press(KEY_ENTER, 100);
    runPage(1000, [](ModelMenuForm& page) {
        EXPECT_EQ(labels(page), loadedEntries);
        EXPECT_EQ(page.list()->focusIndex, 5);
    });
}

TEST_F(ModelMenuFormTest, ReopensOnTheRememberedEntryUntilTheModelChanges)
{
    loadModel(Model::TypeAircraft);
    setMenuPosition(MenuPositionEntry, 4);
    EXPECT_EQ(ModelMenuForm().list()->focusIndex, 4);
    resetMenuPositions();
    EXPECT_EQ(ModelMenuForm().list()->focusIndex, 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 0);
    // Entry 7 exists only with a loaded model. Without one there are two entries, so the
    // remembered position is out of range and the focus falls back to 0.
    setMenuPosition(MenuPositionEntry, 7);
    appConfig().model.runtime.runState = Model::RunNone;
    EXPECT_EQ(ModelMenuForm().list()->focusIndex, 0) << "no such entry without a model";
}

TEST_F(ModelMenuFormTest, EscClosesAndSoftKeysDoNothing)
{
    loadModel(Model::TypeAircraft);
    ModelMenuForm form;
    for (int32_t key : {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5})
        EXPECT_FALSE(form.handleEvent(key, 0)) << key;
    int64_t closedAt = -1;
    press(KEY_ESC, 200);
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<ModelMenuForm>(), true);
    closedAt = harness->clock.now;
    // Esc at 200 ms has to end the loop; if it were ignored, the closing step at 3000 ms would end
    // it too late for this limit.
    EXPECT_LT(closedAt, 1000);
}

TEST_F(ModelMenuFormTest, EntriesOpenTheirScreensByKeyAndUnregisteredOnesNothing)
{
    loadModel(Model::TypeAircraft);
    std::vector<EditedModel> arguments;
    // A static can be used in the factory lambda without being captured. It points to a local
    // vector and is therefore set back to null at the end.
    static std::vector<EditedModel>* seen = nullptr;
    seen = &arguments;
    FormTable::add(form_key::FuncAssign, [](EditedModel argument) -> std::unique_ptr<Form> {
        seen->push_back(argument);
        return std::make_unique<AnsweringForm>(0);
    });
    setMenuPosition(MenuPositionEntry, 4);
    press(KEY_ENTER, 100);
    // The focus is back on entry 4 after the opened form has answered, and two presses lead on to
    // 6, Servo Setup.
    press(KEY_UP, 400);
    press(KEY_UP, 600);
    press(KEY_ENTER, 800); // Servo Setup: not registered
    // Enter on an entry without a registered screen leaves the menu open with its focus unchanged.
    runPage(1500, [](ModelMenuForm& page) { EXPECT_EQ(page.list()->focusIndex, 6); });
    // The factory ran exactly once and received null, the menu's way of asking for the running
    // model.
    EXPECT_EQ(arguments, std::vector<EditedModel>{nullptr});
    seen = nullptr;
}

} // namespace
