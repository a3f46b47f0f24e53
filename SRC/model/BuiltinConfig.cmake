# Places the built-in default settings file (Resources/Config.jsn) into
# `target` as bytes, so the firmware can fall back on it without the desktop.
set(RCE_BUILTIN_CONFIG ${CMAKE_CURRENT_LIST_DIR}/../../Resources/Config.jsn)

function(rce_add_builtin_config target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RCE_BUILTIN_CONFIG})
  file(READ ${RCE_BUILTIN_CONFIG} config_hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," config_bytes "${config_hex}")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/BuiltinConfigFile.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated from Resources/Config.jsn.
#include \"model/files/ConfigFile.h\"

namespace {
const unsigned char Bytes[] = {${config_bytes}};
} // namespace

BuiltinConfigFile builtinConfigFile()
{
    return {reinterpret_cast<const char*>(Bytes), sizeof Bytes};
}
")
  target_sources(${target} PRIVATE ${source})
endfunction()
