#pragma once

// LuaSocket's Lua modules, built into the program as text (generated from the
// fetched LuaSocket sources by EmbedModules.cmake).
struct EmbeddedModule
{
    const char* name;      // module name for require ("socket.url")
    const char* chunkName; // name of the loaded chunk ("socket/url.lua")
    const unsigned char* bytes;
    unsigned size;
};

// In the order of their preloads.
extern const EmbeddedModule socketModules[];
extern const int socketModuleCount;
