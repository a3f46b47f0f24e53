/*
 * Tests the form that sets up sticks, levers and switches one control at a time. It works on three
 * stores: the live control table, the type settings in the configuration, and the model for the
 * control types a model keeps itself. The form takes an index in panel order, which entryOfIndex()
 * turns into a table entry, and builds its rows from the state found there, so tests change the
 * table before constructing it. Choosing a type updates the table together with the settings or
 * the model, while thresholds and options go to the table entry.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/advprops/SwitchesForm.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <memory>

namespace {

// Every control type setting starts at "Auto"; the settings' own ones come
// back afterwards.
class SwitchesFormTest : public MainMenuFixture
{
protected:
    // The configuration outlives a single test, so the types are copied before they are
    // overwritten. Clearing the changed mark comes last; otherwise the preparation itself would
    // count as a change in tests that check isChanged().
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        Config& config = appConfig();
        std::memcpy(savedSwitchTypes, config.switchTypes, sizeof savedSwitchTypes);
        std::memcpy(savedProportionalTypes, config.proportionalTypes,
                    sizeof savedProportionalTypes);
        for (int32_t& type : config.switchTypes)
            type = Config::DefaultControlType;
        for (int32_t& type : config.proportionalTypes)
            type = Config::DefaultControlType;
        config.clearChanged();
    }
    // Puts the saved types back while the base fixture is still in place, resets the two model
    // control types, and drops the changed mark that the test or this restoring may have left.
    void TearDown() override
    {
        Config& config = appConfig();
        std::memcpy(config.switchTypes, savedSwitchTypes, sizeof savedSwitchTypes);
        std::memcpy(config.proportionalTypes, savedProportionalTypes,
                    sizeof savedProportionalTypes);
        config.model.controlKType = 0;
        config.model.controlLType = 0;
        config.clearChanged();
        MainMenuFixture::TearDown();
    }
    // The entry in the live table, addressed by table position. This differs from the panel index
    // for positions 2 and 3.
    static PhysicalControl& entry(int index) { return appConfig().controls.controls[index]; }
    static const char* shownName(SwitchesForm& form) { return form.controlBox->shownText(); }

    int32_t savedSwitchTypes[Config::SwitchTypeCount] = {};
    int32_t savedProportionalTypes[Config::ProportionalTypeCount] = {};
};

TEST_F(SwitchesFormTest, ListReadsInPanelOrderWithoutMissingControls)
{
    SwitchesForm form(0);
    // Indices run from 0 to 25; 26 controls less the four missing ones leave 22 in the list.
    EXPECT_EQ(form.listCount(), 22); // Si, Sj, P9 and P10 are missing
    const char* expected[] = {"P1", "P2", "P3", "P4", "P5"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(form.controlBox->itemText(i), expected[i]);
    // Panel order and table order swap these two: index 2, shown as P3, is entry 3, and index 3 is
    // entry 2. From the sample at 9, other indices map to themselves.
    EXPECT_EQ(SwitchesForm::entryOfIndex(2), 3);
    EXPECT_EQ(SwitchesForm::entryOfIndex(3), 2);
    EXPECT_EQ(SwitchesForm::entryOfIndex(9), 9);
}

TEST_F(SwitchesFormTest, OpensOnTheGivenControlOrTheFirstPresentOne)
{
    // The temporary form lives until the whole comparison is finished, so the text pointer it
    // hands out is still valid there.
    EXPECT_STREQ(shownName(*std::make_unique<SwitchesForm>(2)), "P3");
    EXPECT_STREQ(shownName(*std::make_unique<SwitchesForm>(10)), "Sc");
    EXPECT_STREQ(shownName(*std::make_unique<SwitchesForm>(16)), "P1") << "Si is missing";
    // An index beyond the table falls back to the first present control, just as a missing one
    // does.
    EXPECT_STREQ(shownName(*std::make_unique<SwitchesForm>(99)), "P1");
}

TEST_F(SwitchesFormTest, RowsFollowTheLiveType)
{
    struct Case
    {
        int index;
        int32_t type;
        const char* liveText;
        // Thresholds belong to the stick and proportional types 1, 2 and 7, memory to the button,
        // type 5. Types 0 and 6 offer no required position.
        bool thresholds, memory, position;
    } cases[] = {
        {8, 0, "...", false, false, false},          {0, 1, "2-Axis Stick", true, false, true},
        {6, 2, "Proportional", true, false, true},   {4, 7, "Proportional", true, false, true},
        {9, 3, "Std.   switch", false, false, true}, {10, 4, "3-pos. switch", false, false, true},
        {11, 5, "Button", false, true, true},        {12, 6, "Rotary", false, false, false},
    };
    for (const Case& c : cases) {
        // The type is written before the form is built, since its rows are chosen from the live
        // type. entryOfIndex() keeps the right control for indices whose entry differs.
        entry(SwitchesForm::entryOfIndex(c.index)).type = c.type;
        SwitchesForm form(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(form.liveTypeLabel->text.c_str(), c.liveText);
        EXPECT_EQ(form.onRow->isVisible(), c.thresholds);
        EXPECT_EQ(form.offRow->isVisible(), c.thresholds);
        EXPECT_EQ(form.memoryRow->isVisible(), c.memory);
        EXPECT_EQ(form.positionRow->isVisible(), c.position);
    }
}

TEST_F(SwitchesFormTest, TypeRowsByControl)
{
    appConfig().model.controlKType = 5;
    // Switch settings are counted from the first switch, so index 9 uses element 9 - 8 = 1; the
    // proportional ones use the index itself, 6 for P7.
    appConfig().switchTypes[1] = 3;
    appConfig().proportionalTypes[6] = 2;
    struct Case
    {
        int index;
        bool liveRow, typeRow, typeLabel, branch;
        // Position in the type box, not the type code: code 5 is choice 4, code 3 is choice 2 and
        // code 2 is choice 5. The -1 is not compared, because P1 has no type row.
        int choice;
    } cases[] = {
        {0, true, false, false, false, -1}, // P1: fixed type
        {6, true, true, false, true, 5},    // P7: Control-P
        {9, true, true, false, true, 2},    // Sb: Control-T
        {18, false, true, true, false, 4},  // Sk: the model's Control-K
        {22, false, true, false, false, 0}, // Sm: Control-T, no live type
    };
    for (const Case& c : cases) {
        SwitchesForm form(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(form.liveTypeRow->isVisible(), c.liveRow);
        EXPECT_EQ(form.typeRow->isVisible(), c.typeRow);
        if (!c.typeRow)
            continue;
        EXPECT_EQ(form.typeLabel->isVisible(), c.typeLabel);
        EXPECT_EQ(form.branchIcon->isVisible(), c.branch);
        EXPECT_EQ(form.typeBox->selected, c.choice);
    }
}

TEST_F(SwitchesFormTest, TypeCodesAndTheirChoices)
{
    const int32_t codes[] = {8, 0, 3, 4, 5, 2};
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_EQ(SwitchesForm::typeCodeOf(choice), codes[choice]);
    // Indexed by type code. The six codes above lead back to their own choice, for example 3 to 2
    // and 8 to 0. Codes 1, 6 and 7, which the box does not offer, share choice 1 with code 0, and
    // 9 is shown like 8.
    const int shown[] = {1, 1, 5, 2, 3, 4, 1, 1, 0, 0};
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(SwitchesForm::typeChoiceOf(code), shown[code]) << code;
}

TEST_F(SwitchesFormTest, ChangedTypeGoesToTableSettingsAndModel)
{
    Config& config = appConfig();
    {
        SwitchesForm form(9); // Sb
        // Choice 2 is code 3. Handling it has to update the table entry, the setting and the
        // visible rows together, without building the form again.
        form.typeBox->select(2);
        form.typeBox->notifyHandler();
        EXPECT_EQ(entry(9).type, PhysicalControl::TypeTwoPosition);
        EXPECT_EQ(config.switchTypes[1], PhysicalControl::TypeTwoPosition);
        EXPECT_STREQ(form.liveTypeLabel->text.c_str(), "Std.   switch");
        EXPECT_FALSE(form.onRow->isVisible());
    }
    {
        SwitchesForm form(18); // Sk
        // This control's type is kept by the model, so the change must mark the model as modified
        // and be visible through controlKL().
        form.typeBox->select(4);
        form.typeBox->notifyHandler();
        EXPECT_EQ(entry(18).type, PhysicalControl::TypePushButton);
        EXPECT_EQ(config.model.controlKType, PhysicalControl::TypePushButton);
        EXPECT_EQ(config.controlKL(false), PhysicalControl::TypePushButton);
        EXPECT_NE(config.model.modified, 0);
    }
    {
        SwitchesForm form(7);    // P8
        form.typeBox->select(0); // Auto: the built-in lever type
        // Changed behind the form's back: without a different type in the table, the check could
        // not tell that the handler restores the lever type. The setting keeps "Auto" while the
        // table gets the actual type.
        entry(7).type = PhysicalControl::TypeTwoPosition;
        form.typeBox->notifyHandler();
        EXPECT_EQ(entry(7).type, PhysicalControl::TypeLever);
        EXPECT_EQ(config.proportionalTypes[7], PhysicalControl::TypeDefault);
    }
    EXPECT_TRUE(config.isChanged());
}

TEST_F(SwitchesFormTest, ThresholdsInPercentAndKeptInOrder)
{
    // One percent is 40 units: 3020 / 40 is 75.5 and is cut to 75, and -3000 / 40 is -75.
    entry(4).upper = 3020;
    entry(4).lower = -3000;
    SwitchesForm form(4);
    EXPECT_EQ(form.onBox->value, 75) << "integer division";
    EXPECT_EQ(form.offBox->value, -75);

    // The upper threshold may not lie below the lower one. Moving it to -80 therefore drags the
    // lower one from -75 to -80, and both are stored as -80 * 40 = -3200.
    form.onBox->setValue(-80, true);
    EXPECT_EQ(form.offBox->value, -80);
    EXPECT_EQ(entry(4).upper, -3200);
    EXPECT_EQ(entry(4).lower, -3200);

    // The same rule from the other side: raising the lower threshold to 10 lifts the upper one
    // from -80, and both become 10 * 40 = 400.
    form.offBox->setValue(10, true);
    EXPECT_EQ(form.onBox->value, 10);
    EXPECT_EQ(entry(4).upper, 400);
    EXPECT_EQ(entry(4).lower, 400);
    EXPECT_FALSE(appConfig().isChanged()) << "live table only";
}

TEST_F(SwitchesFormTest, OptionsByTypeGoIntoTheFlags)
{
    entry(11).type = PhysicalControl::TypePushButton;
    entry(12).type = PhysicalControl::TypeTwoPosition;
    {
        SwitchesForm form(11);
        // Only the handler of positionBox is called, yet the memory choice is stored too, so that
        // handler takes over the options of both boxes.
        form.memoryBox->select(1);
        form.positionBox->select(2);
        form.positionBox->notifyHandler();
        EXPECT_EQ(entry(11).requiredPosition(), 2);
        EXPECT_TRUE(entry(11).isLatching());
    }
    {
        SwitchesForm form(12);
        // Memory is chosen here as well, but this type is no button, so the choice must not reach
        // the flags.
        form.memoryBox->select(1);
        form.positionBox->select(3);
        form.positionBox->notifyHandler();
        EXPECT_EQ(entry(12).requiredPosition(), 3);
        EXPECT_FALSE(entry(12).isLatching());
        EXPECT_EQ(entry(12).upper, PhysicalControl::DefaultUpper) << "no thresholds for a switch";
    }
}

TEST_F(SwitchesFormTest, StepKeysStopAtTheEndsOfTheList)
{
    SwitchesForm form(0);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
    form.handleEvent(KEY_2, 0);
    EXPECT_EQ(form.currentIndex(), 0);
    form.handleEvent(KEY_3, 0);
    EXPECT_EQ(form.currentIndex(), 1);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconKey);
    // At most 24 steps lead from index 1 to the last one, 25, so 30 presses run against the end of
    // the list.
    for (int i = 0; i < 30; ++i)
        form.handleEvent(KEY_3, 0);
    EXPECT_EQ(form.currentIndex(), 25);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);
    form.handleEvent(KEY_2, 0);
    EXPECT_EQ(form.currentIndex(), 24);
}

TEST_F(SwitchesFormTest, StatusShowsLiveValueAndSwitchState)
{
    SwitchesForm form(4);
    struct Case
    {
        int16_t value;
        // The status shows the raw reading, while the switch state has just three levels: 3500
        // becomes 4000, 0 stays 0 and -3500 becomes -4000.
        int16_t state;
    } cases[] = {{3500, 4000}, {0, 0}, {-3500, -4000}};
    for (const Case& c : cases) {
        entry(4).value = c.value;
        // One form goes through the cases in turn, so update() also has to report the change from
        // the previous reading.
        EXPECT_TRUE(form.update(100));
        EXPECT_EQ(form.statusBox->value, c.value);
        EXPECT_EQ(form.shownSwitchState, c.state);
    }
}

TEST_F(SwitchesFormTest, ClosesWithOkAndIsRegistered)
{
    // Registration has to come before create(), which looks the form up in the table by its key.
    registerAdvPropsForms();
    std::unique_ptr<Form> made(FormTable::create(form_key::Switches, 9));
    auto* byIndex = dynamic_cast<SwitchesForm*>(made.get());
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(byIndex->currentIndex(), 9);

    harness->holdKey(KEY_5, 300, 400);
    // Ends the loop if the key fails to close the form. The clock check below 1000 then tells the
    // two ways of closing apart.
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(FormTable::create(form_key::Switches, 0), true);
    EXPECT_LT(harness->clock.now, 1000);
}

TEST_F(SwitchesFormTest, LooksRight)
{
    // Set before the form is built so that the status in the picture shows a position off centre.
    entry(4).value = 1200;
    SwitchesForm lever(4);
    paintScreen(lever);
    EXPECT_TRUE(matchesGoldenScreen("switches_setup_lever"));
    // Together with the next form this covers the two kinds of switch: Sb takes its type from the
    // settings, Sk from the model.
    SwitchesForm sb(9);
    paintScreen(sb);
    EXPECT_TRUE(matchesGoldenScreen("switches_setup_switch"));
    SwitchesForm sk(18);
    paintScreen(sk);
    EXPECT_TRUE(matchesGoldenScreen("switches_setup_model_switch"));
}

} // namespace
