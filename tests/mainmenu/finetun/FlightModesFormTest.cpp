/*
 * Drives the flight mode list, its copy question and its settings screen against the model, partly
 * by calling widgets directly and partly by timed key presses in a loop harness. SetUp supplies
 * three modes. The list shows the default, which is index 0 in the model, on its last row, so row
 * r of the others stands for index r + 1. Key times and the closing time have to be scheduled
 * before a form is pushed, because the push runs the loop until the form closes.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/finetun/FlightModeDialogs.h"
#include "mainmenu/finetun/FlightModesForm.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Flight modes "Default", "FM1" (switch: logical always-on source) and "FM2".
class FlightModesFormTest : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        addFunctions({{1, "Aileron"}, {4, "Throttle"}});
        addFlightModes(3);
        model().flightModeAt(1)->modeSwitch.assign(3, 0, false, false, true, false, 0, true);
        model().flightModeAt(2)->delay = 15;
        // Cleared last, so that a later 1 can only come from what the test itself does and not
        // from building the modes.
        model().modified = 0;
    }
    // Labels in model order, with the default first, which differs from the row order on screen.
    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int i = 0; i < model().flightModeCount; ++i)
            out.emplace_back(model().flightModeAt(i)->label.c_str());
        return out;
    }
    static std::string rowNumber(FlightModesForm& form, int row)
    {
        // The casts are unchecked: the row has to be a Row whose first child is an Lbel.
        auto* cells = static_cast<Row*>(form.list()->childAt(row));
        return static_cast<Lbel*>(cells->childAt(0))->text.c_str();
    }
    // Pushes the screen with the keys at the given times; closes at `endMs`.
    void run(std::vector<std::pair<uint32_t, int64_t>> keys, int64_t endMs,
             std::function<void(FlightModesForm&)> check = nullptr)
    {
        for (auto [key, t] : keys)
            press(key, t);
        // The manager takes ownership at the push, so the check borrows the raw pointer and runs
        // 50 ms before the close, while the form still exists. With endMs 600 it runs at 550, so
        // keys have to come earlier than that to be seen.
        auto* form = new FlightModesForm(nullptr);
        if (check)
            harness->at(endMs - 50, [form, check] { check(*form); });
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    }
};

TEST_F(FlightModesFormTest, OnlyTheDefaultFlightMode)
{
    resetModel();
    FlightModesForm form(nullptr);
    ASSERT_EQ(form.list()->childCount(), 1);
    EXPECT_EQ(rowNumber(form, 0), " 1");
    EXPECT_EQ(form.switchBox(0), nullptr);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
}

TEST_F(FlightModesFormTest, MovesKeepTheDefaultLast)
{
    FlightModesForm form(nullptr);
    EXPECT_EQ(rowNumber(form, 2), " 3");
    EXPECT_STREQ(form.labelBox(2)->text.c_str(), "Default");
    EXPECT_EQ(form.delayBox(1)->value, 15);
    // FM1 sits on row 0 at the start and KEY_1 moves it one row down, past FM2. Row 1 is then the
    // last one above the default, so the key is greyed.
    run({{KEY_1, 300}}, 600, [](FlightModesForm& shown) {
        EXPECT_EQ(labels(), (std::vector<std::string>{"Default", "FM2", "FM1"}));
        EXPECT_EQ(shown.list()->focusIndex, 1);
        EXPECT_EQ(shown.softKeys[0].kind, SoftKey::IconDisabled) << "above the default";
    });
    EXPECT_TRUE(model().flightModeAt(2)->modeSwitch.isAssigned()) << "whole records move";
    harness = std::make_unique<LoopHarness>();
    // KEY_UP steps the focus to the next row, which holds FM1. The first KEY_2 takes it back to
    // row 0 and the second finds no row above, so the order stays.
    run({{KEY_UP, 200}, {KEY_2, 400}, {KEY_2, 700}}, 1000);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Default", "FM1", "FM2"}));
    EXPECT_EQ(model().modified, 1);
}

TEST_F(FlightModesFormTest, AddingCopiesOrStartsFresh)
{
    // From the menu: F3 on FM1, Yes; then F3 on FM1 again, No.
    press(KEY_3, 1000);
    press(KEY_5, 1300);
    press(KEY_3, 1600);
    press(KEY_3, 1900);
    openFromMenu(0, 2300, [](Form& top) {
        auto* form = dynamic_cast<FlightModesForm*>(&top);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->list()->focusIndex, 3) << "the fresh one, above the default";
    });
    ASSERT_EQ(model().flightModeCount, 5);
    // Both additions go to the end of the model: the copy takes index 3 and the fresh mode index
    // 4, which is row 3 on screen.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Default", "FM1", "FM2", "FM1", ""}));
    EXPECT_TRUE(model().flightModeAt(3)->modeSwitch.isAssigned()) << "a full copy";
    EXPECT_FALSE(model().flightModeAt(4)->modeSwitch.isAssigned());
    EXPECT_NE(model().flightModeAt(3)->id, model().flightModeAt(4)->id);

    // Without a focused row F3 adds a fresh one at once.
    {
        FlightModeCopyForm direct(&model(), -1);
        EXPECT_EQ(direct.result(), 1);
    }
    // Ten flight modes: F3 greyed and not taken.
    while (model().flightModeCount < FlightMode::MaxModes)
        ASSERT_EQ(model().copyFlightMode(0), 0);
    FlightModesForm full(nullptr);
    EXPECT_EQ(full.softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_FALSE(full.handleEvent(KEY_3, 1));
    FlightModeCopyForm refused(&model(), -1);
    EXPECT_EQ(refused.result(), 0);
    EXPECT_EQ(model().flightModeCount, FlightMode::MaxModes);
}

TEST_F(FlightModesFormTest, SettingsSetDefaultDeleteAndReset)
{
    // FM2 (row 1): settings, down to "Set as default", Enter, Yes.
    run({{KEY_UP, 200}, {KEY_4, 400}, {KEY_UP, 700}, {KEY_ENTER, 900}, {KEY_5, 1200}}, 1600,
        [](FlightModesForm& form) {
            EXPECT_STREQ(form.labelBox(2)->text.c_str(), "FM2");
            EXPECT_EQ(form.switchBox(1) != nullptr, true);
        });
    // The chosen mode and the default trade places, so indices 0 and 2 swap and FM1 stays at 1.
    EXPECT_EQ(labels(), (std::vector<std::string>{"FM2", "FM1", "Default"}));
    EXPECT_FALSE(model().flightModeAt(0)->modeSwitch.isAssigned());

    // F5 on "Delete flight mode" does not close; Enter asks; yes deletes.
    FlightModeVoiceForm settings(&model(), 1);
    settings.childAt(FlightModeVoiceForm::ChildDelete)->focus();
    EXPECT_TRUE(settings.handleEvent(KEY_5, 1));
    harness = std::make_unique<LoopHarness>();
    press(KEY_5, 300);
    // The settings form is not pushed, so the key goes straight to it at 100 ms from inside the
    // loop, and KEY_5 at 300 ms answers the question that this raises. The empty form pushed below
    // keeps the loop running.
    harness->at(100, [&] { settings.handleEvent(KEY_ENTER, 1); });
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::make_unique<Form>(), true);
    EXPECT_EQ(labels(), (std::vector<std::string>{"FM2", "Default"}));

    // The reset is started from mode 0 but the changed rate is in mode 1, so the checks show that
    // it reaches that mode too, sets the global flag again and leaves the labels alone.
    model().flightModeAt(1)->functionSpecs[0].rate[0][0] = 50;
    model().function(0)->flags &= ~ModelFunction::FlagGlobalRate;
    FlightModeVoiceForm reset(&model(), 0);
    EXPECT_FALSE(reset.childAt(FlightModeVoiceForm::ChildSetDefault)->isVisible());
    reset.childAt(FlightModeVoiceForm::ChildResetAll)->focus();
    harness = std::make_unique<LoopHarness>();
    press(KEY_5, 300);
    harness->at(100, [&] { reset.handleEvent(KEY_ENTER, 1); });
    harness->closeEverythingAt(1000);
    harness->manager.pushForm(std::make_unique<Form>(), true);
    EXPECT_EQ(model().flightModeAt(1)->functionSpecs[0].rate[0][0], 100);
    EXPECT_EQ(labels(), (std::vector<std::string>{"FM2", "Default"}));
    EXPECT_TRUE(model().function(0)->flags & ModelFunction::FlagGlobalRate);
}

TEST_F(FlightModesFormTest, RowEditsAreStored)
{
    FlightModesForm form(nullptr);
    form.labelBox(0)->focus();
    form.labelBox(0)->text = "Thermal";
    form.labelBox(0)->notifyHandler();
    form.delayBox(0)->focus();
    // Unlike the text above, the value reaches the model without a notifyHandler call.
    form.delayBox(0)->setValue(25, false);
    EXPECT_STREQ(model().flightModeAt(1)->label.c_str(), "Thermal");
    EXPECT_EQ(model().flightModeAt(1)->delay, 25);
    EXPECT_EQ(model().modified, 1);
    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_STREQ(copy->flightModeAt(1)->label.c_str(), "Thermal");
    EXPECT_EQ(copy->flightModeAt(1)->delay, 25);
    EXPECT_TRUE(copy->flightModeAt(1)->modeSwitch.isAssigned());
}

TEST_F(FlightModesFormTest, ScreensLookRight)
{
    std::strcpy(model().flightModeAt(2)->audio, "speed.wav");
    FlightModesForm form(nullptr);
    form.list()->childAt(1)->focus();
    // The focus was set directly, with no key event, so the soft keys are refreshed by hand before
    // painting.
    form.updateSoftKeys();
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("flight_modes"));
    FlightModeVoiceForm settings(&model(), 2);
    settings.childAt(FlightModeVoiceForm::ChildDelete)->focus();
    paintScreen(settings, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("flight_mode_settings"));
    FlightModeCopyForm question(&model(), 1);
    paintScreen(question, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("flight_mode_copy"));
}

} // namespace
