/*
 * Carries a node's glTF extras into typed entries and settings, and holds the rotation and
 * identity helpers for local transforms. merge_json_extras turns JSON members into Extras entries,
 * and apply_node_extras later looks up known keys among the entries of a node, so the merge has to
 * come first for a file's values to take effect. The lookups go by the stored type, which makes
 * the choice of type during the merge decide what a setting can read. The transform helpers are
 * independent of this and keep no state.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "helper/console_log.hpp"
#include "helper/json/write.hpp"
#include "state/scene/loader/gltf.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::gltf";

std::optional<BodyType> body_type_named(const std::string& name) {
    namespace names = node_body_type_names;
    if (name == names::static_body) return BodyType::Static;
    if (name == names::dynamic_body) return BodyType::Dynamic;
    if (name == names::kinematic_body) return BodyType::Kinematic;
    return std::nullopt;
}

// The name must match exactly, including case; nullopt lets the caller warn and keep the setting.
std::optional<ColliderShape> shape_named(const std::string& name) {
    namespace names = node_shape_names;
    static const std::pair<std::string_view, ColliderShape> shapes[] = {
        {names::auto_shape, ColliderShape::Auto},
        {names::trimesh, ColliderShape::TriMesh},
        {names::convex_hull, ColliderShape::ConvexHull},
        {names::convex_decomposition, ColliderShape::ConvexDecomposition},
        {names::box, ColliderShape::Box},
        {names::sphere, ColliderShape::Sphere},
        {names::capsule, ColliderShape::Capsule},
    };
    for (const auto& [text, shape] : shapes)
        if (name == text) return shape;
    return std::nullopt;
}

// A float entry first; an Int64 only when there is none.
std::optional<float> number(const Extras& extras, std::string_view key) {
    // The integer case is needed because JSON writes a whole number without a fraction: a friction
    // of 1 is stored as Int64, not as a double. An unsigned entry above the Int64 range is not
    // looked for and counts as absent.
    if (const auto* d = extras.get<double>(std::string(key))) return static_cast<float>(*d);
    if (const auto* i = extras.get<std::int64_t>(std::string(key))) return static_cast<float>(static_cast<double>(*i));
    return std::nullopt;
}

// Takes a real boolean and nothing else: 1 or the text "true" counts as absent.
std::optional<bool> flag(const Extras& extras, std::string_view key) {
    if (const auto* b = extras.get<bool>(std::string(key))) return *b;
    return std::nullopt;
}

}  // namespace

void merge_json_extras(Extras& extras, const json::Value* value) {
    // A null pointer and a value that is not an object both leave the extras unchanged.
    const json::Object* object = value ? value->as_object() : nullptr;
    if (!object) return;
    std::vector<const json::Member*> members;
    for (const auto& member : *object) members.push_back(&member);
    // Pointers are sorted, so the JSON itself keeps its order and no value is copied for it. The
    // stable sort leaves members with the same key in the order of the document.
    std::stable_sort(members.begin(), members.end(),
                     [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    constexpr auto int64_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (const json::Member* member : members) {
        const json::Value& v = member->value;
        ExtraValue typed;
        switch (v.type()) {
            case json::Type::Bool: typed = *v.as_bool(); break;
            case json::Type::Float: typed = *v.as_f64(); break;
            case json::Type::Int: typed = *v.as_i64(); break;
            case json::Type::UInt: {
                const std::uint64_t u = *v.as_u64();
                // Whole numbers are kept as Int64 wherever they fit, so that number() finds them:
                // 5 becomes an Int64, while 9223372036854775808, one above the limit, stays
                // unsigned and exact.
                if (u <= int64_max)
                    typed = static_cast<std::int64_t>(u);
                else
                    typed = u;
                break;
            }
            case json::Type::String: typed = *v.as_string(); break;
            default: {
                auto text = json::to_text(v);
                log_warning(log_target, "extras/JSON type not supported {} {}", member->key,
                            text ? *text : std::string("?"));
                // Goes on with the next member, past the insert below, so no empty entry is stored
                // under this key.
                continue;
            }
        }
        extras.insert(member->key, ExtraEntry{std::move(typed), Origin::Asset});
    }
}

void apply_node_extras(Node& node) {
    namespace keys = node_extras_keys;
    const Extras& e = node.extras;
    // Each value is read as an optional, so that a key which is absent or of another type leaves
    // the present setting as it is instead of resetting it to a default.
    const auto visible = flag(e, keys::visible);
    const auto collision = flag(e, keys::collision);
    const auto camera_collision = flag(e, keys::camera_collision);
    const auto friction = number(e, keys::friction);
    const auto restitution = number(e, keys::restitution);
    const auto density = number(e, keys::density);
    const auto combine_children = flag(e, keys::combine_children);
    const auto react_on_first_hit = flag(e, keys::react_on_first_hit);
    std::optional<BodyType> body_type;
    if (const auto* text = e.get<std::string>(std::string(keys::body_type))) {
        body_type = body_type_named(*text);
        // An unknown name is warned about and the setting stays; a value that is not text is
        // passed over without a warning.
        if (!body_type) log_warning(log_target, "extras: unknown {} '{}'", keys::body_type, *text);
    }
    std::optional<ColliderShape> shape;
    if (const auto* text = e.get<std::string>(std::string(keys::shape))) {
        shape = shape_named(*text);
        if (!shape) log_warning(log_target, "extras: unknown {} '{}'", keys::shape, *text);
    }

    NodeSettings& s = node.settings;
    if (visible) s.visible = *visible;
    if (collision) s.collision = *collision;
    if (camera_collision) s.camera_collision = *camera_collision;
    if (friction) s.physics.friction = *friction;
    if (restitution) s.physics.restitution = *restitution;
    if (density) s.physics.density = *density;
    if (combine_children) s.physics.combine_children = *combine_children;
    if (react_on_first_hit) s.physics.react_on_first_hit = *react_on_first_hit;
    if (body_type) s.physics.body_type = *body_type;
    if (shape) s.physics.shape = *shape;
}

bool LocalTransform::is_identity() const {
    constexpr float limit = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(translation[i]) >= limit || std::abs(rotation[i]) >= limit) return false;
        // Truncated, not rounded: a scale of 1.0000005 still counts as 1, while one just below 1,
        // such as 0.9999999, gives 999999 and does not.
        if (std::trunc(double(scale[i]) * 1'000'000.0) != 1'000'000.0) return false;
    }
    return true;
}

glm::vec3 euler_angles(const glm::quat& rotation) {
    const float length = glm::length(rotation);
    // A quaternion of length zero has no direction and would divide by zero; it is taken as no
    // rotation. A NaN length fails the comparison and ends the same way.
    const glm::quat q = length > 0.0f ? rotation / length : glm::quat(1, 0, 0, 0);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // For Rz · Ry · Rx this matrix element is minus the sine of the Y angle. Example: a quarter
    // turn about Z has z = w = 0.7071, so g = 0, X and Y come out as 0, and Z is atan2(1, 0), a
    // quarter turn.
    const float g = 2.0f * (x * z - y * w);
    constexpr float half_pi = 1.57079632679f;
    // Rounding can push g to 1 or slightly past it, where asin gives NaN and the X and Z axes
    // coincide. The two returns below handle this: Y is fixed at a quarter turn, Z is set to 0 and
    // X takes the whole remaining turn.
    if (std::abs(g) < 1.0f)
        return {std::atan2(2 * (x * w + y * z), w * w - x * x - y * y + z * z), -std::asin(g),
                std::atan2(2 * (z * w + x * y), w * w + x * x - y * y - z * z)};
    if (g <= -1.0f) return {std::atan2(2 * (x * y - z * w), 2 * (x * z + y * w)), half_pi, 0.0f};
    return {-std::atan2(2 * (x * y - z * w), -2 * (x * z + y * w)), -half_pi, 0.0f};
}

}  // namespace tavik::gltf
