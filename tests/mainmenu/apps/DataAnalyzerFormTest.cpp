#include "mainmenu/apps/DataAnalyzerForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <gtest/gtest.h>

#include <string>

// The Data Analyzer: its settings file, the presets of the models, the
// entries offered for a log, and the road from the chooser to the graph.
namespace {

// Bit 31 is set, so the settings file, which holds ids as signed 32-bit numbers, shows this one as
// 2752643089 - 4294967296 = -1542324207.
constexpr uint32_t SensorId = 0xA4120011;
constexpr const char* SettingsFile = "Analyzer.jsn";

// The log the chooser stand-in picks.
std::string chosenLog;

// Picks `chosenLog` at once, as the log chooser does on Enter.
class ChoosingForm : public AnsweringForm
{
public:
    explicit ChoosingForm(String* target) : AnsweringForm(1) { *target = chosenLog.c_str(); }
};

// Index 0 of SensorId carries the device name GPS and the higher indexes its values, while device
// 7 has a value but no name record. Speed is described without a data line, so it is offered as an
// entry yet has nothing to plot.
std::string logOf(const std::string& model, const std::string& moreDescriptions = "")
{
    // The degree literal is split because \xB0C would be read as one hex escape, C being a hex
    // digit.
    return "# " + model + "\n" + description(SensorId, 0, "GPS") +
           description(SensorId, 1, "Altitude;m") + description(SensorId, 2, "Speed;m/s") +
           description(7, 3,
                       "Temp;\xB0"
                       "C") +
           moreDescriptions + dataLine(1000, SensorId, 1, 1, 0, 10) +
           dataLine(1000, 7, 3, 1, 1, 215) + dataLine(2000, SensorId, 1, 1, 0, 12);
}

class DataAnalyzerFormTest : public AnalyzerScreenFixture
{
protected:
    // The configuration is shared between tests, so the units are set to 0 here and again in
    // TearDown().
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        registerAppsForms();
        FormTable::add(form_key::LogFileSelect, newForm<ChoosingForm, String*>);
        appConfig().distanceFeet = 0;
        appConfig().temperatureFahrenheit = 0;
    }
    void TearDown() override
    {
        appConfig().distanceFeet = 0;
        appConfig().temperatureFahrenheit = 0;
        AnalyzerScreenFixture::TearDown();
    }

    // Both arguments are pasted in unescaped. `data` is a comma-separated list of presets such as
    // ["glider",-1542324207,1], a model name followed by pairs of sensor id and value index; an
    // empty string gives an empty list.
    void writeSettings(const std::string& path, const std::string& data)
    {
        folder.writeFile(SettingsFile, "{\"Path\":\"" + path + "\",\"Data\":[" + data + "]}");
    }

    // Pushes the analyzer through the form table and runs `during` with it
    // on top at 300 ms, after the scripted keys; closes everything at 5 s.
    template <typename During> void runAnalyzer(During during)
    {
        // `during` is captured by reference, which holds because pushForm() below runs the loop to
        // its end before this function returns. A failed ASSERT leaves only the callback, and the
        // loop goes on to the 5 s close.
        harness->at(300, [&] {
            auto* form = dynamic_cast<DataAnalyzerForm*>(harness->manager.topForm());
            ASSERT_NE(form, nullptr);
            during(*form);
        });
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(FormTable::create(form_key::DataAnalyzer), true);
    }
};

// Without a settings file the units derive from the system flags: feet at 1 gives 2 for distance
// and speed, Fahrenheit at 1 gives 1 for temperature. These defaults do not count as a change.
TEST_F(DataAnalyzerFormTest, NewFolderStartsWithoutLogAndTheSystemUnits)
{
    appConfig().distanceFeet = 1;
    appConfig().temperatureFahrenheit = 1;
    DataAnalyzerForm form;
    const AnalyzerSettings& settings = form.settings();
    EXPECT_EQ(settings.units[AnalyzerSettings::UnitDistance], 2);
    EXPECT_EQ(settings.units[AnalyzerSettings::UnitSpeed], 2);
    EXPECT_EQ(settings.units[AnalyzerSettings::UnitTemperature], 1);
    EXPECT_TRUE(settings.path.isEmpty());
    EXPECT_FALSE(settings.changed);
    for (int row = 3; row < form.childCount(); ++row)
        EXPECT_FALSE(form.childAt(row)->isVisible()) << row;
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled);
}

