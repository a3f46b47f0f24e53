/*
 * Tests the digital trim list, with its function and range pages, and the detail screen of one
 * trim, on the running model. Some checks call a form's handlers directly; others queue keys on
 * the harness clock, which act once a form is pushed and the loop runs, so queueing must come
 * before the push. Where an action opens a box over a form on the stack, an empty form is pushed
 * just to run the loop. Results are read from the model, a reloaded copy or golden images.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ScreenIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/DigiTrimDetailForm.h"
#include "mainmenu/finetun/DigiTrimForm.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

// Ailerons, elevator, rudder and throttle, three flight modes; trims 1-4 on
// the four functions, trim 6 a second rudder trim, trim 5 without function.
class DigiTrimFormTest : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        addFunctions({{1, "Aileron"}, {2, "Elevator"}, {3, "Rudder"}, {4, "Throttle"}});
        addFlightModes(3);
        for (int m = 0; m < 3; ++m) {
            DigitalTrim* trims = model().flightModeAt(m)->digitalTrims;
            const int16_t ids[6] = {1, 2, 4, 3, 0, 3};
            for (int t = 0; t < 6; ++t)
                trims[t].functionId = ids[t];
            // Flight modes 0, 1 and 2 get 0, 10 and 20, so a value on screen tells which mode it
            // came from.
            trims[0].value = int8_t(10 * m);
        }
        std::fill(std::begin(model().globalTrims), std::end(model().globalTrims), 0);
        // These two sum to 120, which is past the 100 the memory can take; the detail test relies
        // on the 20 left over.
        trim(0, 1).value = 30;
        trim(0, 1).stored = 90;
        model().modified = 0;
    }
    static DigitalTrim& trim(int mode, int index)
    {
        return model().flightModeAt(mode)->digitalTrims[index];
    }
};

TEST_F(DigiTrimFormTest, PagesShowTheTrims)
{
    DigiTrimForm form;
    EXPECT_TRUE(form.functionPage());
    EXPECT_STREQ(form.functionBox(0)->shownText(), "Aileron");
    EXPECT_STREQ(form.functionBox(4)->shownText(), "...");
    EXPECT_EQ(form.valueBox(4)->value, 0);
    EXPECT_EQ(form.valueBox(1)->value, 30);
    EXPECT_EQ(form.storedBox(1)->value, 90);
    EXPECT_EQ(form.scopeButton(0)->icon, &builtinIcon(BuiltinIcon::Single));
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);

    form.handleEvent(KEY_2, 1);
    EXPECT_FALSE(form.functionPage());
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
    EXPECT_TRUE(form.modeBox(3)->isVisible());
    EXPECT_FALSE(form.modeBox(4)->isVisible()) << "no function";
    EXPECT_FALSE(form.modeBox(5)->isVisible()) << "the rudder's second trim";
    EXPECT_EQ(form.stepBox(0)->value, 2);

    // The form picks up a new active flight mode in its periodic update; trim 1 then shows 10 * 2
    // = 20.
    model().runtime.activeFlightMode = 2;
    form.handleEvent(KEY_1, 1);
    form.update(DigiTrimForm::UpdateMs);
    EXPECT_EQ(form.valueBox(0)->value, 20);
}

TEST_F(DigiTrimFormTest, KeysFromTheMenuChangeAFunctionAndFlipPages)
{
    // Trim 2 (row 1): into the row, edit its function, one item on, Enter;
    // Up twice more reaches the row's end, one more flips to the range page.
    press(KEY_UP, 1000);
    press(KEY_ENTER, 1200);
    press(KEY_ENTER, 1400);
    press(KEY_UP, 1600);
    press(KEY_ENTER, 1800);
    press(KEY_UP, 2000);
    press(KEY_UP, 2200);
    bool flipped = false;
    // The menu takes its own keys at 100 and 300 ms, so the presses from 1000 ms on reach the trim
    // screen. ASSERT_NE leaves only the lambda; flipped then stays false and fails the check after
    // the loop.
    openFromMenu(1, 2600, [&](Form& top) {
        auto* form = dynamic_cast<DigiTrimForm*>(&top);
        ASSERT_NE(form, nullptr);
        flipped = !form->functionPage();
        EXPECT_TRUE(form->modeBox(1) == nullptr || form->list()->focusIndex == 1);
    });
    EXPECT_EQ(trim(0, 1).functionId, FunctionId::Rudder);
    EXPECT_EQ(trim(1, 1).functionId, FunctionId::Elevator) << "separate per flight mode";
    EXPECT_TRUE(flipped);
    EXPECT_EQ(model().modified, 1);
    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_EQ(copy->flightModeAt(0)->digitalTrims[1].functionId, FunctionId::Rudder);
}

TEST_F(DigiTrimFormTest, SharedTrimsAreCopied)
{
    DigiTrimForm form;
    form.showPage(false);
    // Global: a step change reaches every flight mode, value and memory too.
    model().globalTrims[1] = 1;
    form.list()->childAt(1)->focus();
    form.stepBox(1)->setValue(7, false);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(trim(m, 1).step, 7) << m;
        EXPECT_EQ(trim(m, 1).stored, 90) << m;
    }

    // Group A copies only into the flight modes already in group A.
    trim(2, 0).bits = 1;
    // Written straight into the model, so nothing is copied yet; step 9 spreads only when mode 0
    // joins the group, while mode 1 outside it keeps 2.
    trim(0, 0).step = 9;
    form.showPage(true);
    form.list()->childAt(0)->focus();
    // The scope button's handler opens a choice that needs the loop, so it runs at 100 ms from
    // inside it and the keys below answer it.
    harness->at(100, [&] {
        form.scopeButton(0)->isChecked = 1;
        form.scopeButton(0)->notifyHandler();
    });
    press(KEY_UP, 300);    // from "Separate"
    press(KEY_ENTER, 500); // group A
    harness->closeEverythingAt(1500);
    harness->manager.pushForm(std::make_unique<Form>(), true);
    EXPECT_EQ(trim(0, 0).group(), 1);
    EXPECT_EQ(trim(2, 0).step, 9);
    EXPECT_EQ(trim(1, 0).step, 2);
    EXPECT_EQ(form.scopeButton(0)->icon, &screenIcon(ScreenIcon::ModeGroupA));
}

TEST_F(DigiTrimFormTest, DetailStoresAndClearsEveryFlightMode)
{
    DigiTrimDetailForm fifth(&model(), 4);
    EXPECT_STREQ(fifth.trimLabel()->text.c_str(), "Trim 5: ");
    DigiTrimDetailForm detail(&model(), 1);
    EXPECT_STREQ(detail.functionLabel()->text.c_str(), "Elevator");
    trim(2, 1).value = 5;
    detail.childAt(DigiTrimDetailForm::RowStoreOne)->focus();
    press(KEY_5, 300);
    harness->at(100, [&] { detail.handleEvent(KEY_ENTER, 1); });
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::make_unique<Form>(), true);
    // Storing adds value to memory up to 100: 90 + 30 = 120 gives 100 and leaves 20 in value.
    // Flight mode 2 has room, 0 + 5, so its value ends at 0.
    EXPECT_EQ(trim(0, 1).stored, 100);
    EXPECT_EQ(trim(0, 1).value, 20);
    EXPECT_EQ(trim(2, 1).stored, 5);
    EXPECT_EQ(trim(2, 1).value, 0);
    EXPECT_EQ(trim(0, 0).value, 0) << "only the highlighted trim";

    // press() queues on the current harness, so the new one must be in place before the second set
    // of times.
    harness = std::make_unique<LoopHarness>();
    DigiTrimDetailForm clear(&model(), 1);
    clear.childAt(DigiTrimDetailForm::RowClearAll)->focus();
    press(KEY_ESC, 300); // not confirmed: nothing changes
    harness->at(100, [&] { clear.handleEvent(KEY_ENTER, 1); });
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::make_unique<Form>(), true);
    EXPECT_EQ(trim(1, 0).value, 10);
}

TEST_F(DigiTrimFormTest, ScreensLookRight)
{
    // Trim 3 goes into group A and trim 4 becomes global, so the page shows more than separate
    // trims.
    trim(0, 2).bits = 1 | (2 << DigitalTrim::ModeShift);
    model().globalTrims[3] = 1;
    DigiTrimForm form;
    form.list()->childAt(1)->focus();
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("digital_trim_functions"));
    form.showPage(false);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("digital_trim_ranges"));
    DigiTrimDetailForm detail(&model(), 2);
    detail.childAt(DigiTrimDetailForm::RowStoreAll)->focus();
    paintScreen(detail, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("digital_trim_detail"));
}

} // namespace
