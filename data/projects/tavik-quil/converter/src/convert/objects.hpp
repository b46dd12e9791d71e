#pragma once
// The objects step of a level conversion: one glb per object model in the
// level's objects folder, a glb of its own per moving object, and one scene
// entry per legacy game object, in the `.fob` file's order so entry i belongs
// to object i.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/mesh_builder.hpp"
#include "convert/motion.hpp"
#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/fob.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::objects {

// A level's game objects with the models loaded for them. The per-object lists
// run parallel to `objects`.
struct LevelObjects {
    std::vector<reader::ObjectRecord> objects;
    // The model an object is drawn with (a thrower's is its thrown object's).
    std::vector<std::optional<std::size_t>> object_models;
    // The further parts of types drawn in several models, in the type's order.
    std::vector<std::vector<std::optional<std::size_t>>> further_models;
    std::vector<motion::LoadedModel> models;
    // Parallel to `models`: each model's legacy .m path, relative to the game folder.
    std::vector<std::string> model_paths;
};

// The records as the variant places them: a mirrored level mirrors them left to
// right, like its models.
std::vector<reader::ObjectRecord> placed_objects(const std::vector<reader::ObjectRecord>& objects, bool mirrored);

// Converts the level's objects and gives their scene entries. Only a failed glb
// write ends the step; every other problem is a warning.
tavik::Result<tavik::json::Array> convert_objects(const LevelObjects& level_objects, std::string_view level_name,
                                                  glb::TexturePages pages,
                                                  std::span<const reader::TextureAnimation> animations,
                                                  const ConvertSettings& settings, const Reporter& reporter,
                                                  const std::function<void(float)>& progress);

}  // namespace dravon_converter::objects
