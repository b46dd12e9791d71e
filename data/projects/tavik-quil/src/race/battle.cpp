// The battle's record: its start on the arena, the star layout, giving the
// star and the fresh start.
#include "race/battle.hpp"

#include <algorithm>
#include <cmath>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil {
namespace {

// Empty when the node lacks the object tag or the type number; collect_arena then matches neither
// of its types and still walks the node's children.
std::optional<ObjectType> arena_object_type(const tavik::Node& node) {
    if (!node.tags.contains(dravon_extras::object)) return std::nullopt;
    const std::int64_t* type = app::get_i64(node.extras, dravon_extras::object_type);
    if (type == nullptr) return std::nullopt;
    return object_type::from_id(*type);
}

// Returns a copy of the data, so the caller holds no lock on the component afterwards. Empty if
// the node has no transformation.
std::optional<tavik::TransformationData> transformation_of(const tavik::Node& node) {
    const tavik::ComponentItem item = tavik::component::find_transformation(node.components);
    if (!item) return std::nullopt;
    auto locked = item.read();
    const auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    if (transformation == nullptr) return std::nullopt;
    return transformation->data();
}

// Depth first: arena points from types 30 and 50, stars from type 50.
void collect_arena(const std::vector<tavik::NodeItem>& list, Battle& battle) {
    for (const tavik::NodeItem& node : list) {
        // The children are copied out so that the node's read lock ends with the inner block,
        // before the recursion locks the next nodes.
        std::vector<tavik::NodeItem> children;
        {
            auto locked = node.read();
            const std::optional<ObjectType> type = arena_object_type(*locked);
            if (type == ObjectType::Pickup || type == ObjectType::Star) {
                // A tagged node without a transformation still counts, with default data.
                const tavik::TransformationData data = transformation_of(*locked).value_or(tavik::TransformationData{});
                battle.arena_points.push_back(data.position);
                if (type == ObjectType::Star) {
                    BattleStar star;
                    star.transform = data;
                    star.node = node;
                    // Home and scale stay fixed for the whole battle; place_star works from them,
                    // so a star can be moved and resized freely and still find its way back.
                    star.home = data.position;
                    star.scale = data.scale;
                    star.visible = locked->settings.visible;
                    battle.stars.push_back(std::move(star));
                }
            }
            children = locked->children;
        }
        collect_arena(children, battle);
    }
}

}  // namespace

namespace battle {

// The node lock is released before the component is locked for writing. A star whose node has no
// transformation still gets its visibility set.
void place_star(const BattleStar& star, bool visible, float size, const glm::vec3& position) {
    if (!star.node) return;
    tavik::ComponentItem item;
    {
        auto locked = star.node.write();
        locked->settings.visible = visible;
        item = tavik::component::find_transformation(locked->components);
    }
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    if (transformation == nullptr) return;
    // Multiplies the start scale, not the current one, so calls do not build up: size 3 followed
    // by size 0.6 leaves 0.6 of the start scale.
    transformation->data_mut().scale = star.scale * std::max(size, 0.001f);
    transformation->data_mut().position = position;
    transformation->data_mut().changed = true;
    transformation->update_matrix();
}

}  // namespace battle

// The seed has to be in place and the stars collected before lay_out_stars, which draws from the
// one and indexes the other. The start slots come first in arena_points and the scene's points are
// appended, with duplicates kept.
Battle Battle::start(const tavik::Scene& scene, const std::vector<glm::vec3>& points, bool one_star, bool contact,
                     std::uint32_t seed) {
    Battle battle;
    battle.one_star = one_star;
    battle.contact = contact;
    battle.rng = seed;
    battle.arena_points = points;
    collect_arena(scene.nodes, battle);
    tavik::log_info(battle::log_target, "battle: {} stars{}, {} arena points, taken over {}", battle.stars.size(),
                    one_star ? " (one out)" : "", battle.arena_points.size(), contact ? "by contact" : "when close");
    battle.lay_out_stars();
    return battle;
}

