#pragma once
// Object throwers: markers tagged object_thrower that throw a model
// (dravon_thrown_source) at their own speed along their forward axis when a
// car enters one of the level's throw triggers of their id. Each keeps at most
// `reuse` thrown objects alive; a further throw takes the oldest away first.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"
#include "interface/model_spawn.hpp"
#include "level/level_contents.hpp"
#include "race/track_data.hpp"
#include "state/common/extras.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

// The dravon_track_throws text: one box per element. An element that is not a
// box of finite numbers with an integer id is skipped; a text that is no list,
// or does not parse, is refused.
struct ThrowTriggers {
    std::vector<TrackZone> boxes;
    std::size_t skipped = 0;
};
tavik::Result<ThrowTriggers> read_throw_triggers(std::string_view text);

// What a thrower marker's extras ask for; none without a source or with a
// parameter that is not a finite number.
struct ThrowerSpec {
    std::int64_t trigger_id = 0;
    float speed = 0.0f;            // metres per second
    std::uint32_t reuse = 1;       // objects alive at once; below 1 counts as 1
    std::string source;            // the thrown model, relative to the scene file
};
tavik::Result<ThrowerSpec> read_thrower_spec(const tavik::Extras& extras);

// Which triggers each car newly entered: a car fires a trigger once per
// entry, again only after it has left it.
class TriggerEntries {
public:
    // The trigger indices each car (by node id) entered since the last call.
    std::vector<std::size_t> entered(const std::vector<TrackZone>& boxes, std::uint32_t car_id, glm::vec3 position);
    // Cars not seen this frame forget what they were inside.
    void keep_only(const std::set<std::uint32_t>& car_ids);

private:
    std::map<std::uint32_t, std::set<std::size_t>> inside_;
};

struct Thrower {
    tavik::NodeItem marker;
    ThrowerSpec spec;
    std::string path;  // the source resolved against the scene file
    std::deque<tavik::NodeItem> alive;  // oldest first
    std::vector<tavik::SpawnHandle> spawning;
};

// What the game makes of an object once it is thrown, before its body joins
// the physics (it knocks when struck): the node given is the one that moves.
using ThrownHook = std::function<void(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& thrown)>;

class Throwers final : public LevelContents {
public:
    // Reads the scene's throw triggers and thrower markers; a text or marker
    // that does not read is skipped with one warning.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // Fires the throwers of every trigger a car of the active scene entered;
    // each object they throw goes through `on_thrown` when it has loaded.
    void update(tavik::Engine& engine, const ThrownHook& on_thrown = {});
    // The scene and its nodes are gone: its throwers go, their spawns stop.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Stops the spawns and hides every thrown object and takes it out of the physics.
    void stop(tavik::Engine& engine) override;
    // A race run again: the scene's thrown objects go and their spawns stop; its throwers stay.
    void clear_thrown(tavik::Engine& engine, std::uint32_t scene_id);

    struct Level {
        std::uint32_t scene_id = 0;
        std::vector<TrackZone> triggers;
        std::vector<std::shared_ptr<Thrower>> throwers;
        TriggerEntries entries;
    };
    std::vector<Level> levels;

private:
    void fire(tavik::Engine& engine, std::uint32_t scene_id, const std::shared_ptr<Thrower>& thrower,
              const ThrownHook& on_thrown);
};

}  // namespace tavik_quil::objects
