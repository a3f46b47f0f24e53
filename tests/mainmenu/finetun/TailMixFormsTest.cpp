/*
 * Tests the delta, V-tail and ailevator mixing screens, which edit the same vTailDeltaAilevator
 * array of a flight mode, and when the differential screen opens. The tail type selects the screen
 * and the wing type affects how many servos it offers. Edits may also move the partner servo, if
 * symmetric editing is on, and reach the other flight modes, if the screen's global option is on.
 * One test goes on to the model tick and checks that a stored share changes the servo output.
 */
#include "mainmenu/finetun/WingMixTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Lbel.h"
#include "mainmenu/finetun/AileronDiffForm.h"
#include "mainmenu/finetun/TailMixForms.h"
#include "model/record/ModelEdit.h"
#include "model/tick/ModelTypeMixers.h"
#include "support/GoldenImage.h"

#include <array>

namespace {

using Shares = std::array<int, 8>;

// The eight shares form two rows of four servos, so a value sits at row * 4 + servo: row 1, servo
// 1 is index 5. Screens with two servos use indices 0, 1, 4 and 5.
class TailMixFormsTest : public WingMixFixture
{
protected:
    // The default wing type gives the delta screen two elevons; 4 gives it four.
    void useTail(int32_t tailType, int32_t wingType = 1)
    {
        model().tailType = tailType;
        model().wingType = wingType;
    }
    // Returns a copy, so a result taken before an edit keeps the old values.
    static Shares shares(int mode)
    {
        Shares out;
        std::copy_n(model().flightModeAt(mode)->vTailDeltaAilevator, 8, out.begin());
        return out;
    }
    // Each value is narrowed to int8_t, so it must fit into -128 to 127; the tests stay within
    // -100 to 100.
    static void setShares(int mode, const Shares& values)
    {
        for (int i = 0; i < 8; ++i)
            model().flightModeAt(mode)->vTailDeltaAilevator[i] = int8_t(values[i]);
    }
    // Climbs from the first value box to its row and takes the row's first child as the title. If
    // that is no label the result is empty, and the comparison fails without a crash. The pointer
    // refers to the label's own text and must not outlive the form.
    static const char* rowTitle(WingMixForm& form, int row)
    {
        auto* label = dynamic_cast<Lbel*>(form.valueBox(row, 0)->parent->childAt(0));
        return label ? label->text.c_str() : "";
    }
};

TEST_F(TailMixFormsTest, EachScreenOpensOnlyForItsModel)
{
    const struct
    {
        const char* screen;
        // A function rather than a finished form, because the form may be created only after the
        // loop has set the model and tail type of its case.
        std::function<std::unique_ptr<Form>()> create;
        int32_t modelType;
        int32_t tailType;
        bool open;
    } cases[] = {
        {"delta", [] { return FormTable::create(form_key::Delta); }, Model::TypeAircraft,
         TailType::Elevon, true},
        {"delta", [] { return FormTable::create(form_key::Delta); }, Model::TypeAircraft,
         TailType::VTail, false},
        {"delta", [] { return FormTable::create(form_key::Delta); }, Model::TypeGeneral,
         TailType::Elevon, false},
        {"v-tail", [] { return FormTable::create(form_key::VTail); }, Model::TypeAircraft,
         TailType::VTail, true},
        {"v-tail", [] { return FormTable::create(form_key::VTail); }, Model::TypeAircraft,
         TailType::Normal, false},
        {"ailevator", [] { return FormTable::create(form_key::Ailevator); }, Model::TypeAircraft,
         TailType::Ailevator, true},
        {"ailevator", [] { return FormTable::create(form_key::Ailevator); }, Model::TypeHelicopter,
         TailType::Ailevator, false},
        {"differential", [] { return FormTable::create(form_key::Diff); }, Model::TypeAircraft,
         TailType::Normal, true},
        {"differential", [] { return FormTable::create(form_key::Diff); }, Model::TypeHelicopter,
         TailType::Normal, false},
    };
    for (const auto& c : cases) {
        model().modelType = c.modelType;
        model().tailType = c.tailType;
        EXPECT_EQ(staysOpen(c.create), c.open)
            << c.screen << " type " << c.modelType << " tail " << c.tailType;
    }
}

TEST_F(TailMixFormsTest, VTailOpensFromTheMenuAndEditsWithKeys)
{
    useTail(TailType::VTail, 0);
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalVTail, false);
    }
    // The expected 53 for both outputs depends on this setting; without it only the focused value
    // would move.
    ASSERT_TRUE(isSymmetricEdit());
    // Focus starts on the mode row: down to the elevator row, into it, edit,
    // +3.
    press(KEY_UP, 1600);
    // The first Enter goes into the row, the second starts editing the value. Each of the three
    // key presses after that adds 1, and the last Enter ends the edit.
    press(KEY_ENTER, 1800);
    press(KEY_ENTER, 2000);
    for (int64_t t : {2200, 2400, 2600})
        press(KEY_UP, t);
    press(KEY_ENTER, 2800);
    // The check comes at 3300 ms, after the last key at 2800 ms, and confirms that the keys went
    // to this screen.
    openFromMenu(5, 3300, [](Form& top) { EXPECT_NE(dynamic_cast<VTailMixForm*>(&top), nullptr); });
    EXPECT_EQ(shares(0), (Shares{53, 53, 50, 50, 50, 50, 50, 50})) << "both outputs move";
    EXPECT_EQ(shares(1), (Shares{50, 50, 50, 50, 50, 50, 50, 50})) << "not global";
    EXPECT_EQ(model().modified, 1);
}

