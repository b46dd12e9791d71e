#pragma once
// Files loaded on a worker thread for the state: the worker reads and decodes,
// and a job on the state's queue files the result on the main thread, where
// the scenes and stores live. Each body runs on the thread that calls it.

#include <cstdint>
#include <string>

#include "helper/concurrency/execution_queue.hpp"
#include "state/scene/components/material.hpp"

namespace tavik::loader {

// What a background load is decoded under.
struct BackgroundLoadSettings {
    std::uint32_t max_texture_resolution = 0;  // 0: no limit
    bool create_mipmaps = false;
};

// Loads the model file here and posts a job that places it at the top of the
// scene with that id (a scene gone by then places nothing). A picture file
// becomes the scene's environment instead (queue_environment_file, with
// levels). A file that does not load is logged and posts nothing.
void load_model_into_container(const std::string& path, const ExecutionQueue& queue, std::uint32_t scene_id,
                               BackgroundLoadSettings settings);

// Reads the picture file here and posts a job that stores it (a stored
// texture of the same content is reused) and puts it into the `type` slot of
// every material, in every scene, whose component id is `material_id`. A file
// that cannot be read, or does not decode, is logged and changes nothing.
void queue_texture_file(const std::string& path, const ExecutionQueue& queue, TextureType type,
                        std::uint32_t material_id, BackgroundLoadSettings settings);

// Reads the picture file here and posts a job that stores it (a stored
// texture of the same content is reused) and makes it the environment of the
// scene with that id. A file that cannot be read or decoded, or a scene gone
// by then, is logged and changes nothing.
void queue_environment_file(const std::string& path, const ExecutionQueue& queue, std::uint32_t scene_id,
                            BackgroundLoadSettings settings);

}  // namespace tavik::loader
