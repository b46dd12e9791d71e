// The sky round every level of the converted sample, in the real program: the
// script starts the mode; the F12 screenshot after the countdown and the last
// frame, three seconds on, show the level from the start (the showroom's free
// camera turns a quarter with the pad's right stick in between). Above the horizon both show the sky's own
// colours: garden1's sky box (borrowed by the showroom) is blue, the other
// levels' sky is a box in their background colour; never the black of nothing
// drawn nor the dark of a sky shaded as if the sun lit it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "game/helper/game_run.hpp"

namespace tavik_quil {
namespace {

using namespace game_run;

enum class Sky { Blue, Background };

struct SkyCase {
    const char* name;
    void (*enter)(Script&);  // from Select Race to the level's start
    Sky sky;
};

void PrintTo(const SkyCase& level, std::ostream* out) { *out << level.name; }

Script& entry(Script& script, int row) { return script.tap("ArrowDown", row).tap("Enter"); }

const SkyCase sky_cases[] = {
    {"garden1", [](Script& s) { name_and_car(entry(s, 0).tap("Enter"), player_name).tap("Enter"); }, Sky::Blue},
    {"toy1", [](Script& s) { name_and_car(entry(s, 4).tap("Enter"), player_name).tap("ArrowRight").tap("Enter"); },
     Sky::Background},
    {"stunts", [](Script& s) { name_and_car(entry(s, 5), player_name); }, Sky::Background},
    {"battle_arena", [](Script& s) { name_and_car(entry(s, 6).tap("Enter").tap("Enter"), player_name).tap("Enter"); },
     Sky::Background},
    {"power_up_test", [](Script& s) { entry(s, 9).tap("Enter").wait(100).tap("Enter"); }, Sky::Background},
    {"physics_test", [](Script& s) { entry(s, 10).tap("Enter").wait(100).tap("Enter"); }, Sky::Background},
    {"car_showroom", [](Script& s) { entry(s, 8); }, Sky::Blue},
};

// garden1's sky from the haze at the horizon to the deep blue above, clouds aside.
bool blue_sky(const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 15; }
// A background box: an even grey, as light as the levels' background colour.
bool background(const unsigned char* p) {
    return p[0] > 150 && p[0] < 230 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
}
bool black(const unsigned char* p) { return p[0] < 20 && p[1] < 20 && p[2] < 20; }

// The band above the horizon between the HUD's corners: the sky's share and the black pixels.
std::pair<int, int> sky_band(const Picture& picture, Sky sky, int& all) {
    int sky_pixels = 0, black_pixels = 0;
    all = 0;
    for (int y = picture.height * 3 / 100; y < picture.height * 18 / 100; ++y)
        for (int x = picture.width * 35 / 100; x < picture.width * 65 / 100; ++x, ++all) {
            const unsigned char* p = picture.at(x, y);
            sky_pixels += (sky == Sky::Blue ? blue_sky(p) : background(p)) ? 1 : 0;
            black_pixels += black(p) ? 1 : 0;
        }
    return {sky_pixels, black_pixels};
}

class SkyRound : public ::testing::TestWithParam<SkyCase> {};

TEST_P(SkyRound, TheLevelShowsItsOwnSky) {
    const SkyCase& level = GetParam();
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter");  // Title, Main's Start Race
    level.enter(script);
    // The level up and its countdown over; the free camera takes the pad's right stick (0.03 radians a frame).
    script.wait(9 * frames_per_second).tap("F12").wait(4);
    script.pad_axis(1, "RightStickX", 1.0f).wait(52).pad_axis(1, "RightStickX", 0.0f);
    script.wait_until(script.frame() + 3 * frames_per_second - 52);
    const ProgramRun run = run_game(std::string("sky_") + level.name, script, script.frame());
    ASSERT_EQ(run.exit_code, 0) << run.output;

    for (const char* file : {"data/screenshot.png", "last.png"}) {
        SCOPED_TRACE(::testing::Message() << level.name << ": " << file);
        const std::optional<Picture> picture = screenshot(run, file);
        ASSERT_TRUE(picture.has_value()) << "no picture";
        int all = 0;
        const auto [sky, dark] = sky_band(*picture, level.sky, all);
        EXPECT_GT(sky * 2, all) << sky << " of " << all << " pixels above the horizon show the sky";
        EXPECT_LT(dark * 50, all) << dark << " of " << all << " pixels above the horizon are black";
    }
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SkyRound, ::testing::ValuesIn(sky_cases),
                         [](const ::testing::TestParamInfo<SkyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik_quil
