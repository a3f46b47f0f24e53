#include "HomeScreenTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/Toast.h"
#include "support/GoldenImage.h"

namespace {

class HomeScreenTest : public HomeScreenFixture
{
};

TEST_F(HomeScreenTest, ShowsTimersTelemetryAndModelTile)
{
    seedTwoPages();
    runHome(400);
    EXPECT_TRUE(matchesGoldenScreen("home_screen"));
}

} // namespace
