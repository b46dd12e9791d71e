// The converted sample levels' world geometry, read back from their glb files,
// and the start grid on it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "converter/glb/gltf_reader.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter {
namespace {

// The upward-facing triangles of a glb's meshes, in the glb's world space.
struct TopTriangle {
    // Used for failure messages, to tell which nodes overlap.
    std::string node;
    // Kept in the order of the index buffer, which decides the direction of the normal.
    std::array<glm::vec3, 3> corners;
};

std::vector<TopTriangle> top_triangles(const testing::gltf::Model& model) {
    std::vector<TopTriangle> out;
    // Walks the node tree depth first and hands each node's world matrix down to its children. It
    // is a std::function because the lambda has to call itself by name.
    const std::function<void(int, const glm::mat4&)> walk = [&](int index, const glm::mat4& parent) {
        const auto& node = model.nodes[index];
        glm::mat4 local(1.0f);
        if (node.matrix.size() == 16) {
            // glTF stores matrices column by column, as glm indexes them: element 13 goes to
            // local[3][1], the y of the translation.
            for (int i = 0; i < 16; ++i) local[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
        } else {
            // Without a matrix the parts are multiplied as translation, rotation, scale, so a
            // point is scaled first and moved last. A part that is absent leaves the identity in
            // place.
            if (node.translation.size() == 3) {
                local = glm::translate(local, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
            }
            if (node.rotation.size() == 4) {
                // glTF orders a quaternion x, y, z, w, while this glm constructor takes w first.
                local *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
            }
            if (node.scale.size() == 3) local = glm::scale(local, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
        }
        const glm::mat4 world = parent * local;
        // Hidden nodes (the mirror planes' markers, collision) are never drawn.
        const bool hidden = node.extras.Has(std::string(tavik::node_extras_keys::visible));
        // The presence of the key is enough to hide the node, whatever its value. A hidden node's
        // own mesh is skipped, but its children are still walked.
        if (node.mesh >= 0 && !hidden) {
            for (const auto& primitive : model.meshes[node.mesh].primitives) {
                const auto positions = testing::accessor_floats(model, primitive.attributes.at("POSITION"));
                const auto indices = testing::accessor_indices(model, primitive.indices);
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    TopTriangle triangle{node.name, {}};
                    for (int k = 0; k < 3; ++k) {
                        // Positions are a flat list of floats, three per vertex: vertex 5 starts
                        // at float 15.
                        const std::size_t v = indices[i + k] * 3;
                        triangle.corners[k] = glm::vec3(world * glm::vec4(positions[v], positions[v + 1], positions[v + 2], 1));
                    }
                    const auto& c = triangle.corners;
                    const glm::vec3 normal = glm::cross(c[1] - c[0], c[2] - c[0]);
                    // The length is tested first because normalizing a triangle without area would
                    // divide by zero. The limit of 0.999 allows a tilt of about 2.5 degrees; faces
                    // pointing down have a negative y and drop out.
                    if (glm::length(normal) > 0.0f && glm::normalize(normal).y > 0.999f) out.push_back(triangle);
                }
            }
        }
        for (int child : node.children) walk(child, world);
    };
    for (int root : model.scenes[0].nodes) walk(root, glm::mat4(1.0f));
    return out;
}

// Strictly inside, seen from above: points on an edge belong to neither side.
bool covers(const TopTriangle& t, glm::vec2 p) {
    // The sign of the cross product tells on which side of the edge a to b the point lies. The y
    // of the 2D vectors holds the world's z.
    const auto edge = [&](int a, int b) {
        const glm::vec2 u(t.corners[a].x, t.corners[a].z);
        const glm::vec2 v(t.corners[b].x, t.corners[b].z);
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    };
    const float e0 = edge(0, 1), e1 = edge(1, 2), e2 = edge(2, 0);
    constexpr float margin = 1e-4f;
    // Accepting all positive or all negative makes the winding irrelevant. For (0,0), (1,0), (0,1)
    // the point (0.25, 0.25) gives 0.25, 0.5 and 0.25 and is covered; (0.5, 0) gives 0 for the
    // first edge and is not. Two triangles that share an edge thus never both cover a point on it.
    return (e0 > margin && e1 > margin && e2 > margin) || (e0 < -margin && e1 < -margin && e2 < -margin);
}

// Two coplanar tops that overlap fight for the same pixels (z-fighting).
TEST(SampleLevelGeometry, NoTwoWorldTopFacesOverlapOnOnePlane) {
    const testing::SampleRun run = testing::convert_sample(testing::scratch_dir());
    for (const char* level : {"garden1", "toy1"}) {
        SCOPED_TRACE(level);
        const std::string bytes =
            testing::read_file(run.settings.assets_dir / "levels" / level / (std::string(level) + ".glb"));
        const auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const auto tops = top_triangles(parsed.model);
        ASSERT_GE(tops.size(), 8u);  // the four road slabs at least
        // Starts inside out, so the first corner sets both bounds.
        glm::vec2 low(1e9f), high(-1e9f);
        for (const auto& t : tops) {
            for (const auto& c : t.corners) {
                low = glm::min(low, glm::vec2(c.x, c.z));
                high = glm::max(high, glm::vec2(c.x, c.z));
            }
        }
        std::size_t overlaps = 0;
        // Samples a grid with a step of 0.25, so a narrower overlap can fall between two points.
        // The odd offsets keep the points off edges at round coordinates, and their being unequal
        // keeps them off the diagonal of a square that starts at the low corner.
        for (float x = low.x + 0.0173f; x < high.x; x += 0.25f) {
            for (float z = low.y + 0.0311f; z < high.y; z += 0.25f) {
                // Rounding to whole millimetres groups tops that differ by float noise: 0.0004 and
                // 0 share the key 0, while 0.0006 gets the key 1. One corner's height is enough
                // for a face this close to level.
                std::map<long, std::vector<std::string>> by_height;  // millimetres
                for (const auto& t : tops) {
                    if (covers(t, {x, z})) by_height[std::lround(t.corners[0].y * 1000.0f)].push_back(t.node);
                }
                for (const auto& [height, nodes] : by_height) {
                    // The increment runs for each overlap found, but a message is added for the
                    // first three, so a large overlap doesn't flood the output.
                    if (nodes.size() > 1 && overlaps++ < 3) {
                        ADD_FAILURE() << nodes.size() << " tops overlap at (" << x << ", " << z << ") height " << height
                                      << " mm, first in " << nodes[0] << " and " << nodes[1];
                    }
                }
            }
        }
        EXPECT_EQ(overlaps, 0u);
    }
}

// The first `count` race slots of the start car's grid in a converted scene.
std::vector<glm::vec2> grid_slots(const std::string& scene_text, std::size_t count) {
    std::vector<glm::vec2> slots;
    auto scene = tavik::json::parse(scene_text);
    // Text that doesn't parse gives an empty list, which the caller's check for eight slots
    // reports.
    if (!scene) return slots;
    // Searches objects and arrays at any depth, so the place of the grid in the scene doesn't
    // matter.
    const std::function<void(const tavik::json::Value&)> find = [&](const tavik::json::Value& value) {
        if (const auto* object = value.as_object()) {
            if (const auto* grid = object->find("dravon_grid"); grid != nullptr && grid->as_string() != nullptr) {
                // The grid's value is a string that itself holds JSON, so it is parsed a second
                // time.
                auto parsed = tavik::json::parse(*grid->as_string());
                const auto* list = parsed && parsed->as_object() ? parsed->as_object()->find("slots") : nullptr;
                if (list == nullptr || list->as_array() == nullptr) return;
                for (const auto& slot : *list->as_array()) {
                    const auto* xyz = slot.as_array();
                    // Entries that aren't three numbers long are skipped, as is everything after
                    // the requested count.
                    if (xyz == nullptr || xyz->size() != 3 || slots.size() == count) continue;
                    // Keeps x and z and drops the height, which is the layout covers() expects.
                    slots.emplace_back(static_cast<float>((*xyz)[0].as_f64().value_or(0.0)),
                                       static_cast<float>((*xyz)[2].as_f64().value_or(0.0)));
                }
                return;
            }
            for (const auto& member : *object) find(member.value);
        } else if (const auto* array = value.as_array()) {
            for (const auto& item : *array) find(item);
        }
    };
    find(*scene);
    return slots;
}

// A full field of eight cars stands on the road of every driving direction,
// not beyond the board's edge.
TEST(SampleLevelGeometry, EightCarsOfTheGridStandOnTheRoad) {
    const testing::SampleRun run = testing::convert_sample(testing::scratch_dir());
    for (const char* level : {"garden1", "garden1_reversed", "toy1"}) {
        SCOPED_TRACE(level);
        // A reversed scene uses its base level's geometry: "garden1_reversed" is cut to "garden1".
        // For "toy1" find returns npos and substr keeps the whole name.
        const std::string folder = std::string(level).substr(0, std::string(level).find('_'));
        const std::string bytes =
            testing::read_file(run.settings.assets_dir / "levels" / folder / (folder + ".glb"));
        const auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const auto tops = top_triangles(parsed.model);
        const auto slots = grid_slots(testing::read_file(run.settings.project_dir / (std::string(level) + ".scene")), 8);
        ASSERT_EQ(slots.size(), 8u);
        for (const glm::vec2& slot : slots) {
            // The road's top is at the height 0; the walls' tops stand above it.
            const bool on_road = std::any_of(tops.begin(), tops.end(), [&](const TopTriangle& t) {
                // A slot has to lie strictly inside one triangle, as covers() leaves out the
                // edges.
                return std::abs(t.corners[0].y) < 0.01f && covers(t, slot);
            });
            EXPECT_TRUE(on_road) << "a slot at (" << slot.x << ", " << slot.y << ") is off the road";
        }
    }
}

}  // namespace
}  // namespace dravon_converter
