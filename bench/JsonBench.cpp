/*
 * Times parsing and writing of one model document held in memory. The parse benchmark reads its
 * text with or without keeping the tree; the write benchmarks send their output to a callback that
 * discards it, one producing the document anew in each pass, the other from a tree parsed
 * beforehand. Throughput is based on the document's text size.
 */
#include "../tests/platform/JsonTestSupport.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string modelText()
{
    JsonDoc doc;
    jsontest::StringSink sink;
    jsontest::writeModelDocument(doc, jsontest::StringSink::write, &sink);
    return sink.text;
}

// Consumes every value and drops it, as the model reader does.
bool dropValue(JsonValue* value, int*, void* target)
{
    *static_cast<int64_t*>(target) += value->type();
    return false;
}

void BM_JsonParseModel(benchmark::State& state)
{
    const std::string text = modelText();
    const bool keep = state.range(0) != 0;
    for (auto _ : state) {
        // Made inside the loop, so building and destroying the document count towards the time.
        JsonDoc doc;
        JsonMemorySource source{text.data(), text.size(), 0};
        int64_t sum = 0;
        // The callback gets &sum as its target; without a callback the tree stays in doc.
        const int result = doc.parse(jsonMemorySource, keep ? nullptr : dropValue, &source, &sum);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(keep ? "tree kept" : "values dropped");
}
BENCHMARK(BM_JsonParseModel)->Arg(0)->Arg(1);

// Discards the written bytes.
int discard(const char*, int16_t, bool, bool, void*)
{
    return 0;
}

void BM_JsonWriteModel(benchmark::State& state)
{
    // The discarding callback counts nothing, so the size comes from one real write before timing.
    const size_t size = modelText().size();
    for (auto _ : state) {
        JsonDoc doc;
        benchmark::DoNotOptimize(jsontest::writeModelDocument(doc, discard, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_JsonWriteModel);

void BM_JsonWriteTree(benchmark::State& state)
{
    const std::string text = modelText();
    JsonDoc doc;
    JsonMemorySource source{text.data(), text.size(), 0};
    // Parsed once outside the loop, with no callback, so that the tree is there for every timed
    // write.
    doc.parse(jsonMemorySource, nullptr, &source, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.writeDocument(discard, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonWriteTree);

} // namespace
