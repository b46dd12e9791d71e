// The pickup steps of the weapons record: set-up, the per-frame states of the
// pickups and the global stars, collecting, releasing and restoring.
#include "weapons/pickups.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "race/car_bounds.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "weapons/choice.hpp"
#include "weapons/registry.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr std::string_view log_target = "tavik_quil::weapons";
constexpr float pickup_sound_distance = 6.0f;
constexpr float roll_seconds = 4.0f;
constexpr float fly_seconds = 1.0f;
// The box a car must touch, around a pickup's base position.
constexpr glm::vec3 pickup_box_min{-0.24f, -0.42f, -0.24f};
constexpr glm::vec3 pickup_box_max{0.24f, 0.29f, 0.24f};
constexpr glm::vec3 star_box_half{0.3f};

// Empty when the node has no type entry, and an empty result compares unequal to any type, so such
// nodes match neither test below.
std::optional<ObjectType> type_of(const tavik::Node& node) {
    const std::int64_t* type = app::get_i64(node.extras, dravon_extras::object_type);
    if (type == nullptr) return std::nullopt;
    return object_type::from_id(*type);
}

bool is_pickup(const tavik::Node& node) { return type_of(node) == ObjectType::Pickup; }

bool is_global_star(const tavik::Node& node) {
    if (!node.tags.contains(dravon_extras::object) || type_of(node) != ObjectType::Star) return false;
    // A star without the parameter is not global; the value has to be there and be 0.
    const std::int64_t* param = app::get_i64(node.extras, dravon_extras::param_type);
    return param != nullptr && *param == 0;
}

// Depth first; a matching node's children are not searched.
template <typename Match>
void collect_matching(const std::vector<tavik::NodeItem>& list, const Match& matches,
                      std::vector<tavik::NodeItem>& found) {
    for (const tavik::NodeItem& node : list) {
        std::vector<tavik::NodeItem> children;
        {
            auto locked = node.read();
            if (matches(*locked)) {
                found.push_back(node);
                continue;
            }
            // The children are copied so that the node's read lock is gone before the search goes
            // deeper.
            children = locked->children;
        }
        collect_matching(children, matches, found);
    }
}

tavik::ComponentItem add_pickup_sound(const tavik::NodeItem& node, const char* name,
                                      const tavik::SoundSourceItem& source) {
    // A level without this sound gets an empty handle, which restart_sound and restore_nodes both
    // skip.
    if (!source) return {};
    auto item = tavik::ComponentItem::make_as<tavik::Sound>(name, source, tavik::SoundType::Spatial, false);
    {
        auto locked = item.write();
        auto* sound = tavik::component::as<tavik::Sound>(*locked);
        sound->data.spatial_distance_scale = pickup_sound_distance;
        sound->settings_changed = true;
    }
    node.write()->add_component(item);
    return item;
}

// Records how the node looked before the race touched it. This has to run before the first place
// call, which overwrites the visibility, position and scale that restore_nodes later puts back. A
// node without a transformation leaves the optional empty.
Pickup make_pickup(const tavik::NodeItem& node, PickupState state) {
    Pickup pickup;
    pickup.node = node;
    pickup.state = state;
    auto locked = node.read();
    pickup.was_visible = locked->settings.visible;
    if (const tavik::ComponentItem item = tavik::component::find_transformation(locked->components)) {
        auto transformation = item.read();
        pickup.transform = tavik::component::as<tavik::Transformation>(*transformation)->data();
        pickup.base_position = pickup.transform->position;
        pickup.base_scale = pickup.transform->scale;
    }
    return pickup;
}

// Flying off: true once the flight is over and the pickup went idle.
bool fly_off(Pickup& pickup, float dt) {
    // Here the timer counts up from the 0 that collect set. Half a second in, the pickup is twice
    // its size and half of fly_velocity away from its base; at one second it is hidden and back at
    // its base, ready for another release.
    pickup.timer += dt;
    if (pickup.timer < fly_seconds) {
        pickup.place(true, 2.0f * pickup.timer + 1.0f, pickup.base_position + pickup.fly_velocity * pickup.timer);
        return false;
    }
    pickup.state = PickupState::Idle;
    pickup.place(false, 1.0f, pickup.base_position);
    return true;
}

}  // namespace

// Const because it changes the node behind the handle and not the record. The node's lock is
// released before the transformation's is taken. The position is absolute, while the scale is a
// factor on the recorded one, so repeated calls do not add up.
void Pickup::place(bool visible, float scale_factor, const glm::vec3& position) const {
    if (!node) return;
    tavik::ComponentItem item;
    {
        auto locked = node.write();
        locked->settings.visible = visible;
        item = tavik::component::find_transformation(locked->components);
    }
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = position;
    // The floor keeps a factor of 0, as used when a pickup is about to appear, from giving a
    // matrix that cannot be inverted.
    transformation->data_mut().scale = base_scale * std::max(scale_factor, 0.001f);
    transformation->data_mut().changed = true;
    transformation->update_matrix();
}