TEST_F(DataAnalyzerFormTest, EntriesNameDeviceValueAndChosenUnit)
{
    writeLog(logOf("Glider", description(9, 1, "Nameless;V")));
    writeSettings(LogPath, "[\"glider\",-1542324207,1]");
    // The old text is read before the file is written again, since arguments are evaluated before
    // the call. Inserting at position 1, just after the brace, yields {"Dist":2,"Path": and so on.
    folder.writeFile(SettingsFile, folder.readFile(SettingsFile).replace(1, 0, "\"Dist\":2,"));
    DataAnalyzerForm form;
    // The empty choice, then the values of devices 7, 9 and SensorId, although the log describes
    // the GPS first. Dist 2 turns Altitude into feet; Speed keeps m/s.
    ASSERT_EQ(form.entryCount(), 5);
    EXPECT_STREQ(form.entryText(0), "...\xC2\xBB");
    EXPECT_STREQ(form.entryText(1), ": Temp  [\xC2\xB0"
                                    "C]");
    EXPECT_STREQ(form.entryText(2), ": Nameless  [V]");
    EXPECT_STREQ(form.entryText(3), "GPS: Altitude  [ft.]");
    EXPECT_STREQ(form.entryText(4), "GPS: Speed  [m/s]");
    // The preset named in another letter case is reused: series 1 only.
    EXPECT_EQ(form.seriesSelector(0).selected, 3);
    EXPECT_EQ(form.seriesSelector(1).selected, 0);
    EXPECT_EQ(form.seriesSelector(2).selected, 0);
    EXPECT_STREQ(form.settings().presets[0].name.c_str(), "glider");
    EXPECT_STREQ(toastText.c_str(), "Glider");
    for (int row = 3; row < form.childCount(); ++row)
        EXPECT_TRUE(form.childAt(row)->isVisible()) << row;
    setToastText(nullptr, 0);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("data_analyzer"));
}

TEST_F(DataAnalyzerFormTest, UnreadableLogIsDroppedAndTheEmptyPathSaved)
{
    writeSettings("./Log/gone.log", "");
    {
        DataAnalyzerForm form;
        EXPECT_TRUE(form.settings().path.isEmpty());
        EXPECT_TRUE(form.settings().changed);
        EXPECT_EQ(toastText.c_str(), uiText(TextId::ErrorOpeningFile));
        EXPECT_FALSE(form.childAt(5)->isVisible());
    }
    EXPECT_NE(folder.readFile(SettingsFile).find("\"Path\":\"\""), std::string::npos);
}

// The power key asks nothing once a log failed to load or a series changed,
// and works again when the screen has closed.
int powerOffQuestions = 0;

TEST_F(DataAnalyzerFormTest, FailedLoadAndSeriesChangeBlockThePowerKeyUntilClosed)
{
    struct Case
    {
        const char* name;
        bool logReadable;
        bool changeSeries;
        bool blocked;
    };
    const Case cases[] = {
        {"readable log", true, false, false},
        {"failed load", false, false, true},
        {"series changed", true, true, true},
    };
    FormTable::add(form_key::PowerOff, [](PowerOffRequest) -> std::unique_ptr<Form> {
        ++powerOffQuestions;
        return std::make_unique<AnsweringForm>(0);
    });
    for (const Case& c : cases) {
        harness = std::make_unique<LoopHarness>();
        powerKeyBlocked = false;
        powerOffQuestions = 0;
        if (c.logReadable)
            writeLog(logOf("Glider"));
        writeSettings(c.logReadable ? LogPath : "./Log/gone.log", "");
        bool blockedWhileOpen = false;
        harness->at(200, [&] {
            auto* form = dynamic_cast<DataAnalyzerForm*>(harness->manager.topForm());
            ASSERT_NE(form, nullptr);
            if (c.changeSeries) {
                form->seriesSelector(0).select(2);
                form->seriesSelector(0).notifyHandler();
            }
            // Sampled after the series change at 200 ms and before the power key at 300 ms; Esc at
            // 600 ms then closes the screen, which must lift the block.
            blockedWhileOpen = powerKeyBlocked;
        });
        harness->holdKey(KEY_POWER, 300, 350);
        harness->holdKey(KEY_ESC, 600, 650);
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(FormTable::create(form_key::DataAnalyzer), true);
        EXPECT_EQ(blockedWhileOpen, c.blocked) << c.name;
        EXPECT_EQ(powerOffQuestions, c.blocked ? 0 : 1) << c.name;
        EXPECT_FALSE(powerKeyBlocked) << c.name;
    }
}

