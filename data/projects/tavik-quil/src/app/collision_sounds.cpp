/*
 * Turns the frame's new car contacts into a few hit sounds. update gathers the impacts of all
 * scenes into one list, and play_strongest then sorts and cuts it, so the limit on hits holds for
 * the scenes together. Each car's last hit frame is kept between calls to space out its sounds. An
 * impact that carries a node plays through that node's own sound component, one without a node
 * plays directly on the engine.
 */
#include "app/collision_sounds.hpp"

#include <algorithm>
#include <compare>
#include <optional>
#include <string>
#include <variant>

#include "helper/console_log.hpp"
#include "race/field.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil::sounds";

// A bot's car: the field tags it; an extra of the same key counts as well.
bool is_bot(const tavik::NodeItem& node) {
    auto locked = node.read();
    return locked->tags.contains(field::bot_tag) || locked->extras.find(field::bot_tag) != nullptr;
}

// The first side that is a car: a car against a car is one hit.
std::optional<std::uint32_t> car_side(const tavik::ContactInfo& contact) {
    if (const auto* car = std::get_if<tavik::ContactVehicle>(&contact.body_a)) return car->node_id;
    if (const auto* car = std::get_if<tavik::ContactVehicle>(&contact.body_b)) return car->node_id;
    return std::nullopt;
}

}  // namespace

float hit_volume(float strength) {
    return std::min(1.0f, std::max(0.15f, (strength - hit_min_strength) / 10.5f));
}

void CollisionSounds::update(tavik::Engine& engine, std::uint64_t frame, bool positional_for_all) {
    const tavik::SoundSourceItem soft = engine.find_sound("hit1");
    const tavik::SoundSourceItem hard = engine.find_sound("hit2");
    // Leaving before anything is gathered also means no car's cooldown starts while either sound
    // is missing.
    if (!soft || !hard) return;
    std::vector<Impact> impacts;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        auto scene = engine.scene(info.id);
        if (!scene || !(*scene)->physics_world) continue;
        gather(**scene, (*scene)->physics_world->contacts(), frame, positional_for_all, impacts);
    }
    play_strongest(engine, soft, hard, std::move(impacts));
}

void CollisionSounds::gather(const tavik::Scene& scene, std::span<const tavik::ContactInfo> contacts,
                             std::uint64_t frame, bool positional_for_all, std::vector<Impact>& impacts) {
    for (const tavik::ContactInfo& contact : contacts) {
        // The comparison is negated so that a speed that is not a number is dropped as well.
        if (contact.kind != tavik::ContactKind::Started || !(contact.impact_speed >= hit_min_strength)) continue;
        const auto car = car_side(contact);
        if (!car) continue;
        const auto last = hit_cooldowns_.find(*car);
        // A second contact of the same car in this frame gives a difference of 0 and is dropped
        // here too, as long as the cooldown is above 0.
        if (last != hit_cooldowns_.end() && frame - last->second < hit_cooldown_frames) continue;
        // The cooldown starts once a hit is gathered, even if play_strongest later cuts it for
        // weaker strength.
        hit_cooldowns_[*car] = frame;
        Impact impact{contact.impact_speed, *car, scene.find_node_by_id(*car)};
        // An empty node marks the hit for plain playing: cars that are not bots get it unless all
        // are to be positional, and so does a car whose node was not found.
        if (impact.node && !positional_for_all && !is_bot(impact.node)) impact.node = {};
        impacts.push_back(std::move(impact));
    }
}

void CollisionSounds::play_strongest(tavik::Engine& engine, const tavik::SoundSourceItem& soft,
                                     const tavik::SoundSourceItem& hard, std::vector<Impact> impacts) {
    // Strongest first, so the resize below drops the weakest; equal strengths keep the order in
    // which they were gathered.
    std::stable_sort(impacts.begin(), impacts.end(), [](const Impact& a, const Impact& b) {
        return std::strong_order(a.strength, b.strength) > 0;
    });
    if (impacts.size() > hits_per_frame) impacts.resize(hits_per_frame);

    for (const Impact& impact : impacts) {
        const float volume = hit_volume(impact.strength);
        const bool is_hard = impact.strength >= hit_hard_strength;
        if (!impact.node) {
            engine.play_sound(is_hard ? hard : soft, {volume, 1.0f});
            continue;
        }
        const std::string_view wanted = is_hard ? "Hit Hard" : "Hit";
        // Copied, because the object read() returns is gone at the end of this line while the
        // search result is used further down.
        const std::vector<tavik::ComponentItem> components = impact.node.read()->components;
        const auto named = std::find_if(components.begin(), components.end(), [&](const tavik::ComponentItem& item) {
            return item.read()->base().name == wanted;
        });
        if (named == components.end()) continue;
        auto locked = named->write();
        auto* sound = tavik::component::as<tavik::Sound>(*locked);
        if (!sound) {
            // The name comes from a scene file: a component of another kind silences the car.
            if (broken_nodes_.insert(impact.node_id).second) {
                tavik::log_warning(log_target, "sounds: \"{}\" of node {} is no sound", wanted, impact.node_id);
            }
            continue;
        }
        sound->data.volume = volume;
        sound->settings_changed = true;
        sound->stop();
        sound->play();
    }
}

}  // namespace tavik_quil::app
