#include "lua/LuaAppForms.h"

namespace lua_runtime {

void addAppMenuEntries(Frame* /*menu*/, int /*menuId*/) {}

bool openAppMenuForm(int32_t /*appId*/, int32_t /*initArgument*/)
{
    return false;
}

void openPendingAppForm() {}

} // namespace lua_runtime
