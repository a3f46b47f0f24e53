/*
 * Settles NaN and out-of-range numbers before the cast to a 32-bit integer, which is undefined for
 * them.
 */
#include "lua/LuaStoredValue.h"

#include <cmath>
#include <limits>

#include "lua.hpp"

int32_t storedInteger(lua_State* L, int index)
{
    if (lua_isinteger(L, index))
        return static_cast<int32_t>(lua_tointeger(L, index));
    const double rounded = std::round(static_cast<double>(lua_tonumber(L, index)));
    // NaN would pass both range comparisons below and reach the cast.
    if (std::isnan(rounded))
        return 0;
    constexpr double Lowest = std::numeric_limits<int32_t>::min();
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded < Lowest ? Lowest : rounded > Highest ? Highest : rounded);
}
