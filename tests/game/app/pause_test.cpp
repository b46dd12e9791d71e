// The pause of sounds with the real App and engine: the pause holds exactly
// the sounds of the active scenes that were playing, its end plays exactly
// those on, and a sound whose car left meanwhile stays silent.

#include "app/pause.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "game/objects/objects_fixture.hpp"

namespace tavik_quil::app {
namespace {

using testing::as_sound;

class SoundPause : public testing::LevelObjectsTest {
protected:
    // A node holding a looped sound, playing or not, under the scene's roots.
    tavik::ComponentItem sound_on(std::uint32_t scene_id, const std::string& node_name, bool playing,
                                  tavik::NodeItem* made = nullptr) {
        tavik::NodeItem node = tavik::Node::create(node_name);
        auto sound = tavik::ComponentItem::make_as<tavik::Sound>("Engine", add_sound("hum"), tavik::SoundType::Stereo,
                                                                 true);
        if (playing) as_sound(*sound.write()).play();
        node.write()->add_component(sound);
        add_root(scene_id, node);
        if (made) *made = node;
        return sound;
    }
    static bool playing(const tavik::ComponentItem& sound) { return as_sound(*sound.write()).is_playing(); }
    void frame() { app.update(engine); }

    App app{frame_plan()};
};

TEST_F(SoundPause, ThePauseHoldsThePlayingSoundsAndItsEndPlaysExactlyThoseOn) {
    const tavik::ComponentItem music = sound_on(level, "radio", true);
    const tavik::ComponentItem quiet = sound_on(level, "stopped", false);
    const std::uint32_t other = engine.add_scene("other");  // not active
    const tavik::ComponentItem elsewhere = sound_on(other, "far", true);

    frame();
    EXPECT_FALSE(app.paused_sounds.has_value()) << "nothing paused yet";
    EXPECT_TRUE(playing(music));

    engine.set_game_paused(true);
    frame();
    ASSERT_TRUE(app.paused_sounds.has_value());
    ASSERT_EQ(app.paused_sounds->size(), 1u);
    EXPECT_EQ(app.paused_sounds->front().sound, music);
    EXPECT_FALSE(playing(music));
    EXPECT_TRUE(playing(elsewhere)) << "only the active scenes pause";
    frame();
    EXPECT_EQ(app.paused_sounds->size(), 1u) << "held once";

    engine.set_game_paused(false);
    frame();
    EXPECT_FALSE(app.paused_sounds.has_value());
    EXPECT_TRUE(playing(music));
    EXPECT_FALSE(playing(quiet)) << "a sound stopped before the pause stays stopped";
}

TEST_F(SoundPause, ACarRemovedOrALevelLeftWhilePausedStaysSilent) {
    tavik::NodeItem car;
    const tavik::ComponentItem engine_loop = sound_on(level, "car", true, &car);
    const tavik::ComponentItem radio = sound_on(level, "radio", true);
    const std::uint32_t second = engine.add_scene("second");
    set_active(second, true);
    const tavik::ComponentItem left_behind = sound_on(second, "crowd", true);

    state.write()->paused = true;  // the engine's own pause counts as well
    frame();
    ASSERT_EQ(app.paused_sounds->size(), 3u);

    const std::uint32_t car_id = car.read()->id;
    (*engine.scene(level))->delete_node(car_id, false, false, false, false);
    set_active(second, false);
    state.write()->paused = false;
    frame();
    EXPECT_FALSE(playing(engine_loop)) << "its car is gone";
    EXPECT_FALSE(playing(left_behind)) << "its scene is no longer active";
    EXPECT_TRUE(playing(radio));
    EXPECT_FALSE(app.paused_sounds.has_value());
}

}  // namespace
}  // namespace tavik_quil::app
