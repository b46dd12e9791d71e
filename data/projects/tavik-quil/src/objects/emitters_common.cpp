/*
 * Vector, counting and search helpers the emission steps are built from. The scaling helpers give
 * a fixed result for a vector too short to have a direction, so callers need no check before
 * normalising, and the search walks the node tree depth first, copying child lists so that no node
 * stays locked during the descent.
 */
#include "objects/emitters_common.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "race/random.hpp"

namespace tavik_quil::emitters {

namespace {

glm::vec3 divided(const glm::vec4& v) {
    if (v.w == 0.0f) return glm::vec3(v);
    return glm::vec3(v) / v.w;
}

tavik::NodeItem find_below(const std::vector<tavik::NodeItem>& children, const std::string& name) {
    for (const tavik::NodeItem& child : children) {
        std::vector<tavik::NodeItem> grandchildren;
        {
            auto locked = child.read();
            if (locked->name == name) return child;
            grandchildren = locked->children;
        }
        if (tavik::NodeItem found = find_below(grandchildren, name)) return found;
    }
    return {};
}

}  // namespace

glm::vec3 transform_point(const glm::mat4& matrix, const glm::vec3& point) {
    return divided(matrix * glm::vec4(point, 1.0f));
}

glm::vec3 transform_direction(const glm::mat4& matrix, const glm::vec3& direction) {
    return divided(matrix * glm::vec4(direction, 0.0f));
}

glm::vec3 with_length(const glm::vec3& v, float length) {
    const float current = glm::length(v);
    // The negated test also catches a NaN length, which a plain "less or equal" would let through
    // to the division.
    if (!(current > 1e-6f)) return glm::vec3(0.0f);
    return v / current * length;
}

glm::vec3 normalised_or(const glm::vec3& v, const glm::vec3& fallback) {
    const float current = glm::length(v);
    if (!(current > 1e-6f)) return fallback;
    return v / current;
}

std::uint32_t dithered_count(float expected, std::uint32_t& rng) {
    if (!(expected >= 0.0f)) return 0;
    // An expected 2.3 gives 2, plus 1 when the draw is below 0.3, so low rates still average out
    // over many short frames.
    const float whole = std::floor(expected);
    const float fraction = expected - whole;
    return static_cast<std::uint32_t>(whole) + (fraction > random::next_unit(rng) ? 1u : 0u);
}

tavik::NodeItem find_part(const tavik::NodeItem& object, const std::string& name) {
    const std::vector<tavik::NodeItem> children = object.read()->children;
    return find_below(children, name);
}

float EmitContext::own_draw() const { return random::next_unit(rng); }

}  // namespace tavik_quil::emitters
