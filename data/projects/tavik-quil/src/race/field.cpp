// Spawning the field's cars into the race scene.
#include "race/field.hpp"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "cars/car_build.hpp"
#include "cars/env_maps.hpp"
#include "cars/level_light.hpp"
#include "cars/sound_loader.hpp"
#include "content/car_table.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "core/legacy_content.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "race/racer.hpp"
#include "race/track_data.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::field {

namespace {

constexpr std::string_view log_target = "tavik_quil::field";

// One sound component of a racing car; spawn_racer makes a spatial sound of each row under the
// row's component name.
struct SoundRow {
    const char* component;
    const char* source;  // none: the engine loop
    float volume;
    bool looped;
};
// The first three sounds loop for as long as they play, the two hits run once. The null source in
// the first row is replaced in spawn_racer by the engine loop chosen for the car.
constexpr SoundRow sound_rows[] = {
    {"Engine", nullptr, 0.7f, true},   {"Squeal", "skid_normal", 0.6f, true}, {"Scrape", "scrape", 0.7f, true},
    {"Hit", "hit1", 1.0f, false},      {"Hit Hard", "hit2", 1.0f, false},
};
constexpr float sound_distance_scale = 6.0f;

std::string car_path(const std::string& assets_folder, const std::string& folder) {
    return fmt::format("{}/cars/{}/{}.glb", assets_folder, folder, folder);
}

// The spawned tree takes part in no collision; the car's own body is the controller's.
void clear_collisions(const tavik::NodeItem& root) {
    app::walk_nodes({root}, [&](const tavik::NodeItem& node) {
        auto locked = node.write();
        // The reset to default settings has to come before the two flags are cleared, or it would
        // overwrite them.
        if (node == root) {
            locked->settings = tavik::NodeSettings{};
        }
        locked->settings.collision = false;
        locked->settings.camera_collision = false;
    });
}

// The first node named "model" of the tree that carries a `dravon_class`.
std::optional<std::int64_t> class_value(const tavik::NodeItem& root) {
    // The predicate fills this as a side effect, since find_node hands back only the node. A
    // "model" node without the value does not end the search, unlike in display_name, which stops
    // at the first "model" node.
    std::optional<std::int64_t> found;
    const tavik::NodeItem model = track::find_node({root}, [&](const tavik::Node& node) {
        if (node.name != "model") return false;
        const std::int64_t* value = app::get_i64(node.extras, dravon_extras::car_class);
        if (value) found = *value;
        return value != nullptr;
    });
    return model ? found : std::nullopt;
}

// The folder stands in for the name when there is no "model" node below the root, or when the
// first one carries no name text.
std::string display_name(const tavik::NodeItem& root, const std::string& folder) {
    // The child list is copied, so the root's lock is released before the search starts.
    std::vector<tavik::NodeItem> children = root.read()->children;
    std::string name = folder;
    track::find_node(children, [&](const tavik::Node& node) {
        if (node.name != "model") return false;
        if (const std::string* text = app::get_str(node.extras, dravon_extras::name)) name = *text;
        return true;
    });
    return name;
}

void set_position(const tavik::NodeItem& node, const glm::vec3& position) {
    const tavik::ComponentItem found = tavik::component::find_transformation(node.read()->components);
    // A node without a transformation component stays where it is.
    if (!found) return;
    auto locked = found.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = position;
    transformation->data_mut().changed = true;
    // The matrix follows from the data, so it is updated only after the new position is written.
    transformation->update_matrix();
}

}  // namespace

tavik::Result<tavik::NodeItem> spawn_model(tavik::Engine& engine, std::uint32_t scene_id, const std::string& path,
                                           const std::string& node_name) {
    auto root = engine.spawn_model({scene_id, path, node_name, {}, std::nullopt});
    if (!root) return root.error();
    clear_collisions(*root);
    // The blend pass starts at the children, so the root node itself is not visited.
    std::vector<tavik::NodeItem> below = root->read()->children;
    app::walk_nodes(below, app::additive_blend_visitor);
    return root;
}

