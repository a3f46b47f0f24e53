/*
 * Saves device parameters to a settings file and reads them back into a description. Export needs
 * a hardware id and a protocol and writes the parameters in blocks; import compares each settings
 * object with the description before applying its address and value pairs and marking them to be
 * written. The tests cover the round trip, the result codes, what an aborted import leaves behind,
 * and the index of known device types.
 */
#include "DescriptionFixture.h"

#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DeviceSettingsTest : public DescriptionFixture
{
protected:
    // More than two blocks of 128, so the export has to produce two full blocks and a partial one.
    static constexpr uint16_t ManyParams = 300;

    // A description of many parameters, as loaded for the test gyro.
    void makeManyParams()
    {
        description.hw = GyroHw;
        description.protocol = GyroProtocol;
        description.exportHw.append(GyroHw);
        description.exportProtocols.append(GyroProtocol);
        for (uint16_t i = 0; i < ManyParams; ++i) {
            DevParam param;
            param.paramId = static_cast<uint16_t>(i + 1);
            // Addresses run from 600 for the first parameter down to 2 for the last.
            param.addr = static_cast<uint16_t>(2 * (ManyParams - i)); // reverse order
            // Sizes alternate between one and two bytes. Some values do not fit a single byte,
            // -298 for example, so the round trip compares both sides through intValue() and not
            // with the number stored here.
            param.size = static_cast<uint8_t>(i % 2 == 0 ? 1 : 2);
            param.flags = DevParam::FlagRead | DevParam::FlagWrite | DevParam::FlagValid;
            param.store(-static_cast<int32_t>(i));
            description.params.append(param);
        }
    }

    // The number of [addr, value] pairs of each settings object in the file.
    std::vector<int> pairsPerObject(const char* path)
    {
        JsonDoc doc;
        EXPECT_EQ(jsonParseFile(doc, path, nullptr, nullptr), 0);
        std::vector<int> counts;
        const auto count = [&counts](JsonObject* object) {
            EXPECT_STREQ(jsonGetString("Type", object)->c_str(), "DevConfig");
            EXPECT_EQ(*jsonArrayInt(0, jsonGetArray("HW", object)), GyroHw);
            EXPECT_EQ(*jsonArrayInt(0, jsonGetArray("Protocol", object)), GyroProtocol);
            EXPECT_STREQ(jsonGetString("Name", object)->c_str(), "Gyro7");
            counts.push_back(jsonGetArray("Data", object)->count());
        };
        // Several blocks are written as an array of objects, a single block as a bare object. Any
        // other root, such as that of an empty file, gives an empty result.
        if (JsonArray* objects = doc.root().asArray()) {
            for (int i = 0; i < objects->count(); ++i)
                count(jsonArrayObject(i, objects));
        } else if (JsonObject* object = doc.root().asObject()) {
            count(object);
        }
        return counts;
    }

    // The address has to belong to a parameter, since the result of the search is used directly.
    int32_t valueAt(uint16_t addr) { return description.findParamByAddr(addr)->intValue(); }
    bool pendingAt(uint16_t addr)
    {
        return description.findParamByAddr(addr)->has(DevParam::FlagWritePending);
    }
};

TEST_F(DeviceSettingsTest, ExportWritesBlocksOf128ParameterPositionsAndImportsBack)
{
    makeManyParams();
    description.findParamByAddr(2)->flags &= ~DevParam::FlagWrite; // position 0: not written
    std::filesystem::create_directories(workDir() + "/Export");
    ASSERT_EQ(description.exportSettings("Export/Gyro7.jsn", "Gyro7"), 0);
    // Blocks are cut by position in address order, not by the number of pairs written. Address 2
    // was added last but is position 0, so leaving it out shortens the first block to 127. The
    // second has 128, and 300 - 256 = 44 remain for the third.
    EXPECT_EQ(pairsPerObject("Export/Gyro7.jsn"), (std::vector<int>{127, 128, 44}));

    DeviceDescription fresh;
    fresh.hw = GyroHw;
    fresh.protocol = GyroProtocol;
    for (const DevParam& exported : description.params) {
        DevParam param = exported;
        param.value = 0;
        // The values start at 0, so a match has to come from the file. The write flag is left out
        // as well, yet the import is still expected to mark these parameters to be written.
        param.flags = DevParam::FlagValid;
        fresh.params.append(param);
    }
    ASSERT_EQ(fresh.importSettings("Export/Gyro7.jsn"), 0);
    int pending = 0;
    for (const DevParam& param : description.params) {
        const DevParam* imported = fresh.findParamByAddr(param.addr);
        if (!param.has(DevParam::FlagWrite)) {
            EXPECT_FALSE(imported->has(DevParam::FlagWritePending));
            continue;
        }
        EXPECT_EQ(imported->intValue(), param.intValue()) << param.addr;
        pending += imported->has(DevParam::FlagWritePending);
    }
    // The parameter with the value 0 would match even if it were never imported. Counting the
    // marks covers it: 299 of the 300 have to be pending.
    EXPECT_EQ(pending, ManyParams - 1);
}

