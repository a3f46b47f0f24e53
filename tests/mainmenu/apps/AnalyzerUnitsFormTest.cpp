/*
 * Follows the data analyzer's unit choices from the settings file to the entries and the graph's
 * numbers. changeUnit scripts its steps on the harness clock and then opens the units screen from
 * the analyzer; the tests read entries, settings and the saved file once it has closed. The graph
 * test uses no units screen and sets the unit indexes on the loaded items itself.
 */
#include "mainmenu/apps/AnalyzerUnitsForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/apps/AppsRegistration.h"
#include "mainmenu/apps/DataAnalyzerForm.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The analyzer's units: the choices shown and stored, and what they do to
// the entries and the graph's values.
namespace {

constexpr uint32_t SensorId = 0x00420017;

class AnalyzerUnitsFormTest : public AnalyzerScreenFixture
{
protected:
    void SetUp() override
    {
        AnalyzerScreenFixture::SetUp();
        registerAppsForms();
        // One description and one data line for each of two parameters, all under the same device
        // id. The value 227 with one decimal means 22.7. The literal is split after \xB0 because a
        // following C would be read as another hex digit.
        writeLog("# Plane\n" + description(SensorId, 1, "Speed;m/s") +
                 description(SensorId, 2,
                             "Motor;\xB0"
                             "C") +
                 dataLine(500, SensorId, 1, 1, 0, 10) + dataLine(500, SensorId, 2, 1, 1, 227));
        folder.writeFile("Analyzer.jsn", std::string("{\"Path\":\"") + LogPath + "\"}");
    }

    // Opens the units screen with F3 and, on it, selects `choice` of
    // `unit` (none for -1) before F5 closes it.
    void changeUnit(DataAnalyzerForm& analyzer, int unit, int choice)
    {
        // Times count from the current clock, so a test can call this more than once.
        const int64_t now = harness->clock.now;
        harness->at(now + 100, [&, unit, choice] {
            auto* units = dynamic_cast<AnalyzerUnitsForm*>(harness->manager.topForm());
            ASSERT_NE(units, nullptr);
            shownSpeed = units->selector(AnalyzerSettings::UnitSpeed).selected;
            if (choice >= 0) {
                units->selector(unit).select(choice);
                units->selector(unit).notifyHandler();
            }
        });
        harness->holdKey(KEY_5, now + 200, now + 250);
        // The steps must be scripted before this call: the units screen opens, runs and closes
        // within it, and the tests read the results right after.
        analyzer.handleEvent(KEY_3, 0);
    }

    // Speed choice the units screen showed when last opened; -1 if the step never got that far.
    int shownSpeed = -1;
};

TEST_F(AnalyzerUnitsFormTest, ClosingWithoutAChangeKeepsTheSettingsAsTheyWere)
{
    folder.writeFile("Analyzer.jsn", "{\"Speed\":3}");
    DataAnalyzerForm analyzer;
    changeUnit(analyzer, 0, -1);
    EXPECT_EQ(shownSpeed, 3);
    EXPECT_FALSE(analyzer.settings().changed);
    EXPECT_EQ(folder.readFile("Analyzer.jsn"), "{\"Speed\":3}");
}

TEST_F(AnalyzerUnitsFormTest, ShowsTheAnalyzersChoices)
{
    AnalyzerSettings settings;
    settings.units[AnalyzerSettings::UnitDistance] = 2;
    settings.units[AnalyzerSettings::UnitTemperature] = 1;
    settings.units[AnalyzerSettings::UnitFlow] = 3;
    AnalyzerUnitsForm form(&settings);
    EXPECT_STREQ(form.selector(AnalyzerSettings::UnitFlow).shownText(), "gpm");
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("analyzer_units"));
}

TEST_F(AnalyzerUnitsFormTest, KnotsAndFahrenheitChangeEntriesAndAreSaved)
{
    DataAnalyzerForm analyzer;
    ASSERT_EQ(analyzer.entryCount(), 3);
    EXPECT_STREQ(analyzer.entryText(1), ": Speed  [m/s]");
    changeUnit(analyzer, AnalyzerSettings::UnitSpeed, 4);
    changeUnit(analyzer, AnalyzerSettings::UnitTemperature, 1);
    EXPECT_STREQ(analyzer.entryText(1), ": Speed  [kt.]");
    // The log holds the degree sign as the single byte B0, while the entry shows the UTF-8 pair C2
    // B0.
    EXPECT_STREQ(analyzer.entryText(2), ": Motor  [\xC2\xB0"
                                        "F]");
    EXPECT_FALSE(analyzer.settings().changed);
    const std::string saved = folder.readFile("Analyzer.jsn");
    EXPECT_NE(saved.find("\"Speed\":4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Temp\":1"), std::string::npos) << saved;
}

TEST_F(AnalyzerUnitsFormTest, GraphShowsValuesInTheChosenUnit)
{
    String path(LogPath);
    LogReader reader;
    LogItems items{100, true};
    reader.load(LogPath, items);
    ASSERT_EQ(items.count(), 2);
    items[0].item.unitIndex = 4; // kt.
    items[1].item.unitIndex = 1; // Fahrenheit
    // The request takes pointers, so the path, the reader and the items are declared first and
    // outlive the graph.
    DataGraphForm graph(DataGraphRequest{&path, &reader, {&items[0], &items[1], nullptr}});
    ASSERT_EQ(graph.pointCount(0), 1);
    // 10 m/s * 3600 / 1852 is about 19.438 knots; 22.7 degrees Celsius make 72.86 Fahrenheit.
    EXPECT_NEAR(graph.point(0, 0).value, 19.44f, 0.01f);
    EXPECT_NEAR(graph.point(1, 0).value, 22.7f * 9 / 5 + 32, 0.01f);
}

} // namespace
