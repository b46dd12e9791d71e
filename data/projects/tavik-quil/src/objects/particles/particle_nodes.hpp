#pragma once
// How a scene's particles are drawn: each kind as instances of one node named
// "particles <kind>" holding a unit quad with the kind's sprite, every
// instance turned to face the scene's camera; trails as instances of one quad
// node per trail style ("trails <style>"), one instance per piece between two
// points. Instances follow the particles one for one, so the renderer draws
// no stale ones. Other sprite effects (the rain) draw through the same quad
// nodes and instance writer.

#include <cstddef>
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects/particles/particles.hpp"
#include "state/scene/instance.hpp"

namespace tavik {
struct Scene;
}

namespace tavik_quil::particles {

// Creates the nodes a kind needs, then places and colours one instance per
// particle (and trail piece) in the order of the lists.
void draw_particles(SceneParticles& system, tavik::Scene& scene);
// Takes every node of the record out of the scene and forgets them.
void remove_particle_nodes(SceneParticles& system, tavik::Scene& scene);

// The camera's right, up and backward axes (world space): those of the
// scene's first enabled camera, else the world's.
struct ViewAxes {
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 back{0.0f, 0.0f, 1.0f};
};
ViewAxes view_axes(const tavik::Scene& scene);

// The slot's quad node, made and added to the scene as a root when the slot
// is empty or its node is no longer one of the scene's roots: a unit quad in
// the node's x-y plane showing `sprite` (left, top, width, height), unlit,
// blended (or additive), seen only (no picking, collision or depth writes).
KindNode& ensure_node(std::optional<KindNode>& slot, tavik::Scene& scene, const std::string& name,
                      const glm::vec4& sprite, const glm::vec3& color, bool additive,
                      const std::optional<tavik::TextureItem>& texture);
// Takes the slot's node out of the scene and empties the slot.
void remove_kind_node(std::optional<KindNode>& slot, tavik::Scene& scene);

// The matrix whose axes are the three given (their lengths scale the quad) at `position`.
glm::mat4 billboard(const glm::vec3& position, const glm::vec3& x_axis, const glm::vec3& y_axis,
                    const glm::vec3& z_axis);

// Places the instances of a node: grows or shrinks them to the count the
// writer asks for, then writes each one.
class InstanceWriter {
public:
    InstanceWriter(KindNode& target, std::size_t count);
    void place(std::size_t index, const glm::mat4& matrix, const glm::vec4& color);

private:
    void resize(std::size_t count);

    KindNode& target_;
    tavik::instance::NodePlacement placement_;
};

}  // namespace tavik_quil::particles
