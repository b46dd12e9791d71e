#pragma once
// Lightning: a flickering electric arc along one or more straight segments
// (the battle star's arcs and the electric weapons'). The arc is one node,
// "lightning", whose mesh is rebuilt every frame as ribbons of zig-zag
// pieces: the shape holds for 0.025 s, then one of 24 variants is drawn
// anew, and each frame flickers in brightness. An arc made from a loaded
// beam model (the battle's "lightning.glb") keeps that model's textured
// material and glows in the colour it is given.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/node.hpp"

namespace tavik {
struct Scene;
}

namespace tavik_quil::lightning {

struct ArcSegment {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float intensity = 1.0f;
};

inline constexpr int variant_count = 24;

class Lightning {
public:
    // The arc's node, with a quad until the first arc is drawn, added to the scene.
    explicit Lightning(tavik::Scene& scene);
    // The arc in a model already in the scene: the first node of its tree
    // with a mesh draws the ribbons (in world space, so the tree's transforms
    // are set to identity), its material made an unlit, additive glow of `colour`.
    Lightning(const tavik::NodeItem& model, glm::vec3 colour);

    // This frame's arc through the segments. Its ribbons face the nearest
    // other node of the scene, or the sky above the arc's centre.
    void update_arc(const tavik::Scene& scene, std::span<const ArcSegment> segments, float dt);
    // The same with one segment of intensity 1 per start and end pair.
    void set_arcs(const tavik::Scene& scene, std::span<const std::pair<glm::vec3, glm::vec3>> pairs, float dt);
    std::uint32_t node_id() const;
    // No arc is drawn until the next update.
    void clear();

    tavik::NodeItem node;       // the arc's root
    tavik::NodeItem mesh_node;  // the node whose mesh holds the ribbons
    std::optional<glm::vec3> colour;  // a model's glow; none: the plain arc's blue white
    int variant = 0;        // the current shape, 0 to 23
    std::uint32_t rng = 0;  // the arc's own random state
    float timer = 0.0f;     // seconds until the shape is drawn anew

private:
    // The ribbons into the mesh; without any, an empty quad.
    void write_ribbons(std::vector<glm::vec3> vertices, std::vector<tavik::Triangle> triangles);
};

// The world position of the nearest node of the list to the point, among the
// visible ones whose name does not begin with "__internal_"; none without one.
std::optional<glm::vec3> nearest_node_point(const glm::vec3& point, const std::vector<tavik::NodeItem>& nodes);

// The points of a segment's zig-zag: pieces + 1 of them, from its raised start
// to its raised end, bent by the shape's offsets.
std::vector<glm::vec3> arc_points(const ArcSegment& segment, int segment_index, int variant, float amplitude);
// floor(length / 0.075) pieces, at least 1 and at most 64.
int piece_count(float length);

}  // namespace tavik_quil::lightning