float appear_scale(float t) {
    if (t < 0.5f) return 0.0f;
    if (t < 1.0f) return std::sin((t - 0.5f) * 6.28319f) * 0.6667f + 2.0f * (t - 0.5f);
    if (t < 1.35f) return 1.0f + 0.1667f * std::sin((t - 1.0f) * -8.97597f);
    if (t < 1.6f) return 1.0f + 0.08333f * std::sin((t - 1.35f) * 12.5664f);
    return 1.0f;
}

void restart_sound(const tavik::ComponentItem& sound) {
    if (!sound) return;
    auto locked = sound.write();
    auto* component = tavik::component::as<tavik::Sound>(*locked);
    if (component == nullptr) return;
    // Stopping first makes a sound that is still playing begin again from its start.
    component->stop();
    component->play();
}

Weapons Weapons::setup_pickups(const std::vector<tavik::NodeItem>& roots, std::size_t car_count,
                               const SoundLookup& sound_of, bool include_stars, bool playground) {
    Weapons weapons;
    weapons.playground = playground;
    const tavik::SoundSourceItem collect_source = sound_of("pickup");
    const tavik::SoundSourceItem appear_source = sound_of("pickgen");

    std::vector<tavik::NodeItem> pickup_nodes;
    collect_matching(roots, is_pickup, pickup_nodes);
    for (const tavik::NodeItem& node : pickup_nodes) {
        Pickup pickup = make_pickup(node, PickupState::Idle);
        pickup.collect_sound = add_pickup_sound(node, collect_sound_name, collect_source);
        pickup.appear_sound = add_pickup_sound(node, appear_sound_name, appear_source);
        weapons.pickups.push_back(std::move(pickup));
    }
    if (include_stars) {
        std::vector<tavik::NodeItem> star_nodes;
        collect_matching(roots, is_global_star, star_nodes);
        for (const tavik::NodeItem& node : star_nodes) {
            // Stars start out shown and need no release, and they get no appearing sound.
            Pickup star = make_pickup(node, PickupState::Shown);
            star.collect_sound = add_pickup_sound(node, collect_sound_name, collect_source);
            weapons.stars.push_back(std::move(star));
        }
    }
    // One slot per car; the update loops also stop at this size, so a racer beyond car_count
    // collects nothing.
    weapons.slots.assign(car_count, WeaponSlot{});
    weapons.endless.assign(car_count, std::nullopt);

    // Hides all pickups only now that each node's original state is recorded; the releases below
    // need them idle.
    for (const Pickup& pickup : weapons.pickups) pickup.place(false, 1.0f, pickup.base_position);
    const std::size_t released =
        playground ? weapons.pickups.size() : std::min(weapons.pickups.size(), 2 * car_count + 5);
    for (std::size_t i = 0; i < released; ++i) weapons.release_random_pickup();
    tavik::log_info(log_target, "weapons: {} pickups, {} out, {} global stars", weapons.pickups.size(), released,
                    weapons.stars.size());
    return weapons;
}

// Draws evenly among the idle pickups and does nothing when there are none. With 7 idle, a draw of
// 0.5 picks index 3; the cap guards against the product rounding up to the list's size.
void Weapons::release_random_pickup() {
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < pickups.size(); ++i)
        if (pickups[i].state == PickupState::Idle) idle.push_back(i);
    if (idle.empty()) return;
    const float draw = random::next_unit(rng);
    const std::size_t pick =
        std::min(static_cast<std::size_t>(static_cast<float>(idle.size()) * draw), idle.size() - 1);
    Pickup& pickup = pickups[idle[pick]];
    pickup.state = PickupState::Waiting;
    // While a pickup waits, the timer counts down to its appearance; once it is shown, the same
    // field counts up.
    pickup.timer = playground ? 1.5f : 5.0f;
}

void Weapons::restore_nodes() {
    auto restore = [](const Pickup& pickup) {
        if (!pickup.node) return;
        // The sounds' ids are read before the node is locked for writing, so no sound lock is
        // taken while the node's is held.
        std::vector<std::uint32_t> sound_ids;
        for (const tavik::ComponentItem& sound : {pickup.collect_sound, pickup.appear_sound})
            if (sound) sound_ids.push_back(sound.read()->id());
        tavik::ComponentItem item;
        {
            auto locked = pickup.node.write();
            locked->settings.visible = pickup.was_visible;
            for (const std::uint32_t id : sound_ids) locked->remove_component(id);
            item = tavik::component::find_transformation(locked->components);
        }
        // A pickup whose transformation was never recorded gets only its visibility back and loses
        // its added sounds.
        if (!item || !pickup.transform) return;
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        // Writes back the whole recorded data and not just position and scale, then marks it
        // changed and rebuilds the matrix so that the node really moves back.
        transformation->data_mut() = *pickup.transform;
        transformation->data_mut().changed = true;
        transformation->update_matrix();
    };
    for (const Pickup& pickup : pickups) restore(pickup);
    for (const Pickup& star : stars) restore(star);
}

