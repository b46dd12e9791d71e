/*
 * Turns one legacy object record into the pieces of its scene entry: type name and tag, placement
 * in engine axes, and extras. Names and labels come from the object type table through type_row,
 * and numbers the table lacks still get usable text. placement takes its rotation from
 * orientation_rows, and scene_entry joins the finished pieces without looking at the record again.
 */
#include "convert/object_entries.hpp"

#include <cmath>

#include <fmt/format.h>

#include "convert/motion_values.hpp"
#include "core/extras_keys.hpp"
#include "dravon/object_types.hpp"
#include "helper/ascii.hpp"
#include "state/project/object_options.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::objects {

namespace json = tavik::json;
namespace object_keys = tavik::scene_object_keys;
namespace node_keys = tavik::node_settings_keys;

namespace {

constexpr std::int32_t cup_type = 48;

// Negative numbers are answered before the cast, which would turn -1 into 4294967295. Callers get
// null for a type without a row and must test for it.
const ObjectTypeInfo* type_row(std::int32_t type) {
    return type < 0 ? nullptr : object_type_model(static_cast<std::uint32_t>(type));
}

glm::vec3 cross(const glm::vec3& a, const glm::vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

std::string type_name(std::int32_t type) {
    const ObjectTypeInfo* row = type_row(type);
    return row != nullptr ? std::string(row->name) : fmt::format("type {}", type);
}

// The fallback names pass through here too: "type -1" becomes "type_-1".
std::string type_tag(std::string_view name) {
    std::string tag;
    for (const char c : tavik::ascii::to_lower(name)) {
        if (c == ' ') {
            tag.push_back('_');
        } else if (c != '.') {
            tag.push_back(c);
        }
    }
    return tag;
}

std::string parameter_text(const reader::ObjectRecord& object) {
    const ObjectTypeInfo* row = type_row(object.object_type);
    if (row == nullptr) return fmt::format("[{}]", fmt::join(object.flags, ", "));
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < 4; ++k) {
        // Flags without a label are left out, so a row with no labels gives an empty text.
        if (!row->flag_names[k].empty()) texts.push_back(fmt::format("{} {}", row->flag_names[k], object.flags[k]));
    }
    return fmt::format("{}", fmt::join(texts, ", "));
}

std::array<glm::vec3, 3> orientation_rows(const reader::ObjectRecord& object) {
    const glm::vec3& y = object.up();
    const glm::vec3& z = object.look();
    // Up × look gives the side axis: up (0, 1, 0) and look (0, 0, 1) give (1, 0, 0).
    glm::vec3 x = cross(y, z);
    glm::vec3 third = z;
    // Negating two rows is a half turn about the up axis and keeps the matrix a rotation. Negating
    // just one would mirror it, which no unit quaternion can express.
    if (object.object_type == cup_type && (object.flags[0] == 0 || object.flags[0] == 3)) {
        x = -x;
        third = -third;
    }
    return {x, y, third};
}

Placement placement(const reader::ObjectRecord& object, float scale) {
    const auto [x, y, third] = orientation_rows(object);
    const motion::Matrix3 rows = {x[0], x[1], x[2], y[0], y[1], y[2], third[0], third[1], third[2]};
    const glm::vec3& p = object.position;
    // y and z are negated to match the flip that quat_from_matrix makes for the rotation: (100,
    // 50, 20) at scale 0.01 becomes (1, -0.5, -0.2).
    return Placement{{p.x * scale, -p.y * scale, -p.z * scale}, motion::quat_from_matrix(rows)};
}

json::Object object_extras(const reader::ObjectRecord& object, const std::string* model_path) {
    json::Object extras{{dravon_extras::object_type, object.object_type},
                        {"dravon_object_type_name", type_name(object.object_type)}};
    // The raw flags are written for unknown types too; the named copies below need a table row and
    // a label.
    for (std::size_t k = 0; k < 4; ++k) extras.set(fmt::format("dravon_flag_{}", k), object.flags[k]);
    if (const ObjectTypeInfo* row = type_row(object.object_type)) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (row->flag_names[k].empty()) continue;
            const std::string key = object.object_type == laser_type && k == 1 ? std::string(laser_random_extra)
                                                                                : dravon_extras::param_key(row->flag_names[k]);
            extras.set(key, object.flags[k]);
        }
    }
    if (model_path != nullptr) extras.set("dravon_model", *model_path);
    return extras;
}

json::Object model_extras(std::int32_t model_type, const std::string& model_path) {
    // A type without a row is named "unknown" here, while object_extras falls back to "type <n>".
    const ObjectTypeInfo* row = type_row(model_type);
    return json::Object{
        {dravon_extras::object_type, model_type},
        {"dravon_object_type_name", row != nullptr ? std::string(row->name) : std::string("unknown")},
        {"dravon_object_flags", row != nullptr ? fmt::format("{}", fmt::join(row->flag_names, ",")) : std::string()},
        {"dravon_model", model_path},
    };
}

json::Array object_tags(std::int32_t type, bool physics) {
    json::Array tags{object_tag, type_tag(type_name(type))};
    if (physics) tags.emplace_back(physics_tag);
    return tags;
}

json::Object scene_entry(const std::string& name, const Placement& placement, json::Object extras, json::Array tags,
                         bool physics) {
    const glm::vec3& p = placement.position;
    // The entry's Euler rotation stays zero and the turn is carried by the quaternion, written x,
    // y, z, w although glm's constructor takes w first.
    const glm::quat& q = placement.rotation;
    return json::Object{
        {object_keys::name, name},
        {object_keys::options,
         json::Object{{tavik::object_options_keys::settings,
                       json::Object{{node_keys::collision, physics}, {node_keys::camera_collision, false}}}}},
        {object_keys::position, json::Array{p.x, p.y, p.z}},
        {object_keys::rotation, json::Array{0.0, 0.0, 0.0}},
        {tavik::scene_object_keys::rotation_quat, json::Array{q.x, q.y, q.z, q.w}},
        {object_keys::scale, json::Array{1.0, 1.0, 1.0}},
        {object_keys::extras, std::move(extras)},
        {object_keys::tags, std::move(tags)},
    };
}

}  // namespace dravon_converter::objects
