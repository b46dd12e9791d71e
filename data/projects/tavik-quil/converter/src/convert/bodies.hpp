#pragma once
// Collider nodes made from legacy hull files: one hidden convex-hull mesh node
// per usable hull, for the engine's physics.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "convert/mesh_builder.hpp"
#include "core/report.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/model.hpp"
#include "glb/glb_builder.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::bodies {

struct HullNodes {
    std::vector<std::uint32_t> nodes;  // "collision_hull_<i>", i counting skipped hulls
    float volume = 0.0f;               // m³, of the hulls kept
    std::uint32_t left_out = 0;        // hulls with values that are not finite, or fewer than four faces
};

// Adds one node per usable hull, vertices in the engine's axes and metres; a
// hull is never drawn and has no material.
HullNodes body_nodes(glb::GlbBuilder& glb, const reader::HullFile& hulls, float scale);

// The physics of one body-carrying object type.
struct BodySettings {
    float mass = 1.0f;  // legacy mass units
    float friction = 0.5f;
    float restitution = 0.0f;
    bool sphere = false;              // one sphere around the model instead of hulls
    bool react_on_first_hit = false;  // waits for its first hit before it is simulated
};

// What the body is made of and where its files are.
struct BodySource {
    std::string_view object_name;
    std::uint32_t visual_mesh = 0;
    std::int32_t object_type = 0;
    const reader::MeshBlock* model = nullptr;  // the object's model, legacy axes
    std::filesystem::path model_path;           // its .m file; the hull file lies beside it
    std::filesystem::path game_dir;
};

// The child nodes of a loose prop that the engine simulates: its visual mesh,
// wheels (type 7) and colliders (one sphere, or the hulls of its hull file);
// the body's physics go into `node_extras`. Fails when a file it needs is
// missing or unreadable. Wheel models are built with `meshes`.
tavik::Result<std::vector<std::uint32_t>> convert_bodies(glb::GlbBuilder& glb, glb::MeshBuilder& meshes,
                                                         const BodySource& source, const BodySettings& settings,
                                                         float scale, bool mirrored, tavik::json::Object& node_extras,
                                                         const Reporter& reporter);

}  // namespace dravon_converter::bodies
