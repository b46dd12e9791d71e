#pragma once
// LevelContents: what a loaded scene holds for the game (its level objects,
// emitters, particles, sounds, cars, the race's shots and weapons), one kind
// at a time, with one life cycle: set up when a scene loads, dropped when it
// unloads, stopped at the game's stop. Stepping stays with the frame's steps.
// The App walks one list of them (app/level_contents.cpp) from its three hooks.

#include <cstdint>

namespace tavik {
class Engine;
}

namespace tavik_quil {

class LevelContents {
public:
    virtual ~LevelContents() = default;

    // Takes what this kind finds in a newly loaded scene (not the boot scene).
    virtual void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) = 0;
    // Drops everything of that scene, its sounds stopped; its nodes are gone.
    virtual void scene_unloaded(std::uint32_t scene_id) = 0;
    // Stops everything, puts back what was changed in the scenes and holds nothing.
    virtual void stop(tavik::Engine& engine) = 0;

protected:
    LevelContents() = default;
    LevelContents(const LevelContents&) = default;
    LevelContents(LevelContents&&) = default;
    LevelContents& operator=(const LevelContents&) = default;
    LevelContents& operator=(LevelContents&&) = default;
};

}  // namespace tavik_quil