void Battle::lay_out_stars() {
    // Drawn before the empty check, so each layout uses up one random number whatever the star
    // count or the one_star setting.
    const float r = random::next_unit(rng);
    // Without stars there is nothing to lay out (and no star k to keep out).
    if (stars.empty()) return;
    const std::size_t count = stars.size();
    // With 4 stars and r = 0.6 the product is 2.4, so k = 2. The min keeps k at 3 should the
    // product reach 4.
    const std::size_t k = std::min(static_cast<std::size_t>(std::floor(static_cast<float>(count) * r)), count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        BattleStar& star = stars[i];
        // With one_star, the others count as Taken and are hidden, which also keeps pick_up from
        // considering them.
        const bool out = !one_star || i == k;
        star.state = out ? StarState::Out : StarState::Taken;
        star.progress = 0.0f;
        battle::place_star(star, out, 1.0f, star.home);
    }
}

// Existing entries keep their values; only new racers start with full hold time, no cooldown and
// an idle flee target.
void Battle::resize_car_timers(std::size_t n) {
    if (times.size() < n) times.resize(n, battle::hold_seconds);
    if (cooldowns.size() < n) cooldowns.resize(n, 0.0f);
    if (targets.size() < n) targets.resize(n);
    if (positions.size() < n) positions.resize(n, glm::vec3{0.0f});
    if (velocities.size() < n) velocities.resize(n, glm::vec3{0.0f});
}

// Does nothing if n already holds the star or is no racer. The lists are grown first because
// cooldowns and targets are indexed right after.
void Battle::give_star(const std::vector<Racer>& racers, std::size_t n, bool taken, std::size_t from) {
    if (holder == n || n >= racers.size()) return;
    resize_car_timers(racers.size());
    // The car that lost the star can't take it back while this runs; may_take checks it.
    if (taken && from < cooldowns.size()) cooldowns[from] = battle::take_cooldown;
    holder = n;
    // Makes flee_point choose a new point for the new holder instead of resuming an old one.
    targets[n].active = false;

    // "You" is only clear with a single human; with two or more, or when a bot gets the star, the
    // notice gives the name.
    const auto humans = std::count_if(racers.begin(), racers.end(), [](const Racer& r) { return r.is_player(); });
    notice = humans == 1 && racers[n].is_player() ? std::string("You have the star!")
                                                  : fmt::format("{} has the star!", racers[n].name);
    notice_time = battle::notice_seconds;
    const std::string from_text =
        taken && from < racers.size() ? fmt::format(" (from {})", racers[from].name) : std::string();
    tavik::log_info(battle::log_target, "battle: {} has the star{}", racers[n].name, from_text);
}

void Battle::reset_timers() {
    std::fill(times.begin(), times.end(), battle::hold_seconds);
    std::fill(cooldowns.begin(), cooldowns.end(), 0.0f);
    // Clearing the flag is enough: flee_point rewrites point and time whenever the target is
    // inactive.
    for (FleeTarget& target : targets) target.active = false;
    holder.reset();
    carried_star.reset();
    notice.reset();
    notice_time = 0.0f;
    // Puts a carried or rising star back home too. As it draws again, a one_star battle may
    // restart with a different star out.
    lay_out_stars();
}

void Battle::reset_state() {
    // The arc's node stays in the scene with the model; the last arc must not.
    if (arc) arc->clear();
    // Undoes what place_star changed on the nodes. Timers, holder and star states are left alone;
    // those belong to reset_timers.
    for (const BattleStar& star : stars) {
        if (!star.node) continue;
        tavik::ComponentItem item;
        {
            auto locked = star.node.write();
            locked->settings.visible = star.visible;
            item = tavik::component::find_transformation(locked->components);
        }
        if (!item) continue;
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        if (transformation == nullptr) continue;
        transformation->data_mut() = star.transform;
        // Set after the copy, which overwrites the flag with the value stored at the start.
        transformation->data_mut().changed = true;
        transformation->update_matrix();
    }
}

}  // namespace tavik_quil
