/*
 * Runs the level's laser beams: it finds their nodes when a scene loads, then each frame aims a
 * ray along the beam, stretches the node to the distance reached and picks its hum or alarm. A
 * beam without a given length is first measured against fixed geometry, and that length then
 * bounds the search for moving objects. Each beam keeps the transform it was found with, which
 * stretching multiplies by and stopping puts back. Unloading a scene drops its beams, while
 * stopping also removes the sounds added to their nodes.
 */
#include "objects/lasers.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "cars/car_nodes.hpp"
#include "objects/particles/particles.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "objects/scene_roots.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::laser";
// Serves both as the reach of the measuring ray and as the length of a beam that hits nothing.
constexpr float max_length = 100.0f;
constexpr std::uint32_t measuring_frames = 60;
constexpr float alarm_seconds = 5.0f;
constexpr float sound_distance_scale = 6.0f;
constexpr float sparks_per_second = 60.0f;

// The part above the floor, so it is not negative even for a negative value: -0.25 gives 0.75.
float fract(float value) { return value - std::floor(value); }

bool is_beam(const tavik::Node& node) {
    if (!node.tags.contains(dravon_extras::object)) return false;
    const std::int64_t* type = app::get_i64(node.extras, dravon_extras::object_type);
    return type != nullptr && object_type::from_id(*type) == ObjectType::Laser;
}

// A looped spatial Sound of the stored source of that name; none without one.
tavik::ComponentItem add_sound(tavik::Engine& engine, const tavik::NodeItem& node,
                               const std::optional<std::string>& sound_name, const std::string& component_name) {
    // An empty item is a valid result here; the play and stop helpers below skip it, so a beam
    // without a sound needs no special case.
    if (!sound_name) return {};
    const tavik::SoundSourceItem source = engine.find_sound(*sound_name);
    if (!source) return {};
    auto item = tavik::ComponentItem::make_as<tavik::Sound>(component_name, source, tavik::SoundType::Spatial, true);
    {
        auto locked = item.write();
        tavik::component::as<tavik::Sound>(*locked)->data.spatial_distance_scale = sound_distance_scale;
    }
    node.write()->add_component(item);
    return item;
}

void play(const tavik::ComponentItem& item) {
    if (!item) return;
    auto locked = item.write();
    tavik::component::as<tavik::Sound>(*locked)->play();
}

void stop_sound(const tavik::ComponentItem& item) {
    if (!item) return;
    auto locked = item.write();
    tavik::component::as<tavik::Sound>(*locked)->stop();
}

std::optional<tavik::RayHit> cast(tavik::Engine& engine, std::uint32_t scene_id, const tavik::RayQuery& query) {
    auto access = engine.scene(scene_id);
    // A scene or physics world that is not there looks like a miss to the caller, so measuring
    // simply tries again next frame.
    if (!access || !(*access)->physics_world) return std::nullopt;
    return (*access)->physics_world->cast_ray(query);
}

// Stretches the beam to `length` at thickness `thickness`, times its own scale.
void stretch(const Laser& beam, float thickness, float length) {
    const tavik::ComponentItem item = tavik::component::find_transformation(beam.node.read()->components);
    if (!item) return;
    // Z carries the length and X and Y the thickness. The floor of 0.01 keeps a beam blocked at
    // its origin from being scaled flat.
    glm::vec3 scale(thickness, thickness, std::max(length, 0.01f));
    if (beam.transform) scale *= beam.transform->scale;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().scale = scale;
    transformation->data_mut().changed = true;
    transformation->update_matrix();
}

}  // namespace

