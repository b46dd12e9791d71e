#pragma once
// What the scene lifecycle (deletion, clearing, skinning, picking, the
// state's one-shot sounds) needs of the Mesh and Sound components, which are
// built elsewhere. A Mesh is recognised by its MeshRole; each further part of
// the lifecycle asks for the role it needs (component::as<MeshPickRole>), so
// a mesh without one is left out of that part only.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/math.hpp"
#include "helper/option_or_id.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/resources/sound_source.hpp"

namespace tavik {

// Rays (helper/math.hpp) are in world or mesh space; distances are
// parameters of the ray, so they are lengths only for a unit direction.

struct MeshRayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};  // world space, unit length
    std::uint32_t triangle_index = 0;
};

// The link from a mesh to its shared geometry.
class MeshResourceRole {
public:
    virtual ~MeshResourceRole() = default;
    // None, a resource's name not resolved yet, or the shared resource.
    virtual RefOrValue<MeshResourceItem>& mesh_resource_link() = 0;
    virtual const RefOrValue<MeshResourceItem>& mesh_resource_link() const = 0;
};

// The ray tests of a mesh.
class MeshPickRole {
public:
    virtual ~MeshPickRole() = default;
    // Bounds in mesh space; an empty box (min above max) when nothing is known.
    virtual BoundingBox local_bounds() const = 0;
    // The exact test against the triangles, deformed by the skin and morph
    // weights when given; nothing without a loaded resource or on a miss.
    virtual std::optional<MeshRayHit> raycast(const Ray& world_ray, const Ray& local_ray, const glm::mat4& world,
                                              const glm::mat4& world_inverse,
                                              const std::optional<std::vector<glm::mat4>>& joint_matrices,
                                              const std::optional<std::vector<float>>& morph_weights, bool two_sided,
                                              bool smooth) const = 0;
    // Builds ahead what the first ray test would build (a mesh's triangle tree).
    virtual void prepare_ray_tests() const {}
};

// The per-frame skinning of a mesh on a skinned node.
class MeshSkinRole {
public:
    virtual ~MeshSkinRole() = default;
    // Only the bounds follow the pose (the renderer deforms the vertices):
    // exactly from every vertex, or cheaply from per-joint boxes.
    virtual bool uses_exact_skin_bounds() const = 0;
    virtual void update_skin_bounds(const std::vector<glm::mat4>& joint_matrices) = 0;
    // Answers whether the bounds changed.
    virtual bool animate_skin(const std::vector<glm::mat4>& joint_matrices) = 0;
};

class SoundRole {
public:
    virtual ~SoundRole() = default;
    virtual RefOrValue<SoundSourceItem>& sound_source_link() = 0;
    virtual const RefOrValue<SoundSourceItem>& sound_source_link() const = 0;
    // Whether either player slot holds a player.
    virtual bool has_player() const = 0;
    // Whether the first player (or the second when the first is absent) has
    // audio queued.
    virtual bool has_queued_audio() const = 0;
    // What an animation linked to the sound does with it: it plays, pauses
    // and stops along, and seeks to the offset into each new loop.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void seek(float seconds) = 0;
};

}  // namespace tavik
