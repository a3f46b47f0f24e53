#pragma once

// A Lua function `show(...)` that joins its arguments' tostring with ','
// (nothing for no arguments), for checking every result of a call.
inline constexpr char LuaShowFunction[] =
    "function show(...) local t = table.pack(...) for i = 1, t.n do t[i] = tostring(t[i]) end "
    "return table.concat(t, ',') end";