// Takes each pickup through waiting, shown, collected and idle. The end of a flight releases one
// idle pickup, perhaps the same one, so the number in play stays what setup_pickups put out. A
// pickup released here that stands later in the list already counts down in this frame.
void Weapons::update_pickups(const tavik::Scene& scene, const RaceSession& race, float dt, WeaponsFrame& frame) {
    for (Pickup& pickup : pickups) {
        switch (pickup.state) {
            case PickupState::Waiting:
                pickup.timer -= dt;
                if (pickup.timer > 0.0f) break;
                pickup.state = PickupState::Shown;
                pickup.timer = 0.0f;
                // Starts at the smallest scale, so the node turns visible without flashing up at
                // full size before the curve takes over.
                pickup.place(true, 0.0f, pickup.base_position);
                restart_sound(pickup.appear_sound);
                break;
            case PickupState::Shown: {
                pickup.timer += dt;
                pickup.place(true, appear_scale(pickup.timer), pickup.base_position);
                // The pickup cannot be taken until its timer has passed this delay, even by a car
                // already standing in its box.
                if (pickup.timer <= appear_delay) break;
                const glm::vec3 box_min = pickup.base_position + pickup_box_min;
                const glm::vec3 box_max = pickup.base_position + pickup_box_max;
                for (std::size_t car = 0; car < race.racers.size() && car < slots.size(); ++car) {
                    // Asked before the bounds are worked out, so cars that may not collect cost no
                    // scene lookup.
                    if (!slots[car].can_collect()) continue;
                    const CarBounds bounds = car_bounds(scene, race.racers[car]);
                    if (!boxes_overlap(bounds.min, bounds.max, box_min, box_max)) continue;
                    collect(pickup, car, race.racers[car], bounds.velocity, false, race.racers.size(), frame);
                    // Leaves the car loop after the first taker: if two cars touch the pickup in
                    // one frame, the one earlier in the racer list gets it.
                    break;
                }
                break;
            }
            case PickupState::Collected:
                if (fly_off(pickup, dt)) release_random_pickup();
                break;
            case PickupState::Idle:
                break;
        }
    }
}

// Unlike pickups, a star has no waiting time and never returns: the result of fly_off is ignored,
// and release_random_pickup draws from the pickups alone. Its flight starts in the frame after it
// was taken.
void Weapons::update_stars(const tavik::Scene& scene, const RaceSession& race, float dt, WeaponsFrame& frame) {
    for (Pickup& star : stars) {
        if (star.state == PickupState::Collected) {
            fly_off(star, dt);
            continue;
        }
        if (star.state != PickupState::Shown) continue;
        for (std::size_t car = 0; car < race.racers.size() && car < slots.size(); ++car) {
            if (!slots[car].can_collect()) continue;
            const CarBounds bounds = car_bounds(scene, race.racers[car]);
            if (!boxes_overlap(bounds.min, bounds.max, star.base_position - star_box_half,
                               star.base_position + star_box_half))
                continue;
            collect(star, car, race.racers[car], bounds.velocity, true, race.racers.size(), frame);
            break;
        }
    }
}

void Weapons::collect(Pickup& pickup, std::size_t car, const Racer& racer, const glm::vec3& velocity, bool star,
                      std::size_t racer_count, WeaponsFrame& frame) {
    // The new state ends the pickup's search for a taker, and the timer must restart at 0 because
    // the flight is measured with it.
    pickup.state = PickupState::Collected;
    pickup.timer = 0.0f;
    // The pickup drifts along at half the car's level velocity and always rises: from a car at 20
    // it gets 10 away in its one second. The car's vertical speed is left out, so a falling car
    // does not press it into the ground.
    pickup.fly_velocity = {velocity.x * 0.5f, 0.64f, velocity.z * 0.5f};
    // A player's sound goes into the frame's list, while a bot's plays from the pickup's own
    // spatial sound and so depends on where it happened.
    if (racer.is_player())
        frame.sounds.push_back({"pickup", 1.0f});
    else
        restart_sound(pickup.collect_sound);

    WeaponSlot& slot = slots[car];
    if (star) {
        // A star skips the roll: the weapon is written straight into the slot, over whatever was
        // there, with one shot and a firing delay of 2 to 8 s.
        slot.weapon = WeaponKind::GlobalPulse;
        slot.shots = 1;
        slot.fire_delay = 2.0f + 6.0f * random::next_unit(rng);
        tavik::log_info(log_target, "weapons: {} takes the star - {}", racer.name,
                        weapon_info(WeaponKind::GlobalPulse).name);
        return;
    }
    const ChoiceWeights weights = choice_weights(racer.is_player(), racer_count, racer.place);
    // The kind is settled at once, but only as the coming weapon; the slot's current weapon and
    // shots are not touched here, and the roll timer starts at 4 s.
    slot.coming = choose_weapon(weights, random::next_unit(rng));
    slot.roll_timer = roll_seconds;
    if (racer.is_player())
        tavik::log_info(log_target, "weapons: pickup collected - {} coming", weapon_info(slot.coming).name);
}

}  // namespace tavik_quil::weapons
