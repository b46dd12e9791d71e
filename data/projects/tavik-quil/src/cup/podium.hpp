#pragma once
// The podium after the last race of a cup, on the front-end scene: the first
// three of the cup table drop onto the podium one after another while the
// camera cuts to each and fireworks go up when the player made the top three;
// a player who finished fourth or worse sees the three dropped together and
// then the own car dropped beside the podium with a putty bomb that swells
// and explodes. A text box tells the place and what the cup unlocked.
//
// The championship starts it with Podium::start when it ends with a place;
// the game's frame runs Podium::update in the menus (the front end turned to
// the podium's camera station) until it reports PodiumStage::Finished, then
// Podium::leave, as does the game's stop.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cup/podium_cars.hpp"
#include "cup/podium_effects.hpp"
#include "cup/podium_text.hpp"
#include "cup/podium_timeline.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::podium {

// A finisher of the cup table: car folder and the name the table shows.
struct Finisher {
    std::string car;
    std::string name;
};

// What the championship knows when it ends with a place.
struct PodiumStart {
    std::uint32_t scene_id = 0;  // the front-end scene, which holds the podium
    std::string assets;          // the assets folder, the models, sounds and pictures below it
    std::string player_car;      // the player's car folder
    std::vector<Finisher> finishers;  // the first three of the cup table, in table order
    std::size_t place = 1;            // the player's 1-based place in the cup table
    std::size_t cup_index = 0;
    bool cup_won = false;  // this place 1 won the cup for the first time
    std::uint32_t seed = 0;  // of the podium's random draws; 0: from the clock
};

class Podium {
public:
    // The record and its text lines; logs "podium: place {}, {names}".
    static Podium start(PodiumStart start);

    // One frame of `dt` seconds: the timeline and its placing steps, the
    // fireworks, the effects, the hops and the bomb. Answers the stage reached.
    PodiumStage update(tavik::Engine& engine, particles::Particles& particles, float dt);
    // The text box, shown only while the podium waits for its first car.
    void draw(tavik::Engine& engine);
    // Takes the podium's cars, effects and bomb out of its scene; a rocket's
    // trail still being laid is finished.
    void leave(tavik::Engine& engine, particles::Particles& particles);

    std::uint32_t scene_id() const { return scene_id_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const PodiumTimeline& timeline() const { return timeline_; }
    // The cars on the podium, in the order they were dropped.
    const std::vector<tavik::NodeItem>& cars() const { return cars_; }
    const std::vector<PodiumEffect>& effects() const { return effects_; }
    const std::optional<PuttyBomb>& bomb() const { return bomb_; }

private:
    void place(EffectsContext& context, const PlacingStep& step);

    std::uint32_t scene_id_ = 0;
    std::string assets_;
    std::vector<Finisher> finishers_;
    std::string player_car_;
    std::vector<std::string> lines_;
    PodiumTimeline timeline_;
    std::vector<tavik::NodeItem> cars_;
    std::vector<PodiumEffect> effects_;
    std::optional<PuttyBomb> bomb_;
    PodiumTextBox text_box_;
    float hop_clock_ = 0.0f;
    float next_firework_ = 0.0f;
    std::uint32_t rng_ = 0;
};

}  // namespace tavik_quil::podium
