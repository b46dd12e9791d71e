#pragma once
// Bodies of worker threads and the jobs they hand to the main thread. Workers
// touch only their own work item, the file system, the execution queue and the
// log; everything that changes the state or a scene runs as a job.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "helper/concurrency/execution_queue.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"

namespace tavik {

// A sound file read on a worker, played on the main thread.
struct SoundFileJob {
    std::string path;
    std::vector<std::uint8_t> bytes;
    float volume = 1.0f;
};
// The state's job that turns the bytes into a sound source and plays it once.
using SoundFilePlayer = std::function<void(State& state, SoundFileJob job)>;

// Reads the file through the resource folders and posts it to `play` without
// waiting; a file that cannot be read is logged and nothing is posted.
void sound_file_worker(std::string path, float volume, ExecutionQueue queue, SoundFilePlayer play);

// The demo's worker: runs attach_cone_to_head on its scene and waits for it.
void demo_attach_worker(ExecutionQueue queue, std::uint32_t scene_id);
// Moves "traffic_cone_game_ready" under "mixamorig:HeadTop_End"; nothing when
// either is missing.
void attach_cone_to_head(Scene& scene);

// Gives up a scene whose file failed to load: it no longer counts as loading.
void cancel_scene_loading(State& state, std::uint32_t scene_id);

}  // namespace tavik
