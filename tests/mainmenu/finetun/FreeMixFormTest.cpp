/*
 * Checks the free mix list, the form that makes a new mix and the editor behind it, against the
 * model they write to. A mix lives in two places that share one index: master, slave and flags in
 * freeMixes, intensity and options in the mixValues of each flight mode. A global mix keeps the
 * values of the flight modes equal, so several checks read modes 0 and 1. Tests that need dialogs
 * schedule keys and callbacks on the harness first and then push the list form, which runs the
 * loop; the others call the forms directly.
 */
#include "mainmenu/finetun/CurvesAndMixesTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FreeMixForm.h"
#include "mainmenu/finetun/MixEditForm.h"
#include "mainmenu/finetun/NewMixForm.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <vector>

namespace {

class FreeMixFormTest : public CurvesAndMixesFixture
{
protected:
    // Positions in the choice list: "...", then the functions in order.
    static constexpr int Ailerons = 1;
    // The tests compare these positions with stored function ids as well, which works because the
    // ids of these four functions equal their places in the list.
    static constexpr int Elevator = 2;
    static constexpr int Rudder = 3;
    static constexpr int Throttle = 4;

    // Adds behind the existing mixes and returns the new index. A refusal is only reported as a
    // failed expectation, so the index returned then is that of the last older mix.
    int addMix(int16_t master, int16_t slave, int8_t intensity)
    {
        FunctionMix values;
        values.intensity = intensity;
        EXPECT_EQ(model->addMix(master, slave, true, values), 0);
        return model->freeMixes.count() - 1;
    }
    FunctionMix& values(int mode, int mix)
    {
        return model->flightModes[mode].mixValues[static_cast<uint16_t>(mix)];
    }
    FreeMix& mix(int index) { return model->freeMixes[static_cast<uint16_t>(index)]; }
    static void choose(Selectbox* box, int index)
    {
        box->select(index);
        box->notifyHandler();
    }
    NewMixForm* newMixForm() const { return dynamic_cast<NewMixForm*>(harness->manager.topForm()); }
};

TEST_F(FreeMixFormTest, NewMixIsMadeOnceASlaveIsChosenAndKeptOrTakenBack)
{
    const struct
    {
        const char* name;
        // List positions; slave 0 means that no slave is chosen at all, so no mix gets made.
        int master, slave;
        int32_t key;
        int mixes;
    } cases[] = {
        {"ok", Ailerons, Elevator, KEY_5, 1},
        {"esc keeps it", Throttle, Rudder, KEY_ESC, 1},
        {"back takes it out", Rudder, Elevator, KEY_1, 0},
        {"no slave", Rudder, 0, KEY_ESC, 0},
        {"ok without slave stays", Rudder, 0, KEY_5, 0},
    };
    for (const auto& c : cases) {
        // The model lives on through all cases, so mixes kept by the one before are removed first.
        // Index 0 is deleted each time because the rest move down.
        while (model->freeMixes.count() > 0)
            model->deleteMix(0);
        harness = std::make_unique<LoopHarness>();
        auto* form = new FreeMixForm(model.get());
        NewMixForm* adding = nullptr;
        harness->holdKey(KEY_2, 200, 300);
        harness->at(500, [&] {
            adding = newMixForm();
            ASSERT_NE(adding, nullptr) << c.name;
            choose(adding->masterBox(), c.master);
            if (c.slave > 0)
                choose(adding->slaveBox(), c.slave);
            adding->valueBox()->setValue(60, false);
        });
        harness->holdKey(c.key, 600, 700);
        bool stillOpen = false;
        // Read before the final close, while the list form is still alive. Only KEY_5 without a
        // slave leaves the new-mix form up; the other cases return to the list.
        harness->at(1000, [&] { stillOpen = harness->manager.topForm() != form; });
        harness->closeEverythingAt(1200);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        EXPECT_EQ(model->freeMixes.count(), c.mixes) << c.name;
        EXPECT_EQ(stillOpen, c.key == KEY_5 && c.slave == 0) << c.name;
        if (c.mixes == 0)
            continue;
        EXPECT_EQ(int(mix(0).masterId), c.master);
        EXPECT_EQ(int(mix(0).slaveId), c.slave);
        EXPECT_EQ(mix(0).flags, FreeMix::FlagGlobal | FreeMix::FlagAsymmetricThrottle);
        // New mixes are global, so the 60 has to be in both flight modes although it was set once.
        // The direction bit is 0 for the ailerons case and 1 for the throttle case.
        for (int mode : {0, 1}) {
            EXPECT_EQ(values(mode, 0).intensity, 60) << c.name;
            // Ailerons and rudder masters mirror their second side.
            EXPECT_EQ(values(mode, 0).options & FunctionMix::OptionDirection,
                      c.master == Ailerons || c.master == Rudder ? 0 : 1)
                << c.name;
        }
    }
}

TEST_F(FreeMixFormTest, AdvancedOpensTheEditorOnTheNewMix)
{
    addMix(FunctionId::Ailerons, FunctionId::Rudder, 20);
    auto* form = new FreeMixForm(model.get());
    harness->holdKey(KEY_2, 200, 300);
    harness->at(500, [&] {
        NewMixForm* adding = newMixForm();
        ASSERT_NE(adding, nullptr);
        choose(adding->slaveBox(), Throttle);
        // This works only after the slave is chosen, because the row is hidden until there is a
        // mix to edit.
        ASSERT_TRUE(adding->advancedRow()->focus());
    });
    harness->holdKey(KEY_ENTER, 600, 700);
    harness->at(900, [&] {
        auto* editor = dynamic_cast<MixEditForm*>(harness->manager.topForm());
        ASSERT_NE(editor, nullptr);
        editor->valueBox()->setValue(-25, false);
    });
    // One KEY_5 leaves the editor and the new-mix form together, so the list is on top again at
    // 1300.
    harness->holdKey(KEY_5, 1000, 1100);
    harness->at(1300, [&] {
        EXPECT_EQ(harness->manager.topForm(), form);
        EXPECT_EQ(form->rowCount(), 2);
        EXPECT_EQ(form->list()->focusIndex, 1);
        EXPECT_EQ(form->row(1).value->value, -25);
        closeForm();
    });
    run(form);
    EXPECT_EQ(int(mix(1).slaveId), FunctionId::Throttle);
    EXPECT_EQ(values(0, 1).intensity, -25);
    EXPECT_EQ(values(0, 0).intensity, 20) << "the first mix untouched";
}

TEST_F(FreeMixFormTest, ThrottleMasterOffersTheAsymmetricOption)
{
    const MixChoices choices(*model);
    NewMixForm form(*model, choices);
    EXPECT_FALSE(form.throttleButton()->isVisible());
    EXPECT_FALSE(form.advancedRow()->isVisible());
    EXPECT_EQ(form.apply(), NewMixForm::NothingToCreate);
    choose(form.masterBox(), Throttle);
    EXPECT_TRUE(form.throttleButton()->isVisible());
    EXPECT_EQ(form.throttleButton()->icon, &builtinIcon(BuiltinIcon::Ok));
    // Choosing the slave is what creates the mix, so mix(0) must not be read before this line.
    choose(form.slaveBox(), Elevator);
    EXPECT_TRUE(form.advancedRow()->isVisible());
    EXPECT_EQ(form.softKeys[4].kind, SoftKey::IconKey);
    EXPECT_TRUE(mix(0).flags & FreeMix::FlagAsymmetricThrottle);
    ASSERT_TRUE(form.throttleButton()->focus());
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_FALSE(mix(0).flags & FreeMix::FlagAsymmetricThrottle);
    EXPECT_EQ(form.throttleButton()->icon, &builtinIcon(BuiltinIcon::Cross));
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("new_mix"));
    // Changing the master now rewrites the mix made above instead of adding another, which the
    // count of 1 at the end confirms. The option cleared a moment ago is set again.
    choose(form.masterBox(), Ailerons);
    EXPECT_FALSE(form.throttleButton()->isVisible());
    EXPECT_TRUE(mix(0).flags & FreeMix::FlagAsymmetricThrottle) << "set for other masters";
    EXPECT_EQ(model->freeMixes.count(), 1);
}

