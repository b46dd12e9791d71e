/*
 * Gathers the Animation components of a node and its subtree into one ordered list, then fills the
 * movement slots from it by name. The list's order decides which clip gets a slot when several
 * names fit, and one clip may fill more than one slot. The other functions read the filled slots
 * or work on a single clip's clock: how far it has played, and where its start moves when the
 * speed changes.
 */
#include "state/scene/scene_controller/char_controller/character_clips.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <re2/re2.h>

#include "helper/generic.hpp"
#include "helper/utf8.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using Match = std::function<bool(const std::string& name)>;

// RE2 cannot be copied but std::function needs a copyable callable, so the copies share one
// compiled expression. PartialMatch accepts a hit anywhere in the name unless the pattern has its
// own anchor.
Match pattern(const char* text) {
    auto expression = std::make_shared<re2::RE2>(text);
    return [expression](const std::string& name) { return re2::RE2::PartialMatch(name, *expression); };
}

Match words(std::vector<std::string> include, std::vector<std::string> exclude = {}) {
    return [include = std::move(include), exclude = std::move(exclude)](const std::string& name) {
        return generic::contains_words(utf8::to_lower(name), include, exclude);
    };
}

void add_animations(const Node& node, std::vector<ComponentItem>& list) {
    for (const ComponentItem& c : node.components)
        if (component::is<Animation>(c)) list.push_back(c);
}

// Below a node: each child's subtree, then the child itself.
void add_below(const Node& node, std::vector<ComponentItem>& list) {
    for (const NodeItem& child : node.children) {
        auto c = child.read();
        // Going down before adding the child gives, for children A (with child A1) and B, the
        // order A1, A, B.
        add_below(*c, list);
        add_animations(*c, list);
    }
}

}  // namespace

ComponentItem CharacterClips::slot(CharClipKind kind, std::size_t action) const {
    switch (kind) {
        case CharClipKind::None: return {};
        case CharClipKind::Idle: return idle;
        case CharClipKind::Walk: return walk;
        case CharClipKind::Run: return run;
        case CharClipKind::StrafeLeftWalk: return strafe_left_walk;
        case CharClipKind::StrafeRightWalk: return strafe_right_walk;
        case CharClipKind::StrafeLeftRun: return strafe_left_run;
        case CharClipKind::StrafeRightRun: return strafe_right_run;
        case CharClipKind::TurnLeft: return turn_left;
        case CharClipKind::TurnRight: return turn_right;
        case CharClipKind::Jump: return jump;
        case CharClipKind::Crouch: return crouch;
        case CharClipKind::Roll: return roll;
        case CharClipKind::Action: return action < actions.size() ? actions[action] : ComponentItem{};
        case CharClipKind::Fall: return fall;
        case CharClipKind::Land: return land;
    }
    return {};
}

std::vector<ComponentItem> CharacterClips::locomotion() const {
    std::vector<ComponentItem> set;
    for (const ComponentItem& clip : {walk, run, strafe_left_walk, strafe_right_walk, strafe_left_run,
                                      strafe_right_run, turn_left, turn_right})
        if (clip) set.push_back(clip);
    return set;
}

namespace character_clips {

CharacterClips find(const NodeItem& node) {
    std::vector<ComponentItem> candidates;
    {
        auto n = node.read();
        add_animations(*n, candidates);
        add_below(*n, candidates);
    }
    std::vector<std::string> names;
    names.reserve(candidates.size());
    // Names are read once and share their index with `candidates`, so the rules below need not
    // read the components again.
    for (const ComponentItem& c : candidates) names.push_back(c.read()->name());
    auto first = [&](const Match& match) {
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (match(names[i])) return candidates[i];
        return ComponentItem{};
    };

    CharacterClips clips;
    // Anchored at the start: "Idle_2" fits, "Crouch Idle" does not.
    clips.idle = first(pattern("(?i)^idle"));
    clips.walk = first(words({"walk"}, {"strafe"}));
    clips.run = first(words({"run"}, {"strafe"}));
    clips.jump = first(pattern("(?i)jump.*"));
    clips.crouch = first(pattern("(?i)crouch.*"));
    clips.roll = first(pattern("(?i)roll.*"));
    clips.strafe_left_walk = first(words({"strafe", "left", "walk"}));
    clips.strafe_right_walk = first(words({"strafe", "right", "walk"}));
    clips.strafe_left_run = first(words({"strafe", "left", "run"}));
    clips.strafe_right_run = first(words({"strafe", "right", "run"}));
    clips.turn_left = first(words({"turn", "left"}));
    clips.turn_right = first(words({"turn", "right"}));
    // A name with both words belongs to the landing slot below, so it is kept out of this one.
    clips.fall = first(words({"fall"}, {"land"}));
    clips.land = first(words({"fall", "land"}));
    // Unlike the slots, every match is kept; the position in this list is the `action` index that
    // slot() takes.
    const Match action = pattern("(?i)action.*");
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (action(names[i])) clips.actions.push_back(candidates[i]);
    return clips;
}

bool running_before_end(const ComponentItem& clip, float margin) {
    if (!clip) return false;
    auto c = clip.read();
    const auto* animation = component::as<Animation>(*c);
    if (!animation || !animation->start_time) return false;
    // A started clip without a positive duration counts as running; fmod by zero would give NaN.
    if (!(animation->duration > 0.0f)) return true;
    // Looped time is folded into one round: with duration 2, margin 0.25 and time 5, 1 < 1.75 is
    // true; at time 5.8 the folded 1.8 is past the limit.
    return std::fmod(animation->current_time, animation->duration) < animation->duration - margin;
}

void set_speed(Animation& clip, float speed) {
    if (speed == clip.speed) return;
    clip.speed = speed;
    // The play position is the time since the start times the speed: the start moves with the speed.
    if (speed > 0.0f && clip.start_time && *clip.start_time > 0) {
        // At position 1 s and a new speed of 2, the start lies 0.5 s back: 500000 µs before the
        // last update.
        const auto elapsed_us = static_cast<std::uint64_t>(std::max(clip.current_time / speed, 0.0f) * 1e6f);
        // The clock is unsigned, so a start before zero would wrap. The lowest start used is 1
        // because 0 does not count as running in the check above.
        clip.start_time = clip.last_update_clock > elapsed_us ? clip.last_update_clock - elapsed_us : 1;
    }
}

}  // namespace character_clips
}  // namespace tavik
