/*
 * Sorts the emitting objects of each loaded scene into lists once, then uses those lists every
 * frame to feed the particle systems. `collect` picks the objects out of the node tree, and
 * `update` hands each list to its emitting function along with a context of particles, random
 * state, scene and dt. Cars are looked up afresh each frame, and what must be known from the frame
 * before is kept in `car_positions` and `cars_in_water`. Both are replaced together at the end of
 * `update`, so all scenes compare against the same earlier frame.
 */
#include "objects/emitters.hpp"

#include <algorithm>
#include <optional>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "objects/emitters_cars.hpp"
#include "objects/emitters_common.hpp"
#include "objects/particles/particles.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::emitters {

namespace {

constexpr std::string_view log_target = "tavik_quil::emitters";
constexpr std::uint32_t sparks_per_frame = 12;
constexpr std::int64_t last_spark_kind = 30;

// An Int64 extra, or `fallback` when the key is missing or holds another kind.
std::int64_t extra_or(const tavik::Extras& extras, const std::string& key, std::int64_t fallback) {
    const std::int64_t* value = app::get_i64(extras, key);
    return value != nullptr ? *value : fallback;
}

// Builds a generator from a node's extras, or none when its kind is out of range or its frequency
// is missing or not positive. A missing kind counts as 0.
std::optional<SparkGenerator> spark_generator(const tavik::NodeItem& node, const tavik::Extras& extras) {
    // Kinds above 30 are the weapons' and the dragons' own; a negative one is none.
    const std::int64_t kind = extra_or(extras, dravon_extras::param_type, 0);
    if (kind < 0 || kind > last_spark_kind) return std::nullopt;
    const std::int64_t* frequency = app::get_i64(extras, dravon_extras::param_frequency);
    if (frequency == nullptr || *frequency <= 0) return std::nullopt;
    // The extras hold whole numbers that are scaled here: a speed of 15 becomes 1.5, and a
    // frequency of 25 becomes 5 particles a second.
    return SparkGenerator{
        .node = node,
        .av_speed = static_cast<float>(extra_or(extras, dravon_extras::param_av_speed, 0)) * 0.1f,
        .var_speed = static_cast<float>(extra_or(extras, dravon_extras::param_var_speed, 0)) * 0.1f,
        .rate = static_cast<float>(*frequency) / 5.0f,
        .kind = static_cast<particles::ParticleKind>(kind),
    };
}

// The box stays aligned to the world axes: only the node's position is used, not its rotation or
// scale. A range of 200 gives a half size of 2 and so a box 4 wide. A missing range leaves the box
// flat along that axis.
WaterBox water_box(const tavik::Node& node) {
    const glm::vec3 range(static_cast<float>(extra_or(node.extras, dravon_extras::param_x_range, 0)),
                          static_cast<float>(extra_or(node.extras, dravon_extras::param_y_range, 0)),
                          static_cast<float>(extra_or(node.extras, dravon_extras::param_z_range, 0)));
    const glm::vec3 half = range / 100.0f;
    const glm::vec3 centre(node.world_transform()[3]);
    return {centre - half, centre + half};
}

void collect(const tavik::NodeItem& item, SceneEmitters& entry) {
    auto node = item.read();
    // A node must have the object tag, an integer type id and a known type; failing any of these
    // it is passed over without a message.
    if (!node->tags.contains(dravon_extras::object)) return;
    const std::int64_t* type_id = app::get_i64(node->extras, dravon_extras::object_type);
    if (type_id == nullptr) return;
    const std::optional<ObjectType> type = object_type::from_id(*type_id);
    if (!type) return;
    switch (*type) {
        case ObjectType::SparkGenerator:
            if (auto generator = spark_generator(item, node->extras)) entry.spark_generators.push_back(*generator);
            break;
        case ObjectType::Train:
            // Only the name of the emitting part is stored; the part's handle starts empty and is
            // looked up later.
            entry.trains.push_back({item, "train", {}, 0.0f});
            break;
        case ObjectType::Sprinkler:
            entry.sprinklers.push_back({item, "head", {}, 0.0f});
            break;
        case ObjectType::Creature:
            // The inner braces are the dragon's body part; the last, empty pair is its morph node,
            // not found yet.
            entry.dragons.push_back({{item, "body", {}, 0.0f}, {}});
            break;
        case ObjectType::WaterBox:
            entry.water_boxes.push_back(water_box(*node));
            break;
        default:
            break;
    }
}

}  // namespace

