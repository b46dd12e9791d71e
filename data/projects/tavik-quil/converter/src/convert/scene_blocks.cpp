/*
 * Builds the JSON blocks that a converted scene needs besides its objects: physics settings, a
 * start camera and default lights, and turns file paths into the form relative to the project. The
 * physics and light functions change a document or list they are given, so they are written to be
 * run again on an existing scene: physics values are set anew and generated lights are removed
 * before being added. The camera and light builders return complete records and keep no state.
 */
#include "convert/scene_blocks.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "convert/scene_lists.hpp"
#include "core/json_out.hpp"
#include "core/text.hpp"
#include "state/project/physics_settings.hpp"
#include "state/project/scene_file.hpp"
#include "state/project/scene_records.hpp"

namespace dravon_converter::scene {

namespace json = tavik::json;

namespace {

constexpr float legacy_gravity = 2200.0f;  // legacy units per second squared
constexpr int physics_hz = 120;
constexpr int max_substeps = 8;

// A missing key and a value that is not a number both count as 0.
float start_value(const json::Object& values, std::string_view key) {
    const json::Value* v = values.find(key);
    if (v == nullptr) return 0.0f;
    return static_cast<float>(v->as_f64().value_or(0.0));
}

}  // namespace

void physics_settings_json(json::Object& document, float scale, bool ground_plane, const Reporter& reporter) {
    namespace keys = tavik::physics_world_keys;
    const std::string_view physics_key = tavik::scene_file_keys::physics;
    // `scale` is metres per legacy unit; a scale of 0.01 would give 22 m/s².
    const float gravity = legacy_gravity * scale;
    // `ground_plane` matters only when the scene has no physics entry yet. An existing one keeps
    // its own ground plane, while the values set below are overwritten on each call.
    if (document.find(physics_key) == nullptr) {
        document.set(physics_key, json::Object{{keys::ground_plane, ground_plane}, {keys::ground_plane_y, 0.0}});
    }
    if (json::Object* physics = document.find(physics_key)->as_object()) {
        physics->set(keys::gravity, json::Array{0.0, json_out::number(-gravity), 0.0});
        physics->set(keys::fixed_timestep, 1.0 / physics_hz);
        physics->set(keys::max_substeps, max_substeps);
        physics->set(keys::smooth_mesh_edges, true);
        physics->set(keys::freeze_resting, false);
        physics->set(keys::settle_time, 0.0);
    }
    reporter.info(fmt::format("  physics: gravity {:.1f} m/s\u00b2 (2200 units/s\u00b2 of the game), {} Hz, up to {} "
                              "substeps, smooth mesh edges, resting bodies sleep (no freezing)",
                              gravity, physics_hz, max_substeps));
}

// Places the camera 3 units from the start position and 1.5 above it, on the side given by the
// start rotation, looking back at the start. Without start values this is the eye (0, 1.5, 3) and
// a view towards -z.
json::Value fly_camera_json(std::string_view uuid, const json::Object& start_values) {
    const float x = start_value(start_values, "start_pos_x");
    const float y = start_value(start_values, "start_pos_y");
    const float z = start_value(start_values, "start_pos_z");
    // The rotation is in degrees; the factor is pi / 180.
    const float angle = start_value(start_values, "start_rot_y") * 0.017453292f;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // At 0 degrees the eye is moved along +z, at 90 degrees along +x.
    const float eye_x = x + 3.0f * s;
    const float eye_y = y + 1.5f;
    const float eye_z = z + 3.0f * c;

    // The direction runs from the eye to a point 0.2 above the start and is not normalised: at 0
    // degrees it is (0, -1.3, -3).
    json::Value data = json::Object{
        {"projection_type", "Perspective"},
        {"viewport", json::Object{{"x", 0.0}, {"y", 0.0}, {"width", 1.0}, {"height", 1.0}}},
        {"resolution_width", 0},
        {"resolution_height", 0},
        {"resolution_aspect_ratio", 1.0},
        {"fovy", 0.7853982},
        {"clipping_near", 0.05},
        {"clipping_far", 1000.0},
        {"left", -1.0},
        {"right", 1.0},
        {"top", 1.0},
        {"bottom", -1.0},
        {"eye_pos", json_out::vec3(eye_x, eye_y, eye_z)},
        {"dir", json_out::vec3(x - eye_x, (y + 0.2f) - eye_y, z - eye_z)},
        {"up", json::Array{0.0, 1.0, 0.0}},
        {"culling_mask", 0xFFFFF},
        {"use_target_node_for_ears", true},
        {"left_ear_pos", json::Array{-1.0, 0.0, 0.0}},
        {"right_ear_pos", json::Array{1.0, 0.0, 0.0}},
    };
    json::Value controller = json::Object{
        {"type", "FlyController"},
        {"base", json::Object{{"is_enabled", true}, {"name", "Fly Controller"}, {"icon", "\u2708"}}},
        {"keyboard_movement", true},
        {"mouse_movement", true},
        {"gamepad_movement", true},
        {"move_speed", 0.05},
        {"move_speed_shift", 0.2},
        {"mouse_sensitivity", json::Array{0.0015, 0.0015}},
        {"gamepad_sensitivity", 0.03},
        {"collision", false},
        {"collision_distance", 0.5},
        {"viewport_only", false},
    };
    namespace keys = tavik::camera_keys;
    return json::Object{
        {keys::id, 0},
        {keys::uuid, uuid},
        {keys::name, "Start camera"},
        {keys::enabled, true},
        {keys::node, nullptr},
        {keys::tags, json::Object{}},
        {keys::data, std::move(data)},
        {keys::controller, std::move(controller)},
    };
}

// Returns whether the scene has a directional light of its own. If it does, no light is added, and
// generated ones from an earlier run are gone.
bool keep_or_add_sun(json::Array& lights, std::string_view uuid) {
    // Has to come before the search: a sun added by an earlier run is directional too and would be
    // taken for the scene's own.
    remove_objects_by_uuid(lights, uuid);
    const bool own_sun = std::any_of(lights.begin(), lights.end(), [](const json::Value& light) {
        const std::string* type = json_out::string_member(light, tavik::light_keys::light_type);
        return type != nullptr && *type == "Directional";
    });
    // The sky's uuid is derived from the sun's, so a later call with the same `uuid` finds and
    // removes both.
    const std::string sky_uuid = std::string(uuid) + "-sky";
    remove_objects_by_uuid(lights, sky_uuid);
    if (!own_sun) {
        lights.push_back(sun_light_json(uuid));
        lights.push_back(sky_light_json(sky_uuid));
    }
    return own_sun;
}

// The light falls steeply downwards; the direction is slightly longer than 1. This record is also
// the base of the sky light, so a key added here appears there too.
json::Value sun_light_json(std::string_view uuid) {
    namespace keys = tavik::light_keys;
    return json::Object{
        {keys::id, 0},
        {keys::uuid, uuid},
        {keys::name, "Sun"},
        {keys::enabled, true},
        {keys::tags, json::Object{}},
        {keys::light_type, "Directional"},
        {keys::pos, json::Array{0.0, 100.0, 0.0}},
        {keys::dir, json_out::vec3(0.35f, -1.0f, 0.25f)},
        {keys::color, json::Array{1.0, 0.97, 0.9}},
        {keys::ground_color, json::Array{0.0, 0.0, 0.0}},
        {keys::intensity, 1.0},
        {keys::range, 0.0},
        {keys::max_angle, 0.0},
        {keys::distance_based_intensity, false},
        {keys::cast_shadow, true},
        {keys::shadow_strength, 0.7},
        {keys::shadow_bias, 0.0001},
    };
}

// The sun's record with the hemisphere's kind, colours and strength.
json::Value sky_light_json(std::string_view uuid) {
    namespace keys = tavik::light_keys;
    json::Value light = sun_light_json(uuid);
    // Refers into `light`, so the changes below land in the returned value. Keys not set here,
    // such as the range and the shadow strength, keep the sun's values.
    json::Object& record = *light.as_object();
    record.set(keys::name, "Sky");
    record.set(keys::light_type, "Hemispheric");
    record.set(keys::pos, json::Array{0.0, 0.0, 0.0});
    record.set(keys::dir, json::Array{0.0, 1.0, 0.0});
    record.set(keys::color, json::Array{0.62, 0.68, 0.8});
    record.set(keys::ground_color, json::Array{0.3, 0.28, 0.24});
    record.set(keys::intensity, 0.4);
    record.set(keys::cast_shadow, false);
    return light;
}

// Compares the two paths part by part as text, without touching the disk: links and ".." are not
// resolved, and case counts. With the folder "out", "out/levels/a.glb" gives "levels/a.glb", while
// "other/a.glb" is returned whole.
std::string project_relative_path(const std::filesystem::path& project_dir, const std::filesystem::path& file) {
    std::filesystem::path relative;
    auto rest = file.begin();
    bool inside = true;
    for (const auto& part : project_dir) {
        if (part.empty()) continue;  // a trailing separator
        // Whole parts are compared, so "out2/a.glb" is not taken to be inside "out". A file path
        // that ends before the folder does is outside as well.
        if (rest == file.end() || *rest != part) {
            inside = false;
            break;
        }
        ++rest;
    }
    if (inside) {
        // `rest` now stands at the first part after the folder; what remains is the relative path.
        for (; rest != file.end(); ++rest) {
            if (!rest->empty()) relative /= *rest;
        }
    }
    std::string out = text::path_text(inside ? relative : file);
    // Forward slashes are written on every platform, so the stored path does not depend on where
    // the conversion ran.
    for (char& ch : out) {
        if (ch == '\\') ch = '/';
    }
    return out;
}

}  // namespace dravon_converter::scene