// The first match wins: the chosen sound, then the two cars with a loop of their own, then the
// model's class value, and last the petrol column of the car table.
std::string engine_sound_for(const std::string& folder, std::optional<std::int64_t> class_value,
                             const std::optional<std::string>& chosen) {
    namespace legacy = dravon_converter::legacy_content;
    if (chosen) return *chosen;
    if (folder == content::hover_car_folder) return std::string(content::hover_car_engine_sound);
    if (folder == content::clockwork_sound_car_folder) return std::string(content::clockwork_engine_sound);
    // Zero stands for electric. A folder without a class value that is not in the car table keeps
    // it and gets the electric loop.
    std::int64_t value = 0;
    // A class value on the model beats the table even when it is 0, so a petrol row does not give
    // such a car the combustion loop.
    if (class_value) {
        value = *class_value;
    } else {
        for (const content::CarRow& row : content::car_table) {
            if (row.folder == folder) value = row.petrol ? 1 : 0;
        }
    }
    return std::string(value != 0 ? legacy::combustion_engine_sound : legacy::electric_engine_sound);
}

tavik::Result<SpawnedCar> spawn_racer(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                                      const std::string& folder, const std::string& node_name, const StartSlot& slot,
                                      const std::optional<std::string>& camera_name,
                                      const std::optional<std::string>& engine_sound) {
    // Turned about y from facing -z onto the slot's heading.
    const float angle = std::atan2(-slot.heading.x, -slot.heading.z);
    tavik::ModelPose pose;
    pose.position = slot.position;
    // The quaternion takes half the angle, w first. A heading of (1, 0, 0) gives an angle of
    // -pi/2, so w is about 0.707 and y about -0.707, which turns the nose from -z to +x.
    pose.rotation = glm::quat(std::cos(angle / 2.0f), 0.0f, std::sin(angle / 2.0f), 0.0f);
    auto spawned = engine.spawn_model({scene_id, car_path(assets_folder, folder), node_name, pose, std::nullopt});
    if (!spawned) return spawned.error();
    const tavik::NodeItem root = *spawned;
    // Kept for the failure path below, which deletes the node by its id.
    const std::uint32_t root_id = root.read()->id;

    const std::string engine_loop = engine_sound_for(folder, class_value(root), engine_sound);
    std::vector<tavik::ComponentItem> sounds;
    for (const SoundRow& row : sound_rows) {
        const std::string source_name = row.source ? row.source : engine_loop;
        const tavik::SoundSourceItem source = sounds::load_sound(engine, assets_folder, source_name);
        // A missing sound costs the car only this one component; the spawn goes on with the next
        // row.
        if (!source) {
            tavik::log_warning(log_target, "field: sound for '{}' not in the scene sound list - re-convert the level",
                               row.component);
            continue;
        }
        auto sound = tavik::ComponentItem::make_as<tavik::Sound>(row.component, source, tavik::SoundType::Spatial,
                                                                 row.looped);
        {
            // The inner block ends the write lock before the component is moved into the list.
            auto locked = sound.write();
            auto* component = tavik::component::as<tavik::Sound>(*locked);
            component->data.volume = row.volume;
            component->data.spatial_distance_scale = sound_distance_scale;
            component->settings_changed = true;
        }
        sounds.push_back(std::move(sound));
    }

    // display_name locks the root for reading, so it has to finish before the write lock below is
    // taken.
    const std::string name = display_name(root, folder);
    {
        auto locked = root.write();
        locked->settings = tavik::NodeSettings{};
        locked->settings.collision = false;
        locked->settings.camera_collision = false;
        locked->tags.insert_or_assign(dravon_extras::car, tavik::TagData{});
        locked->tags.insert_or_assign(folder, tavik::TagData{});
        // A missing camera name is what makes the car a bot. It decides this tag, the controller's
        // name and whether the controller's camera is enabled.
        if (!camera_name) locked->tags.insert_or_assign(bot_tag, tavik::TagData{});
        app::set_str(locked->extras, dravon_extras::car, folder);
        app::set_str(locked->extras, dravon_extras::name, name);
        for (auto& sound : sounds) locked->add_component(std::move(sound));
    }

    // The scene is asked for only after the engine has loaded the model and the sounds. The
    // reference taken from it holds until access is reset further down.
    auto access = engine.scene(scene_id);
    if (!access) return tavik::Error("scene gone");
    tavik::Scene& scene = **access;
    auto controller = std::make_unique<tavik::VehicleController>();
    // remove_player_cars and remove_racers find their controllers by this name, so a controller
    // under another name would stay in the scene.
    controller->record.base.name = std::string(camera_name ? player_controller_name : bot_controller_name);
    controller->record.camera.enabled = camera_name.has_value();
    if (const auto error =
            cars::build_vehicle_controller(scene, *controller, root, node_name, camera_name.value_or(""))) {
        // The controller is not in the scene's list yet, so after detaching it and deleting the
        // car's node nothing else has to be taken back; the unique_ptr frees it on return.
        controller->detach(scene);
        scene.delete_node(root_id, false, false, false, false);
        return tavik::Error(*error);
    }
    // The lift is computed from the finished controller, so the car can be raised only after the
    // build succeeded. A slot at y 2.0 with a lift of 0.1 puts the root at y 2.1.
    set_position(root, slot.position + glm::vec3(0.0f, race::wheel_lift(*controller), 0.0f));
    // The pointer is empty after this move, so whatever reads the controller has to come earlier.
    scene.controllers.push_back(std::move(controller));
    cars::apply_level_light(scene.nodes, root);
    cars::hide_wheel_pins(root);
    // Gives the scene back before apply_env_map works through the engine; `scene` must not be used
    // from here on.
    access.reset();
    cars::apply_env_map(engine, root, assets_folder);
    return SpawnedCar{folder, root};
}

