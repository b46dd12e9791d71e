// The frame's sound steps on a headless engine: the first player's car of a
// race on one screen is heard in stereo as the player's own and goes back to
// space when the race splits the screen; the car sounds keep counting and the
// props' clocks keep running while the game is paused.

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/sound.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

// The App with the registered sound steps alone.
App app_with_sound_steps() {
    const Frame registered = frame_plan();
    Frame frame;
    for (const FrameStep& step : registered.steps())
        if (step.name == "cars: own car" || step.name == "cars: sounds" || step.name == "objects: sounds")
            frame.add(step);
    EXPECT_EQ(frame.steps().size(), 3u);
    return App(std::move(frame));
}

struct FrameSounds : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App app = app_with_sound_steps();

    static tavik::NodeItem car_with_engine(const std::string& name) {
        tavik::NodeItem car = tavik::Node::create(name);
        auto engine_sound = tavik::ComponentItem::make_as<tavik::Sound>("Engine");
        tavik::component::as<tavik::Sound>(*engine_sound.write())->data.sound_type = tavik::SoundType::Spatial;
        car.write()->add_component(engine_sound);
        return car;
    }
    static tavik::SoundType sound_type(const tavik::NodeItem& car) {
        const tavik::ComponentItem item = car.read()->components.front();
        auto locked = item.read();
        return tavik::component::as<tavik::Sound>(*locked)->data.sound_type;
    }
};

TEST_F(FrameSounds, TheFirstPlayersCarOfAOneScreenRaceIsTheOwnCar) {
    const tavik::NodeItem bot = car_with_engine("bot");
    const tavik::NodeItem player = car_with_engine("player");
    app.update(engine);
    EXPECT_FALSE(app.level.own_car) << "no race";

    testing::visit_of(app).race.emplace();
    app.screens.visit->race->racers.emplace_back(bot, BotDriver{}, std::nullopt, 0);
    app.screens.visit->race->racers.emplace_back(player, PlayerDriver{0}, std::nullopt, 0);
    app.update(engine);
    EXPECT_EQ(app.level.own_car, player);
    EXPECT_EQ(sound_type(player), tavik::SoundType::Stereo);
    EXPECT_EQ(sound_type(bot), tavik::SoundType::Spatial);

    app.screens.visit->race->screen_cells.push_back({});
    app.update(engine);
    EXPECT_FALSE(app.level.own_car) << "a split screen has no own car";
    EXPECT_EQ(sound_type(player), tavik::SoundType::Spatial);

    app.screens.visit->race->screen_cells.clear();
    app.update(engine);
    ASSERT_EQ(app.level.own_car, player);
    app.stop(engine);
    EXPECT_FALSE(app.level.own_car);
    EXPECT_EQ(sound_type(player), tavik::SoundType::Spatial) << "stop gives the car back to space";
}

TEST_F(FrameSounds, WhilePausedTheCarSoundsCountAndThePropsClocksRun) {
    const std::uint32_t level = state.write()->add_scene("level").id;
    objects::ObjectSoundEntry prop;
    prop.node = tavik::Node::create("prop");
    prop.scene_id = level;
    app.level.object_sounds.entries.push_back(prop);
    engine.set_game_paused(true);
    app.update(engine);
    app.update(engine);
    EXPECT_EQ(app.level.car_sounds.update_count, 2u);
    EXPECT_NEAR(app.level.object_sounds.entries[0].time, 2.0f / 60.0f, 1e-6f);
}

}  // namespace
}  // namespace tavik_quil::app
