/*
 * Runs rain, lightning and distance fog for the loaded scenes. Loading gathers a scene's markers
 * in one walk and keeps an entry only when there is weather to run. Each update drives the rain
 * and flashes of the active scenes and settles on at most one fog, because the engine's fog is
 * shared by all of them. The fog found before the first change is saved, and put back once no
 * scene wants one or the weather is stopped.
 */
#include "objects/weather.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "objects/particles/particles.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::weather";

struct Markers {
    bool rain = false;
    bool lightning = false;
    bool garden_fog = false;
    std::vector<FogBox> fog_boxes;
    std::size_t broken_boxes = 0;
    std::vector<tavik::NodeItem> sky;
    std::optional<tavik::Extras> level;
};

void collect(const tavik::NodeItem& item, Markers& markers) {
    auto node = item.read();
    // The tags are tested before the object type, because a sky or level node without a type
    // returns early below. The first level node met supplies the extras.
    if (node->tags.contains(dravon_extras::skybox)) markers.sky.push_back(item);
    if (node->tags.contains(dravon_extras::level) && !markers.level) markers.level = node->extras;
    const std::optional<ObjectType> type = app::object_type_of(*node);
    if (!type) return;
    switch (*type) {
        case ObjectType::Rain:
            markers.rain = true;
            break;
        case ObjectType::Lightning:
            markers.lightning = true;
            break;
        case ObjectType::GardenFog:
            markers.garden_fog = true;
            break;
        case ObjectType::FogBox:
            // The box stands at the node's world translation. One that does not read is only
            // counted, so that the scene gets a single warning.
            if (auto box = read_fog_box(node->extras, glm::vec3(node->world_transform()[3])))
                markers.fog_boxes.push_back(*box);
            else
                ++markers.broken_boxes;
            break;
        default:
            break;
    }
}

// Whether an enabled camera of the scene stands inside one of the boxes.
bool camera_inside(const tavik::Scene& scene, const std::vector<FogBox>& boxes) {
    for (const tavik::Camera& camera : scene.cameras) {
        if (!camera.enabled) continue;
        for (const FogBox& box : boxes) {
            if (inside(box, camera.data.eye_pos)) return true;
        }
    }
    return false;
}

}  // namespace

void Weather::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    // A scene that is already listed is left alone; a second entry would advance its rain and
    // flashes twice per update.
    if (std::any_of(scenes.begin(), scenes.end(), [&](const SceneWeather& s) { return s.scene_id == scene_id; })) return;
    Markers markers;
    std::string name;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        name = (*access)->name;
        app::walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) { collect(node, markers); });
    }
    if (markers.broken_boxes > 0) {
        tavik::log_warning(log_target, "weather: scene '{}': {} fog boxes without ranges above 0 are left out", name,
                           markers.broken_boxes);
    }
    const bool fog = markers.garden_fog || !markers.fog_boxes.empty();
    // Also reached when the only markers were broken fog boxes: the warning is out, but no entry
    // is kept.
    if (!markers.rain && !markers.lightning && !fog) return;

    SceneWeather entry;
    entry.scene_id = scene_id;
    if (markers.rain) entry.rain.emplace();
    if (markers.lightning) entry.flashes.emplace(std::move(markers.sky));
    entry.garden_fog = markers.garden_fog;
    entry.fog_boxes = std::move(markers.fog_boxes);
    if (fog) {
        // Without a level node, empty extras are read in its place.
        LevelFog level = read_level_fog(markers.level.value_or(tavik::Extras{}));
        if (!level.refused.empty()) {
            tavik::log_warning(log_target, "weather: scene '{}': the fog values {} are no usable numbers - defaults "
                               "stand in", name, fmt::join(level.refused, ", "));
        }
        entry.fog = level.fog;
    }
    tavik::log_info(log_target, "weather: scene '{}': rain {}, lightning {}, garden fog {}, {} fog boxes", name,
                    entry.rain.has_value(), entry.flashes.has_value(), entry.garden_fog, entry.fog_boxes.size());
    scenes.push_back(std::move(entry));
}

void Weather::update(tavik::Engine& engine, particles::Particles& particles, float dt) {
    std::optional<tavik::DistanceFog> wanted;
    for (SceneWeather& weather : scenes) {
        auto access = engine.scene(weather.scene_id);
        if (!access || !(*access)->active) continue;
        tavik::Scene& scene = **access;
        if (weather.rain) weather.rain->update(scene, particles, rng, dt);
        if (weather.flashes) weather.flashes->update(rng, dt);
        // The first active scene that wants fog decides. Garden fog holds wherever the camera is,
        // while fog boxes need an enabled camera inside one.
        if (!wanted && (weather.garden_fog || camera_inside(scene, weather.fog_boxes))) wanted = weather.fog;
    }
    // Called even when nothing is wanted, since that is what brings the earlier fog back.
    follow_fog(engine, wanted);
}

void Weather::follow_fog(tavik::Engine& engine, const std::optional<tavik::DistanceFog>& wanted) {
    if (wanted) {
        // Saved only once: saving again while weather fog is on would store that fog as the one to
        // return to.
        if (!fog_before) fog_before = engine.fog();
        if (engine.fog() != *wanted) engine.set_fog(*wanted);
    } else if (fog_before) {
        engine.set_fog(*fog_before);
        fog_before.reset();
    }
}

void Weather::scene_unloaded(std::uint32_t scene_id) {
    // The fog is not touched here; the next update finds the scene gone and restores it if no
    // other scene wants fog.
    std::erase_if(scenes, [&](const SceneWeather& weather) { return weather.scene_id == scene_id; });
}

float Weather::flash_level(std::uint32_t scene_id) const {
    for (const SceneWeather& weather : scenes) {
        if (weather.scene_id != scene_id || !weather.flashes) continue;
        // Maps brightness 1 to 0 and flash_brightness to 1. If flash_brightness were 3, a
        // brightness of 2 would give 0.5.
        return (weather.flashes->brightness() - 1.0f) / (flash_brightness - 1.0f);
    }
    return 0.0f;
}

void Weather::stop(tavik::Engine& engine) {
    for (SceneWeather& weather : scenes) {
        // Needs no scene access, so it runs even when the scene can no longer be opened; removing
        // the rain does need it.
        if (weather.flashes) weather.flashes->restore();
        if (!weather.rain) continue;
        if (auto access = engine.scene(weather.scene_id)) weather.rain->remove(**access);
    }
    scenes.clear();
    follow_fog(engine, std::nullopt);
}

}  // namespace tavik_quil::objects