std::string player_node_name(const std::string& folder, std::size_t player) {
    return player == 0 ? fmt::format("{}_player", folder) : fmt::format("{}_player{}", folder, player + 1);
}

// Handing over a camera name makes spawn_racer build a player's car. No engine sound is passed, so
// the car keeps its own loop, while the bots can be given one.
tavik::Result<SpawnedCar> spawn_player(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                                       const std::string& folder, std::size_t player, const StartSlot& slot,
                                       const std::string& camera_name) {
    return spawn_racer(engine, scene_id, assets_folder, folder, player_node_name(folder, player), slot, camera_name,
                       std::nullopt);
}

std::vector<std::pair<std::string, tavik::NodeItem>> spawn_opponents(
    tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
    const std::vector<std::string>& candidates, const std::vector<StartSlot>& slots, std::size_t wanted,
    const std::optional<std::string>& engine_sound) {
    std::vector<std::pair<std::string, tavik::NodeItem>> bots;
    std::size_t next_slot = 0;
    // The bound on i limits the attempts, so cars that keep failing cannot hold the loop forever.
    // With candidates a and b, five wanted and enough slots, the bots become a, b, a, b, a.
    for (std::size_t i = 0; bots.size() < wanted && i < candidates.size() + wanted && next_slot < slots.size(); ++i) {
        std::string folder;
        if (i < candidates.size()) {
            folder = candidates[i];
        } else {
            // Without a single spawned bot there is nothing to repeat, and the remainder below
            // would divide by zero.
            if (bots.empty()) break;
            folder = bots[(i - candidates.size()) % bots.size()].first;
        }
        // The number counts the spawned bots, so a failed car leaves no gap and a repeated folder
        // still gets a node name of its own.
        const std::string node_name = fmt::format("{}_bot{}", folder, bots.size() + 1);
        auto spawned = spawn_racer(engine, scene_id, assets_folder, folder, node_name, slots[next_slot], std::nullopt,
                                   engine_sound);
        if (!spawned) {
            tavik::log_warning(log_target, "field: {} - {}", folder, spawned.error().to_string());
            continue;
        }
        // Only a spawned car uses up its slot; after a failure the next car is tried on the same
        // one.
        ++next_slot;
        bots.emplace_back(spawned->folder, spawned->node);
    }
    std::string names;
    for (const auto& [folder, node] : bots) names += (names.empty() ? "" : ", ") + folder;
    tavik::log_info(log_target, "field: {} opponents: {}", bots.size(), names);
    return bots;
}

// Takes no slot and applies no wheel lift, because without a controller there is nothing to
// compute the lift from.
tavik::Result<tavik::NodeItem> spawn_shown_car(tavik::Engine& engine, std::uint32_t scene_id,
                                               const std::string& assets_folder, const std::string& folder) {
    auto root = spawn_model(engine, scene_id, car_path(assets_folder, folder), folder + "_shown");
    if (!root) return tavik::Error(root.error().to_string() + " - convert the car");
    cars::hide_wheel_pins(*root);
    cars::apply_env_map(engine, *root, assets_folder);
    // The shown car gets this tag in place of the car, folder and bot tags that spawn_racer sets.
    root->write()->tags.insert_or_assign(dravon_extras::shown_car, tavik::TagData{});
    return root;
}

}  // namespace tavik_quil::field
