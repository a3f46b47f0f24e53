#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "lua.hpp"

// The gps library: points with 64-bit coordinates (Lua numbers are 32-bit
// floats), great-circle distance, bearing and destination, and pixel offsets
// on a Web-Mercator map of 256-pixel tiles.

namespace {

constexpr char PointType[] = "GpsPoint";
constexpr double EarthRadius = 6378137.0;
constexpr double Pi = std::numbers::pi;
constexpr double DegreesPerRadian = 180.0 / Pi;
// The world at zoom 21 is 2^29 pixels wide.
constexpr double HalfWorld = 268435456.0; // 2^28
constexpr double PixelsPerRadian = HalfWorld / Pi;
constexpr int MinZoom = 1;
constexpr int MaxZoom = 21;
constexpr double MaxMapLatitude = 85.05113;
constexpr float MetresPerPixelAtZoom0 = 156543.03f;
constexpr double NegligibleOffset = 0.001;
constexpr uint8_t GpsDataType = 9;
constexpr uint8_t NegativeCoordinateBit = 0x02;
constexpr double MinuteFractions = 32.0 * 60000.0;
constexpr int CoordinateTextBytes = 32;

struct GpsPoint
{
    double lat;
    double lon;
    float alt;
};

GpsPoint* checkPoint(lua_State* L, int index)
{
    return static_cast<GpsPoint*>(luaL_checkudata(L, index, PointType));
}

GpsPoint* pushPoint(lua_State* L, const GpsPoint& value)
{
    auto* point = static_cast<GpsPoint*>(lua_newuserdata(L, sizeof(GpsPoint)));
    *point = value;
    luaL_setmetatable(L, PointType);
    return point;
}

// A coordinate given as a number, or as a text read with full precision.
double checkCoordinate(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return luaL_checknumber(L, index);
    const char* text = lua_tostring(L, index);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    luaL_argcheck(L, end != text, index, "number expected");
    return value;
}

// A point at `index`, or latitude and longitude at index and index + 1.
GpsPoint checkPosition(lua_State* L, int index)
{
    if (const auto* point = static_cast<GpsPoint*>(luaL_testudata(L, index, PointType)))
        return *point;
    return {checkCoordinate(L, index), checkCoordinate(L, index + 1), 0.0f};
}

double radians(double degrees)
{
    return degrees / DegreesPerRadian;
}

// One zoom-z pixel in zoom-21 pixels.
double zoomScale(lua_State* L, int index)
{
    const auto zoom = static_cast<int>(
        std::clamp<lua_Integer>(luaCheckTruncatedInteger(L, index), MinZoom, MaxZoom));
    return std::ldexp(1.0, MaxZoom - zoom);
}

double mercatorX(double lon)
{
    return radians(lon) * PixelsPerRadian + HalfWorld;
}

double mercatorY(double lat)
{
    const double s = std::sin(radians(lat));
    return HalfWorld - PixelsPerRadian * std::log((1 + s) / (1 - s)) / 2;
}

double latitudeOf(double y)
{
    return (Pi / 2 - 2 * std::atan(std::exp((y - HalfWorld) / PixelsPerRadian))) * DegreesPerRadian;
}

double longitudeOf(double x)
{
    return (x - HalfWorld) / PixelsPerRadian * DegreesPerRadian;
}

// Metres per pixel at the latitude and zoom, in 32-bit floats.
float groundResolution(double lat, lua_Integer zoom)
{
    return MetresPerPixelAtZoom0 * static_cast<float>(std::cos(radians(lat))) /
           std::ldexp(1.0f, static_cast<int>(zoom));
}

// A type-9 telemetry value: degrees in bits 16..23, thousandths of minutes
// with five more fraction bits in bits 0..15 and 24..28.
bool gpsCoordinate(const TelemetrySample& sample, double* coordinate)
{
    if (sample.item.sensorId == 0 || sample.item.dataType != GpsDataType ||
        !sample.values.isFresh())
        return false;
    const auto v = static_cast<uint32_t>(sample.values.value);
    const uint32_t degrees = (v >> 16) & 0xFF;
    const uint32_t fractions = (v & 0xFFFF) * 32 + ((v >> 24) & 0x1F);
    *coordinate = degrees + fractions / MinuteFractions;
    if (sample.item.decimals & NegativeCoordinateBit)
        *coordinate = -*coordinate;
    return true;
}

// gps.getPosition(device id, latitude param, longitude param)
int gpsGetPosition(lua_State* L)
{
    const auto device = static_cast<uint32_t>(luaCheckTruncatedInteger(L, 1));
    const auto latParam = static_cast<uint8_t>(luaCheckTruncatedInteger(L, 2));
    const auto lonParam = static_cast<uint8_t>(luaCheckTruncatedInteger(L, 3));
    TelemetrySample latSample;
    TelemetrySample lonSample;
    {
        ModelEdit edit(appConfig().model);
        latSample = edit.model().telemetryValue(device, latParam);
        lonSample = edit.model().telemetryValue(device, lonParam);
    }
    GpsPoint point{0.0, 0.0, 0.0f};
    if (!gpsCoordinate(latSample, &point.lat) || !gpsCoordinate(lonSample, &point.lon))
        return 0;
    pushPoint(L, point);
    return 1;
}

// gps.newPoint(lat, lon [, alt]) or gps.newPoint(point)
int gpsNewPoint(lua_State* L)
{
    if (const auto* point = static_cast<GpsPoint*>(luaL_testudata(L, 1, PointType))) {
        pushPoint(L, *point);
        return 1;
    }
    pushPoint(L, {checkCoordinate(L, 1), checkCoordinate(L, 2),
                  static_cast<float>(luaL_optnumber(L, 3, 0))});
    return 1;
}

// gps.getLcdXY(point, origin, zoom): nothing beyond the map's latitudes.
int gpsGetLcdXY(lua_State* L)
{
    const GpsPoint* point = checkPoint(L, 1);
    const GpsPoint* origin = checkPoint(L, 2);
    const double scale = zoomScale(L, 3);
    if (std::fabs(point->lat) > MaxMapLatitude)
        return 0;
    lua_pushnumber(
        L, static_cast<lua_Number>((mercatorX(point->lon) - mercatorX(origin->lon)) / scale));
    lua_pushnumber(
        L, static_cast<lua_Number>((mercatorY(point->lat) - mercatorY(origin->lat)) / scale));
    return 2;
}

// gps.getLL(dx, dy, origin, zoom)
int gpsGetLL(lua_State* L)
{
    const double dx = luaL_checknumber(L, 1);
    const double dy = luaL_checknumber(L, 2);
    const GpsPoint* origin = checkPoint(L, 3);
    const double scale = zoomScale(L, 4);
    pushPoint(L, {latitudeOf(mercatorY(origin->lat) + dy * scale),
                  longitudeOf(mercatorX(origin->lon) + dx * scale), origin->alt});
    return 1;
}

double negligibleAsZero(double offset)
{
    return std::fabs(offset) < NegligibleOffset ? 0.0 : offset;
}

// gps.offset(point, dx, dy, zoom): moves the point in place.
int gpsOffset(lua_State* L)
{
    GpsPoint* point = checkPoint(L, 1);
    const double dx = negligibleAsZero(luaL_checknumber(L, 2));
    const double dy = negligibleAsZero(luaL_checknumber(L, 3));
    const double scale = zoomScale(L, 4);
    point->lat = latitudeOf(mercatorY(point->lat) + dy * scale);
    point->lon = longitudeOf(mercatorX(point->lon) + dx * scale);
    return 0;
}

// gps.getValue(point): latitude and longitude as Lua numbers.
int gpsGetValue(lua_State* L)
{
    const GpsPoint* point = checkPoint(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(point->lat));
    lua_pushnumber(L, static_cast<lua_Number>(point->lon));
    return 2;
}

// gps.getStrig(point): latitude and longitude as texts with eight decimals.
int gpsGetStrig(lua_State* L)
{
    const GpsPoint* point = checkPoint(L, 1);
    char text[CoordinateTextBytes];
    for (const double coordinate : {point->lat, point->lon}) {
        std::snprintf(text, sizeof text, "%.8f", coordinate);
        lua_pushstring(L, text);
    }
    return 2;
}

// Metres and pixels at the point's latitude: factor = metres per pixel.
int scaleByResolution(lua_State* L, bool metresToPixels)
{
    const GpsPoint* point = checkPoint(L, 1);
    const lua_Number x = luaL_checknumber(L, 2);
    const lua_Number y = luaL_checknumber(L, 3);
    const lua_Integer zoom =
        std::clamp<lua_Integer>(luaCheckTruncatedInteger(L, 4), MinZoom, MaxZoom);
    const float resolution = groundResolution(point->lat, zoom);
    const float factor = metresToPixels ? 1.0f / resolution : resolution;
    lua_pushnumber(L, x * factor);
    lua_pushnumber(L, y * factor);
    return 2;
}

// gps.m2px(point, mx, my, zoom)
int gpsM2px(lua_State* L)
{
    return scaleByResolution(L, true);
}

// gps.px2m(point, px, py, zoom)
int gpsPx2m(lua_State* L)
{
    return scaleByResolution(L, false);
}

// gps.getDistance(point, position): haversine, in metres.
int gpsGetDistance(lua_State* L)
{
    const GpsPoint* from = checkPoint(L, 1);
    const GpsPoint to = checkPosition(L, 2);
    const double phi1 = radians(from->lat);
    const double phi2 = radians(to.lat);
    const double halfDeltaPhi = radians(to.lat - from->lat) / 2;
    const double halfDeltaLambda = radians(to.lon - from->lon) / 2;
    const double a =
        std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi) +
        std::cos(phi1) * std::cos(phi2) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    lua_pushnumber(L, static_cast<lua_Number>(c * (EarthRadius + from->alt)));
    return 1;
}

