/*
 * Tests a menu page in two ways: how it looks when freshly opened, and what Enter and Escape do
 * while it runs in the loop. Form keys that lead outside the tested group are bound to recorders,
 * which write the key's name into the fixture's list. The loop test schedules its keys and probes
 * first and pushes the page last, so its checks read values the probes left behind.
 */
#include "mainmenu/tmrsnsr/TmrSnsrTestSupport.h"

#include "gui/widgets/Link.h"
#include "mainmenu/tmrsnsr/TimersSensorsMenuForm.h"
#include "support/GoldenImage.h"

namespace {

// noted() is a plain function with no fixture at hand, so it reaches the running test's openedKeys
// through this pointer, which is set in SetUp and null again after TearDown.
std::vector<std::string>* notedKeys = nullptr;

// Notes the opening of a screen another group builds and opens nothing.
template <const auto& Key> std::unique_ptr<Form> noted()
{
    notedKeys->push_back(Key.name);
    return nullptr;
}

class TimersSensorsMenuFormTest : public TmrSnsrFixture
{
protected:
    void SetUp() override
    {
        TmrSnsrFixture::SetUp();
        model().runtime.runState = Model::RunReady;
        notedKeys = &openedKeys;
        FormTable::add(form_key::Vario, noted<form_key::Vario>);
        FormTable::add(form_key::VoiceOutput, noted<form_key::VoiceOutput>);
        FormTable::add(form_key::ServoTelemetry, noted<form_key::ServoTelemetry>);
        FormTable::add(form_key::Sensors, noted<form_key::Sensors>);
        FormTable::add(form_key::DispSensors, noted<form_key::DispSensors>);
        FormTable::add(form_key::MainScreen, noted<form_key::MainScreen>);
    }
    void TearDown() override
    {
        // openedKeys dies with the fixture object, so the pointer must not outlive the test.
        notedKeys = nullptr;
        TmrSnsrFixture::TearDown();
    }

    std::vector<std::string> openedKeys;
};

} // namespace

TEST_F(TimersSensorsMenuFormTest, ListsTheGroupsScreensInOrder)
{
    auto page = make<TimersSensorsMenuForm>(form_key::TimersSensorsMenu);
    EXPECT_STREQ(page->title->c_str(), "Timers/Sensors");
    EXPECT_EQ(page->buttonBarShown, 0);
    std::vector<std::string> labels;
    for (int i = 0; i < page->list()->childCount(); ++i)
        labels.emplace_back(static_cast<Link*>(page->list()->childAt(i))->label.c_str());
    EXPECT_EQ(labels, (std::vector<std::string>{"Timers", "Alarms", "Vario", "Voice Output",
                                                "Servo Telemetry", "Sensors/Logging Setup",
                                                "Displayed Telemetry", "Main Screen"}));
    EXPECT_EQ(page->list()->focusIndex, 0) << "first opening focuses Timers";
    paintScreen(*page, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("timers_sensors_menu"));
}

// Enter on each entry opens its screen from the loop (a neighbour's through
// its form key); the page keeps the entry focused after the screen closes.
TEST_F(TimersSensorsMenuFormTest, EveryEntryOpensItsScreenAndIsRemembered)
{
    const struct
    {
        int entry;
        const char* title; // of a screen built here; null for a neighbour's
        const char* key;
    } cases[] = {
        {0, "Timers", nullptr},
        {1, "Alarms", nullptr},
        {2, nullptr, form_key::Vario.name},
        {3, nullptr, form_key::VoiceOutput.name},
        {4, nullptr, form_key::ServoTelemetry.name},
        {5, nullptr, form_key::Sensors.name},
        {6, nullptr, form_key::DispSensors.name},
        {7, nullptr, form_key::MainScreen.name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        harness = std::make_unique<LoopHarness>();
        openedKeys.clear();
        // The page takes its first focus from this stored position, so Enter reaches the entry
        // without any arrow key.
        setMenuPosition(MenuPositionEntry, uint8_t(c.entry));
        std::string title;
        int focusedAfter = -1;
        harness->holdKey(KEY_ENTER, 200, 300);
        harness->at(800, [&] { title = harness->manager.topForm()->title->c_str(); });
        // A recorder pushes no form, so for entries 2 to 7 the page itself is still on top; an
        // Escape here would close it before the probe at 1500 casts the top form to the page.
        if (c.title)
            harness->holdKey(KEY_ESC, 1000, 1100);
        harness->at(1500, [&] {
            auto* page = static_cast<TimersSensorsMenuForm*>(harness->manager.topForm());
            focusedAfter = page->list()->focusIndex;
        });
        harness->holdKey(KEY_ESC, 1700, 1800);
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(FormTable::create(form_key::TimersSensorsMenu), true);
        if (c.title)
            EXPECT_EQ(title, c.title);
        else
            EXPECT_EQ(openedKeys, std::vector<std::string>{c.key});
        EXPECT_EQ(focusedAfter, c.entry);
        EXPECT_EQ(menuPosition(MenuPositionEntry), c.entry);
        // The Escape at 1700 must have ended the loop; a time of 5000 or more would mean that
        // closeEverythingAt had to do it.
        EXPECT_LT(harness->clock.now, 5000);
    }
}
