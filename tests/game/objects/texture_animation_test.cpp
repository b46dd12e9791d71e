// The animated textures: the frame at a time, broken and degenerate texts,
// the transform that carries frame 0's corners onto a frame's, and a level's
// materials stepping through their frames with a page swap.

#include "objects/texture_animation.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "objects_fixture.hpp"
#include "texanim_texts.hpp"

namespace tavik_quil::objects {
namespace {

using testing::TexAnimFrameText;
using testing::texanim_text;

// Goes through the text and the real reader, so a refused text fails right here at value().
std::vector<TexAnimFrame> frames_of(const std::vector<TexAnimFrameText>& texts) {
    return read_texanim_frames(texanim_text(texts)).value();
}

// The frames end at 0.5, 1.5 and 2.0. A time of 40.7 leaves 0.7 after whole rounds of 2 and so
// falls in frame 1, while 2.5 within a duration of 3 is past all the delays and stays on frame 2.
TEST(TexAnimFrames, TheTimeModuloTheDurationWalksTheDelays) {
    const std::vector<TexAnimFrame> three = frames_of({{0.5}, {1.0}, {0.5}});
    struct Case {
        const char* name;
        float duration;
        float time;
        std::size_t want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"the start", 2.0f, 0.0f, 0},
        {"inside the second", 2.0f, 0.7f, 1},
        {"the last", 2.0f, 1.6f, 2},
        {"round again", 2.0f, 2.1f, 0},
        {"many rounds on", 2.0f, 40.7f, 1},
        {"a duration of 0", 0.0f, 0.7f, 0},
        {"a negative duration", -2.0f, 0.7f, 0},
        {"a duration that is not a number", nan, 0.7f, 0},
        {"a longer duration holds the last frame", 3.0f, 2.5f, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(texanim_frame_at(three, c.duration, c.time), c.want) << c.name;

    // One unusable delay in the middle holds the whole animation on frame 0. With the good delays
    // a time of 1.6 would give frame 2, so the 0 cannot come from the clock.
    for (const float delay : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        std::vector<TexAnimFrame> stuck = three;
        stuck[1].delay = delay;
        EXPECT_EQ(texanim_frame_at(stuck, 2.0f, 1.6f), 0u) << "a delay of " << delay;
    }
}

TEST(TexAnimFrames, ATextThatDoesNotFitIsRefused) {
    // 0x70007 has a 7 in both halves; read whole it would be 458759, so page 7 shows that the
    // upper bits are dropped.
    const std::string good = texanim_text({{0.5, 3}, {0.5, 0x70007}});
    const auto read = read_texanim_frames(good);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0).page, 3u);
    EXPECT_EQ(read->at(1).page, 7u) << "the page is the low half of the texture number";
    // Corner 2 is the one opposite the low corner: low 0 plus the default size of 0.25.
    EXPECT_EQ(read->at(1).uvs[2], glm::vec2(0.25f));

