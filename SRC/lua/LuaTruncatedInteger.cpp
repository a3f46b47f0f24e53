/*
 * Reads Lua numbers as integers by truncation. The checked and optional argument readers both end
 * in luaToTruncatedInteger, which lets Lua convert first and turns to truncateToInteger when Lua
 * finds no exact integer.
 */
#include "lua/LuaTruncatedInteger.h"

#include <cmath>
#include <limits>

lua_Integer truncateToInteger(lua_Number value)
{
    using Limits = std::numeric_limits<lua_Integer>;
    const double wide = static_cast<double>(value);
    if (std::isnan(wide))
        return 0;
    // Both ends are exact in a double; the upper end is one past the range.
    constexpr double Lowest = static_cast<double>(Limits::min());
    // For a 64-bit integer, max() is 2^63 - 1 and already rounds to 2^63 as a double; adding 1.0
    // leaves it there.
    constexpr double PastHighest = static_cast<double>(Limits::max()) + 1.0;
    if (wide <= Lowest)
        return Limits::min();
    if (wide >= PastHighest)
        return Limits::max();
    return static_cast<lua_Integer>(wide);
}

lua_Integer luaToTruncatedInteger(lua_State* L, int index, int* isNumber)
{
    int converted = 0;
    lua_Integer result = lua_tointegerx(L, index, &converted);
    // A value such as 77.5 has no exact integer, so it is read again as a number and cut to 77.
    if (!converted) {
        const lua_Number number = lua_tonumberx(L, index, &converted);
        result = converted ? truncateToInteger(number) : 0;
    }
    if (isNumber)
        *isNumber = converted;
    return result;
}

lua_Integer luaCheckTruncatedInteger(lua_State* L, int arg)
{
    int isNumber = 0;
    const lua_Integer result = luaToTruncatedInteger(L, arg, &isNumber);
    if (!isNumber)
        luaL_checknumber(L, arg); // raises the standard "number expected"
    return result;
}

lua_Integer luaOptTruncatedInteger(lua_State* L, int arg, lua_Integer fallback)
{
    return lua_isnoneornil(L, arg) ? fallback : luaCheckTruncatedInteger(L, arg);
}
