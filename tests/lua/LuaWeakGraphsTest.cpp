#include "LuaTestHost.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

// One full collection leaves exactly the objects and weak-table entries that
// the standard collector leaves, on random graphs of strong, weak-key,
// weak-value and all-weak tables: held directly, and behind a long chain of
// weak keys that makes the collector settle its entries through its index,
// also when the index gets no memory (given up at once or half-way).
namespace {

enum class Mode
{
    Strong,
    WeakKeys,
    WeakValues,
    AllWeak,
};

struct Entry
{
    int key; // a node's index, or a negative number: the integer key -key
    int value;
};

struct Graph
{
    std::vector<Mode> modes;
    std::vector<std::vector<Entry>> entries;
    std::vector<int> roots;
};

Graph randomGraph(std::mt19937& random)
{
    Graph graph;
    const int nodes = 2 + static_cast<int>(random() % 60);
    graph.modes.resize(nodes);
    graph.entries.resize(nodes);
    for (int node = 0; node < nodes; ++node) {
        graph.modes[node] = static_cast<Mode>(random() % 4);
        std::set<int> keys;
        const int count = static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            const int key = random() % 4 == 0 ? -static_cast<int>(1 + random() % 3)
                                              : static_cast<int>(random() % nodes);
            if (keys.insert(key).second)
                graph.entries[node].push_back({key, static_cast<int>(random() % nodes)});
        }
    }
    const int roots = static_cast<int>(random() % 4);
    for (int i = 0; i < roots; ++i)
        graph.roots.push_back(static_cast<int>(random() % nodes));
    return graph;
}

// What a standard full collection keeps: the objects reachable from the
// roots, where an entry of a table with weak keys holds its value only
// while its key is reachable, and weak parts hold nothing; then each kept
// table's entries whose weak parts are still reachable. One text: "<node>:"
// and its entries "<key>><value>" (a node's number, "#n" an integer key),
// sorted as the Lua side sorts them.
std::string survivors(const Graph& graph)
{
    const int nodes = static_cast<int>(graph.modes.size());
    std::vector<bool> kept(nodes, false);
    for (int root : graph.roots)
        kept[root] = true;
    const auto keyKept = [&kept](int key) { return key < 0 || kept[key]; };
    for (bool changed = true; changed;) {
        changed = false;
        const auto keep = [&](int node) {
            if (node >= 0 && !kept[node])
                kept[node] = changed = true;
        };
        for (int node = 0; node < nodes; ++node) {
            if (!kept[node])
                continue;
            for (const Entry& entry : graph.entries[node]) {
                const Mode mode = graph.modes[node];
                if (mode == Mode::Strong || mode == Mode::WeakValues)
                    keep(entry.key);
                if (mode == Mode::Strong || (mode == Mode::WeakKeys && keyKept(entry.key)))
                    keep(entry.value);
            }
        }
    }
    std::vector<std::string> lines;
    for (int node = 0; node < nodes; ++node) {
        if (!kept[node])
            continue;
        const Mode mode = graph.modes[node];
        std::vector<std::string> texts;
        for (const Entry& entry : graph.entries[node]) {
            const bool keyWeak = mode == Mode::WeakKeys || mode == Mode::AllWeak;
            const bool valueWeak = mode == Mode::WeakValues || mode == Mode::AllWeak;
            if ((keyWeak && !keyKept(entry.key)) || (valueWeak && !kept[entry.value]))
                continue;
            const std::string key =
                entry.key < 0 ? "#" + std::to_string(-entry.key) : std::to_string(entry.key + 1);
            texts.push_back(key + ">" + std::to_string(entry.value + 1));
        }
        std::sort(texts.begin(), texts.end());
        std::string line = std::to_string(node + 1) + ":";
        for (size_t i = 0; i < texts.size(); ++i)
            line += (i ? "," : "") + texts[i];
        lines.push_back(line);
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? " " : "") + lines[i];
    return text;
}

// The graph as a Lua table: {{mode, key, value, key, value, ...}, ...}
// (modes 1..4, node numbers from 1, integer keys negative), then the roots.
std::string luaGraph(const Graph& graph)
{
    std::string spec = "{";
    for (size_t node = 0; node < graph.modes.size(); ++node) {
        spec += "{" + std::to_string(static_cast<int>(graph.modes[node]) + 1);
        for (const Entry& entry : graph.entries[node])
            spec += "," + std::to_string(entry.key < 0 ? entry.key : entry.key + 1) + "," +
                    std::to_string(entry.value + 1);
        spec += "},";
    }
    spec += "}, {";
    for (int root : graph.roots)
        spec += std::to_string(root + 1) + ",";
    return spec + "}";
}