// A symmetric edit adds the same step to the partner and stops at the limit. Setting servo 0 from
// 95 to 100 moves the partner from -50 to -45; setting servo 1 from -50 to -40 would take the
// partner to 105, so it stops at 100. Without symmetry only the one value changes. `shown` is the
// edited mode 0, and `other` is mode 2, which follows only in the global cases.
TEST_F(TailMixFormsTest, SymmetricAndGlobalEdits)
{
    useTail(TailType::VTail);
    const Shares start{95, -50, 0, 0, 20, 30, 0, 0};
    const struct
    {
        bool symmetric;
        bool global;
        int row;
        int servo;
        int32_t value;
        Shares shown;
        Shares other;
    } cases[] = {
        {true, false, 0, 0, 100, {100, -45, 0, 0, 20, 30, 0, 0}, start},
        {true, false, 0, 1, -40, {100, -40, 0, 0, 20, 30, 0, 0}, start},
        {true, false, 1, 1, 20, {95, -50, 0, 0, 10, 20, 0, 0}, start},
        {false, false, 1, 0, -7, {95, -50, 0, 0, -7, 30, 0, 0}, start},
        {false, true, 0, 1, 12, {95, 12, 0, 0, 20, 30, 0, 0}, {95, 12, 0, 0, 20, 30, 0, 0}},
        {true, true, 0, 1, -60, {85, -60, 0, 0, 20, 30, 0, 0}, {85, -60, 0, 0, 20, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        // All three modes are reset, because a global case writes to each of them and would spoil
        // the start of the next one.
        for (int m = 0; m < 3; ++m)
            setShares(m, start);
        {
            // This object hides the fixture's edit helper within the block. The block must end
            // before the helper is called below.
            const ModelEdit edit(model());
            model().setGlobalOption(Model::OptGlobalVTail, c.global);
        }
        setSymmetricEdit(c.symmetric);
        VTailMixForm form;
        edit(form, c.row, c.servo, c.value);
        EXPECT_EQ(shares(0), c.shown) << c.row << c.servo << c.value;
        EXPECT_EQ(shares(2), c.other) << c.row << c.servo << c.value;
        // The partner's box has to show its new value too, not just the model: for row 1, servo 1
        // it is read at index 4 and must show 10.
        const int partner = 1 - c.servo;
        EXPECT_EQ(form.valueBox(c.row, partner)->value, c.shown[c.row * 4 + partner]);
    }
}

TEST_F(TailMixFormsTest, GoingGlobalAsksAndCopiesOnlyTheUsedServos)
{
    useTail(TailType::Elevon, 1); // two elevons
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalDelta, false);
    }
    // Eight different values, none shared between used and unused servos except the 50 at index 4,
    // so a wrong index shows up in the copies.
    setShares(0, {10, 20, 30, 40, 50, 60, 70, 80});
    DeltaMixForm form;
    ASSERT_EQ(form.servoCount(), 2);
    EXPECT_EQ(form.scopeButton()->icon, &builtinIcon(BuiltinIcon::Single));

    // The refused question leaves the option off and mode 1 at its default of 50.
    pressScope(form, false);
    EXPECT_FALSE(model().globalOption(Model::OptGlobalDelta));
    EXPECT_EQ(shares(1)[0], 50);

    pressScope(form, true);
    EXPECT_TRUE(model().globalOption(Model::OptGlobalDelta));
    EXPECT_EQ(form.scopeButton()->icon, &builtinIcon(BuiltinIcon::Global));
    // Only indices 0, 1, 4 and 5 belong to the two elevons. The 30, 40, 70 and 80 of the unused
    // servos stay behind in mode 0, and the other modes keep 50 there.
    for (int m : {1, 2})
        EXPECT_EQ(shares(m), (Shares{10, 20, 50, 50, 50, 60, 50, 50})) << m;

    // Back to single: nothing asked, nothing copied.
    form.scopeButton()->isChecked = 1;
    form.scopeButton()->notifyHandler();
    EXPECT_FALSE(model().globalOption(Model::OptGlobalDelta));

    // The copied 20 stays in mode 2 after the return to single, and mode 0 still holds the 40 of
    // an unused servo: neither change of scope cleared anything.
    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_FALSE(copy->globalOption(Model::OptGlobalDelta));
    EXPECT_EQ(copy->flightModeAt(2)->vTailDeltaAilevator[1], 20);
    EXPECT_EQ(copy->flightModeAt(2)->vTailDeltaAilevator[4], 50);
    EXPECT_EQ(copy->flightModeAt(0)->vTailDeltaAilevator[3], 40);
}

