#pragma once
// What the node, instance and removal code needs of component types that are
// built elsewhere (Joint, Mesh, Animation). Each of those types implements its
// role beside Component:
//
//     class Joint final : public Component, public JointRole { ... };
//
// and the node code finds them by role (component::find_first<JointRole>).

#include <cstdint>
#include <optional>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"

namespace tavik {

// A skeleton joint carried by a node.
class JointRole {
public:
    virtual ~JointRole() = default;
    // The animated local matrix: the layer evaluation against `reference`, the
    // parent joint's matrix relative to the skeleton's holder.
    virtual glm::mat4 evaluate_layers(const glm::mat4& reference) const = 0;
    // The stored (not animated) local matrix.
    virtual glm::mat4 local_matrix() const = 0;
    virtual glm::mat4 inverse_bind_matrix() const = 0;
    virtual bool joint_changed() const = 0;
    virtual void clear_joint_changed() = 0;
    // Marks where the walk to the model root starts collecting local matrices.
    virtual bool starts_model_root_chain() const = 0;
};

// A drawable mesh and what its bounds are made of.
class MeshRole {
public:
    virtual ~MeshRole() = default;
    virtual std::optional<BoundingBox> own_box() const = 0;
    virtual std::optional<BoundingSphere> own_sphere() const = 0;
    // Multiplies the own sphere's radius and the own box's half-extents.
    virtual float bounds_scale() const = 0;
    // The box of the mesh data, when the data reference is resolved.
    virtual std::optional<BoundingBox> data_box() const = 0;
};

class AnimationRole {
public:
    virtual ~AnimationRole() = default;
    // Starts when not running (time and weights reset).
    virtual void play() = 0;
    // Stops when running; nothing otherwise.
    virtual void stop() = 0;
};

}  // namespace tavik