TEST_F(DeviceSettingsTest, ExportResults)
{
    EXPECT_EQ(description.exportSettings("Empty.jsn", "Gyro7"), 7); // no identity
    description.exportHw.append(GyroHw);
    // A hardware id alone is not enough; the protocol is needed too before an export is accepted.
    EXPECT_EQ(description.exportSettings("Empty.jsn", "Gyro7"), 7);
    description.exportProtocols.append(GyroProtocol);
    ASSERT_EQ(description.exportSettings("Empty.jsn", "Gyro7"), 0);
    EXPECT_TRUE(std::filesystem::exists(workDir() + "/Empty.jsn"));
    // With an identity but no parameters the export succeeds and leaves an empty file.
    EXPECT_EQ(readFile("Empty.jsn"), "");
    EXPECT_EQ(description.exportSettings("NoFolder/x.jsn", "Gyro7"), 5);

    // One block is one object; an invalid value is written as 0.
    DevParam param;
    param.paramId = 1;
    param.addr = 5;
    param.flags = DevParam::FlagRead | DevParam::FlagWrite;
    param.value = 9;
    description.params.append(param);
    ASSERT_EQ(description.exportSettings("One.jsn", "Gyro7"), 0);
    EXPECT_EQ(pairsPerObject("One.jsn"), (std::vector<int>{1}));
    EXPECT_NE(readFile("One.jsn").find("[[5,0]]"), std::string::npos) << readFile("One.jsn");
}

TEST_F(DeviceSettingsTest, ImportRefusesForeignDevicesAndMalformedFiles)
{
    ASSERT_EQ(description.load(device("Gyro7"), 1, "", true), 0);
    // Records the flags along with the values, so a refused import that only marked a parameter
    // for writing is noticed too.
    const auto snapshot = [this] {
        std::vector<std::pair<uint32_t, uint16_t>> values;
        for (const DevParam& param : description.params)
            values.emplace_back(param.value, param.flags);
        return values;
    };
    const auto before = snapshot();
    struct Case
    {
        const char* what;
        const char* text;
        int result;
    };
    // Code 2 means the settings are for another device, protocol or language, and 6 means the file
    // is malformed. A file with no settings object counts as success with nothing to do. In every
    // case the parameters have to stay as they were.
    const Case unchanged[] = {
        {"foreign HW", R"({"Type": "DevConfig", "HW": [99], "Protocol": [2], "Data": [[16, 3]]})",
         2},
        {"foreign protocol",
         R"({"Type": "DevConfig", "HW": 4660, "Protocol": 3, "Data": [[16, 3]]})", 2},
        {"other language",
         R"({"Type": "DevConfig", "HW": 4660, "Protocol": 2, "Lang": "de", "Data": [[16, 3]]})", 2},
        {"no HW", R"({"Type": "DevConfig", "Protocol": 2, "Data": [[16, 3]]})", 6},
        {"no Data", R"({"Type": "DevConfig", "HW": 4660, "Protocol": 2})", 6},
        {"pair of one", R"({"Type": "DevConfig", "HW": 4660, "Protocol": 2, "Data": [[16]]})", 6},
        {"syntax", "{\"Type\": \"DevConfig\",\n \"HW\": [4660}", 6},
        {"no settings at all", R"([{"Type": "Other", "HW": 1}, 5])", 0},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.what);
        writeFile("Import.jsn", c.text);
        EXPECT_EQ(description.importSettings("Import.jsn"), c.result);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(description.importSettings("Missing.jsn"), 5);

    // Pairs before a failing object stay applied; unknown addresses are passed over.
    writeFile("Import.jsn", R"([
      {"Type": "devconfig", "HW": [1, 4660], "Protocol": 2, "Data": [[16, 258], [1000, 4], [17, -2]]},
      {"Type": "DevConfig", "HW": 5, "Protocol": 2, "Data": [[24, 9]]}
    ])");
    // The type is matched in any letter case, and one fitting id in the HW array is enough, so the
    // first object is applied. The second is for hardware 5 and gives the 2.
    EXPECT_EQ(description.importSettings("Import.jsn"), 2);
    // 258 is 0x102, and its low byte is 2.
    EXPECT_EQ(valueAt(16), 2); // cut to the parameter's one byte
    EXPECT_EQ(valueAt(17), -2);
    EXPECT_TRUE(pendingAt(16));
    // Address 24 appears only in the refused object, so it must not be marked.
    EXPECT_FALSE(pendingAt(24));
}

TEST_F(DeviceSettingsTest, DeviceIndexListsTheKnownDeviceTypes)
{
    Vector<DeviceIndexEntry> entries;
    ASSERT_EQ(description.loadDeviceIndex(entries), 0);
    ASSERT_EQ(entries.count(), 2); // the entry with a 15-character file is skipped
    EXPECT_STREQ(entries[0].name.c_str(), "Test gyro");
    EXPECT_EQ(entries[0].hw, GyroHw);
    EXPECT_EQ(+entries[0].protocol, GyroProtocol);
    EXPECT_STREQ(entries[0].file, "Gyro7.jsn");
    EXPECT_EQ(+entries[1].protocol, 1);

    writeFile("Devices/Devices.jsn", "[\n{\"HW\": 1, \"Name\": \"A\", \"File\": \"a\"},\n"
                                     "{\"HW\": 2, \"File\": \"b\"}\n]");
    // Emptied first, so the count of 1 can only be the entry read before the failing one.
    entries.clear();
    // The second entry has no name, which gives code 19 and its line, 3. The entry ahead of it
    // stays in the list.
    EXPECT_EQ(description.loadDeviceIndex(entries), 19);
    EXPECT_EQ(description.errorLine, 3);
    EXPECT_EQ(entries.count(), 1);

    std::filesystem::remove(workDir() + "/Devices/Devices.jsn");
    EXPECT_EQ(description.loadDeviceIndex(entries), 5);
    EXPECT_EQ(description.errorLine, 1);
}

} // namespace
