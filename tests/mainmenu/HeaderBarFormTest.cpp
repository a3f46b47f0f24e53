/*
 * Checks the header bar by calling its update directly and reading the popup state, and by running
 * it above a home screen, then counting front-buffer pixels or comparing the top 480 x 40 strip
 * with a golden image. The fixture switches the radio on before a test and afterwards restores
 * volume, radio and service mode, which live in appConfig() and not in the fixture.
 */
#include "HomeScreenTestSupport.h"

#include "graphics/DisplayDriver.h"
#include "mainmenu/HeaderBarForm.h"
#include "model/record/Telemetry.h"
#include "support/GoldenImage.h"

#include <memory>

namespace {

constexpr uint32_t LinkGreen = 0x119806; // 0xBBGGRR of the link tile

class HeaderBarTest : public HomeScreenFixture
{
protected:
    void SetUp() override
    {
        HomeScreenFixture::SetUp();
        savedVolume_ = appConfig().soundVolume;
        appConfig().setRfEnabled(true);
    }
    void TearDown() override
    {
        appConfig().setVolume(savedVolume_);
        appConfig().setRfEnabled(true);
        appConfig().serviceMode = 0;
        HomeScreenFixture::TearDown();
    }

    // Runs a home screen under the bar until `untilMs`.
    void runWithBar(int64_t untilMs)
    {
        // The manager gets a raw pointer while the fixture keeps ownership, so the bar is taken
        // out again once the run ends.
        harness->manager.setHeaderBar(bar.get());
        runHome(untilMs);
        harness->manager.setHeaderBar(nullptr);
    }

    // Pixels of the front buffer with that colour (0xBBGGRR) in a rectangle.
    int countFront(uint32_t colour, int x, int y, int w, int h)
    {
        int n = 0;
        display->withFrontBuffer([&](const uint32_t* front) {
            for (int row = y; row < y + h; ++row)
                for (int column = x; column < x + w; ++column)
                    n += DisplayDriver::frontColour(front, column, row) == colour;
        });
        return n;
    }

    std::unique_ptr<HeaderBarForm> bar = std::make_unique<HeaderBarForm>();
    uint8_t savedVolume_ = 0;
};

TEST_F(HeaderBarTest, ShowsLinkTilesItemAndBattery)
{
    seedTwoPages();
    runWithBar(300);
    EXPECT_EQ(bar->battery.percent, 64); // 3.80 V
    EXPECT_TRUE(matchesGoldenScreen("header_bar", 0, 0, 480, 40));
    // The rectangle holds 70 x 30 = 2100 pixels, so nearly half must be green; the rest is left
    // for the symbol.
    EXPECT_GT(countFront(LinkGreen, 10, 5, 70, 30), 1000);
}

TEST_F(HeaderBarTest, RadioOffReplacesBothLinkTiles)
{
    appConfig().setRfEnabled(false);
    runWithBar(200);
    EXPECT_EQ(countFront(LinkGreen, 0, 0, 150, 40), 0);
    // The mask drops the top byte of the theme colour, because countFront compares plain 0xBBGGRR
    // values.
    EXPECT_GT(countFront(themeColor(ColourFocus) & 0xFFFFFF, 10, 3, 30, 22), 20);
}

TEST_F(HeaderBarTest, VolumePopupOnlyOnceTheModelRuns)
{
    model().runtime.runState = Model::RunNone;
    HeaderBarForm& b = *bar;
    b.update(100);
    appConfig().setVolume(4);
    b.update(100);
    EXPECT_FALSE(b.volumePopupShown()) << "no popup for start-up levels";
    model().runtime.runState = Model::RunRunning;
    // The volume of 4 set during start-up becomes the known level here, so the later change to 7
    // is the first one to raise the popup.
    b.update(100); // arms
    appConfig().setVolume(7);
    int shown = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(b.update(100));
        shown += b.volumePopupShown() ? 1 : 0;
    }
    // The popup is visible after nine of the 20 updates, so a changed display time fails here.
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(b.volumeKind, Config::VolumeSound);
    EXPECT_EQ(b.volumeLevels[0], 7);
}

TEST_F(HeaderBarTest, VolumePopupHidesTheItemAndIcons)
{
    runWithBar(100);
    // Counted in the same rectangle before the volume changes, which spares the later comparison a
    // fixed pixel number.
    const int itemPixelsBefore = countFront(LinkGreen, 10, 5, 70, 30);
    harness->at(200, [] { appConfig().setVolume(12); });
    runWithBar(500);
    // The link tile stays; the popup's bar fills the right part in colour 2.
    EXPECT_EQ(countFront(LinkGreen, 10, 5, 70, 30), itemPixelsBefore);
    EXPECT_GT(countFront(themeColor(ColourFocus) & 0xFFFFFF, 300, 10, 150, 20), 500);
    EXPECT_TRUE(matchesGoldenScreen("header_bar_volume", 0, 0, 480, 40));
}

TEST_F(HeaderBarTest, SensorRefreshLeavesTheModelUnchanged)
{
    constexpr uint32_t Sensor = 300;
    Telemetry record;
    record.resetFor(Sensor, 1);
    model().addTelemetry(record);
    model().clockSensorId = static_cast<int32_t>(Sensor);
    model().clockParam = 1;
    model().clockType = 2;
    Telemetry& item = *model().findTelemetry(Sensor, 1);
    model().telemetryRuntime(item).setValue(item, 1, 1234, 0);
    // Cleared after the set-up edits, so that a non-zero value at the end can come only from the
    // run.
    model().modified = 0;
    runWithBar(1000); // two refreshes of the shown value
    EXPECT_EQ(model().telemetryRuntime(item).shownValue, 1234);
    EXPECT_EQ(model().modified, 0) << "a refreshed sensor is no change of the model file";
}

} // namespace
