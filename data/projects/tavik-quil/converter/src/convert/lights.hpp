#pragma once
// A level's `.lit` lights added to the vertex colours once, at conversion,
// the way the game adds them when it loads the level; and the lights the cars
// keep, as the JSON text of the level's `dravon_lights` extra.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "convert/instance_files.hpp"
#include "convert/objects.hpp"
#include "core/report.hpp"
#include "dravon/lights.hpp"
#include "dravon/model.hpp"
#include "dravon/world.hpp"
#include "helper/result.hpp"

namespace dravon_converter::lights {

namespace light_flags {
inline constexpr std::uint8_t bake_into_world = 1;
inline constexpr std::uint8_t for_cars = 2;
inline constexpr std::uint8_t not_into_models = 16;
}  // namespace light_flags

// The square shadow kind: never baked.
inline constexpr std::uint8_t square_shadow_kind = 4;

std::string_view kind_name(std::uint8_t kind);

// Where a mesh stands: world position = translation + rows × position.
struct Placement {
    glm::vec3 translation{0.0f};
    std::array<glm::vec3, 3> rows{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
};

// The lights that can reach the placed mesh: the light's reach plus the mesh's
// bounding radius exceeds the distance between their centres.
std::vector<reader::LightRecord> select_lights(const reader::MeshBlock& mesh, const Placement& placement,
                                               const std::vector<reader::LightRecord>& lights);

// Adds the lights to the mesh's corner colours; whether any corner was lit.
bool bake_mesh(reader::MeshBlock& mesh, const Placement& placement, const std::vector<reader::LightRecord>& lights);

struct BakeCounts {
    std::size_t world_meshes = 0;
    std::size_t instances = 0;
    std::size_t objects = 0;
};

// Bakes the world lights into the world meshes and the model lights into a
// copy of each lit instance's model, named after the model, the variant (so
// the plain and reversed variants, which share an output folder, keep their
// own copies) and the instance's index; the instance points at its copy. The
// objects of the types that are not lit like the level's props are left as they
// are; every other object with a model is lit as an instance is, its copy named
// after the object's index. A mirrored level's objects stand where its objects
// step places them, its lights and models being mirrored already.
BakeCounts convert_lights(std::vector<reader::WorldMesh>& world, instances::InstanceFiles& instances,
                          objects::LevelObjects& objects, bool mirrored, const std::vector<reader::LightRecord>& lights,
                          std::string_view variant, const Reporter& reporter);

// "{model}_lit{index:03}", with the variant before "_lit" when there is one.
std::string lit_model_name(std::string_view model, std::string_view variant, std::size_t index);

// Lights for the cars: flag 2 set, and either the square shadow kind or a baked
// kind not kept out of models.
bool kept_for_cars(const reader::LightRecord& light);

// The compact JSON array of `dravon_lights`, one object per light given.
tavik::Result<std::string> lights_json(const std::vector<reader::LightRecord>& lights, float scale);

}  // namespace dravon_converter::lights
