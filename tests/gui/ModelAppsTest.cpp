#include "gui/ModelApps.h"
#include "gui/SystemServices.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "platform/FirmwareHeap.h"
#include "support/ModelAppsList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t Loaded = 11;  // runs, its values live in its data table
constexpr int32_t Missing = 22; // listed, its file is gone: values kept
constexpr int32_t Running = 33; // runs, gathered when stored

// The first integer value of an entry's list as "key=value", "" when none.
std::string firstValue(int32_t appId)
{
    const ModelEdit read(appConfig().model);
    for (const LuaPropsEntry& entry : appConfig().model.luaProps) {
        if (entry.appId == appId) {
            const LuaPropNode* node = entry.nodes;
            return node ? std::string(node->key) + "=" + std::to_string(node->value.integer) : "";
        }
    }
    return "unlisted";
}

// The first integer value of each entry of the application, in list order.
std::string everyFirstValue(int32_t appId)
{
    const ModelEdit read(appConfig().model);
    std::string values;
    for (const LuaPropsEntry& entry : appConfig().model.luaProps) {
        const LuaPropNode* node = entry.nodes;
        if (entry.appId == appId && node) {
            values += std::string(node->key) + "=" + std::to_string(node->value.integer) + " ";
        }
    }
    return values;
}

// The runtime as the staging sees it: what it was handed and when.
class RecordingRuntime : public AppServices
{
public:
    int scanApps(LuaPropsList& props) override
    {
        scannedModelList = &props == &appConfig().model.luaProps;
        lockedWhileScanning = Model::isLocked();
        modelDuringScan = firstValue(Missing) + "," + firstValue(Loaded);
        if (duringScan) {
            duringScan();
        }
        // Values of a loaded application move into its data table.
        for (LuaPropsEntry& entry : props) {
            if (entry.appId == Loaded) {
                freePropNodes(entry.nodes);
                entry.nodes = nullptr;
            }
        }
        return 0;
    }
    bool gatherAppProps(int32_t appId, LuaPropNode** nodes) override
    {
        lockedWhileGathering = lockedWhileGathering || Model::isLocked();
        if (duringGather) {
            duringGather();
        }
        if (appId != Running) {
            return false;
        }
        *nodes = newPropInt(appId, "v", 7);
        return true;
    }

    bool scannedModelList = true;
    bool lockedWhileScanning = true;
    bool lockedWhileGathering = false;
    std::string modelDuringScan;
    std::function<void()> duringScan;
    std::function<void()> duringGather;
};

class ModelAppsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initFirmwareHeap();
        heapAtStart = heapUsedSize(firmwarePool());
        setAppServices(&runtime);
        ASSERT_EQ(listModelApp(Loaded, newPropInt(Loaded, "a", 1)), 0);
        ASSERT_EQ(listModelApp(Missing, newPropInt(Missing, "m", 2)), 0);
        ASSERT_EQ(listModelApp(Running), 0);
    }
    void TearDown() override
    {
        setAppServices(nullptr);
        clearModelApps();
        EXPECT_FALSE(Model::isLocked());
        EXPECT_EQ(heapUsedSize(firmwarePool()), heapAtStart);
    }

    RecordingRuntime runtime;
    uint64_t heapAtStart = 0;
};

// The runtime works on a copy with no edit held while the model keeps its
// values; the result goes into the model afterwards.
TEST_F(ModelAppsTest, ScanWorksOnACopyAndPutsTheResultIntoTheModel)
{
    EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
    EXPECT_FALSE(runtime.scannedModelList);
    EXPECT_FALSE(runtime.lockedWhileScanning);
    EXPECT_EQ(runtime.modelDuringScan, "m=2,a=1");
    EXPECT_EQ(firstValue(Loaded), "");
    EXPECT_EQ(firstValue(Missing), "m=2");
}

// Storing first gathers with no edit held and lands in the model; entries
// of applications that do not run keep their values.
TEST_F(ModelAppsTest, StoreGathersWithoutAnEditAndKeepsOtherEntries)
{
    storeModelAppProps(appConfig().model);
    EXPECT_FALSE(runtime.lockedWhileGathering);
    EXPECT_EQ(firstValue(Running), "v=7");
    EXPECT_EQ(firstValue(Missing), "m=2");
    EXPECT_EQ(firstValue(Loaded), "a=1");

    EXPECT_EQ(scanModelApps(appConfig().model, true), 0);
    EXPECT_FALSE(runtime.lockedWhileGathering);
    EXPECT_EQ(firstValue(Running), "v=7");
}

// A form an application opened while the list was staged may add or remove
// entries: the change stands.
TEST_F(ModelAppsTest, EntriesChangedMeanwhileStayChanged)
{
    runtime.duringScan = [] {
        const ModelEdit edit(appConfig().model);
        LuaPropsList& list = appConfig().model.luaProps;
        freePropNodes(list[1].nodes); // Missing
        list.removeAt(1);
    };
    EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
    runtime.duringGather = [] { ASSERT_EQ(listModelApp(44), 0); };
    storeModelAppProps(appConfig().model);
    EXPECT_EQ(firstValue(Missing), "unlisted");
    EXPECT_EQ(firstValue(44), "");
    EXPECT_EQ(firstValue(Running), "v=7");
}

// A model file may list an application twice: each entry keeps its own
// values through a scan, and a store gives each the running values.
TEST_F(ModelAppsTest, AnApplicationListedTwiceKeepsBothEntriesValues)
{
    ASSERT_EQ(listModelApp(Missing, newPropInt(Missing, "m", 3)), 0);
    ASSERT_EQ(listModelApp(Running, newPropInt(Running, "r", 4)), 0);
    for (int scan = 0; scan < 2; ++scan) {
        EXPECT_EQ(scanModelApps(appConfig().model, false), 0);
        EXPECT_EQ(everyFirstValue(Missing), "m=2 m=3 ") << "scan " << scan;
        EXPECT_EQ(everyFirstValue(Running), "r=4 ") << "scan " << scan;
    }
    storeModelAppProps(appConfig().model);
    EXPECT_EQ(everyFirstValue(Missing), "m=2 m=3 ");
    EXPECT_EQ(everyFirstValue(Running), "v=7 v=7 ");
}

// With no room for the copy nothing is loaded and the list stays as it was.
TEST_F(ModelAppsTest, NoRoomForTheCopyLoadsNothing)
{
    std::vector<void*> blocks;
    for (const size_t size : {4096, 64, 8}) {
        for (void* block = heapMalloc(size, firmwarePool()); block;
             block = heapMalloc(size, firmwarePool())) {
            blocks.push_back(block);
        }
    }
    runtime.modelDuringScan = "not scanned";
    EXPECT_EQ(scanModelApps(appConfig().model, false), AppLoadFailed);
    for (void* block : blocks) {
        heapFree(block, firmwarePool());
    }
    EXPECT_EQ(runtime.modelDuringScan, "not scanned");
    EXPECT_EQ(firstValue(Loaded), "a=1");
    EXPECT_EQ(firstValue(Missing), "m=2");
}

} // namespace
