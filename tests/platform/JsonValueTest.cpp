/*
 * Exercises the typed lookups over a parsed JSON tree and the way a value owns what is put into
 * it. Lookup tests send text through the fixture's document, then query its root by member name or
 * array index; a null pointer answers both for something absent and for something of another type.
 * Looking up a name sorts the object's members and adding a member clears that state, so the order
 * of calls inside a test matters. A separate test builds a tree by hand and clears it again.
 */
#include "JsonTestSupport.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

using jsontest::describe;

namespace {

class JsonLookup : public ::testing::Test
{
protected:
    // The source points into text_ instead of holding its own copy, so the text is kept in the
    // fixture. A fatal assertion in here ends only this helper, not the test that called it.
    void parse(const std::string& text)
    {
        text_ = text;
        JsonMemorySource source{text_.data(), text_.size(), 0};
        ASSERT_EQ(doc_.parse(jsonMemorySource, nullptr, &source, nullptr), 0);
    }
    JsonObject* root() { return doc_.root().asObject(); }

    std::string text_;
    JsonDoc doc_;
};

TEST_F(JsonLookup, FindsNamesIgnoringCaseAndSortsTheMembers)
{
    parse("{\"zeta\":1,\"control-Id\":2,\"Alpha\":3,\"beta\":4}");
    ASSERT_NE(root(), nullptr);
    // This has to be read before the first lookup, because jsonGetInt() sorts the members as a
    // side effect and leaves the flag true.
    EXPECT_FALSE(root()->isSorted());
    int32_t* id = jsonGetInt("control-id", root());
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*id, 2);
    EXPECT_TRUE(root()->isSorted());
    EXPECT_EQ(describe(&doc_.root()), "{Alpha:3,beta:4,control-Id:2,zeta:1}");
    EXPECT_EQ(*jsonGetInt("ALPHA", root()), 3);
    EXPECT_EQ(*jsonGetInt("ZeTa", root()), 1);
    EXPECT_EQ(jsonGetInt("gamma", root()), nullptr);
}

TEST_F(JsonLookup, MemberOfAnotherTypeCountsAsAbsent)
{
    parse("{\"i\":1,\"s\":\"t\",\"a\":[1],\"o\":{\"x\":2}}");
    EXPECT_NE(jsonGetInt("i", root()), nullptr);
    EXPECT_EQ(jsonGetString("i", root()), nullptr);
    ASSERT_NE(jsonGetString("s", root()), nullptr);
    EXPECT_STREQ(jsonGetString("s", root())->c_str(), "t");
    EXPECT_EQ(jsonGetArray("s", root()), nullptr);
    ASSERT_NE(jsonGetArray("a", root()), nullptr);
    EXPECT_EQ(jsonGetObject("a", root()), nullptr);
    JsonObject* inner = jsonGetObject("o", root());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(*jsonGetInt("X", inner), 2);
    EXPECT_EQ(jsonGetInt("o", root()), nullptr);
}

TEST_F(JsonLookup, NullContainersAndNamesGiveNothing)
{
    EXPECT_EQ(jsonGetInt("a", nullptr), nullptr);
    EXPECT_EQ(jsonGetString("a", nullptr), nullptr);
    EXPECT_EQ(jsonGetArray("a", nullptr), nullptr);
    EXPECT_EQ(jsonGetObject("a", nullptr), nullptr);
    EXPECT_EQ(jsonArrayInt(0, nullptr), nullptr);
    EXPECT_EQ(jsonArrayString(0, nullptr), nullptr);
    EXPECT_EQ(jsonArrayArray(0, nullptr), nullptr);
    EXPECT_EQ(jsonArrayObject(0, nullptr), nullptr);
    parse("{}");
    // A null name is tried on a real, empty object, so the null result cannot come from a null
    // container.
    EXPECT_EQ(jsonGetInt(nullptr, root()), nullptr);
    EXPECT_EQ(jsonGetInt("a", root()), nullptr);
}

TEST_F(JsonLookup, ArrayLookupsCheckIndexAndType)
{
    parse("[5,\"s\",[],{}]");
    JsonArray* array = doc_.root().asArray();
    ASSERT_NE(array, nullptr);
    ASSERT_NE(jsonArrayInt(0, array), nullptr);
    EXPECT_EQ(*jsonArrayInt(0, array), 5);
    EXPECT_EQ(jsonArrayInt(1, array), nullptr);
    EXPECT_STREQ(jsonArrayString(1, array)->c_str(), "s");
    EXPECT_NE(jsonArrayArray(2, array), nullptr);
    EXPECT_NE(jsonArrayObject(3, array), nullptr);
    EXPECT_EQ(jsonArrayObject(2, array), nullptr);
    // Four elements make 0 to 3 the valid indexes, so -1 and 4 are the nearest ones outside.
    EXPECT_EQ(jsonArrayInt(-1, array), nullptr);
    EXPECT_EQ(jsonArrayObject(4, array), nullptr);
    EXPECT_EQ(doc_.root().asObject(), nullptr);
}

TEST_F(JsonLookup, AppendingAMemberClearsTheSortedFlag)
{
    parse("{\"b\":1,\"a\":2}");
    EXPECT_NE(jsonGetInt("a", root()), nullptr);
    EXPECT_TRUE(root()->isSorted());
    // The earlier lookup left {a,b} sorted, and the new member goes in without being sorted. The
    // flag is checked before the next lookup, which sorts again and puts A0 between a and b: case
    // is ignored and the shorter name comes first.
    JsonValue* added = jsonAddMember(root(), "A0");
    ASSERT_NE(added, nullptr);
    added->setInt(9);
    EXPECT_FALSE(root()->isSorted());
    EXPECT_EQ(*jsonGetInt("a0", root()), 9);
    EXPECT_EQ(describe(&doc_.root()), "{a:2,A0:9,b:1}");
}

TEST(JsonValue, SetCopiesIntegersAndTakesPayloadsOver)
{
    JsonValue value;
    EXPECT_EQ(value.type(), JsonValue::TypeNone);
    int32_t number = 42;
    value.set(JsonValue::TypeInt, &number);
    // Changing the variable afterwards shows that the value holds its own copy of the integer. The
    // String set below is different: the value takes over the heap object, so the caller must not
    // delete it.
    number = 0;
    ASSERT_NE(value.asInt(), nullptr);
    EXPECT_EQ(*value.asInt(), 42);
    EXPECT_EQ(value.asString(), nullptr);

    value.set(JsonValue::TypeString, new String("text"));
    EXPECT_EQ(value.asInt(), nullptr);
    EXPECT_STREQ(value.asString()->c_str(), "text");

    ASSERT_EQ(value.setArray(), 0);
    jsonAddElement(value.asArray())->setString("x");
    JsonValue* inner = jsonAddElement(value.asArray());
    ASSERT_EQ(inner->setObject(), 0);
    jsonAddMember(inner->asObject(), "k")->setInt(-1);
    EXPECT_EQ(describe(&value), "[\"x\",{k:-1}]");

    value.clear(); // destroys the whole tree (checked by the sanitizers)
    EXPECT_EQ(value.type(), JsonValue::TypeNone);
    EXPECT_EQ(value.asArray(), nullptr);
    EXPECT_EQ(jsonAddElement(nullptr), nullptr);
    EXPECT_EQ(jsonAddMember(nullptr, "a"), nullptr);
}

} // namespace
