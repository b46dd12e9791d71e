#pragma once
// The cars' impact sounds: every frame the collisions of the last physics
// steps become at most four hit sounds, the strongest first, each car heard
// at most once every eight frames. A bot's hit, or any car's hit in a split
// screen, plays on the car's own "Hit" or "Hit Hard" sound; the player's own
// hit in a single view plays flat.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interface/engine.hpp"
#include "state/scene/physics/contacts.hpp"

namespace tavik_quil::app {

inline constexpr float hit_min_strength = 1.5f;
inline constexpr float hit_hard_strength = 6.0f;
inline constexpr std::uint64_t hit_cooldown_frames = 8;
inline constexpr std::size_t hits_per_frame = 4;

// The loudness of a hit of that strength: 0.15 to 1.
float hit_volume(float strength);

// One car's hit of a frame.
struct Impact {
    float strength = 0.0f;
    std::uint32_t node_id = 0;
    tavik::NodeItem node;  // empty: heard flat
};

class CollisionSounds {
public:
    // `frame` counts the update calls, this one included; `positional_for_all`:
    // a race with split-screen views runs. Nothing sounds unless both "hit1"
    // and "hit2" are in the sound store.
    void update(tavik::Engine& engine, std::uint64_t frame, bool positional_for_all);

    // The two halves of a frame. First the hits of one scene's contacts that
    // pass the cool-down join `impacts`; a car is kept for its own sound when
    // it is a bot or every car is heard in place.
    void gather(const tavik::Scene& scene, std::span<const tavik::ContactInfo> contacts, std::uint64_t frame,
                bool positional_for_all, std::vector<Impact>& impacts);
    // Then the strongest four sound: on the car's "Hit" or "Hit Hard", or flat.
    void play_strongest(tavik::Engine& engine, const tavik::SoundSourceItem& soft, const tavik::SoundSourceItem& hard,
                        std::vector<Impact> impacts);

    // The frame each car last passed the cool-down, by node id.
    const std::unordered_map<std::uint32_t, std::uint64_t>& cooldowns() const { return hit_cooldowns_; }

private:
    std::unordered_map<std::uint32_t, std::uint64_t> hit_cooldowns_;
    // Nodes whose "Hit" or "Hit Hard" turned out to be no sound: logged once.
    std::unordered_set<std::uint32_t> broken_nodes_;
};

}  // namespace tavik_quil::app
