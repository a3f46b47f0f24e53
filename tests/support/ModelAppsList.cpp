/*
 * Fills and empties the running model's luaProps list, each time with a ModelEdit alive, so the
 * model stays locked until the function returns.
 */
#include "support/ModelAppsList.h"

#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"

int listModelApp(int32_t appId, LuaPropNode* nodes)
{
    const ModelEdit edit(appConfig().model);
    LuaPropsEntry entry;
    entry.appId = appId;
    entry.nodes = nodes;
    return appConfig().model.luaProps.append(entry);
}

void clearModelApps()
{
    const ModelEdit edit(appConfig().model);
    for (LuaPropsEntry& entry : appConfig().model.luaProps) {
        freePropNodes(entry.nodes);
        // Cleared so that no entry still points at freed nodes.
        entry.nodes = nullptr;
    }
    appConfig().model.luaProps.clear();
}