    // Written by hand, since texanim_text gives every frame four corners and a whole-number
    // texture and could not produce most of these.
    const char* broken[] = {
        "[{\"delay\": 0.5, \"texture\": 1, \"uvs\"",                                      // cut short
        "{\"delay\": 0.5}",                                                                // not a list
        "[]",                                                                              // no frames
        "[{\"delay\": null, \"texture\": 0, \"uvs\": [[0,0],[1,0],[1,1],[0,1]]}]",         // non-finite, as written
        "[{\"delay\": 0.5, \"texture\": \"a\", \"uvs\": [[0,0],[1,0],[1,1],[0,1]]}]",      // a wrong type
        "[{\"delay\": 0.5, \"texture\": -1, \"uvs\": [[0,0],[1,0],[1,1],[0,1]]}]",         // no page
        "[{\"delay\": 0.5, \"texture\": 0, \"uvs\": [[0,0],[1,0],[1,1]]}]",                // three corners
        "[{\"delay\": 0.5, \"texture\": 0, \"uvs\": [[0,0],[1,0],[1,1],[0,null]]}]",       // a corner not a number
        "[{\"delay\": 1e300, \"texture\": 0, \"uvs\": [[0,0],[1,0],[1,1],[0,1]]}]",        // beyond a float
    };
    for (const char* text : broken) EXPECT_FALSE(read_texanim_frames(text)) << text;
}

TEST(TexAnimFrames, TheTransformCarriesFrameZerosCornersOntoTheFrames) {
    const std::vector<TexAnimFrame> frames =
        frames_of({{0.5, 0, {0.25f, 0.5f}, {0.25f, 0.25f}}, {0.5, 0, {0.5f, 0.0f}, {0.5f, 0.125f}}});
    // Worked through, the scale is (0.5 / 0.25, 0.125 / 0.25) = (2, 0.5) and the offset is (0.5 -
    // 0.25 * 2, 0 - 0.5 * 0.5) = (0, -0.25). Corner 0 at (0.25, 0.5) then lands on (0.5, 0).
    const tavik::TextureTransform transform = texanim_transform(frames[0], frames[1]);
    for (std::size_t c = 0; c < 4; ++c) {
        const glm::vec2 mapped = frames[0].uvs[c] * transform.scale + transform.offset;
        EXPECT_NEAR(mapped.x, frames[1].uvs[c].x, 1e-6f) << c;
        EXPECT_NEAR(mapped.y, frames[1].uvs[c].y, 1e-6f) << c;
    }
    EXPECT_EQ(transform.rotation, 0.0f);
    // Frame 0 onto itself has to be the identity, so that a material showing frame 0 looks as it
    // did before it was animated.
    const tavik::TextureTransform same = texanim_transform(frames[0], frames[0]);
    EXPECT_EQ(same.offset, glm::vec2(0.0f));
    EXPECT_EQ(same.scale, glm::vec2(1.0f));
}

// Holds its own TexAnim, so a test can step the clock by chosen amounts; the last test goes
// through the app instead.
class TexAnimLevel : public testing::LevelObjectsTest {
protected:
    // A mesh node whose material's base texture is `texture` and whose extras animate it.
    tavik::ComponentItem animated(const std::string& name, const std::string& frames, double duration,
                                  const std::string& texture) {
        tavik::NodeItem node = testing::node_with(name);
        tavik::ComponentItem material = testing::add_material(node);
        {
            // The block gives up the write lock before the node joins the level.
            auto locked = material.write();
            tavik::TextureState base;
            base.item = tavik::RefOrValue<tavik::TextureItem>::id(texture);
            tavik::component::as<tavik::Material>(*locked)->data.texture_base = base;
        }
        // These extras sit on the node, not on the material, and the duration is given apart from
        // the frames, so the two need not agree.
        testing::set_extra(node, dravon_extras::texanim, std::int64_t{0});
        testing::set_extra(node, dravon_extras::texanim_data, frames);
        testing::set_extra(node, dravon_extras::texanim_duration, duration);
        add_root(level, node);
        return material;
    }
    // Gives an empty string when the base texture is not held by id. The text pointer leads into
    // the local copy of the data, hence the return by value.
    static std::string texture_of(const tavik::ComponentItem& material) {
        const tavik::MaterialData data = testing::material_data(material);
        const std::string* text = data.texture_base->item.id_text();
        return text ? *text : std::string();
    }
    // Needs a material with a base texture, which animated() gives to each one it makes.
    static glm::vec2 offset_of(const tavik::ComponentItem& material) {
        return testing::material_data(material).texture_base->transform.offset;
    }
    TexAnim animations;
};

TEST_F(TexAnimLevel, FramesFollowTheClockSwapPagesTheLevelHasAndComeBackAtTheStop) {
    // Frame 1 of the fan is on page 7, where the flag starts; frame 2 on page 9, which no material shows.
    const tavik::ComponentItem fan = animated(
        "fan", texanim_text({{0.5, 3}, {0.5, 7, {0.5f, 0.0f}}, {0.5, 9, {0.0f, 0.5f}}}), 1.5, "page3.png");
    // Besides its own animation, the flag is what brings page 7 into the level for the fan to
    // switch to.
    const tavik::ComponentItem flag = animated("flag", texanim_text({{1.0, 7}, {1.0, 7, {0.25f, 0.0f}}}), 2.0,
                                               "page7.png");
    const tavik::ComponentItem broken = animated("broken", "[{\"delay\": null}]", 1.0, "page1.png");
    const tavik::ComponentItem still =
        animated("still", texanim_text({{0.0, 3}, {0.0, 3, {0.5f, 0.5f}}}), 0.0, "page3.png");
    const tavik::testing_support::LogWatch watch;
    animations.scene_loaded(engine, level);
    // The broken one is left out and the other three are kept: a bad text costs only its own node
    // its animation.
    ASSERT_EQ(animations.entries.size(), 3u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "broken: texture animation skipped - frame 0: its delay is not a number"));

