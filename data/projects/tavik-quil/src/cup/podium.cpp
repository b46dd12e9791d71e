/*
 * Plays the podium scene frame by frame, led by a timeline that says when cars drop and when
 * fireworks may go up. Podium::start only fills the record and builds the text; nodes first appear
 * from update, which launches rockets and hands placing steps to place. The cars, effects and bomb
 * kept here are handles to nodes in the front-end scene, so leave has to take them out before the
 * record is dropped.
 */
#include "cup/podium.hpp"

#include <algorithm>
#include <utility>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "objects/particles/particles.hpp"
#include "race/field.hpp"

namespace tavik_quil::podium {

namespace {

constexpr std::string_view log_target = "tavik_quil::podium";
constexpr float hop_interval = 0.25f;
constexpr std::size_t hopping_cars = 3;

}  // namespace

Podium Podium::start(PodiumStart start) {
    Podium podium;
    podium.scene_id_ = start.scene_id;
    podium.assets_ = std::move(start.assets);
    podium.player_car_ = std::move(start.player_car);
    podium.finishers_ = std::move(start.finishers);
    podium.lines_ = podium_lines(start.place, start.cup_index, start.cup_won);
    podium.timeline_.place = start.place;
    podium.rng_ = start.seed;
    std::string names;
    for (const Finisher& finisher : podium.finishers_) names += (names.empty() ? "" : ", ") + finisher.name;
    tavik::log_info(log_target, "podium: place {}, {}", start.place, names);
    return podium;
}

void Podium::place(EffectsContext& context, const PlacingStep& step) {
    for (const std::size_t slot : step.finisher_slots) {
        // A short cup table has fewer finishers than slots: with two of them slot 2 is skipped, as
        // indexing would run past the vector.
        if (slot >= finishers_.size()) continue;
        if (tavik::NodeItem car = spawn_podium_car(context.engine, scene_id_, assets_, finishers_[slot].car, slot))
            cars_.push_back(std::move(car));
    }
    if (!step.player_car) return;
    tavik::NodeItem car = spawn_podium_car(context.engine, scene_id_, assets_, player_car_, player_slot);
    // place_bomb reads the car's position at once, so it must not get an empty node.
    if (!car) return;
    cars_.push_back(car);
    bomb_ = place_bomb(context, car);
}

PodiumStage Podium::update(tavik::Engine& engine, particles::Particles& particles, float dt) {
    EffectsContext context{engine, particles, scene_id_, assets_, rng_};
    // What stands already moves first, so that a bomb placed now counts its fuse from the next frame.
    if (timeline_.fireworks) {
        next_firework_ -= dt;
        // The wait starts at 0, so the first frame with fireworks launches one. The new delay
        // replaces the remainder, so a long frame still launches a single rocket.
        if (next_firework_ <= 0.0f) next_firework_ = launch_firework(context, effects_);
    }
    update_effects(context, effects_, dt);
    hop_clock_ += dt;
    if (hop_clock_ >= hop_interval) {
        hop_clock_ = 0.0f;
        // Cars stand in drop order, so after three finishers the player's own car, at index 3, is
        // left out.
        const std::vector<tavik::NodeItem> hopping(cars_.begin(),
                                                   cars_.begin() + static_cast<std::ptrdiff_t>(
                                                                       std::min(cars_.size(), hopping_cars)));
        hop_cars(engine, scene_id_, hopping, rng_);
    }
    if (bomb_ && update_bomb(context, *bomb_, effects_, dt)) bomb_.reset();

    if (const auto step = timeline_.advance(dt)) place(context, *step);
    return timeline_.stage;
}

void Podium::draw(tavik::Engine& engine) {
    if (timeline_.stage != PodiumStage::Waiting) return;
    text_box_.draw(engine, assets_, lines_);
}

void Podium::leave(tavik::Engine& engine, particles::Particles& particles) {
    if (auto scene = engine.scene(scene_id_)) field::remove_racers(**scene, cars_);
    cars_.clear();
    for (const PodiumEffect& effect : effects_) {
        if (effect.trail) particles.finish_trail(scene_id_, *effect.trail);
        remove_node(engine, scene_id_, effect.rocket);
        remove_node(engine, scene_id_, effect.burst);
    }
    effects_.clear();
    if (bomb_) remove_node(engine, scene_id_, bomb_->bomb);
    bomb_.reset();
}

}  // namespace tavik_quil::podium
