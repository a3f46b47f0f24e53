/*
 * Each test hands Lua chunks to the host and compares the text they return with the expected text,
 * so both the values and their formatting are checked. The fixture first loads a `show` function
 * into the fresh state, which joins several results with commas. Position tests also put telemetry
 * items into the shared model, and these are removed again after each test.
 */
#include "LuaShow.h"
#include "LuaTestHost.h"

#include "model/system/Config.h"

// The gps library: points, distances, bearings, destinations and the map.
namespace {

constexpr uint32_t GpsSensor = 1000;
constexpr uint8_t LatParam = 1;
constexpr uint8_t LonParam = 2;
// Goes into an item's decimals and turns its coordinate negative, that is south or west.
constexpr uint8_t NegativeBit = 0x02;

class LuaGpsLibraryTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        ASSERT_EQ(run(LuaShowFunction), "");
    }
    void TearDown() override
    {
        Model& model = appConfig().model;
        // Removes the first item until the call reports that none is left; the model outlives the
        // test, so leftovers would reach the next one.
        while (model.removeTelemetry(0) == 0) {
        }
        LuaTestHost::TearDown();
    }
    // A GPS telemetry item with a raw value; fresh unless told otherwise.
    void addGpsItem(uint8_t param, uint32_t raw, uint8_t decimals, uint8_t type = 9,
                    bool fresh = true)
    {
        Model& model = appConfig().model;
        Telemetry item;
        item.resetFor(GpsSensor, param);
        item.dataType = type;
        item.decimals = decimals;
        ASSERT_EQ(model.addTelemetry(item), 0);
        // The lookup can be dereferenced because the item was just added; a failed add has already
        // left this helper.
        TelemetryRuntime& values = model.telemetryRuntime(*model.findTelemetry(GpsSensor, param));
        values.value = static_cast<int32_t>(raw);
        values.age = fresh ? 0 : Telemetry::NoValue;
    }
};

TEST_F(LuaGpsLibraryTest, PointsKeepTextCoordinatesInFull)
{
    // Text keeps eight decimals, while a Lua number here has single precision: between 32 and 64
    // its steps are 2^-18, about 0.0000038, so 50.12345678 is stored as 50.12345505.
    expectResults({
        {"return show(gps.getStrig(gps.newPoint('50.12345678', '-14.87654321')))",
         "50.12345678,-14.87654321"},
        {"return (gps.getStrig(gps.newPoint(50.12345678, 14)))", "50.12345505"},
        {"return show(gps.getStrig(gps.newPoint(gps.newPoint('1.5', '2.25', 100))))",
         "1.50000000,2.25000000"},
        {"return show(gps.getValue(gps.newPoint('50.5', '14.25')))", "50.5,14.25"},
        {"return type(gps.newPoint(1, 2))", "userdata"},
        {"return show(pcall(gps.newPoint, 'north', 1))",
         "false,bad argument #1 to 'gps.newPoint' (number expected)"},
        {"return show(pcall(gps.getValue, {}))",
         "false,bad argument #1 to 'gps.getValue' (GpsPoint expected, got table)"},
    });
}

TEST_F(LuaGpsLibraryTest, DistanceBearingAndDestination)
{
    // One degree on the equator is 6378137 * pi / 180, about 111319 m. A height equal to that
    // radius doubles it to 222639. Bearings run clockwise from north within 0 to 360, so west is
    // 270, not -90. Going 50000 m east from 179.9 adds 0.449 degrees and passes the date line:
    // 180.349 becomes -179.651.
    expectResults({
        {"return string.format('%.0f', gps.getDistance(gps.newPoint(0, 0), 0, 1))", "111319"},
        {"return string.format('%.0f', gps.getDistance(gps.newPoint(0, 0), '1', '0'))", "111319"},
        {"return string.format('%.0f', gps.getDistance(gps.newPoint(0, 0, 6378137), "
         "gps.newPoint(0, 1)))",
         "222639"},
        {"local p = gps.newPoint('50.08', '14.42') return gps.getDistance(p, p)", "0.0"},
        {"local o = gps.newPoint(0, 0) return show(gps.getBearing(o, 0, 1), "
         "gps.getBearing(o, 1, 0), gps.getBearing(o, 0, -1), gps.getBearing(o, -1, 0))",
         "90.0,0.0,270.0,180.0"},
        {"local d = gps.getDestination(gps.newPoint(0, 179.9), 50000, 90) "
         "local lat, lon = gps.getStrig(d) return string.format('%.3f %.3f', lat, lon)",
         "0.000 -179.651"},
        {"local p = gps.newPoint('50', '14', 20) local d = gps.getDestination(p, 1000, 45) "
         "return string.format('%.1f %.1f', gps.getDistance(p, d), gps.getBearing(p, d))",
         "1000.0 45.0"},
        {"local d = gps.getDestination(gps.newPoint(0, 0, 20), 1, 0, 7) "
         "return string.format('%.8f', (gps.getStrig(d)))",
         "0.00000898"},
    });
}

