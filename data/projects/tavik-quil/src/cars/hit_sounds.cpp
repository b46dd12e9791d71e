/*
 * Turns impacts on registered objects into queued sounds. add links an object's nodes to one entry
 * and switches contact reports on; collect looks up both sides of new contacts in that map, has
 * hit_voice work out loudness and pitch, and queues the result. The map holds positions in
 * entries, so whatever removes entries must renumber the map as well.
 */
#include "cars/hit_sounds.hpp"

#include <algorithm>

#include "level/node_extras.hpp"

namespace tavik_quil::cars {

namespace {

constexpr std::uint64_t updates_between_hits = 6;
// One semitone, 2^(1/12) - 1, taken linearly.
constexpr float semitone = 0.059463f;

void set_wheel_reports(tavik::Scene& scene, std::uint32_t node_id, bool on) {
    if (scene.physics_world) scene.physics_world->set_vehicle_wheel_colliders_flag(node_id, on ? 1 : 0);
}

}  // namespace

std::optional<std::size_t> hit_sound_row(std::int64_t object_type) {
    for (std::size_t i = 0; i < hit_sound_table.size(); ++i)
        if (hit_sound_table[i].object_type == object_type) return i;
    return std::nullopt;
}

// The beachball row struck at 500 cm/s gives (0 + 500) / 5 = 100, a volume of 100/127 or about
// 0.79, and a pitch of -1 + 200/2000 = -0.9 semitones, a speed of about 0.946.
std::optional<tavik::SoundPlay> hit_voice(const HitSoundSpec& spec, float impact_cm_per_s) {
    const float m = impact_cm_per_s;
    // The negated comparison refuses a NaN speed too.
    if (!(m > spec.speed_threshold)) return std::nullopt;
    tavik::SoundPlay voice;
    voice.volume = std::clamp((spec.volume_offset + m) / 5.0f, 0.0f, 127.0f) / 127.0f;
    voice.speed = 1.0f + semitone * (spec.pitch_offset + std::min((m - spec.speed_threshold) / spec.pitch_divisor,
                                                                  spec.pitch_max));
    return voice;
}

void HitSounds::add(tavik::Scene& scene, const tavik::NodeItem& root, const HitSoundSpec& spec,
                    tavik::SoundSourceItem source) {
    const std::size_t index = entries.size();
    entries.push_back(HitSoundEntry{scene.id, std::move(source), 0, spec});
    app::walk_nodes({root}, [&](const tavik::NodeItem& node) {
        const std::uint32_t id = node.read()->id;
        nodes[id] = index;
        set_wheel_reports(scene, id, true);
    });
    auto locked = root.write();
    // A root that already reported contacts is not recorded, so clear leaves its flag on.
    if (locked->settings.physics.report_contacts) return;
    locked->settings.physics.report_contacts = true;
    flagged_nodes.push_back(root);
}

void HitSounds::collect(const std::vector<tavik::ContactInfo>& contacts, std::uint64_t update_count,
                        std::vector<QueuedSound>& queue) {
    for (const tavik::ContactInfo& contact : contacts) {
        if (contact.kind != tavik::ContactKind::Started || !tavik::node_id_of(contact.body_a)) continue;
        for (const tavik::ContactBody* side : {&contact.body_a, &contact.body_b}) {
            const std::optional<std::uint32_t> id = tavik::node_id_of(*side);
            if (!id) continue;
            const auto found = nodes.find(*id);
            if (found == nodes.end()) continue;
            HitSoundEntry& entry = entries[found->second];
            const std::optional<tavik::SoundPlay> voice = hit_voice(entry.spec, contact.impact_speed * 100.0f);
            // When both sides belong to one entry, the second finds a difference of 0 here and
            // stays silent.
            if (!voice || update_count - entry.last_played < updates_between_hits) continue;
            entry.last_played = update_count;
            queue.push_back(QueuedSound{entry.source, contact.point, *voice});
        }
    }
}

void HitSounds::clear(tavik::Engine& engine) {
    for (const tavik::NodeItem& node : flagged_nodes) node.write()->settings.physics.report_contacts = false;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        auto scene = engine.scene(info.id);
        if (!scene) continue;
        // The map does not say which scene an id belongs to, so each id is tried in each scene
        // that can be opened.
        for (const auto& [id, index] : nodes) set_wheel_reports(**scene, id, false);
    }
    entries.clear();
    nodes.clear();
    flagged_nodes.clear();
}

void HitSounds::scene_unloaded(std::uint32_t scene_id) {
    constexpr std::size_t gone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> new_index(entries.size(), gone);
    std::vector<HitSoundEntry> kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].scene_id == scene_id) continue;
        // With three entries and the middle one gone, new_index holds 0, gone, 1, so nodes of the
        // last entry move from 2 to 1.
        new_index[i] = kept.size();
        kept.push_back(std::move(entries[i]));
    }
    for (auto it = nodes.begin(); it != nodes.end();) {
        it->second = new_index[it->second];
        it = it->second == gone ? nodes.erase(it) : std::next(it);
    }
    entries = std::move(kept);
    // Runs after the map is pruned, since a root counts as gone once its id is no longer in nodes.
    std::erase_if(flagged_nodes, [&](const tavik::NodeItem& node) {
        const std::uint32_t id = node.read()->id;
        return !nodes.contains(id);
    });
}

}  // namespace tavik_quil::cars
