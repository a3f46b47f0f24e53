/*
 * Tests reading, writing and freeing the property lists that Lua apps keep in a model. A JSON text
 * is parsed into a tree, readLuaPropsSection turns it into linked nodes on the firmware heap, and
 * writeLuaPropsSection turns the nodes back into text for comparison. A section's data is a flat
 * run of key, kind and value triples, and the tests cover which defects refuse the section, which
 * skip a triple and which end the walk. The fixture compares heap use before and after each test,
 * so a leaked node fails even a test that expects a refusal.
 */
#include "model/system/LuaProps.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "platform/FirmwareHeap.h"
#include "platform/JsonStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Parses a JSON text into a tree (no callback).
struct Tree
{
    JsonDoc doc;
    explicit Tree(const std::string& text) : source{text}
    {
        // The memory source reads from the member copy, which the initialiser list has filled
        // before this body runs. A parse error is reported with the text but does not stop the
        // test.
        JsonMemorySource memory{source.data(), source.size(), 0};
        EXPECT_EQ(doc.parse(jsonMemorySource, nullptr, &memory, nullptr), 0) << text;
    }
    JsonObject* object() { return doc.root().asObject(); }
    std::string source;
};

// Wraps triples in a complete section, spelled exactly as the writer prints it, so the same string
// serves as input and as expected output.
std::string section(const std::string& data, int appId = 7)
{
    return R"({"Type":"Lua-Props","appID":)" + std::to_string(appId) + R"(,"data":[)" + data + "]}";
}

// Runs each test on a fresh firmware heap and checks that the model's
// property nodes, once freed, leave the heap as it was.
class LuaPropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The heap must be set up before its use is measured, or the starting figure would mean
        // nothing.
        initFirmwareHeap();
        heapAtStart = heapUsedSize(firmwarePool());
    }
    void TearDown() override
    {
        // An entry holds a bare pointer to its nodes, so they are freed before clear() drops the
        // entries.
        for (const LuaPropsEntry& entry : model->luaProps) {
            freePropNodes(entry.nodes);
        }
        model->luaProps.clear();
        EXPECT_EQ(heapUsedSize(firmwarePool()), heapAtStart);
    }

    int read(const std::string& text)
    {
        // The tree is gone when this returns, while tests go on to look at keys and texts in the
        // nodes, so those must not point into the parsed JSON.
        Tree tree(text);
        return readLuaPropsSection(*model, tree.object());
    }

    std::string written()
    {
        TextSink sink;
        JsonDoc writer;
        writer.openWrite(TextSink::write, &sink);
        EXPECT_EQ(writeLuaPropsSection(writer, &model->luaProps), 0);
        EXPECT_EQ(writer.close(), 0);
        return sink.text;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    uint64_t heapAtStart = 0;
};

struct RequiredCase
{
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const RequiredCase& c, std::ostream* os)
{
    *os << c.name;
}

class LuaPropsRequired : public LuaPropsTest, public ::testing::WithParamInterface<RequiredCase>
{
};

TEST_P(LuaPropsRequired, RefusesTheSectionAndFreesItsNodes)
{
    // Some cases fail after nodes have been built, such as KindNotInteger, whose first triple
    // holds a valid array. Those nodes must be given back, which TearDown checks.
    EXPECT_EQ(read(GetParam().text), 1);
    EXPECT_EQ(model->luaProps.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, LuaPropsRequired,
    ::testing::Values(RequiredCase{"NoAppId", R"({"Type":"Lua-Props","data":[]})"},
                      RequiredCase{"TextAppId", R"({"Type":"Lua-Props","appID":"7","data":[]})"},
                      RequiredCase{"NoData", R"({"Type":"Lua-Props","appID":7})"},
                      RequiredCase{"KindMissing", section(R"("a",0,1,"b")")},
                      RequiredCase{"KindNotInteger",
                                   section(R"("a",3,[1,2,"x"],"b",1,"t","c","0",5)")}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) {
        // The name becomes part of the test name, so it may hold only letters, digits and
        // underscores.
        return std::string(info.param.name);
    });

TEST_F(LuaPropsTest, ReadsEveryKindAndWritesItBack)
{
    // Kind 0 is an integer, 1 a text, 2 a switch written as comma-separated numbers and 3 an
    // array.
    const std::string text = section(R"("n",0,-12,"t",1,"hello","s",2,"5,1,0,0,1,300,-1,0",)"
                                     R"("a",3,[1,"x",2],"e",3,[])",
                                     4660);
    ASSERT_EQ(read(text), 0);
    ASSERT_EQ(model->luaProps.count(), 1);
    const LuaPropsEntry entry = model->luaProps[0];
    const int32_t appId = entry.appId;
    const uint8_t flags = entry.flags;
    EXPECT_EQ(appId, 4660);
    EXPECT_EQ(flags, 0);

    const LuaPropNode* node = entry.nodes;
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->key, "n");
    EXPECT_EQ(node->value.integer, -12);
    EXPECT_EQ(node->owner, 4660);
    node = node->next;
    EXPECT_STREQ(node->value.text, "hello");
    node = node->next;
    EXPECT_EQ(node->type, LuaPropNode::TypeSwitch);
    const SwitchItem control = *node->value.control;
    const int16_t controlId = control.controlId; // packed fields: copy first
    const int16_t threshold = control.threshold;
    EXPECT_EQ(controlId, 5);
    EXPECT_EQ(threshold, 300);
    node = node->next;
    ASSERT_EQ(node->type, LuaPropNode::TypeArray);
    const LuaPropNode* element = node->value.elements;
    // Array elements use the same node type but carry no key.
    EXPECT_EQ(element->key, nullptr);
    EXPECT_STREQ(element->next->value.text, "x");
    EXPECT_EQ(element->next->next->value.integer, 2);
    node = node->next;
    // An empty array still gets its own node; just its element list is null.
    EXPECT_EQ(node->value.elements, nullptr);
    EXPECT_EQ(node->next, nullptr);

    EXPECT_EQ(written(), "[" + text + "]");
}

