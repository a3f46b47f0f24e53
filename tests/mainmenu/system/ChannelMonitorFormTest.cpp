/*
 * Checks a page that shows servo outputs or trainer channels as numbers. The tests fill global
 * state first, namely the servo outputs, the wireless mode and the trainer input, then build the
 * form and read its value boxes, with F3 stepping through the display modes. The picture test
 * instead runs the form through the harness with scheduled keys. Since the state is global, the
 * fixture resets it before and after each test.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "model/record/SwitchItem.h"
#include "model/system/SystemStatus.h"
#include "support/GoldenImage.h"

#include <memory>
#include <vector>

namespace {

// Physical inputs whose values the test sets.
class FixedInputs : public SwitchSources
{
public:
    // Slots from 8 up read as 0, so a lookup past the array stays harmless. The flag argument has
    // no effect.
    int32_t physicalSwitchValue(uint8_t slot, bool) override { return slot < 8 ? values[slot] : 0; }
    int32_t values[8] = {};
};

class ChannelMonitorFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        restore();
    }
    void TearDown() override
    {
        restore();
        MainMenuFixture::TearDown();
    }
    // Runs after the base SetUp and before the base TearDown. A test that changes other global
    // fields has to reset them itself or add them here, or later tests may inherit them.
    static void restore()
    {
        Config& config = appConfig();
        config.wirelessMode = 0;
        // The complement is an int after promotion; the cast narrows it to the flag byte, and the
        // other option bits stay as they are.
        config.model.channelOptions &= static_cast<uint8_t>(~Model::Channel24);
        config.model.clearFunctions();
        for (ServoRuntime& servo : config.model.runtime.servos)
            servo.output = 0;
        systemState().trainer = TrainerInput();
    }
    static Model& model() { return appConfig().model; }
    static void setOutput(int channel, int16_t value)
    {
        model().runtime.servos[channel].output = value;
    }
    // The shown values of the first `n` channels.
    static std::vector<int32_t> shown(const ChannelMonitorForm& form, int n)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(form.valueBox(i)->value);
        return out;
    }
};

TEST_F(ChannelMonitorFormTest, PercentAndPulseWidths)
{
    // 40 units make one percent and halves round away from zero: 19 / 40 = 0.475 shows 0, 20 / 40
    // = 0.5 shows 1, -20 shows -1. 6000 shows 150, so the display does not stop at 100.
    const int16_t outputs[] = {4000, 0, -4000, -20, 19, 20, 6000, -4};
    for (int i = 0; i < 8; ++i)
        setOutput(i, outputs[i]);
    ChannelMonitorForm form;
    EXPECT_EQ(form.mode(), ChannelMonitorForm::ModePercentBar);
    EXPECT_EQ(shown(form, 8), (std::vector<int32_t>{100, 0, -100, -1, 0, 1, 150, 0}));
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(form.mode(), ChannelMonitorForm::ModePercentLabel);
    form.handleEvent(KEY_3, 1);
    ASSERT_EQ(form.mode(), ChannelMonitorForm::ModePulseWidth);
    // The width is 1500 + output / 8 with the same rounding: -20 / 8 = -2.5 becomes -3 and gives
    // 1497. -4 gives 1499 here although its percentage is 0.
    EXPECT_EQ(shown(form, 8),
              (std::vector<int32_t>{2000, 1500, 1000, 1497, 1502, 1503, 2250, 1499}));
    EXPECT_EQ(form.valueBox(0)->decimals(), 3);
    EXPECT_EQ(form.valueBox(0)->unit, nullptr);
    setOutput(1, 800);
    // A new output reaches the box through update: 1500 + 800 / 8 = 1600.
    form.update(40);
    EXPECT_EQ(form.valueBox(1)->value, 1600);
}

TEST_F(ChannelMonitorFormTest, ChannelCountFollowsThe24ChannelMode)
{
    {
        ChannelMonitorForm form;
        EXPECT_EQ(form.channelCount(), 16);
        EXPECT_EQ(form.childCount(), 16);
        EXPECT_EQ(form.layoutMode, Frame::LayoutGrid);
    }
    // Must be set before the second form is built, as its channel count is checked straight after
    // construction.
    model().channelOptions |= Model::Channel24;
    ChannelMonitorForm form;
    EXPECT_EQ(form.channelCount(), 24);
    EXPECT_FALSE(form.channelRow(23)->isEnabled());
}

TEST_F(ChannelMonitorFormTest, ModeCycleDependsOnTheWirelessMode)
{
    const struct
    {
        int32_t wireless;
        // Without a wireless mode F3 wraps after mode 2. Modes 2 and 4 add the trainer display as
        // mode 3, and wireless mode 1 starts there, so its first press wraps to 0.
        std::vector<int16_t> modes; // after each F3
        int firstMode;
    } cases[] = {
        {0, {1, 2, 0, 1}, 0},
        {2, {1, 2, 3, 0}, 0},
        {4, {1, 2, 3, 0}, 0},
        {1, {0, 1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        appConfig().wirelessMode = c.wireless;
        ChannelMonitorForm form;
        EXPECT_EQ(form.mode(), c.firstMode) << c.wireless;
        std::vector<int16_t> modes;
        for (size_t i = 0; i < c.modes.size(); ++i) {
            form.handleEvent(KEY_3, 1);
            modes.push_back(form.mode());
            if (form.mode() == ChannelMonitorForm::ModeTrainer) {
                EXPECT_STREQ(form.title->c_str(), "Student");
            }
            if (form.mode() == ChannelMonitorForm::ModePercentBar) {
                EXPECT_STREQ(form.title->c_str(), "Receiver Output");
            }
        }
        EXPECT_EQ(modes, c.modes) << c.wireless;
    }
}

TEST_F(ChannelMonitorFormTest, StudentShowsTheTrainerChannelsOfTheFunctions)
{
    FixedInputs inputs;
    SwitchSources* previous = &switchSources();
    setSwitchSources(&inputs);
    inputs.values[0] = 2000;
    inputs.values[1] = -1219;
    const struct
    {
        int16_t id;
        int8_t channel;
        uint8_t input;
    } functions[] = {{1, 3, 0}, {2, 0, 1}, {3, 3, 1}, {4, 30, 0}};
    for (const auto& f : functions) {
        ModelFunction function(f.id);
        function.control.assignProportional(f.input, static_cast<int16_t>(f.input + 1));
        ASSERT_EQ(model().addFunction(function), 0);
        // The channel is set on the entry stored in the model, found again by its id, after the
        // function was added.
        model().findFunction(f.id)->trainerChannel = f.channel;
    }
    // Would show 100 in the second row if the servo outputs were used; the expected 0 there proves
    // they are not.
    setOutput(1, 4000);
    appConfig().wirelessMode = 1;
    ChannelMonitorForm form;
    EXPECT_STREQ(form.title->c_str(), "Student");
    // Channel 3: the later function wins; channel 30 lies past the rows.
    EXPECT_EQ(shown(form, 4), (std::vector<int32_t>{50, 0, -30, 0}));
    // The global pointer must not keep pointing at the local inputs once the test returns.
    setSwitchSources(previous);
}

TEST_F(ChannelMonitorFormTest, TeacherShowsTheStudentChannels)
{
    appConfig().wirelessMode = 2;
    TrainerInput& trainer = systemState().trainer;
    trainer.studentAge = 0;
    trainer.student[0] = 4000;
    trainer.student[1] = 61;
    trainer.student[2] = -61;
    ChannelMonitorForm form;
    // Three presses go from percent bar over percent label and pulse width to the trainer display.
    for (int i = 0; i < 3; ++i)
        form.handleEvent(KEY_3, 1);
    ASSERT_EQ(form.mode(), ChannelMonitorForm::ModeTrainer);
    EXPECT_EQ(shown(form, 4), (std::vector<int32_t>{100, 2, -1, 0}));
}

TEST_F(ChannelMonitorFormTest, PicturesOfTheModes)
{
    const int16_t outputs[] = {4000, -2000, 0, 1000, -4000, 3000, 200, -600};
    for (int i = 0; i < 16; ++i)
        setOutput(i, outputs[i % 8]);
    harness->holdKey(KEY_3, 200, 300);
    harness->holdKey(KEY_3, 600, 700);
    harness->holdKey(KEY_ESC, 1000, 1100);
    const char* names[] = {"rx_output_percent_bar", "rx_output_percent_label",
                           "rx_output_pulse_width"};
    for (int i = 0; i < 3; ++i) {
        // Pictures are taken at 150, 550 and 950 ms, each before the next key goes down at 200,
        // 600 and 1000 ms. The name is copied into the callback because it runs later, inside
        // pushForm.
        harness->at(150 + 400 * i, [this, name = names[i]] {
            paintScreen(*harness->manager.topForm());
            EXPECT_TRUE(matchesGoldenScreen(name));
        });
    }
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::make_unique<ChannelMonitorForm>(), true);
    // Ending before 2000 ms shows that ESC closed the form, not the fallback at 5000 ms.
    EXPECT_LT(harness->clock.now, 2000);
}

TEST_F(ChannelMonitorFormTest, RegisteredUnderItsKey)
{
    registerSystemMenuForms();
    std::unique_ptr<Form> form(FormTable::create(form_key::RxOutput));
    // The cast also gives null for a null form, so a missing registration fails here just like a
    // wrong type.
    EXPECT_NE(dynamic_cast<ChannelMonitorForm*>(form.get()), nullptr);
}

} // namespace