void Lasers::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return;
    const std::string& scene_name = scene->name;
    const std::vector<tavik::NodeItem>& roots = scene->nodes;
    std::vector<tavik::NodeItem> found;
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        if (!is_beam(*node.read())) return;
        // Beams already held are passed over, so a second call for the same scene does not add
        // them again.
        const bool listed =
            std::any_of(beams.begin(), beams.end(), [&](const Laser& beam) { return beam.node == node; });
        if (!listed) found.push_back(node);
    });

    // Materials and components are edited after the walk has finished, not while the tree is being
    // traversed.
    for (const tavik::NodeItem& node : found) {
        Laser beam;
        beam.node = node;
        beam.scene_id = scene_id;
        // Offsets the flicker within its 0.1 s period so neighbouring beams do not pulse together:
        // the first four get 0, 0.037, 0.074 and 0.011 s.
        beam.phase = fract(static_cast<float>(beams.size()) * 0.37f) * 0.1f;
        std::optional<std::string> hum_name, alarm_name;
        {
            auto locked = node.read();
            if (const tavik::ComponentItem item = tavik::component::find_transformation(locked->components)) {
                auto transformation = item.read();
                // Must be taken before the first stretch, since it is the base that every stretch
                // multiplies.
                beam.transform = tavik::component::as<tavik::Transformation>(*transformation)->data();
            }
            // A length given here skips the measuring in update; otherwise it stays empty until a
            // ray settles it.
            beam.length = cars::extra_number(locked->extras, dravon_extras::laser_length);
            beam.width = cars::extra_number(locked->extras, dravon_extras::param_width).value_or(0.0f);
            beam.random = cars::extra_number(locked->extras, dravon_extras::param_random).value_or(0.0f);
            const auto object = cars::extra_number(locked->extras, dravon_extras::param_object);
            beam.detects = object && *object != 0.0f;
            // The names are copied because the node's read lock ends with this block, and adding a
            // sound has to lock the node for writing.
            if (const std::string* name = app::get_str(locked->extras, dravon_extras::sound_loop)) hum_name = *name;
            if (const std::string* name = app::get_str(locked->extras, dravon_extras::sound_alarm)) alarm_name = *name;
        }
        app::walk_nodes({node}, app::edit_material_red_glow);
        beam.hum = add_sound(engine, node, hum_name, "Laser Hum");
        beam.alarm = add_sound(engine, node, alarm_name, "Laser Alarm");
        beams.push_back(std::move(beam));
    }
    if (!found.empty()) tavik::log_info(log_target, "scene '{}': {} lasers", scene_name, found.size());
}