    animations.update(0.6f);  // the fan's frame 1
    EXPECT_EQ(texture_of(fan), "page7.png");
    // The frames are all the same size, so the scale stays 1 and the offset is simply the frame's
    // low corner less frame 0's.
    EXPECT_EQ(offset_of(fan), glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(offset_of(flag), glm::vec2(0.0f));

    animations.update(0.5f);  // 1.1 s: the fan's frame 2, the flag's frame 1
    // A missing page leaves the last texture in place, but the offset still moves on to frame 2's.
    EXPECT_EQ(texture_of(fan), "page7.png") << "page 9 is not in the level";
    EXPECT_EQ(offset_of(fan), glm::vec2(0.0f, 0.5f));
    EXPECT_EQ(offset_of(flag), glm::vec2(0.25f, 0.0f));
    // The fan is at 2.6 - 1.5 = 1.1 s of its round, which is frame 2 for a second time.
    animations.update(1.5f);  // 2.6 s: the fan round to frame 2 again
    // Counted by hand, because asking whether the message was seen would also pass if it came
    // twice.
    std::size_t warnings = 0;
    for (const tavik::LogRecord& record : watch.since())
        if (record.message.find("fan: frame 2 is on page 9, which the level does not have") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u) << "a missing page warns once";

    animations.update(0.5f);  // 3.1 s: the fan's frame 0 on its own page
    EXPECT_EQ(texture_of(fan), "page3.png");
    EXPECT_EQ(offset_of(fan), glm::vec2(0.0f));
    EXPECT_EQ(offset_of(still), glm::vec2(0.0f)) << "delays of 0 hold frame 0";

    // At 3.6 s the fan is on frame 1 with page 7 and the flag on its frame 1, so both have
    // something to be put back when the stop comes.
    animations.update(0.5f);
    animations.stop(engine);
    EXPECT_EQ(offset_of(flag), glm::vec2(0.0f));
    EXPECT_EQ(texture_of(fan), "page3.png");
    EXPECT_TRUE(animations.entries.empty());
}

TEST_F(TexAnimLevel, TheAppsFrameStepsALoadedLevelsTexturesAndItsUnloadForgetsThem) {
    const tavik::ComponentItem flag = animated("flag", texanim_text({{0.1, 7}, {0.1, 7, {0.25f, 0.0f}}}), 0.2,
                                               "page7.png");
    app::App app;
    app.app_name = "texture animation test";  // the save stays unread
    app.scene_loaded(engine, level);
    ASSERT_EQ(app.level.tex_anim.entries.size(), 1u);
    // 0.15 s is past the first delay of 0.1 and short of the full 0.2, so the flag shows frame 1.
    for (int frame = 0; frame < 9; ++frame) app.update(engine);  // 0.15 s
    EXPECT_EQ(offset_of(flag), glm::vec2(0.25f, 0.0f));
    engine.set_game_paused(true);
    // Six running frames would add 0.1 s and bring the clock to 0.25, which is 0.05 into the next
    // round and frame 0. Still seeing frame 1 shows that the pause held the clock.
    for (int frame = 0; frame < 6; ++frame) app.update(engine);
    EXPECT_EQ(offset_of(flag), glm::vec2(0.25f, 0.0f)) << "paused, the texture stands still";
    app.scene_unloaded(engine, level);
    EXPECT_TRUE(app.level.tex_anim.entries.empty());
    // The pages gathered from the level go as well, so none of them can be matched against the
    // next one.
    EXPECT_TRUE(app.level.tex_anim.pages.empty());
}

}  // namespace
}  // namespace tavik_quil::objects