// gps.getBearing(point, position): initial bearing, 0 <= b < 360.
int gpsGetBearing(lua_State* L)
{
    const GpsPoint* from = checkPoint(L, 1);
    const GpsPoint to = checkPosition(L, 2);
    const double phi1 = radians(from->lat);
    const double phi2 = radians(to.lat);
    const double deltaLambda = radians(to.lon - from->lon);
    const double bearing = std::atan2(std::sin(deltaLambda) * std::cos(phi2),
                                      std::cos(phi1) * std::sin(phi2) -
                                          std::sin(phi1) * std::cos(phi2) * std::cos(deltaLambda)) *
                           DegreesPerRadian;
    lua_pushnumber(L, static_cast<lua_Number>(std::fmod(bearing + 360, 360)));
    return 1;
}

// gps.getDestination(point, distance, bearing [, alt = the point's])
int gpsGetDestination(lua_State* L)
{
    const GpsPoint* from = checkPoint(L, 1);
    const double distance = luaL_checknumber(L, 2);
    const double theta = radians(luaL_checknumber(L, 3));
    const auto alt = static_cast<float>(luaL_optnumber(L, 4, from->alt));
    const double delta = distance / (EarthRadius + alt);
    const double phi1 = radians(from->lat);
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                                  std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 =
        radians(from->lon) + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                        std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    const double lon = std::fmod(lambda2 * DegreesPerRadian + 540, 360) - 180;
    pushPoint(L, {phi2 * DegreesPerRadian, lon, alt});
    return 1;
}

const luaL_Reg gpsFunctions[] = {
    {"getPosition", gpsGetPosition},
    {"newPoint", gpsNewPoint},
    {"getLcdXY", gpsGetLcdXY},
    {"getLL", gpsGetLL},
    {"offset", gpsOffset},
    {"getValue", gpsGetValue},
    {"getStrig", gpsGetStrig},
    {"m2px", gpsM2px},
    {"px2m", gpsPx2m},
    {"getDistance", gpsGetDistance},
    {"getBearing", gpsGetBearing},
    {"getDestination", gpsGetDestination},
    {nullptr, nullptr},
};

} // namespace

void addGpsFunctions(lua_State* L)
{
    luaL_setfuncs(L, gpsFunctions, 0);
}
