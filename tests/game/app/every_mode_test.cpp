// Every entry of Select Race in the real program on the converted sample: the
// script picks "Play the sample", goes to Start Race and into the mode, plays
// it for a few seconds with the throttle held, takes a screenshot with F12,
// then leaves through the pause menu. Each mode's own log line says it
// started, its screenshot shows the level drawn (not the loading screen, the
// menus or a black view), and the last frame is the main menu again. Each
// case runs in a process of its own, so the cases run side by side.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/helper/game_run.hpp"

namespace tavik_quil {
namespace {

using namespace game_run;

struct ModeCase {
    const char* name;
    // From Select Race into the mode: the keys up to the level's start.
    void (*enter)(Script&);
    std::vector<const char*> started;  // log lines that only this mode's start gives
    int main_menu_row;                 // of the pause menu
};

void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }

// Select Race's entries from the top: Single Race, Championship, Clockwork
// Battle, Time Trial, Practice, Stunt Arena, Battle Tag, Split Screen, Car
// Showroom, Power-Up Test, Physics Test. The modes page keeps its cursor on
// Arcade; Enter on the track page takes garden1, the first track.
Script& entry(Script& script, int row) { return script.tap("ArrowDown", row).tap("Enter"); }

const ModeCase mode_cases[] = {
    {"single_race", [](Script& s) { name_and_car(entry(s, 0).tap("Enter"), player_name).tap("Enter"); },
     {"practice: false, trial: false", "race: go"}, 3},
    // The Bronze Cup, then its summary page.
    {"championship", [](Script& s) { name_and_car(entry(s, 1).tap("Enter"), player_name).tap("Enter").tap("Enter"); },
     {"championship: Bronze Cup with rc_sedan", "race: go"}, 2},
    // The wind-up cars need no car page.
    {"clockwork_battle", [](Script& s) { entry(s, 2).tap("Enter").type(player_name).tap("Enter").tap("Enter"); },
     {"with clockwork (", "clockwork: true", "race: go"}, 3},
    {"time_trial", [](Script& s) { name_and_car(entry(s, 3).tap("Enter"), player_name).tap("Enter"); },
     {"trial: true", "race: go"}, 3},
    // garden1, the first track, holds its practice star as every track of the sample does.
    {"practice", [](Script& s) { name_and_car(entry(s, 4).tap("Enter"), player_name).tap("Enter"); },
     {"practice: true", "1 practice stars", "race: go"}, 3},
    // A star hunt: no race.
    {"stunt_arena", [](Script& s) { name_and_car(entry(s, 5), player_name); }, {"scene: stunts loaded", "stunt: 4 stars"},
     2},
    // Battle Settings as they come, then the mode, the name and car and arena1.
    {"battle_tag", [](Script& s) { name_and_car(entry(s, 6).tap("Enter").tap("Enter"), player_name).tap("Enter"); },
     {"battle: 4 stars", "race: go"}, 3},
    // Two players on the key sets of the two hands; Start is the page's last entry.
    {"split_screen",
     [](Script& s) {
         entry(s, 7).tap("ArrowUp").tap("Enter");
         name_and_car(s, "A");
         name_and_car(s, "B").tap("Enter").hold("ArrowUp");
     },
     {"2 players", "race: go"}, 3},
    {"car_showroom", [](Script& s) { entry(s, 8); }, {"scene: cars loaded"}, 1},
    {"power_up_test", [](Script& s) { entry(s, 9).tap("Enter").wait(100).tap("Enter"); }, {"playground: true"}, 3},
    {"physics_test", [](Script& s) { entry(s, 10).tap("Enter").wait(100).tap("Enter"); },
     {"menu: a free drive on scene"}, 2},
};

class EveryMode : public ::testing::TestWithParam<ModeCase> {};

// The mode's screenshot taken with F12, and the last frame after the pause menu's Main Menu.
constexpr const char* mode_shot = "data/screenshot.png";

// The count of pixels in the share [x0, x1) × [y0, y1) of the picture that `test` accepts.
template <typename Test>
int pixels_in(const Picture& picture, double x0, double x1, double y0, double y1, Test test) {
    int count = 0;
    for (int y = int(y0 * picture.height); y < int(y1 * picture.height); ++y)
        for (int x = int(x0 * picture.width); x < int(x1 * picture.width); ++x)
            count += test(&picture.rgb[std::size_t(3 * (y * picture.width + x))]) ? 1 : 0;
    return count;
}

bool white(const unsigned char* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
// The menus' orange of the row under the cursor.
bool menu_orange(const unsigned char* p) { return p[0] > 200 && p[1] > 70 && p[1] < 170 && p[2] < 90; }
bool black(const unsigned char* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }
// The race summary's dark blue panel, which covers the loading screen.
bool summary_panel(const unsigned char* p) { return p[0] < 20 && p[1] < 20 && p[2] >= 16 && p[2] < 30; }

// Main's own look: the white title lettering above the list, and the list's
// first row, Start Race, under the cursor.
bool shows_main_menu(const Picture& picture) {
    return pixels_in(picture, 0.25, 0.75, 0.13, 0.28, white) > 300 &&
           pixels_in(picture, 0.38, 0.62, 0.52, 0.62, menu_orange) > 5;
}

TEST_P(EveryMode, StartsOnTheSampleAndThePauseMenuLeadsBackToTheMainMenu) {
    const ModeCase& mode = GetParam();
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter");  // Title, Main's Start Race
    mode.enter(script);
    // The countdown, then three seconds of driving.
    script.hold("W").wait(8 * frames_per_second).tap("F12").wait(4);
    script.tap("Escape").wait(10).tap("ArrowDown", mode.main_menu_row).tap("Enter").wait(60);
    const ProgramRun run = run_game(std::string("mode_") + mode.name, script, script.frame());
    ASSERT_EQ(run.exit_code, 0) << run.output;

    for (const char* line : mode.started) EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    for (const std::string& line : error_lines(run.output)) ADD_FAILURE() << "error line: " << line;
    const std::size_t back = run.output.rfind("menu: back on the main menu");
    EXPECT_NE(back, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("menu: race on scene", back == std::string::npos ? 0 : back), std::string::npos)
        << "a level started again after the way back";

    const std::optional<Picture> played = screenshot(run, mode_shot);
    ASSERT_TRUE(played.has_value()) << "no screenshot of the mode";
    EXPECT_GT(played->colours(0, played->width), drawn_colours) << "the level is drawn";
    EXPECT_FALSE(shows_main_menu(*played)) << "the mode's screenshot shows the main menu";
    // The middle of the view, a sixth of the frame: neither black nor the loading screen's panel.
    const int middle = played->width * played->height / 6;
    const int dark = pixels_in(*played, 0.25, 0.75, 0.33, 0.67, black);
    EXPECT_LT(dark * 2, middle) << dark << " black pixels in the middle of the view";
    const int panel = pixels_in(*played, 0.25, 0.75, 0.33, 0.67, summary_panel);
    EXPECT_LT(panel * 2, middle) << "the loading screen: " << panel << " pixels of its panel in the middle";

    const std::optional<Picture> last = screenshot(run);
    ASSERT_TRUE(last.has_value()) << "no screenshot";
    EXPECT_TRUE(shows_main_menu(*last)) << "the last frame is not the main menu";
}

INSTANTIATE_TEST_SUITE_P(SelectRace, EveryMode, ::testing::ValuesIn(mode_cases),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik_quil