TEST_F(LuaGpsLibraryTest, MapPixelsAtTheZoom)
{
    // The world is 256 * 2^zoom pixels wide, so 0.001 degrees is 1491.308 pixels at zoom 21. Rows
    // grow downwards, hence the minus for a point to the north. Latitude 86 is off the Mercator
    // map and gives no results at all; zooms outside 1 to 21 act as the nearest limit. At 60
    // degrees a pixel covers half the metres it does on the equator, so 78271.515 m make two
    // pixels at zoom 1.
    expectResults({
        {"local p = gps.newPoint(50, 14) return show(gps.getLcdXY(p, p, 15))", "0.0,0.0"},
        {"return string.format('%.3f %.3f', gps.getLcdXY(gps.newPoint(0, '0.001'), "
         "gps.newPoint(0, 0), 21))",
         "1491.308 0.000"},
        {"return string.format('%.4f', select(2, gps.getLcdXY(gps.newPoint('0.001', 0), "
         "gps.newPoint(0, 0), 11)))",
         "-1.4564"},
        {"return select('#', gps.getLcdXY(gps.newPoint(86, 0), gps.newPoint(0, 0), 10))", "0"},
        {"local a, o = gps.newPoint(50.01, 14.01), gps.newPoint(50, 14) "
         "return show(gps.getLcdXY(a, o, 25) == gps.getLcdXY(a, o, 21), "
         "gps.getLcdXY(a, o, 0) == gps.getLcdXY(a, o, 1), "
         "gps.getLcdXY(a, o, 2) == gps.getLcdXY(a, o, 1))",
         "true,true,false"},
        {"local o = gps.newPoint('50', '14', 7) local p = gps.getLL(100, -50, o, 16) "
         "return string.format('%.2f %.2f', gps.getLcdXY(p, o, 16))",
         "100.00 -50.00"},
        {"local p = gps.newPoint('50', '14') gps.offset(p, 100, -50, 16) "
         "return string.format('%.2f %.2f', gps.getLcdXY(p, gps.newPoint('50', '14'), 16))",
         "100.00 -50.00"},
        {"local p = gps.newPoint('50', '14') local r = select('#', gps.offset(p, 0.0005, "
         "-0.0009, 21)) return show(r, gps.getStrig(p))",
         "0,50.00000000,14.00000000"},
        {"return string.format('%.1f %.1f', gps.px2m(gps.newPoint(0, 0), 1, 2, 1))",
         "78271.5 156543.0"},
        {"return string.format('%.3f %.3f', gps.m2px(gps.newPoint(60, 0), 78271.515, 0, 1))",
         "2.000 0.000"},
    });
}

// A raw coordinate holds thousandths of a minute in its low 16 bits, degrees above them, and 32nds
// of a thousandth from bit 24. The latitude is 50 degrees and 7.407 + 0.013/32 minutes, and
// 7.40740625 / 60 gives the expected .12345677.
TEST_F(LuaGpsLibraryTest, PositionFromGpsTelemetry)
{
    // 50 degrees 7.4074 minutes north (13/32 of a thousandth more), 14
    // degrees 52 minutes west.
    addGpsItem(LatParam, 50u << 16 | 7407u | 13u << 24, 0);
    // The 5 adds 5/32 of a thousandth: 52.00015625 / 60 is .86666927, and the bit makes the result
    // negative.
    addGpsItem(LonParam, 14u << 16 | 52000u | 5u << 24, NegativeBit);
    // This item and the next hold a usable latitude, so only the type of the one and the age of
    // the other can make getPosition refuse them.
    addGpsItem(3, 50u << 16, 0, 4);
    addGpsItem(4, 50u << 16, 0, 9, false);
    // A refusal is no result at all, not nil, so the count is compared with 0. Parameter 9 and
    // sensor 2000 were never added.
    expectResults({
        {"return show(gps.getStrig(gps.getPosition(1000, 1, 2)))", "50.12345677,-14.86666927"},
        {"return select('#', gps.getPosition(1000, 1, 3))", "0"},
        {"return select('#', gps.getPosition(1000, 4, 2))", "0"},
        {"return select('#', gps.getPosition(1000, 1, 9))", "0"},
        {"return select('#', gps.getPosition(2000, 1, 2))", "0"},
    });
}

} // namespace