TEST_F(FreeMixFormTest, ThirtyMixesRefuseEveryAdd)
{
    // Each mix gets its own intensity, 0 for the first, 1 for the next and so on, so an
    // overwritten or shifted entry would show in the comparison at the end.
    for (int i = 0; i < FreeMix::MaxMixes; ++i)
        addMix(FunctionId::Ailerons, FunctionId::Rudder, static_cast<int8_t>(i));
    std::vector<FunctionMix> before;
    for (int i = 0; i < FreeMix::MaxMixes; ++i)
        before.push_back(values(1, i));

    auto* form = new FreeMixForm(model.get());
    EXPECT_EQ(form->rowCount(), FreeMix::MaxMixes);
    EXPECT_EQ(form->softKeys[0].kind, SoftKey::TextDisabled);
    EXPECT_EQ(form->softKeys[1].kind, SoftKey::IconDisabled);
    harness->holdKey(KEY_2, 200, 300);
    harness->holdKey(KEY_1, 500, 600);
    harness->at(800, [&] {
        EXPECT_EQ(harness->manager.topForm(), form) << "no new-mix form";
        closeForm();
    });
    run(form);
    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes);

    // The model itself refuses too, and no other mix changes.
    const MixChoices choices(*model);
    NewMixForm adding(*model, choices);
    // No existing mix has an intensity of -77, so it would stand out if the refused add wrote it
    // over one.
    adding.valueBox()->setValue(-77, false);
    choose(adding.slaveBox(), Elevator);
    EXPECT_EQ(adding.apply(), 1);
    EXPECT_EQ(adding.createdIndex(), -1);
    EXPECT_EQ(model->freeMixes.count(), FreeMix::MaxMixes);
    for (int i = 0; i < FreeMix::MaxMixes; ++i)
        EXPECT_EQ(std::memcmp(&before[i], &values(1, i), sizeof(FunctionMix)), 0) << i;
}

