#pragma once
// The playable piano of a level: a car inside one of the piano's trigger
// boxes over a key shows that key (its node is hidden otherwise) and plays the
// piano sound a semitone higher per key up the keyboard until it leaves.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"
#include "level/level_contents.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/node.hpp"
#include "state/resources/sound_source.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct PianoTrigger {
    glm::vec3 center{0.0f};
    std::array<glm::vec3, 3> axes{};  // unit
    glm::vec3 half_size{0.0f};
};

// The keyboard as the converter lays it out (metres, world axes): white key j
// runs from x0 + j × key_width along +x (−x when mirrored), every key from the
// front edge at z0 back to z0 − depth; the black keys sit on the boundaries
// `black` behind black_from.
struct PianoLayout {
    float x0 = 0.0f;
    float y = 0.0f;
    float z0 = 0.0f;
    float key_width = 0.0f;
    float depth = 0.0f;
    float black_from = 0.0f;
    std::uint32_t white_keys = 0;
    std::vector<std::uint32_t> black;
    std::vector<PianoTrigger> triggers;
    bool mirrored = false;
};

struct PianoKey {
    bool black = false;
    std::uint32_t index = 0;
    auto operator<=>(const PianoKey&) const = default;
};

// The dravon_piano text; an error says what does not fit.
tavik::Result<PianoLayout> read_piano_layout(std::string_view text);
// The key under a world position, by x and z; none off the keyboard.
std::optional<PianoKey> piano_key_at(const PianoLayout& layout, glm::vec3 position);
// Whether the position is inside one of the trigger boxes.
bool in_piano_trigger(const PianoLayout& layout, glm::vec3 position);
// Semitones above white_00: the key's place among all keys from the origin.
int piano_semitone(const PianoLayout& layout, PianoKey key);
// The node name of a key: "white_03", "black_10".
std::string piano_key_name(PianoKey key);

struct Piano {
    std::uint32_t scene_id = 0;
    PianoLayout layout;
    tavik::NodeItem node;  // the "piano" entry; its key nodes below
    tavik::SoundSourceItem sound;
    std::map<PianoKey, tavik::NodeItem> key_nodes;
    std::map<PianoKey, tavik::ComponentItem> sounding;  // the keys held down and their sounds

    // The scene's piano: a node tagged dravon_piano whose texts read. One that
    // does not is skipped with one warning.
    static std::optional<Piano> setup(tavik::Engine& engine, std::uint32_t scene_id);
    // Presses the keys the cars stand on inside a trigger and releases the others.
    void update(const std::vector<glm::vec3>& cars);
    // Stops the sounding keys and hides them.
    void release_keys();

private:
    // Hides the key and takes its sound off it.
    void release(PianoKey key, const tavik::ComponentItem& sound);
};

// The pianos of the loaded scenes, at most one each, in the App's own list.
class LevelPianos final : public LevelContents {
public:
    explicit LevelPianos(std::vector<Piano>& pianos) : pianos_(pianos) {}

    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    void scene_unloaded(std::uint32_t scene_id) override;
    // The sounding keys stop and hide; the list empties.
    void stop(tavik::Engine& engine) override;

private:
    std::vector<Piano>& pianos_;
};

}  // namespace tavik_quil::objects
