#pragma once
// The knock of a loose level object (a beach ball, a bottle, a cone...) when
// something strikes it: each object kind has its sample and a row of
// numbers that turn the impact speed into loudness and pitch. Every node of
// a registered object points to its entry; an entry sounds at most once in
// six updates.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "interface/engine.hpp"
#include "state/resources/sound_source.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/contacts.hpp"

namespace tavik_quil::cars {

// Speeds in centimetres per second, pitches in semitones.
struct HitSoundSpec {
    std::int64_t object_type = 0;
    std::string_view sound;
    float volume_offset = 0.0f;
    float speed_threshold = 0.0f;
    float pitch_offset = 0.0f;
    float pitch_divisor = 1.0f;
    float pitch_max = 0.0f;
};

inline constexpr std::array<HitSoundSpec, 7> hit_sound_table{{
    {1, "beachball", 0, 300, -1, 2000, 2},
    {43, "hood_basketball", 0, 300, 0, 3000, 1},
    {57, "bottle", 200, 100, 0, 3000, 1},
    {59, "hood_roadcone", -150, 300, 0, 20000, 1},
    {67, "toy_toybrick", 200, 100, -1, 500, 2},
    {66, "market_carton", 200, 100, 0, 2000, 1},
    {52, "ghost_tumbweed", 200, 100, 0, 10000, 0},
}};

// The row of the object type; none for a type without a hit sound.
std::optional<std::size_t> hit_sound_row(std::int64_t object_type);

struct HitSoundEntry {
    std::uint32_t scene_id = 0;
    tavik::SoundSourceItem source;
    std::uint64_t last_played = 0;  // the update count it last sounded at
    HitSoundSpec spec;
};

// None while the impact (centimetres per second) is at or below the row's threshold.
std::optional<tavik::SoundPlay> hit_voice(const HitSoundSpec& spec, float impact_cm_per_s);

struct QueuedSound {
    tavik::SoundSourceItem source;
    glm::vec3 position{0.0f};
    tavik::SoundPlay play;
};

struct HitSounds {
    std::vector<HitSoundEntry> entries;
    std::unordered_map<std::uint32_t, std::size_t> nodes;  // every node of an object -> its entry
    std::vector<tavik::NodeItem> flagged_nodes;            // roots whose contact reports we turned on

    // The object's whole subtree maps to a new entry, its vehicle wheels
    // report contacts, and its root reports contacts from the next body scan.
    void add(tavik::Scene& scene, const tavik::NodeItem& root, const HitSoundSpec& spec,
             tavik::SoundSourceItem source);
    // The frame's collisions of one scene: each struck side of a registered
    // object queues its sound, `update_count` keeping each entry to one in six updates.
    void collect(const std::vector<tavik::ContactInfo>& contacts, std::uint64_t update_count,
                 std::vector<QueuedSound>& queue);
    // Every switch this record turned on goes off again, and the record empties.
    void clear(tavik::Engine& engine);
    // The scene went with its nodes: their entries and flags go, the others stay.
    void scene_unloaded(std::uint32_t scene_id);
};

}  // namespace tavik_quil::cars