void Lasers::update(tavik::Engine& engine, float dt, std::uint32_t& spark_state, const EmitSparks& emit) {
    time += dt;
    std::unordered_map<std::uint32_t, bool> active_by_scene;
    for (const tavik::SceneInfo& scene : engine.scenes()) active_by_scene[scene.id] = scene.active;

    for (Laser& beam : beams) {
        const auto scene = active_by_scene.find(beam.scene_id);
        // A beam whose scene the engine no longer lists is left as it is; one in an inactive scene
        // still runs, but silently and without sparks.
        if (scene == active_by_scene.end()) continue;
        const bool active = scene->second;

        std::string name;
        glm::mat4 world(1.0f);
        {
            // Name and matrix are copied out so the node is not kept locked through the ray casts
            // and the stretching.
            auto locked = beam.node.read();
            name = locked->name;
            world = locked->world_transform();
        }
        const glm::vec3 origin(world[3]);
        const glm::vec3 axis(world[2]);
        const float axis_length = glm::length(axis);
        // A node scaled to nothing along Z has no direction to cast in, and dividing by its length
        // would spread NaN into the ray.
        if (!(axis_length > 1e-6f)) continue;
        const glm::vec3 direction = -axis / axis_length;

        if (!beam.length) {
            ++beam.tries;
            const auto hit = cast(engine, beam.scene_id, {origin, direction, max_length, tavik::RayFilter::FixedOnly});
            // The first hit settles the length for good. Misses are tolerated for 60 tries, and
            // the 61st settles it at 100.
            if (hit || beam.tries > measuring_frames) {
                beam.length = hit ? hit->distance : max_length;
                tavik::log_info(log_target, "laser '{}': {:.1f} m", name, *beam.length);
            }
        }
        float length = beam.length.value_or(max_length);
        if (beam.detects) {
            // The ray ends at the measured length, so something moving behind the wall does not
            // set off the alarm.
            const auto hit = cast(engine, beam.scene_id, {origin, direction, length, tavik::RayFilter::MovingOnly});
            if (hit) {
                length = hit->distance;
                // Refilled on each frame with a hit, so the five seconds start to run down once
                // the beam is clear.
                beam.alarm_time = alarm_seconds;
                if (active && emit) {
                    const float due = sparks_per_second * dt;
                    auto count = static_cast<std::uint32_t>(std::floor(due));
                    // The same dithering as for the emitters: a dt of 0.02 makes 1.2 sparks due,
                    // so one, or two when the draw is below 0.2.
                    if (fract(due) > random::next_unit(spark_state)) ++count;
                    // Sparks start at the point hit and fly back towards the beam's origin at
                    // speed 2.
                    emit({beam.scene_id, origin + direction * length, direction * -2.0f, 2.0f, count});
                }
            } else {
                beam.alarm_time = std::max(beam.alarm_time - dt, 0.0f);
            }
        }

        // A sawtooth that restarts every 0.1 s. Halfway through it, a random of 2 and a width of 1
        // give 2 × 0.012 = 0.024; with both at 0 the floor gives 0.5 × 0.012 = 0.006.
        const float thickness = std::max(fract((beam.phase + time) / 0.1f) * beam.random + beam.width, 0.5f) * 0.012f;
        stretch(beam, thickness, length);

        const LaserSound wanted = !active                  ? LaserSound::Silent
                                  : beam.alarm_time > 0.0f ? LaserSound::Alarm
                                                           : LaserSound::Hum;
        // Sounds are touched on a change of state alone, so a running loop is not started afresh
        // each frame. The one not wanted is stopped, which for silence means both.
        if (wanted != beam.sound_state) {
            if (wanted == LaserSound::Hum) play(beam.hum);
            else stop_sound(beam.hum);
            if (wanted == LaserSound::Alarm) play(beam.alarm);
            else stop_sound(beam.alarm);
            beam.sound_state = wanted;
        }
    }
}

void Lasers::scene_unloaded(std::uint32_t scene_id) {
    // Sounds are stopped while the beams still hold them; after the erase nothing here could reach
    // them.
    for (const Laser& beam : beams) {
        if (beam.scene_id != scene_id) continue;
        stop_sound(beam.hum);
        stop_sound(beam.alarm);
    }
    std::erase_if(beams, [&](const Laser& beam) { return beam.scene_id == scene_id; });
}

void Lasers::stop(tavik::Engine& /*engine*/) {
    for (const Laser& beam : beams) {
        if (beam.transform) {
            if (const tavik::ComponentItem item = tavik::component::find_transformation(beam.node.read()->components)) {
                auto locked = item.write();
                auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
                // Puts back the whole saved transform, not just the scale, and then rebuilds the
                // matrix as stretching does.
                transformation->data_mut() = *beam.transform;
                transformation->data_mut().changed = true;
                transformation->update_matrix();
            }
        }
        for (const tavik::ComponentItem& sound : {beam.hum, beam.alarm}) {
            if (!sound) continue;
            stop_sound(sound);
            // The id is read in its own statement, so the sound's lock is gone before the node is
            // locked to remove it.
            const std::uint32_t id = sound.read()->id();
            beam.node.write()->remove_component(id);
        }
    }
    // With the list empty, a later scene load can find the same nodes and set them up again.
    beams.clear();
}

void laser_alarms_step(Lasers& lasers, particles::Particles& particles, tavik::Engine& engine, float dt) {
    // The dithering draws from the particles' own generator. A burst's sparks share position and
    // velocity, leaving the spread to tell them apart, and a count of 0 emits nothing.
    lasers.update(engine, dt, particles.rng, [&particles](const SparkBurst& burst) {
        for (std::uint32_t n = 0; n < burst.count; ++n)
            particles.emit(burst.scene_id, particles::ParticleKind::Spark, burst.position, burst.velocity,
                           burst.spread);
    });
}

}  // namespace tavik_quil::objects
