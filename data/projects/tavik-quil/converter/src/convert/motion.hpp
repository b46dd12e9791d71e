#pragma once
// Keyframe motion of a level's moving objects: each object becomes a small node
// tree in its own glb with looping glTF animations that reproduce what the
// legacy game computed per frame; the level file gives only the placement, four
// integer flags and the models.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "convert/mesh_builder.hpp"
#include "convert/motion_values.hpp"
#include "core/report.hpp"
#include "dravon/fob.hpp"
#include "dravon/model.hpp"
#include "glb/glb_builder.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::motion {

// Object types that move.
inline constexpr std::array<std::uint32_t, 13> motion_types = {0, 2, 3, 4, 5, 8, 10, 11, 12, 13, 17, 40, 56};
bool is_motion_type(std::int32_t object_type);

// Lists a kind does not animate stay empty.
struct MotionTrack {
    std::vector<float> times;               // seconds
    std::vector<glm::vec3> translations;    // legacy axes and units, relative to the parent
    std::vector<glm::quat> rotations;       // engine axes
    std::vector<float> weights;             // one morph weight per time
};

struct MotionNode {
    std::optional<std::size_t> parent;
    std::string name;
    glm::vec3 translation{0.0f};  // legacy axes and units, relative to the parent
    Matrix3 rotation = identity_matrix;
    std::optional<std::uint32_t> mesh;  // glTF mesh
    std::optional<MotionTrack> track;
};

// The object's node list; entry 0 is the root "motion".
class MotionNodes {
public:
    MotionNodes();
    std::size_t add(std::optional<std::size_t> parent, std::string name, const glm::vec3& translation,
                    const Matrix3& rotation, std::optional<std::uint32_t> mesh, std::optional<MotionTrack> track);
    std::span<const MotionNode> entries() const { return entries_; }

private:
    std::vector<MotionNode> entries_;
};

struct LoadedModel {
    std::string name;
    reader::MeshBlock mesh;
};

// The models of one object: indices into `loaded`.
struct ObjectModels {
    std::optional<std::size_t> main;
    std::span<const LoadedModel> loaded;
    std::vector<std::optional<std::size_t>> further;  // the type's further models, in order
};

struct MotionResult {
    std::string message;
    std::uint32_t root = 0;     // glTF node of the root "motion"
    tavik::json::Object extras;  // copied into the scene entry's extras
    glm::vec3 position{0.0f};    // legacy axes and units, mirrored as the level is
    bool keeps_rotation = false;  // the scene entry keeps the object's own rotation
};

// The object's nodes, meshes and animations added to `glb`; none (nothing added)
// for a type that does not move, or an object whose position is not finite (a
// warning). An orientation that is no rotation is taken as none, with a warning.
std::optional<MotionResult> convert_motion(glb::GlbBuilder& glb, glb::MeshBuilder& mesh_builder,
                                           std::span<const reader::ObjectRecord> objects, std::size_t index,
                                           const ObjectModels& models, float scale, bool mirrored,
                                           const Reporter& reporter);

// A spin at turns per second about the axis of `rotation`: 65 keys over one
// turn, the last one a whole turn; none below 0.0001 turns per second.
std::optional<MotionTrack> spin_track(float turns_per_second, Matrix3 (*rotation)(float));

}  // namespace dravon_converter::motion
