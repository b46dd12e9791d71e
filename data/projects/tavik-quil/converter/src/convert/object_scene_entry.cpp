/*
 * Rewrites a scene entry in place so that it shows the moving object's own glb instead of its
 * standing placement, creating nested objects through one helper where they are absent.
 */
#include "convert/object_scene_entry.hpp"

#include <utility>

#include "core/extras_keys.hpp"
#include "state/project/object_options.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::motion {

namespace json = tavik::json;

namespace {

// A value under the key that is not an object is replaced by an empty one.
json::Object& object_member(json::Object& parent, std::string_view key) {
    json::Value* value = parent.find(key);
    if (value == nullptr || value->as_object() == nullptr) value = &parent.set(key, json::Object{});
    return *value->as_object();
}

}  // namespace

void object_scene_entry(json::Object& entry, const MotionResult& result, std::string source, float scale) {
    namespace keys = tavik::scene_object_keys;
    entry.set(keys::source, std::move(source));
    const glm::vec3& p = result.position;
    // A half turn about x: legacy (200, 100, -400) at scale 0.005 becomes (1, -0.5, 2).
    entry.set(keys::position, json::Array{p.x * scale, -p.y * scale, -p.z * scale});
    if (!result.keeps_rotation) entry.set(keys::rotation_quat, json::Array{0.0, 0.0, 0.0, 1.0});
    // An entry without a tags array stays without the tag.
    if (json::Value* tags = entry.find(keys::tags); tags != nullptr && tags->as_array() != nullptr) {
        tags->as_array()->emplace_back(dravon_extras::animated);
    }
    json::Object& extras = object_member(entry, keys::extras);
    extras.set(dravon_extras::scale, scale);
    for (const json::Member& member : result.extras) extras.set(member.key, member.value);
    object_member(object_member(entry, keys::options), tavik::object_options_keys::settings)
        .set(tavik::node_settings_keys::collision, true);
}

}  // namespace dravon_converter::motion
