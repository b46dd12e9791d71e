// Parsing and writing a large scene-like document (about 4 MB): thousands of
// objects with nested settings, vectors and tagged components.
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace {

std::string large_document() {
    std::string text = "{\"name\": \"bench\", \"objects\": [";
    for (int i = 0; i < 8000; ++i) {
        if (i != 0) text += ',';
        // Doubled braces are fmt's escape for literal ones. For i = 9 the uuid ends in
        // 000000000009, the position starts at 9.5, alpha_index is 9 % 7 = 2 and the component's
        // uuid is c9.
        text += fmt::format(
            R"({{"uuid": "00000000-0000-4000-8000-{:012}", "name": "node {}", "position": [{}.5, -2.25, 1e-3],)"
            R"( "rotation_quat": [0.0, 0.7071067811865476, 0.0, 0.7071067811865476], "scale": [1.0, 1.0, 1.0],)"
            R"( "options": {{"visible": true, "pickable": false, "alpha_index": {}, "layer_mask": 4294967295}},)"
            R"( "components": [{{"type": "Transformation", "base": {{"uuid": "c{}", "is_enabled": true, "name": "t",)"
            R"( "info": null, "extras": {{}}, "tags": {{}}, "from_file": false, "export": true}}}}],)"
            R"( "extras": {{"dravon_kind": [{{"String": "tree"}}, "Asset"]}}, "objects": []}})",
            i, i, i, i % 7, i);
    }
    return text + "]}";
}

// Built on the first call and kept for the process; both benchmarks call it before their loops, so
// building the text is never timed.
const std::string& document() {
    static const std::string text = large_document();
    return text;
}

void BM_JsonParseLargeDocument(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // The parsed value dies at the end of each iteration, so the time includes freeing it.
        auto value = tavik::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseLargeDocument)->Unit(benchmark::kMillisecond);

void BM_JsonWriteLargeDocument(benchmark::State& state) {
    // Parsed once outside the loop, so that only writing is timed.
    auto value = tavik::json::parse(document());
    for (auto _ : state) {
        auto text = tavik::json::to_text(*value, {.pretty = true, .sort_keys = state.range(0) != 0});
        benchmark::DoNotOptimize(text);
    }
    // The rate counts the source text's bytes, not those written, so both sort settings are
    // measured against the same size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_JsonWriteLargeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