TEST_F(TailMixFormsTest, RowsAreTitledByTheModelsFunctions)
{
    // The first form lives in its own block and is gone before the elevator function is removed
    // and the tail type changed.
    useTail(TailType::Elevon, 4);
    {
        DeltaMixForm form;
        EXPECT_EQ(form.servoCount(), 4);
        EXPECT_STREQ(rowTitle(form, 0), "Pitch");
        EXPECT_STREQ(rowTitle(form, 1), "Roll");
    }
    model().removeFunction(FunctionId::Elevator);
    useTail(TailType::Ailevator);
    AilevatorForm form;
    EXPECT_EQ(form.servoCount(), 2);
    // Without the elevator function the title falls back from the model's "Pitch" to the built-in
    // "Elevator". The roll function still exists and keeps its label.
    EXPECT_STREQ(rowTitle(form, 0), "Elevator");
    EXPECT_STREQ(rowTitle(form, 1), "Roll");
}

// Each case drives one input and edits the row that mixes this input into the tail. With a share
// of 50 the first servo moves; with 0 it must rest at exactly 0, which shows that the tick reads
// the array the form writes.
TEST_F(TailMixFormsTest, SharesDriveTheTailAtTheNextTick)
{
    const struct
    {
        int32_t tailType;
        std::function<std::unique_ptr<WingMixForm>()> create;
        int16_t servoCode;
        uint8_t input;
        int row;
    } cases[] = {
        {TailType::VTail, [] { return std::make_unique<VTailMixForm>(); }, OutputCode::Elevator1,
         RudderInput, 1},
        {TailType::Ailevator, [] { return std::make_unique<AilevatorForm>(); },
         OutputCode::Elevator1, AileronInput, 1},
        {TailType::Elevon, [] { return std::make_unique<DeltaMixForm>(); }, OutputCode::Aileron1,
         ElevatorInput, 0},
    };
    for (const auto& c : cases) {
        useTail(c.tailType, 1);
        // Restores the shares, since the previous case left a 0 behind that another screen would
        // read from the same array.
        setShares(0, {50, 50, 50, 50, 50, 50, 50, 50});
        assignServos({c.servoCode, int16_t(c.servoCode + 1)});
        sources.input[c.input] = 2000;
        const int16_t before = channelAfterTick(0);
        std::unique_ptr<WingMixForm> form(c.create());
        edit(*form, c.row, 0, 0);
        // Guards the next check: an output that had been 0 from the start would pass it without
        // the edit having any effect.
        EXPECT_NE(channelAfterTick(0), before) << c.tailType;
        EXPECT_EQ(channelAfterTick(0), 0) << c.tailType;
        // The inputs are shared by all cases, so a value left here would add to the next mix.
        sources.input[c.input] = 0;
    }
}

TEST_F(TailMixFormsTest, ScreensLookRight)
{
    const struct
    {
        const char* golden;
        int32_t tailType;
        int32_t wingType;
        std::function<std::unique_ptr<WingMixForm>()> create;
    } cases[] = {
        {"delta_mix_two", TailType::Elevon, 1, [] { return std::make_unique<DeltaMixForm>(); }},
        {"delta_mix_four", TailType::Elevon, 4, [] { return std::make_unique<DeltaMixForm>(); }},
        {"vtail_mix", TailType::VTail, 0, [] { return std::make_unique<VTailMixForm>(); }},
        {"ailevator", TailType::Ailevator, 2, [] { return std::make_unique<AilevatorForm>(); }},
    };
    // Set once for all pictures, because painting does not change the shares. Different signs and
    // both end values appear, the -100 and 100 only on the screen with four servos.
    setShares(0, {60, -60, 45, 45, 35, 35, -100, 100});
    for (const auto& c : cases) {
        useTail(c.tailType, c.wingType);
        std::unique_ptr<WingMixForm> form(c.create());
        // The focus is put on a fixed box, so that the picture does not depend on where the form
        // starts.
        form->valueBox(0, 1)->focus();
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen(c.golden)) << c.golden;
    }
}

} // namespace