TEST_F(LuaPropsTest, SkipsTriplesWithValuesOfTheWrongKind)
{
    // Triples a to d hold values that do not fit their kind and e has the unknown kind 9, yet each
    // is passed over as three entries, so f is still found in step.
    ASSERT_EQ(read(section(R"("a",0,"x","b",1,2,"c",2,"bad","d",3,5,"e",9,1,"f",0,3,"g",0)")), 0);
    ASSERT_EQ(model->luaProps.count(), 1);
    EXPECT_EQ(written(), "[" + section(R"("f",0,3)") + "]") << "the last triple has no value";
}

TEST_F(LuaPropsTest, ArrayElementsEndAtTheFirstOtherKind)
{
    // The object ends the array, so the 4 behind it is lost too, but the outer walk goes on with
    // b.
    ASSERT_EQ(read(section(R"("a",3,[1,2,"t",{"o":1},4],"b",0,1)")), 0);
    EXPECT_EQ(written(), "[" + section(R"("a",3,[1,2,"t"],"b",0,1)") + "]");
}

TEST_F(LuaPropsTest, WalkEndsAtTheFirstTripleWithoutATextKey)
{
    // The number 5 stands where a key should be. The section still succeeds with what was read
    // before it, and b is never reached.
    ASSERT_EQ(read(section(R"("a",0,1,5,0,2,"b",0,3)")), 0);
    EXPECT_EQ(written(), "[" + section(R"("a",0,1)") + "]");
}

TEST_F(LuaPropsTest, AnEleventhSectionIsIgnored)
{
    for (int appId = 1; appId <= LuaPropsEntry::MaxEntries + 1; ++appId) {
        // The section beyond the limit also reports success; its nodes must not stay on the heap.
        EXPECT_EQ(read(section(R"("k",1,"v","l",3,[1,2])", appId)), 0);
    }
    ASSERT_EQ(model->luaProps.count(), LuaPropsEntry::MaxEntries);
    const int32_t lastAppId = model->luaProps[9].appId; // packed field: copy first
    EXPECT_EQ(lastAppId, 10);
}

TEST_F(LuaPropsTest, NullOrEmptyListWritesAnEmptyArray)
{
    EXPECT_EQ(written(), "[]");
    TextSink sink;
    JsonDoc writer;
    writer.openWrite(TextSink::write, &sink);
    writeLuaPropsSection(writer, nullptr);
    writer.close();
    EXPECT_EQ(sink.text, "[]");
}

TEST_F(LuaPropsTest, FreesNestedArraysAtAnyDepth)
{
    LuaPropNode* inner = newPropArray(1, "inner", newPropStringElement(1, "deep"));
    inner->next = newPropIntElement(1, 3);
    LuaPropNode* middle = newPropArray(1, nullptr, inner);
    LuaPropNode* list = newPropInt(1, "first", 1);
    list->next = newPropArray(1, "outer", middle);
    list->next->next = newPropSwitch(1, "sw", SwitchItem());
    list->next->next->next = newPropArray(1, "empty", nullptr);
    // Proves that the builders took heap memory, without which the comparison in TearDown would
    // show nothing.
    EXPECT_GT(heapUsedSize(firmwarePool()), heapAtStart);
    freePropNodes(list);
    freePropNodes(nullptr);
}

} // namespace
