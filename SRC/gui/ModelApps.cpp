#include "gui/ModelApps.h"

#include "gui/SystemServices.h"
#include "model/record/ModelEdit.h"
#include "model/system/LuaProps.h"

namespace {

void freeStaged(LuaPropsList& staged)
{
    for (LuaPropsEntry& entry : staged) {
        freePropNodes(entry.nodes);
        entry.nodes = nullptr;
    }
    staged.clear();
}

// A copy of the model's list with its own nodes; false, with nothing kept,
// when the heap cannot hold it.
bool copyModelList(Model& model, LuaPropsList& staged)
{
    const ModelEdit read(model);
    for (const LuaPropsEntry& entry : model.luaProps) {
        bool failed = false;
        LuaPropsEntry copy = entry;
        copy.nodes = copyPropNodes(entry.nodes, &failed);
        if (failed) {
            freeStaged(staged);
            return false;
        }
        staged.append(copy);
    }
    return true;
}

// The entry of `list` that is the occurrence-th (from 0) of the application,
// or null.
LuaPropsEntry* nthEntryOf(LuaPropsList& list, int32_t appId, int occurrence)
{
    for (LuaPropsEntry& entry : list) {
        if (entry.appId == appId && occurrence-- == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Gives each entry of the model the node list of the staged entry of the same
// application and occurrence (a model file may list an application twice:
// each entry keeps its own values) and frees what is left. Entries the model
// gained or lost while the staged list was worked on (a form an application
// opened) stay gained or lost.
void putIntoModel(Model& model, LuaPropsList& staged)
{
    {
        const ModelEdit edit(model);
        LuaPropsList& list = model.luaProps;
        for (uint16_t i = 0; i < list.count(); ++i) {
            const int32_t appId = list[i].appId; // packed field: copied
            int occurrence = 0;
            for (uint16_t earlier = 0; earlier < i; ++earlier) {
                occurrence += list[earlier].appId == appId ? 1 : 0;
            }
            LuaPropsEntry* const stagedEntry = nthEntryOf(staged, appId, occurrence);
            if (stagedEntry) {
                // Packed fields: no references to them.
                LuaPropNode* const nodes = list[i].nodes;
                list[i].nodes = stagedEntry->nodes;
                stagedEntry->nodes = nodes;
            }
        }
    }
    freeStaged(staged);
}

} // namespace

int scanModelApps(Model& model, bool saveFirst)
{
    if (saveFirst) {
        storeModelAppProps(model);
    }
    LuaPropsList staged;
    if (!copyModelList(model, staged)) {
        return AppLoadFailed;
    }
    const int result = scanApps(staged);
    putIntoModel(model, staged);
    return result;
}

void storeModelAppProps(Model& model)
{
    FixedVector<int32_t, LuaPropsEntry::MaxEntries> listed;
    {
        const ModelEdit read(model);
        for (const LuaPropsEntry& entry : model.luaProps) {
            const int32_t appId = entry.appId; // packed field: copied
            listed.append(appId);
        }
    }
    LuaPropsList gathered;
    for (const int32_t appId : listed) {
        LuaPropNode* nodes = nullptr;
        if (gatherAppProps(appId, &nodes)) {
            LuaPropsEntry values;
            values.appId = appId;
            values.nodes = nodes;
            gathered.append(values);
        }
    }
    putIntoModel(model, gathered);
}
