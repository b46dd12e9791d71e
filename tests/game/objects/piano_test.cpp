// The piano: its layout text, the key under a point (mirrored too), the
// semitones up the keyboard, and a car in the trigger over a key showing it
// and sounding it at its pitch until it leaves.

#include "objects/piano.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "objects_fixture.hpp"
#include "piano_texts.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::objects {
namespace {

using testing::piano_black_from;
using testing::piano_key_width;
using testing::piano_text;
using testing::piano_x0;
using testing::piano_z0;

// Over the middle of white key j's front part, or at black key b's boundary behind black_from.
glm::vec3 over_white(std::uint32_t j, bool mirrored) {
    // The half added to j puts x at the middle of the key: j = 3 gives 3.5 * 0.7140625 = 2.499
    // along, so x = 12.899, or -12.899 when mirrored. Half a unit in from piano_z0 stays in front
    // of the black keys, which begin 1.125 in.
    const float along = (static_cast<float>(j) + 0.5f) * static_cast<float>(piano_key_width);
    return {static_cast<float>(mirrored ? -piano_x0 - along : piano_x0 + along), 3.5f,
            static_cast<float>(piano_z0 - 0.5)};
}
// Unmirrored only. x lies exactly on the line between white keys b - 1 and b, and z = 63.625 is
// past black_from but still inside the depth, which ends at 62.75.
glm::vec3 over_boundary(std::uint32_t b) {
    return {static_cast<float>(piano_x0 + b * piano_key_width), 3.5f,
            static_cast<float>(piano_z0 - piano_black_from - 0.5)};
}

// A PianoKey holds whether the key is black and its index within its own colour, so a black index
// is a place in the layout's black list, not a boundary number. Boundary 5 stands fourth in that
// list, hence black key 3.
TEST(PianoLayoutText, TheKeyUnderAPointAndItsSemitone) {
    const PianoLayout layout = read_piano_layout(piano_text(false)).value();
    EXPECT_EQ(piano_key_at(layout, over_white(3, false)), (PianoKey{false, 3}));
    EXPECT_EQ(piano_key_at(layout, over_boundary(5)), (PianoKey{true, 3})) << "boundary 5 is the fourth black key";
    EXPECT_EQ(piano_key_at(layout, over_boundary(4)), (PianoKey{false, 4})) << "no black key on boundary 4: the white one";
    EXPECT_FALSE(piano_key_at(layout, over_white(3, true))) << "beside the keyboard";
    glm::vec3 behind = over_white(3, false);
    // z falls from 64.75 to 62.25, past the far edge at 62.75, while x stays over the key.
    behind.z -= 2.5f;
    EXPECT_FALSE(piano_key_at(layout, behind));

    EXPECT_EQ(piano_semitone(layout, {false, 0}), 0);
    EXPECT_EQ(piano_semitone(layout, {true, 0}), 1);
    EXPECT_EQ(piano_semitone(layout, {false, 1}), 2);
    EXPECT_EQ(piano_semitone(layout, {false, 3}), 6) << "three whites and three blacks below";
    // A white key's semitone is its index plus the black boundaries up to and including its own:
    // 31 + 23 = 54 for the last one.
    EXPECT_EQ(piano_semitone(layout, {false, 31}), 54);

    const PianoLayout mirrored = read_piano_layout(piano_text(true)).value();
    EXPECT_EQ(piano_key_at(mirrored, over_white(3, true)), (PianoKey{false, 3})) << "the keys run the other way";
    EXPECT_FALSE(piano_key_at(mirrored, over_white(3, false)));
    EXPECT_TRUE(in_piano_trigger(mirrored, over_white(3, true)));
    EXPECT_FALSE(in_piano_trigger(mirrored, over_white(3, false)));
}

TEST(PianoLayoutText, ATextThatDoesNotFitIsRefused) {
    const std::string good = piano_text(false);
    // Breaks one spot of a good text by exact match, so the patterns below depend on the compact
    // form piano_text writes. If a pattern is not found the expectation names it, and the replace
    // at npos then throws, so an unbroken text is never tested by mistake.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Most entries are still valid JSON and fail on one value: a wrong type, a key width of 0, too
    // many keys, a black boundary of 40 on 32 keys, or a box axis of no length. The last one
    // renames the real list to x, so that triggers can become a number without upsetting the
    // brackets.
    const std::string broken[] = {
        good.substr(0, good.size() / 2),
        "[1, 2]",
        with("\"depth\":2.5", "\"depth\":null"),
        with("\"key_width\":0.7140625", "\"key_width\":0"),
        with("\"white_keys\":32", "\"white_keys\":\"32\""),
        with("\"white_keys\":32", "\"white_keys\":100000"),
        with("\"mirrored\":false", "\"mirrored\":0"),
        with("[1,2,3,", "[40,2,3,"),
        with("\"axes\":[[1.0", "\"axes\":[[0.0"),
        with("\"axes\":[[1.0,0.0,0.0]", "\"axes\":[[null,null,0.0]"),
        with("\"triggers\":[", "\"triggers\":7,\"x\":["),
    };
    for (const std::string& text : broken) EXPECT_FALSE(read_piano_layout(text)) << text;

    // The converter writes a value that is no number as null: it reads as 0, and the rest of the box stands.
    const auto tilted = read_piano_layout(with("\"axes\":[[1.0,0.0,0.0]", "\"axes\":[[1.0,null,1.0]"));
    // The axis reads as (1, 0, 1) and is brought to unit length, so x and z both become sqrt(0.5),
    // about 0.7071. The null axis in the list above is refused because nothing but zeros is left
    // of it.
    ASSERT_TRUE(tilted) << tilted.error().to_string();
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(tilted->triggers[0].axes[0].x, half, 1e-6f);
    EXPECT_EQ(tilted->triggers[0].axes[0].y, 0.0f);
    EXPECT_NEAR(tilted->triggers[0].axes[0].z, half, 1e-6f);
}

// Builds a piano with one child node per key and a car as a plain transform, then drives them
// through the app's own load, update, stop and unload calls.
class PianoLevel : public testing::LevelObjectsTest {
protected:
    PianoLevel() { app.app_name = "piano test"; }  // the save stays unread

