/*
 * Launches the fireworks and carries each effect through its life on one clock. launch_firework
 * adds an effect with a rocket; update_effects raises it with a smoke trail, calls burst at
 * rise_time, swells the burst model and drops the effect at effect_end_time. The putty bomb enters
 * the same list already bursting. The helpers for models, nodes and sounds are shared with the
 * podium's cars and accept a missing node or sound by doing nothing.
 */
#include "cup/podium_effects.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "cars/sound_loader.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "objects/particles/particle_kinds.hpp"
#include "objects/particles/particles.hpp"
#include "race/field.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::podium {

namespace {

constexpr std::string_view log_target = "tavik_quil::podium";

constexpr std::array<glm::vec3, 4> burst_colours = {
    glm::vec3(1.0f, 0.3f, 0.2f), glm::vec3(0.3f, 1.0f, 0.3f), glm::vec3(0.3f, 0.5f, 1.0f),
    glm::vec3(1.0f, 0.9f, 0.3f)};
constexpr float burst_first_scale = 0.01f;
constexpr float burst_full_scale = 2.5f;
constexpr float burst_swell_time = 0.6f;
constexpr int burst_sparks = 48;
constexpr float trail_below_rocket = 0.3f;
constexpr float burst_spark_spread = 5.0f;

// A failed load is logged and gives an empty node; place_model and remove_node skip those, so the
// effect runs on without its model.
tavik::NodeItem spawn_named(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets,
                            const std::string& model, const std::string& node_name) {
    const std::string path = fmt::format("{}/models/{}.glb", assets, model);
    auto node = field::spawn_model(engine, scene_id, path, node_name);
    if (!node) {
        tavik::log_warning(log_target, "podium: {}", node.error().to_string());
        return {};
    }
    return *node;
}

void burst(EffectsContext& context, PodiumEffect& effect) {
    effect.burst_started = true;
    // The rocket is only hidden here; its node is deleted together with the burst at
    // effect_end_time.
    if (effect.rocket) effect.rocket.write()->settings.visible = false;
    if (effect.trail) context.particles.finish_trail(context.scene_id, *effect.trail);
    const glm::vec3 top = effect.start + glm::vec3(0.0f, burst_height, 0.0f);
    const float r = random::next_unit(context.rng);
    // A draw of 1 would give index 4, so it is held to the last colour; 0.6 gives floor(2.4) = 2,
    // the blue.
    const std::size_t colour = std::min(static_cast<std::size_t>(std::floor(4.0f * r)), burst_colours.size() - 1);
    effect.burst = spawn_burst(context.engine, context.scene_id, context.assets, top, burst_colours[colour]);
    for (int i = 0; i < burst_sparks; ++i)
        context.particles.emit(context.scene_id, particles::ParticleKind::Spark3, top, glm::vec3(0.0f),
                               burst_spark_spread);
    play_sound(context.engine, context.assets, "firebang", 0.8f);
}

}  // namespace

void play_sound(tavik::Engine& engine, const std::string& assets, const std::string& name, float volume) {
    const tavik::SoundSourceItem source = sounds::load_sound(engine, assets, name);
    if (source) engine.play_sound(source, {volume, 1.0f});
}

void place_model(const tavik::NodeItem& node, glm::vec3 position, float scale) {
    if (!node) return;
    const tavik::ComponentItem found = tavik::component::find_transformation(node.read()->components);
    if (!found) return;
    // The pointer below leads into the locked component, so the lock is held until update_matrix
    // has taken in the new position and scale.
    auto locked = found.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = position;
    transformation->data_mut().scale = glm::vec3(scale);
    transformation->data_mut().changed = true;
    transformation->update_matrix();
}

void remove_node(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& node) {
    if (!node) return;
    const std::uint32_t id = node.read()->id;  // released before the scene's nodes are locked
    if (auto scene = engine.scene(scene_id)) (*scene)->delete_node(id, false, false, false, false);
}

tavik::NodeItem spawn_burst(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets,
                            glm::vec3 position, glm::vec3 colour) {
    tavik::NodeItem node = spawn_named(engine, scene_id, assets, "burst", "burst");
    if (!node) return {};
    // Shrunk at once, or a firework's burst would show at its model size until the next
    // update_effects.
    place_model(node, position, burst_first_scale);
    app::walk_nodes({node}, [&](const tavik::NodeItem& part) { app::edit_material_base_color(part, colour); });
    return node;
}

float launch_firework(EffectsContext& context, std::vector<PodiumEffect>& effects) {
    // Separate statements fix the order of the draws. r1 comes first though it only sets the
    // delay; moving it would change where the rockets start for a given seed.
    const float r1 = random::next_unit(context.rng);
    const float r2 = random::next_unit(context.rng);
    const float r3 = random::next_unit(context.rng);
    const float r4 = random::next_unit(context.rng);
    PodiumEffect effect;
    // With draws from 0 to 1, x runs from -18.84 to -13.72, y from 6 to 7 and z from -20.19 to
    // -15.07, an area that holds the four car slots.
    effect.start = glm::vec3(0.01f * (512.0f * r2 - 1884.0f), 7.0f - r3, -0.01f * (512.0f * r4 + 1507.0f));
    effect.rocket = spawn_named(context.engine, context.scene_id, context.assets, "firework", "firework");
    place_model(effect.rocket, effect.start, 1.0f);
    effects.push_back(effect);
    play_sound(context.engine, context.assets, "firefire", 0.6f);
    // Seconds until the next rocket, from 0.1 to 2.6.
    return 2.5f * r1 + 0.1f;
}

void update_effects(EffectsContext& context, std::vector<PodiumEffect>& effects, float dt) {
    // Survivors move to a new list that replaces the old one after the loop, so dropping an effect
    // does not disturb the iteration.
    std::vector<PodiumEffect> kept;
    kept.reserve(effects.size());
    for (PodiumEffect& effect : effects) {
        effect.clock += dt;
        if (!effect.burst_started) {
            // Capped so that a long frame cannot carry the rocket beyond its height at rise_time.
            const float rise = std::min(effect.clock, rise_time);
            const glm::vec3 rocket = effect.start + glm::vec3(0.0f, burst_height * rise, 0.0f);
            place_model(effect.rocket, rocket, 1.0f);
            const glm::vec3 smoke = rocket - glm::vec3(0.0f, trail_below_rocket, 0.0f);
            // The trail starts on the rocket's first update and follows 0.3 below it. Without a
            // rocket model there is no trail, yet the burst still comes on time.
            if (effect.trail) {
                context.particles.move_trail(context.scene_id, *effect.trail, smoke);
            } else if (effect.rocket) {
                effect.trail = context.particles.add_trail(context.scene_id, particles::smoke_trail_style, smoke);
            }
            if (effect.clock >= rise_time) burst(context, effect);
        } else {
            // 0.3 s into the burst swell is 0.5 and the scale 1.25; from 0.6 s on it stays at 2.5.
            // The lower bound keeps the scale above zero at the start.
            const float swell = std::min((effect.clock - rise_time) / burst_swell_time, 1.0f);
            place_model(effect.burst, effect.start + glm::vec3(0.0f, burst_height, 0.0f),
                        std::max(burst_full_scale * swell, burst_first_scale));
        }
        if (effect.clock >= effect_end_time) {
            remove_node(context.engine, context.scene_id, effect.rocket);
            remove_node(context.engine, context.scene_id, effect.burst);
            continue;
        }
        kept.push_back(std::move(effect));
    }
    effects = std::move(kept);
}

}  // namespace tavik_quil::podium
