// What a scene's node holds in memory. Goal: an empty object of a scene file,
// loaded as a scene load builds it, takes at most 1 KB of heap (its node and
// everything the node owns). The counters give the bytes per node, measured
// as the heap in use after the load minus before the file was read, the bytes
// per node the heap gets back when the scene is removed, and the ratio of the
// first to the goal. The console log is off.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

constexpr double goal_bytes_per_node = 1024.0;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// A scene file of `count` empty objects, as an editor saves them.
SceneFile empty_objects(int count) {
    std::string text = R"({"name": "empty", "objects": [)";
    for (int i = 0; i < count; ++i) {
        text += fmt::format(R"({}{{"name": "object {}", "options": {{}}, "position": [0, 0, 0], "rotation": [0, 0, 0],)"
                            R"( "scale": [1, 1, 1]}})",
                            i == 0 ? "" : ",", i);
    }
    text += "]}";
    return SceneFile::from_json(text).value();
}

void BM_EmptySceneNodeMemory(benchmark::State& bench) {
    const int count = static_cast<int>(bench.range(0));
    console_log::set_console_enabled(false);
    double bytes_per_node = 0.0;
    double freed_per_node = 0.0;
    for (auto _ : bench) {
        bench.PauseTiming();
        State state;
        const std::uint32_t id = state.add_scene("empty").id;
        ProjectLoader loader([](const ModelLoadOptions&) -> Result<AssetContainer> { return Error("no models here"); },
                             [](std::function<void()> body) { body(); });
        // Taken before the file is read: the load frees the file, which would
        // otherwise hide as many bytes of the nodes as the file held.
        const std::size_t before = heap_in_use();
        std::vector<SceneFileRequest> requests;
        requests.push_back({empty_objects(count), id, "empty.scene"});
        bench.ResumeTiming();
        loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f),
                                 "empty", {});
        state.execution_queue.drain(state);
        const std::size_t after = heap_in_use();
        bench.PauseTiming();
        const std::size_t nodes = state.find_scene(id)->nodes.size();
        if (nodes != static_cast<std::size_t>(count)) bench.SkipWithError("the scene did not load every object");
        bytes_per_node = static_cast<double>(after - before) / static_cast<double>(count);
        // What the scene gives back when it goes: the same bytes again, or a leak.
        const std::size_t loaded = heap_in_use();
        state.remove_scene(id);
        state.execution_queue.drain(state);
        freed_per_node = static_cast<double>(loaded - heap_in_use()) / static_cast<double>(count);
        bench.ResumeTiming();
    }
    console_log::set_console_enabled(true);
    bench.counters["bytes_per_node"] = bytes_per_node;
    bench.counters["freed_per_node"] = freed_per_node;
    bench.counters["goal_ratio"] = bytes_per_node / goal_bytes_per_node;
}
BENCHMARK(BM_EmptySceneNodeMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