    // Call it once per test: keys grows with each call and all of it is hung under the new piano.
    // White key j ends up at keys[j] and black key i at keys[32 + i].
    tavik::NodeItem add_piano(bool mirrored, bool with_sound = true) {
        tavik::NodeItem piano = testing::node_with("piano", {dravon_extras::piano});
        testing::set_extra(piano, dravon_extras::piano, piano_text(mirrored));
        if (with_sound) testing::set_extra(piano, dravon_extras::sound_piano, std::string("piano_c"));
        for (std::uint32_t j = 0; j < 32; ++j) keys.push_back(testing::node_with(piano_key_name({false, j})));
        for (std::uint32_t i = 0; i < 23; ++i) keys.push_back(testing::node_with(piano_key_name({true, i})));
        for (const tavik::NodeItem& key : keys) {
            // Keys start hidden, so a key that is visible later was shown by the update.
            key.write()->settings.visible = false;
            testing::add_child(piano, key);
        }
        add_root(level, piano);
        return piano;
    }
    // The tests place the car before scene_loaded; the position is all that matters, no body or
    // mesh is given to it.
    tavik::NodeItem add_car(glm::vec3 at) {
        tavik::NodeItem car = testing::node_with("car", {dravon_extras::car});
        car.write()->add_component(
            tavik::ComponentItem::make_as<tavik::Transformation>("Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
        add_root(level, car);
        return car;
    }
    // Sets the position directly, so the matrix has to be rebuilt here for the new place to show
    // in it.
    static void move(const tavik::NodeItem& node, glm::vec3 to) {
        const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().position = to;
        transformation->update_matrix();
    }
    static std::vector<tavik::ComponentItem> sounds_of(const tavik::NodeItem& node) {
        return tavik::component::find_all<tavik::Sound>(node.read()->components);
    }

    app::App app;
    std::vector<tavik::NodeItem> keys;
};

TEST_F(PianoLevel, ACarOverAKeyShowsItAndPlaysItAtItsPitchUntilItLeaves) {
    // The name has to match the one add_piano writes into the piano's sound extra.
    add_sound("piano_c", 48000);
    add_piano(false);
    const tavik::NodeItem car = add_car(over_white(3, false));
    app.scene_loaded(engine, level);
    ASSERT_EQ(app.level.pianos.size(), 1u);
    // 32 white and 23 black key nodes, found by the names piano_key_name gives them.
    EXPECT_EQ(app.level.pianos[0].key_nodes.size(), 55u);

    app.update(engine);
    const tavik::NodeItem& white_03 = keys[3];
    EXPECT_TRUE(white_03.read()->settings.visible);
    EXPECT_FALSE(keys[4].read()->settings.visible);
    ASSERT_EQ(sounds_of(white_03).size(), 1u);
    {
        // The block ends the read lock on the sound before the next update runs.
        const tavik::ComponentItem item = sounds_of(white_03)[0];
        auto locked = item.read();
        const auto* sound = tavik::component::as<tavik::Sound>(*locked);
        EXPECT_TRUE(sound->is_playing());
        EXPECT_FLOAT_EQ(sound->data.speed, std::exp2(6.0f / 12.0f)) << "six semitones above white_00";
    }
    app.update(engine);
    EXPECT_EQ(sounds_of(white_03).size(), 1u) << "held, the key sounds on without starting again";

    // The handle is taken while the key still has its sound. Once the car leaves, the component is
    // gone from the node, and only this handle can show that it was also stopped.
    const tavik::ComponentItem playing = sounds_of(white_03)[0];
    // z goes from 64.75 to 74.75, well past the trigger's edge at 65.25.
    move(car, over_white(3, false) + glm::vec3(0.0f, 0.0f, 10.0f));  // out of the trigger
    app.update(engine);
    EXPECT_FALSE(white_03.read()->settings.visible);
    EXPECT_TRUE(sounds_of(white_03).empty());
    EXPECT_FALSE(tavik::component::as<tavik::Sound>(*playing.write())->is_playing());
}

TEST_F(PianoLevel, AMirroredPianoRunsItsKeysTheOtherWayAndTheStopReleasesThem) {
    add_sound("piano_c", 48000);
    add_piano(true);
    add_car(over_white(3, true));
    app.scene_loaded(engine, level);
    app.update(engine);
    // The key index is the same as on the unmirrored piano; only its place in the world changed
    // sides.
    EXPECT_TRUE(keys[3].read()->settings.visible);
    ASSERT_EQ(sounds_of(keys[3]).size(), 1u);
    const tavik::ComponentItem playing = sounds_of(keys[3])[0];

    // The car is still over the key here, so hiding it and ending its sound is the work of the
    // stop and not of the car leaving.
    app.stop(engine);
    EXPECT_FALSE(keys[3].read()->settings.visible);
    EXPECT_FALSE(tavik::component::as<tavik::Sound>(*playing.write())->is_playing());
    EXPECT_TRUE(app.level.pianos.empty());
}

TEST_F(PianoLevel, APianoWhoseTextDoesNotReadIsSkippedWithAWarning) {
    tavik::NodeItem piano = testing::node_with("piano", {dravon_extras::piano});
    // Valid JSON whose first value cannot be used, so the warning can name the field at fault.
    testing::set_extra(piano, dravon_extras::piano, std::string("{\"x0\": null}"));
    add_root(level, piano);
    const tavik::testing_support::LogWatch watch;
    app.scene_loaded(engine, level);
    EXPECT_TRUE(app.level.pianos.empty());
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "the piano is skipped - x0 is not a number"));
}

TEST_F(PianoLevel, OnlyAnActiveSceneIsPlayedAndWithoutItsSoundTheKeysLightUpSilently) {
    add_piano(false, false);
    add_car(over_white(0, false));
    app.scene_loaded(engine, level);
    // The car is over the key in both updates; only the scene's active state differs between them.
    set_active(level, false);
    app.update(engine);
    EXPECT_FALSE(keys[0].read()->settings.visible);
    set_active(level, true);
    app.update(engine);
    EXPECT_TRUE(keys[0].read()->settings.visible);
    // No Sound component is added at all when the piano has no sound extra, yet the key is still
    // shown.
    EXPECT_TRUE(sounds_of(keys[0]).empty());
    app.scene_unloaded(engine, level);
    EXPECT_TRUE(app.level.pianos.empty());
}

}  // namespace
}  // namespace tavik_quil::objects