void Emitters::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    // A second load of the same scene id is ignored, since a second entry would hold every object
    // twice.
    if (std::any_of(scenes.begin(), scenes.end(), [&](const SceneEmitters& e) { return e.scene_id == scene_id; })) {
        return;
    }
    auto access = engine.scene(scene_id);
    if (!access) return;
    const tavik::Scene& scene = **access;
    SceneEmitters entry;
    entry.scene_id = scene_id;
    app::walk_nodes(scene.nodes, [&entry](const tavik::NodeItem& node) { collect(node, entry); });
    tavik::log_info(log_target,
                    "emitters: scene '{}': {} spark generators, {} trains, {} sprinklers, {} dragons, {} water boxes",
                    scene.name, entry.spark_generators.size(), entry.trains.size(), entry.sprinklers.size(),
                    entry.dragons.size(), entry.water_boxes.size());
    scenes.push_back(std::move(entry));
}

// The remembered cars are not touched here, because the next `update` replaces both sets with the
// cars it sees.
void Emitters::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(scenes, [scene_id](const SceneEmitters& entry) { return entry.scene_id == scene_id; });
    node_marks.forget_scene(scene_id);
}

// The random state and the sprinkler toggle are left as they are.
void Emitters::stop(tavik::Engine& /*engine*/) {
    scenes.clear();
    car_positions.clear();
    cars_in_water.clear();
    node_marks.clear();
}

void Emitters::update(tavik::Engine& engine, particles::Particles& particles, float dt) {
    // A frame without time returns before the car records are replaced, so after a pause the cars
    // are still compared with the last real frame. It also keeps the division by dt in
    // `throw_wheel_dust` valid.
    if (!(dt > 0.0f)) return;
    std::unordered_map<std::uint32_t, glm::vec3> positions;
    std::unordered_set<std::uint32_t> in_water;
    // The budget is set outside the loop, so 12 scrape sparks are the limit for all active scenes
    // together, and a scene early in the list can use them up.
    std::uint32_t spark_budget = sparks_per_frame;

    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (!info.active) continue;
        auto access = engine.scene(info.id);
        if (!access) continue;
        const tavik::Scene& scene = **access;
        const EmitContext context{particles, rng, info.id, dt};
        const std::vector<SceneCar> cars = scene_cars(scene);

        const auto entry =
            std::find_if(scenes.begin(), scenes.end(), [&](const SceneEmitters& e) { return e.scene_id == info.id; });
        // Only a scene with an entry has level emitters and water boxes. Wheel dust and scrape
        // sparks below need the cars alone and run for every active scene.
        if (entry != scenes.end()) {
            emit_spark_generators(entry->spark_generators, context);
            emit_trains(entry->trains, context);
            emit_sprinklers(entry->sprinklers, sprinkler_toggle, context);
            emit_dragons(entry->dragons, context);
            splash_cars(cars, entry->water_boxes, cars_in_water, in_water, context);
        }
        throw_wheel_dust(scene, node_marks, cars, car_positions, positions, context);
        if (scene.physics_world) {
            scrape_sparks(scene, node_marks, scene.physics_world->contacts(), spark_budget, context);
        }
    }
    // The records are replaced only after the loop, as the calls inside it still read the old
    // ones. A car not seen in this frame drops out, so on its return it has no last position, and
    // it splashes again if it is in water.
    car_positions = std::move(positions);
    cars_in_water = std::move(in_water);
}

}  // namespace tavik_quil::emitters