// Builds the graph in a function (no reference to it stays on the stack),
// holds the roots directly or at the end of a chain of `chain` weak keys
// (inserted in an order the rounds follow slowly), collects once and
// reports what is left as survivors() does.
std::string collectGraph(const Graph& graph, int chain)
{
    return "local spec, rootList = " + luaGraph(graph) +
           " local chainLinks = " + std::to_string(chain) +
           " local function build() "
           "local mts = {false, {__mode = 'k'}, {__mode = 'v'}, {__mode = 'kv'}} "
           "local nodes, watch, ids = {}, setmetatable({}, {__mode = 'v'}), "
           "setmetatable({}, {__mode = 'k'}) "
           "for i, s in ipairs(spec) do local n = {} if mts[s[1]] then setmetatable(n, mts[s[1]]) "
           "end nodes[i], watch[i], ids[n] = n, n, i end "
           "for i, s in ipairs(spec) do for j = 2, #s, 2 do local k = s[j] "
           "if k > 0 then k = nodes[k] else k = -k end nodes[i][k] = nodes[s[j + 1]] end end "
           "local roots = {} for i, r in ipairs(rootList) do roots[i] = nodes[r] end "
           "if chainLinks == 0 then return roots, watch, ids end "
           "local links = {} for i = 1, chainLinks do links[i] = {} end "
           "local chain = setmetatable({}, {__mode = 'k'}) "
           "for i = chainLinks - 1, 1, -1 do chain[links[i]] = links[i + 1] end "
           "chain[links[chainLinks]] = roots "
           "return {chain, links[1]}, watch, ids end "
           "local held, watch, ids = build() collectgarbage() "
           "local out = {} for i = 1, #spec do local n = watch[i] if n then local texts = {} "
           "for k, v in pairs(n) do texts[#texts + 1] = "
           "(math.type(k) == 'integer' and '#' .. k or tostring(ids[k])) .. '>' .. ids[v] end "
           "table.sort(texts) out[#out + 1] = i .. ':' .. table.concat(texts, ',') end end "
           "return table.concat(out, ' ')";
}

// The collector's scratch memory as the firmware gives it, refused from the
// `refuseFrom`th request on (0: never).
void* (*givenScratch)(void*, size_t, size_t) = nullptr;
int scratchRequests = 0;
int refuseFrom = 0;
void* refusingScratch(void* block, size_t held, size_t size)
{
    if (size != 0 && refuseFrom > 0 && ++scratchRequests >= refuseFrom)
        return nullptr;
    return givenScratch(block, held, size);
}

class LuaWeakGraphsTest : public LuaTestHost
{
protected:
    void SetUp() override
    {
        LuaTestHost::SetUp();
        givenScratch = lua_gcscratch;
        lua_gcscratch = refusingScratch;
    }
    void TearDown() override
    {
        lua_gcscratch = givenScratch;
        LuaTestHost::TearDown();
    }
    void refuseScratch(int from)
    {
        scratchRequests = 0;
        refuseFrom = from;
    }
};

constexpr int Graphs = 150;
// Enough links that the rounds give way to the index.
constexpr int ChainLinks = 2000;

TEST_F(LuaWeakGraphsTest, OneCollectionLeavesWhatTheStandardCollectorLeaves)
{
    std::mt19937 random(20261218);
    const struct
    {
        const char* what;
        int chain;
        int refuseFrom;
    } ways[] = {
        {"held directly", 0, 0},
        {"behind a chain", ChainLinks, 0},
        {"behind a chain, the index refused", ChainLinks, 1},
        {"behind a chain, the index refused half-way", ChainLinks, 4},
    };
    for (int trial = 0; trial < Graphs; ++trial) {
        const Graph graph = randomGraph(random);
        const std::string expected = survivors(graph);
        for (const auto& way : ways) {
            refuseScratch(way.refuseFrom);
            EXPECT_EQ(eval(collectGraph(graph, way.chain)), expected)
                << way.what << ", graph " << trial << ": " << luaGraph(graph);
        }
    }
}

// A dead chain of weak keys goes in one collection, with the index or
// without it.
TEST_F(LuaWeakGraphsTest, ADeadChainGoesInOneCollection)
{
    const std::string deadChain =
        "local chain = setmetatable({}, {__mode = 'k'}) "
        "local function build() local links = {} for i = 1, 2000 do links[i] = {} end "
        "for i = 1999, 1, -1 do chain[links[i]] = links[i + 1] end end "
        "build() collectgarbage() return next(chain) == nil";
    for (const int refuseFrom : {0, 1, 4}) {
        refuseScratch(refuseFrom);
        EXPECT_EQ(eval(deadChain), "true") << "refused from request " << refuseFrom;
    }
}

} // namespace
