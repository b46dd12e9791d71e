#pragma once
// A character's animation clips, one slot per kind of movement, found by
// their names among the Animation components of the character's node and of
// the nodes below it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik {

class Animation;

enum class CharClipKind : std::uint8_t {
    None = 0,
    Idle,
    Walk,
    Run,
    StrafeLeftWalk,
    StrafeRightWalk,
    StrafeLeftRun,
    StrafeRightRun,
    TurnLeft,
    TurnRight,
    Jump,
    Crouch,
    Roll,
    Action,
    Fall,
    Land,
};

// How the clip player starts a clip.
struct ClipPlay {
    bool blend = true;  // cross-fade from what plays now; else everything else stops
    bool looped = true;
    bool reversed = false;
    bool restart = false;
    float speed = 1.0f;
};

struct CharacterClips {
    ComponentItem idle, walk, run, jump, crouch, roll;
    ComponentItem strafe_left_walk, strafe_right_walk, strafe_left_run, strafe_right_run;
    ComponentItem turn_left, turn_right, fall, land;
    std::vector<ComponentItem> actions;

    // The slot of a kind; the action list's entry at `action` for Action; empty for None.
    ComponentItem slot(CharClipKind kind, std::size_t action = 0) const;
    // The walk, run, strafe and turn clips that are set, whose root motion may be held in place.
    std::vector<ComponentItem> locomotion() const;
};

namespace character_clips {

// Every slot by its naming rule: the node's own components first, then each
// child's subtree before the child itself, children in order; the first match wins.
CharacterClips find(const NodeItem& node);
// Started, and its time within the duration short of the end by more than `margin`.
bool running_before_end(const ComponentItem& clip, float margin);
// A new playback speed; a running clip goes on from where it is.
void set_speed(Animation& clip, float speed);

}  // namespace character_clips

}  // namespace tavik