TEST_F(DataAnalyzerFormTest, NothingIsWrittenWhileAModelLockCodeIsSet)
{
    writeLog(logOf("Glider"));
    chosenLog = LogPath;
    appConfig().modelLockCode = 12;
    harness->holdKey(KEY_ENTER, 100, 150);
    runAnalyzer([](DataAnalyzerForm& form) { EXPECT_TRUE(form.settings().changed); });
    EXPECT_FALSE(folder.exists(SettingsFile));
}

TEST_F(DataAnalyzerFormTest, ChosenLogOpensInTheGraphAndIsKept)
{
    writeLog(logOf("Glider"));
    chosenLog = LogPath;
    harness->holdKey(KEY_ENTER, 100, 150); // the file row has the focus
    bool graphShown = false;
    harness->at(200, [&] {
        auto* form = dynamic_cast<DataAnalyzerForm*>(harness->manager.topForm());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->entryCount(), 4);
        form->seriesSelector(0).select(3); // GPS: Speed
        form->seriesSelector(0).notifyHandler();
    });
    harness->holdKey(KEY_4, 250, 280);
    harness->at(400, [&] {
        auto* graph = dynamic_cast<DataGraphForm*>(harness->manager.topForm());
        ASSERT_NE(graph, nullptr);
        // Series 0 is Speed, which has a description but no data lines, so 0 points are expected.
        // The flag stays false if the graph never opened.
        graphShown = graph->pointCount(0) == 0 && graph->selectedSeries() == 0;
    });
    harness->holdKey(KEY_ESC, 500, 550);
    harness->holdKey(KEY_ESC, 700, 750);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(FormTable::create(form_key::DataAnalyzer), true);
    EXPECT_TRUE(graphShown);
    EXPECT_EQ(harness->manager.formCount(), 0);
    // Entry 3 is stored as the pair of SensorId and index 2, not as its position in the list; the
    // two unused series are 0,0 pairs.
    EXPECT_EQ(folder.readFile(SettingsFile),
              "{\"Path\":\"./Log/20120301/12-00-00.log\",\"Dist\":0,\"Speed\":0,\"Temp\":0,"
              "\"Press\":0,\"Vol\":0,\"Flow\":0,\"Data\":[[\"Glider\",-1542324207,2,0,0,0,0]]}");
}

// After M1 to M5 the order is M5, M4, M3, M2, M1. Choosing m3 finds M3 despite the letter case and
// moves it with its sensors to the front; M6 then pushes it to index 1 and M1 out.
TEST(AnalyzerPresetsTest, FiveModelsKeptMostRecentFirstAndTheOldestDropped)
{
    AnalyzerSettings settings;
    for (const char* model : {"M1", "M2", "M3", "M4", "M5"})
        settings.choosePreset(model);
    settings.presets[2].sensors[0] = 42; // M3
    settings.choosePreset("m3");
    settings.choosePreset("M6");
    const char* expected[] = {"M6", "M3", "M5", "M4", "M2"};
    for (int k = 0; k < AnalyzerSettings::PresetCount; ++k)
        EXPECT_STREQ(settings.presets[k].name.c_str(), expected[k]) << k;
    EXPECT_EQ(settings.presets[1].sensors[0], 42);
    EXPECT_EQ(settings.currentPreset(), &settings.presets[0]);
}

} // namespace