TEST_F(FreeMixFormTest, CopyAndDeleteRows)
{
    addMix(FunctionId::Ailerons, FunctionId::Rudder, 20);
    addMix(FunctionId::Throttle, FunctionId::Elevator, -40);
    auto* form = new FreeMixForm(model.get());
    harness->holdKey(KEY_1, 200, 300);
    harness->at(500, [&] {
        EXPECT_EQ(form->rowCount(), 3);
        EXPECT_EQ(form->list()->focusIndex, 2) << "the copy is focused";
        EXPECT_EQ(int(mix(2).masterId), FunctionId::Ailerons);
        EXPECT_EQ(values(1, 2).intensity, 20);
        // The focus moved to the copy, so it goes back to row 0 for the delete key to hit the
        // original.
        form->list()->focusChild(true, 0);
    });
    harness->holdKey(KEY_3, 600, 700);
    harness->holdKey(KEY_ESC, 900, 1000); // No
    harness->at(1200, [&] { EXPECT_EQ(model->freeMixes.count(), 3); });
    harness->holdKey(KEY_3, 1300, 1400);
    harness->holdKey(KEY_5, 1600, 1700); // Yes
    harness->at(1900, [&] {
        EXPECT_EQ(questions, 2);
        EXPECT_EQ(form->rowCount(), 2);
        // Deleting index 0 moves the others down in both places: the throttle mix and its -40 are
        // now at 0, and the first row shows them.
        EXPECT_EQ(int(mix(0).masterId), FunctionId::Throttle);
        EXPECT_EQ(values(0, 0).intensity, -40);
        EXPECT_EQ(form->row(0).value->value, -40);
        closeForm();
    });
    run(form);
}

TEST_F(FreeMixFormTest, RowEditsFollowTheGlobalSwitch)
{
    addMix(FunctionId::Ailerons, FunctionId::Rudder, 20);
    model->runtime.activeFlightMode = 1;
    auto* form = new FreeMixForm(model.get());
    // The 20 becomes 35 in both modes while global. Once single, -10 goes to mode 1 alone and mode
    // 0 keeps 35, until turning global on again copies the -10 over it.
    harness->at(100, [&] {
        choose(form->row(0).slave, Elevator);
        form->row(0).value->setValue(35, false);
        EXPECT_EQ(int(mix(0).slaveId), FunctionId::Elevator);
        EXPECT_EQ(int(mix(0).masterId), FunctionId::Ailerons);
        EXPECT_EQ(values(0, 0).intensity, 35) << "global";
        form->row(0).global->focus();
    });
    harness->holdKey(KEY_ENTER, 200, 300); // off, no question
    harness->at(500, [&] {
        EXPECT_EQ(questions, 0);
        EXPECT_FALSE(mix(0).flags & FreeMix::FlagGlobal);
        form->row(0).value->setValue(-10, false);
        EXPECT_EQ(values(1, 0).intensity, -10);
        EXPECT_EQ(values(0, 0).intensity, 35) << "single";
        // The row is not reloaded here; the loop gets 300 ms to notice the new mode before the
        // next callback looks at it.
        model->runtime.activeFlightMode = 0;
    });
    harness->at(800, [&] {
        EXPECT_EQ(form->row(0).value->value, 35) << "follows the active flight mode";
        model->runtime.activeFlightMode = 1;
        form->row(0).global->focus();
    });
    harness->holdKey(KEY_ENTER, 900, 1000);
    harness->holdKey(KEY_5, 1200, 1300); // Yes: all like the shown mode
    harness->at(1500, [&] {
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(mix(0).flags & FreeMix::FlagGlobal);
        EXPECT_EQ(values(0, 0).intensity, -10);
        EXPECT_EQ(form->row(0).global->icon, &builtinIcon(BuiltinIcon::Global));
        closeForm();
    });
    run(form);
}

TEST_F(FreeMixFormTest, ButterflyIsAMasterOnly)
{
    // Set before the choices are built, as they are filled from the model. Six masters are the
    // "..." entry, four functions and Butterfly, and the slaves lack the last.
    model->wingType = 1;
    const MixChoices choices(*model);
    EXPECT_EQ(choices.masterCount(), 6);
    EXPECT_EQ(choices.slaveCount(), 5);
    EXPECT_STREQ(choices.items()[5], "Butterfly");
    EXPECT_EQ(choices.idAt(5), 31);
}

TEST_F(FreeMixFormTest, AMixDrivesItsSlaveAtTheNextTick)
{
    sources.input[0] = 2000; // ailerons
    tick();
    EXPECT_EQ(functionOutput(FunctionId::Elevator), 0);
    const MixChoices choices(*model);
    NewMixForm form(*model, choices);
    choose(form.masterBox(), Ailerons);
    choose(form.slaveBox(), Elevator);
    form.valueBox()->setValue(50, false);
    tick();
    // An ailerons input of 2000 with a positive intensity of 50 has to give a positive result;
    // only the sign is checked.
    EXPECT_GT(model->runtime.freeMixes[0].mixResult, 0);
}

TEST_F(FreeMixFormTest, TheListLooksRight)
{
    model->wingType = 1;
    addMix(FunctionId::Ailerons, FunctionId::Rudder, 25);
    addMix(FunctionId::Throttle, FunctionId::Elevator, -60);
    addMix(31, FunctionId::Elevator, 100);
    // One mix is made single so that the image covers both states of the global button.
    mix(1).flags &= ~FreeMix::FlagGlobal;
    auto* form = new FreeMixForm(model.get());
    run(form, std::function<void(FreeMixForm&)>([](FreeMixForm& shown) {
            paintScreen(shown, HeaderBarForm::Height);
            EXPECT_TRUE(matchesGoldenScreen("free_mixes"));
            closeForm();
        }));
}

TEST_F(FreeMixFormTest, RegisteredUnderItsKey)
{
    registerFineTuningForms();
    std::unique_ptr<Form> form(FormTable::create(form_key::Mixer));
    EXPECT_NE(dynamic_cast<FreeMixForm*>(form.get()), nullptr);
}

} // namespace
