// The game end to end as a new user meets it: the real program on a copy of
// the shipped project and an empty user data folder, under a fixed frame time
// with an input script and a small window. The script picks "Play the sample",
// sets one lap and four cars in Game Settings and races garden1 in the Junior
// RC mode with the throttle held (the steering help and the put-backs keep
// the car on the track). The same run twice finishes alike, and a two-player
// split screen shows the track in both halves. Every claim is read from the
// program's own log, screenshot and save file. Edit mode, entered with its
// key in the same race, shows a clicked car's vehicle panel and the debug
// volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/helper/game_run.hpp"
#include "game/helper/gui_text_finder.hpp"
#include "hud/time_format.hpp"
#include "save/document.hpp"

namespace tavik_quil {
namespace {

using namespace game_run;

// Title, Main's Options, Game Settings: four cars (from 8), one lap (from 3), back to Main; then Start
// Race, Single Race, the Junior RC mode (from Arcade), the name and car, and garden1, the only track.
Script single_race() {
    Script script = play_the_sample();
    script.tap("Enter").tap("ArrowDown", 3).tap("Enter").tap("Enter");
    script.tap("ArrowLeft", 4).tap("ArrowDown").tap("ArrowLeft", 2).tap("Backspace", 2);
    script.tap("ArrowUp", 3).tap("Enter").tap("Enter").tap("ArrowDown", 2).tap("Enter");
    name_and_car(script, player_name).tap("Enter");
    script.hold("W");
    return script;
}

// Start Race, Single Race in the Junior RC mode with the settings as they come
// (eight cars), the name and car, garden1.
Script full_field_race() {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("Enter").tap("ArrowDown", 2).tap("Enter");
    name_and_car(script, player_name).tap("Enter");
    script.hold("W");
    return script;
}

// Stunt Arena (Select Race's sixth entry), the name and car, held throttle.
Script stunt_arena() {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("ArrowDown", 5).tap("Enter").tap("Enter");
    name_and_car(script, player_name).tap("Enter").tap("Enter");
    script.hold("W");
    return script;
}

// Split Screen (Select Race's eighth entry) for two players on the key sets
// of the two hands, no opponents; Start is the page's last entry.
Script split_screen() {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("ArrowDown", 7).tap("Enter").tap("ArrowUp").tap("Enter");
    name_and_car(script, "A");
    name_and_car(script, "B").tap("Enter");
    script.hold("W").hold("ArrowUp");
    return script;
}

// Power-Up Test (Select Race's tenth entry) with the first car; once the
// playground is up, Key1 gives the endless Shockwave and Control fires it.
Script powerup_test() {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("ArrowDown", 9).tap("Enter").tap("Enter").wait(100).tap("Enter");
    script.wait(240).tap("Key1").wait(30).tap("Control");
    return script;
}

// Car Showroom (Select Race's ninth entry), the roster's cars on the showroom floor.
Script car_showroom() {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("ArrowDown", 8).tap("Enter").wait(200);
    return script;
}

// A start, a race and a stop warn only of what the sample truly lacks: each
// warning line of `output` that is none of those fails the test.
void expect_only_the_samples_warnings(const std::string& output) {
    static const char* const expected_warnings[] = {
        // The sample ships one music track of fourteen; its levels name only that one.
        "convert:   missing: Track03.ogg",
        // The sample's front end has no page f to draw the logo with.
        "convert:   wood logo: page f missing - the old logo stays",
    };
    for (const std::string& line : warning_lines(output)) {
        const bool expected = std::any_of(std::begin(expected_warnings), std::end(expected_warnings),
                                          [&](const char* known) { return line.find(known) != std::string::npos; });
        if (!expected) ADD_FAILURE() << "warning line: " << line;
    }
}

// The project names its scene `scene` by the file `path` (whose stem is the scene's name),
// made by `make`: a scene the project lists itself is not linked from the conversion's record.
void list_scene_file(const std::filesystem::path& project, const std::string& path,
                     const std::function<void(const std::filesystem::path&)>& make) {
    std::stringstream file;
    file << std::ifstream(project / "app.project").rdbuf();
    auto parsed = tavik::json::parse(file.str());
    ASSERT_TRUE(parsed.ok()) << parsed.error().to_string();
    tavik::json::Value value = std::move(parsed).value();
    tavik::json::Value* scenes = value.as_object() != nullptr ? value.as_object()->find("scenes") : nullptr;
    ASSERT_TRUE(scenes != nullptr && scenes->as_array() != nullptr) << "no scenes list";
    scenes->as_array()->push_back(tavik::json::Object{{"path", path}, {"active", false}});
    write_file(project / "app.project", *tavik::json::to_text(value));
    std::filesystem::create_directories((project / path).parent_path());
    make(project / path);
}

// Each racer's finish line, "race: {name} finished in {mm:ss:mmm}", in the order logged.
struct Finish {
    std::string name;
    std::string time;
    bool operator==(const Finish&) const = default;
};
std::vector<Finish> finishes(const std::string& output) {
    static const std::regex finish_line(R"(race: (.+) finished in (\d\d:\d\d:\d\d\d))");
    std::vector<Finish> found;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), finish_line); it != std::sregex_iterator(); ++it)
        found.push_back({(*it)[1], (*it)[2]});
    return found;
}

// The save document the run stored in its user data folder, if any.
std::optional<std::string> saved_document(const ProgramRun& run) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.folder / "user")) {
        if (entry.path().filename() != "save.json") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        return text.str();
    }
    return std::nullopt;
}


// The single race, one minute of simulated time after the front end is up;
// the first run of the test program serves every test that reads it.
const ProgramRun& single_race_run() {
    static const ProgramRun run = run_game("single_race", single_race(), front_end_frame + 60 * frames_per_second);
    return run;
}

TEST(EndToEnd, TheHelpListsEveryOptionOfTheGameAndTheEngine) {
    ProgramRun run;
    run.folder = run_folder("help");
    std::filesystem::create_directories(run.folder);
    run = run_program(std::move(run), {"--help"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    for (const char* option : {"--frames N", "--screenshot PATH", "--project PATH", "--fixed-dt SECONDS",
                               "--input-script PATH", "--seed N", "--window-width N", "--window-height N", "--edit-mode",
                               "--help"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option << " is not listed:\n" << run.output;
}

TEST(EndToEnd, ThePlayerAndThreeBotsFinishTheSamplesRaceWithoutAnErrorOrAnUnexpectedWarning) {
    const ProgramRun& run = single_race_run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("setup: converted ("), std::string::npos) << "the sample was converted";
    EXPECT_NE(run.output.find("laps: 1, cars: 4,"), std::string::npos) << "the race's settings";
    EXPECT_NE(run.output.find("mode: JuniorRc"), std::string::npos);
    const std::vector<Finish> finished = finishes(run.output);
    const auto count = [&](const std::string& name) {
        return std::count_if(finished.begin(), finished.end(), [&](const Finish& f) { return f.name == name; });
    };
    EXPECT_EQ(count(player_name), 1) << "the player " << player_name << " has no finish line";
    std::set<std::string> bots;
    for (const Finish& f : finished)
        if (f.name != player_name) bots.insert(f.name);
    EXPECT_EQ(bots.size(), 3u) << "three bots, each in a car of its own, finish";
    EXPECT_NE(run.output.find("race: over - Enter opens the Race Over menu"), std::string::npos);
    for (const std::string& line : error_lines(run.output)) ADD_FAILURE() << "error line: " << line;
    expect_only_the_samples_warnings(run.output);

    // The player's best lap, kept in the save for garden1: a lap of the race it finished.
    const auto player_finish = std::find_if(finished.begin(), finished.end(),
                                            [](const Finish& f) { return f.name == player_name; });
    const std::optional<std::string> stored = saved_document(run);
    ASSERT_TRUE(stored.has_value()) << "no save in " << (run.folder / "user");
    auto save = save::read_document(*stored);
    ASSERT_TRUE(save.ok()) << save.error().to_string();
    const auto garden = save->tracks.find("garden1");
    ASSERT_NE(garden, save->tracks.end()) << *stored;
    ASSERT_TRUE(garden->second.best_lap.has_value()) << *stored;
    EXPECT_EQ(garden->second.best_lap->name, player_name);
    EXPECT_GT(garden->second.best_lap->time, 0.0);
    if (player_finish != finished.end()) {
        EXPECT_LE(hud::format_time(garden->second.best_lap->time), player_finish->time);
    }
    const auto written = save::write_document(*save);
    ASSERT_TRUE(written.ok());
    auto read_again = save::read_document(*written);
    ASSERT_TRUE(read_again.ok());
    EXPECT_EQ(*read_again, *save) << "the save reads back equal";

    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    EXPECT_EQ(picture->width, window_width);
    EXPECT_GT(picture->colours(0, picture->width), drawn_colours) << "the track is drawn, not a cleared frame";
}

TEST(EndToEnd, TheSameRunTwiceFinishesInTheSameOrderAndTimes) {
    const ProgramRun& first = single_race_run();
    // The second only as long as the race takes.
    const ProgramRun second = run_game("single_race_again", single_race(), front_end_frame + 40 * frames_per_second);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const std::vector<Finish> order = finishes(first.output);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(finishes(second.output), order);
}

// With the throttle held from the grid the car reaches the end of the first
// straight about six seconds into the race: the walls keep it on the board, so
// eight seconds in the view still shows the track, not the black below it.
// The seven opponents are seven different cars, built with the handling of
// their parameters.
TEST(EndToEnd, AFullFieldStartsOnTheRoadAndTheWallsKeepThePlayerOnTheBoard) {
    const Script script = full_field_race();
    // The countdown takes about five seconds from the last key.
    const ProgramRun run = run_game("full_field", script, script.frame() + 13 * frames_per_second);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("mode: JuniorRc"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("race: go"), std::string::npos) << run.output;

    static const std::regex opponents_line(R"(field: 7 opponents: ([a-z_, ]+))");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.output, found, opponents_line)) << run.output;
    std::set<std::string> cars;
    std::istringstream names(found[1].str());
    for (std::string name; std::getline(names, name, ',');) cars.insert(name.substr(name.find_first_not_of(' ')));
    EXPECT_EQ(cars.size(), 7u) << "the opponents: " << found[1];

    static const std::regex built_line(R"(cars: mass ([0-9.]+) kg, inertia \[([^\]]*)\] kg m², top speed ([0-9]+) km/h)");
    std::size_t built = 0;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), built_line); it != std::sregex_iterator();
         ++it, ++built) {
        const double mass = std::stod((*it)[1]);
        EXPECT_TRUE(mass > 1.0 && mass < 100.0) << "a toy car of " << mass << " kg";
        EXPECT_NE((*it)[2], "0, 0, 0") << "an inertia of nothing";
        EXPECT_GT(std::stoi((*it)[3]), 10) << "a top speed of " << (*it)[3] << " km/h";
    }
    EXPECT_GE(built, 8u) << "every car of the field is built";

    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // The middle of the view, clear of the HUD's corners.
    std::size_t dark = 0, seen = 0;
    for (int y = picture->height / 3; y < picture->height * 2 / 3; ++y)
        for (int x = picture->width / 4; x < picture->width * 3 / 4; ++x, ++seen) {
            const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
            if (p[0] < 16 && p[1] < 16 && p[2] < 16) ++dark;
        }
    EXPECT_LT(dark * 4, seen) << dark << " of " << seen << " pixels in the middle of the view are black";
    EXPECT_GT(picture->colours(0, picture->width), drawn_colours) << "the track is drawn";
}

// The countdown's first picture is the digit 3, drawn by the sample: within
// the amber shape's box the three bars and the right side are lit, the left
// side between the bars is not. The HUD round it shows the sample's icons.
TEST(EndToEnd, TheCountdownShowsTheDigitThreeAndTheHudItsDrawnIcons) {
    const Script script = full_field_race();
    const ProgramRun run = run_game("countdown", script, script.frame() + 150, 480, 270);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    const auto amber = [&](int x, int y) {
        const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
        return p[0] > 200 && p[1] > 150 && p[1] < 220 && p[2] < 80;
    };
    int left = picture->width, top = picture->height, right = -1, bottom = -1;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            if (amber(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 10) << "no countdown picture on the screen";
    ASSERT_GT(bottom - top, 20);
    const auto at = [&](double fx, double fy) {
        return amber(left + int(fx * (right - left)), top + int(fy * (bottom - top)));
    };
    struct Point {
        const char* part;
        double x, y;
        bool lit;
    };
    for (const Point& p : {Point{"top bar", 0.5, 0.04, true}, Point{"middle bar", 0.5, 0.5, true},
                           Point{"bottom bar", 0.5, 0.96, true}, Point{"upper right", 0.95, 0.25, true},
                           Point{"lower right", 0.95, 0.75, true}, Point{"upper left", 0.05, 0.25, false},
                           Point{"lower left", 0.05, 0.75, false}, Point{"upper hole", 0.5, 0.25, false}})
        EXPECT_EQ(at(p.x, p.y), p.lit) << p.part;

    // The HUD in the same frame draws the sample's pictures: the place in the
    // font's digits with its suffix, the weapon frame's rim round an empty
    // slot that shows the scene, and the light blue direction arrow; none is
    // a checker.
    EXPECT_NE(run.output.find("pickups: true"), std::string::npos) << "a race with pickups";
    const auto white = [](const unsigned char* p) { return p[0] > 190 && p[1] > 190 && p[2] > 190; };
    const auto cyan = [](const unsigned char* p) { return p[0] < 120 && p[1] > 180 && p[2] > 180; };
    // One digit, 12 by 24 from 16, 392: strokes, not a filled box.
    const auto [digit, digit_box] = picture->count_hud(16, 392, 12, 24, white);
    EXPECT_GT(digit * 8, digit_box) << digit << " of " << digit_box << " pixels of the place's digit white";
    EXPECT_LT(digit * 4, digit_box * 3) << digit << " of " << digit_box << " pixels of the place's digit white";
    // The suffix, 8 by 12 a letter from 40, 392.
    EXPECT_GT(picture->count_hud(40, 392, 16, 12, cyan).first, 4) << "the place's suffix";

    // The frame (64 by 64 from 16, 56) has a steel rim; the empty slot inside shows the scene behind.
    const auto steel = [](const unsigned char* p) { return p[2] > 140 && p[2] >= p[0] && p[0] > 100; };
    for (const auto& [x, y] : {std::pair{20.5f, 88.0f}, {76.0f, 88.0f}, {48.0f, 60.5f}, {48.0f, 116.0f}})
        EXPECT_TRUE(steel(picture->at_hud(x, y))) << "the frame's rim at " << x << ", " << y;
    // The sky behind the slot is a steel-like blue too: the slot is clear when few of its
    // pixels are the rim's own colour.
    const unsigned char* rim = picture->at_hud(20.5f, 88.0f);
    const auto rim_colour = [&](const unsigned char* p) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(p[k]) - int(rim[k])) > 12) return false;
        return true;
    };
    const auto [rim_coloured, slot] = picture->count_hud(34, 74, 28, 28, rim_colour);
    EXPECT_LT(rim_coloured * 4, slot) << "the slot inside the frame is clear";

    // The direction arrow turns about 96, 396, where its shaft always is, in
    // a square of 64 by 64 whose corners stay clear whichever way it points.
    const auto light_blue = [](const unsigned char* p) { return p[2] > 200 && p[1] > 170 && p[0] < 180; };
    EXPECT_TRUE(light_blue(picture->at_hud(96, 396))) << "the arrow's shaft";
    EXPECT_GT(picture->count_hud(64, 364, 64, 64, light_blue).first, 20) << "the direction arrow";
    for (const auto& [x, y] : {std::pair{66.0f, 366.0f}, {126.0f, 366.0f}, {66.0f, 426.0f}, {126.0f, 426.0f}})
        EXPECT_FALSE(light_blue(picture->at_hud(x, y))) << "the arrow's square at " << x << ", " << y;

    // Above the horizon, between the HUD's corners and the digit and below the
    // clouds, garden1's sky box shows a smooth blue that pales downwards, not a
    // checker: no column darkens on its way down.
    const int sky_top = picture->height * 8 / 100, sky_bottom = picture->height * 24 / 100;
    for (const auto& [left, right] : {std::pair{picture->width / 5, picture->width * 38 / 100},
                                      {picture->width * 62 / 100, picture->width * 85 / 100}}) {
        // Copies: the lambda below reads them, and clang 14 lets no lambda capture a structured binding.
        const int from = left, to = right;
        SCOPED_TRACE(::testing::Message() << "columns " << from << " to " << to);
        int jumps = 0, grey = 0, darker = 0;
        for (int x = from; x < to; ++x) {
            int palest = 0;
            for (int y = sky_top; y < sky_bottom; ++y) {
                const unsigned char* p = picture->at(x, y);
                grey += p[2] < p[0] + 8 || p[2] < p[1] ? 1 : 0;
                for (const unsigned char* q : {picture->at(x + 1, y), picture->at(x, y + 1)})
                    jumps += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 15 ? 1 : 0;
                const int brightness = p[0] + p[1] + p[2];
                darker += brightness < palest - 6 ? 1 : 0;
                palest = std::max(palest, brightness);
            }
        }
        EXPECT_EQ(grey, 0) << "the sky is blue";
        EXPECT_EQ(jumps, 0) << "the sky has edges";
        EXPECT_EQ(darker, 0) << "the sky darkens downwards in places";
        const auto blueness = [&](int y) {
            int sum = 0;
            for (int x = from; x < to; ++x) sum += picture->at(x, y)[2] - picture->at(x, y)[0];
            return sum / (to - from);
        };
        EXPECT_GT(blueness(sky_top), blueness(sky_bottom) + 4) << "the sky pales towards the horizon";
    }
}

// The stunt mode opens the sample's stunt arena for its star hunt.
TEST(EndToEnd, TheStuntArenaStartsOnTheSamplesStuntLevel) {
    const Script script = stunt_arena();
    const ProgramRun run = run_game("stunt_arena", script, script.frame() + 10 * frames_per_second);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("menu: no stunts scene"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: stunts loaded"), std::string::npos) << run.output;
    // No race: the arena's four marked stars are to be found.
    EXPECT_NE(run.output.find("stunt: 4 stars"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("race: go"), std::string::npos) << run.output;
    for (const std::string& line : error_lines(run.output)) ADD_FAILURE() << "error line: " << line;
    expect_only_the_samples_warnings(run.output);
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    EXPECT_GT(picture->colours(0, picture->width), drawn_colours) << "the arena is drawn";
}

// The front end's pages look into the sample's room from their camera
// stations: a lit floor and walls fill the view, not a band against black.
TEST(EndToEnd, TheTitleAndMainPagesShowTheRoom) {
    struct Page {
        const char* name;
        int enters;  // from the title
    };
    for (const Page& page : {Page{"title", 0}, Page{"main", 1}}) {
        SCOPED_TRACE(page.name);
        Script script = play_the_sample();
        script.wait(30).tap("Enter", page.enters).wait(3 * frames_per_second);
        const ProgramRun run = run_game(std::string("room_") + page.name, script, script.frame());
        ASSERT_EQ(run.exit_code, 0) << run.output;
        const std::optional<Picture> picture = screenshot(run);
        ASSERT_TRUE(picture.has_value()) << "no screenshot";
        // The menu's overlay covers the middle: the rows above and below it show the room.
        std::size_t dark = 0, seen = 0;
        for (int y = 0; y < picture->height; y += 2) {
            if (y > picture->height / 5 && y < picture->height * 4 / 5) continue;
            for (int x = 0; x < picture->width; x += 2, ++seen) {
                const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
                if (p[0] < 16 && p[1] < 16 && p[2] < 16) ++dark;
            }
        }
        EXPECT_LT(dark * 10, seen) << dark << " of " << seen << " pixels above and below the menu are black";
    }
}

// The menu's Power-Up Test is the playground: roaming bots about the player's
// car, and a number key puts its weapon in the HUD's slot for good.
TEST(EndToEnd, ThePowerUpTestIsThePlaygroundAndANumberKeyArmsAndFiresItsWeapon) {
    const Script script = powerup_test();
    const ProgramRun run = run_game("powerup_test", script, script.frame() + 60, 640, 360);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("playground: true"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("weapons: endless Shockwave"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fires Shockwave"), std::string::npos) << run.output;
    for (const std::string& line : error_lines(run.output)) ADD_FAILURE() << "error line: " << line;
    expect_only_the_samples_warnings(run.output);
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // The slot's icon (32 by 32 from 32, 72 on the HUD's 480 rows) is the
    // Shockwave's glyph added onto the scene: a white core, a blue outer ring
    // 14 texels out and, between the rings, the scene behind.
    const auto sum = [](const unsigned char* p) { return int(p[0]) + int(p[1]) + int(p[2]); };
    const unsigned char* core = picture->at_hud(48, 88);
    EXPECT_GT(sum(core), 600) << "the core: " << int(core[0]) << ", " << int(core[1]) << ", " << int(core[2]);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        SCOPED_TRACE(::testing::Message() << "towards " << dx << ", " << dy);
        const unsigned char* ring = picture->at_hud(48.0f + 14.0f * float(dx), 88.0f + 14.0f * float(dy));
        const unsigned char* gap = picture->at_hud(48.0f + 11.75f * float(dx), 88.0f + 11.75f * float(dy));
        // Added onto the arena's bright sky the ring's red may run full too: blue, or white at the top.
        EXPECT_TRUE(int(ring[2]) > int(ring[0]) + 30 || (ring[0] == 255 && ring[2] == 255)) << "the outer ring is blue";
        EXPECT_GT(sum(ring), sum(gap) + 60) << "the ring stands out from the gap";
    }
}

TEST(EndToEnd, TwoPlayersOnASplitScreenBothSeeTheTrack) {
    const Script script = split_screen();
    const ProgramRun run = run_game("split_screen", script, script.frame() + 10 * frames_per_second);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("2 players"), std::string::npos) << run.output;
    for (const std::string& line : error_lines(run.output)) ADD_FAILURE() << "error line: " << line;
    expect_only_the_samples_warnings(run.output);
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // Two players side by side: each half is a player's view of the track.
    EXPECT_GT(picture->colours(0, picture->width / 2), drawn_colours) << "the first player's half";
    EXPECT_GT(picture->colours(picture->width / 2, picture->width), drawn_colours) << "the second player's half";
}

// Two seconds into the split screen's countdown its "2" stands still: the one
// countdown, in the middle of the window, between the rows of the players'
// HUDs (their timers and lap boxes above, their places and speed lights below).
TEST(EndToEnd, TheSplitScreensCountdownStandsClearOfBothPlayersHuds) {
    constexpr int width = 640, height = 360;
    const Script script = split_screen();
    const ProgramRun run = run_game("split_countdown", script, script.frame() + 216, width, height);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("race: go"), std::string::npos) << "the countdown runs";
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // The countdown's amber (255, 192, 32); the HUD's orange texts are redder.
    const auto amber = [&](int x, int y) {
        const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
        return p[0] > 200 && p[1] > 180 && p[1] < 205 && p[2] < 80;
    };
    const auto count = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += amber(x, y);
        return n;
    };
    // Each player's cell is 320 by 360: its HUD at half size, the lower parts moved down by 120.
    const int upper_parts_end = 168 / 2, lower_parts_start = 372 / 2 + 120;
    EXPECT_GT(count(width / 4, upper_parts_end, 3 * width / 4, lower_parts_start), 2000) << "no countdown";
    EXPECT_EQ(count(0, 0, width, upper_parts_end), 0) << "the countdown reaches the timers and the lap boxes";
    EXPECT_EQ(count(0, lower_parts_start, width, height), 0) << "the countdown reaches the places";
    EXPECT_EQ(count(0, 0, width / 4, height) + count(3 * width / 4, 0, width, height), 0) << "one countdown, centred";
}

// The single race's script up to the frame its cars stand on the grid, then
// edit mode's key.
Script race_in_edit_mode() {
    Script script = single_race();
    script.wait_until(300).tap("F9");
    return script;
}

// The pixels of a colour's hue: the node boxes' orange and the moving bodies' green.
std::size_t pixels_where(const Picture& picture, bool (*test)(const unsigned char*)) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + 3 <= picture.rgb.size(); at += 3) count += test(&picture.rgb[at]) ? 1 : 0;
    return count;
}
bool orange(const unsigned char* p) { return p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 80; }
bool green(const unsigned char* p) { return p[1] > 200 && p[0] < 140 && p[2] < 160; }

// In edit mode a click on the player's car, in the middle of the chase view,
// opens the node window on the car with its vehicle panel; the race holds.
TEST(EndToEnd, EditModesClickOnTheCarShowsItsVehiclePanel) {
    constexpr int width = 480, height = 270;
    Script script = race_in_edit_mode();
    script.click(width / 2, height * 65 / 100).wait(6);
    const ProgramRun run = run_game("edit_mode_pick", script, script.frame(), width, height);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("edit mode: on"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("edit mode: picked 'rc_sedan'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("race: go"), std::string::npos) << "the countdown holds in edit mode";
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    for (const char* text : {"rc_sedan", "Vehicle Controller", "Vehicle Type:", "Run Auto Setup"})
        EXPECT_TRUE(testing_support::find_gui_text(picture->rgb, picture->width, picture->height, text))
            << "'" << text << "' is not drawn";
}

// F1 twice in edit mode during the race: the node boxes, then the physics
// colliders of the cars too, drawn over the level.
TEST(EndToEnd, EditModesDebugVolumesShowDuringTheRace) {
    Script script = race_in_edit_mode();
    script.tap("F1", 2).wait(4);
    const ProgramRun run = run_game("edit_mode_volumes", script, script.frame());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("debug volumes: node boxes, light and camera gizmos, physics colliders"),
              std::string::npos)
        << run.output;
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // The level itself has neither colour (its grass is a darker, bluer green).
    EXPECT_GT(pixels_where(*picture, orange), 300u) << "the node boxes";
    EXPECT_GT(pixels_where(*picture, green), 300u) << "the cars' colliders";
}

// Power-Up Test, the tenth row of Select Race, on a project whose power-up
// test level is no scene: a link to the conversion's log, so that it is not
// there when the project opens and there, but no scene file, when the level
// is started. The load fails, and the menu comes back on Main with the
// message box, whose orange first line stands in the middle.
TEST(EndToEnd, ALevelThatCanNotLoadBringsThePlayerBackToTheMenuWithAMessage) {
    Script script = play_the_sample();
    script.tap("Enter").tap("Enter").tap("ArrowDown", 9).tap("Enter").tap("Enter").wait(100).tap("Enter").wait(60);
    const auto break_level = [](const std::filesystem::path& project) {
        list_scene_file(project, "broken/powerup_test.scene", [](const std::filesystem::path& path) {
            std::filesystem::create_symlink("../assets/convert.log", path);
        });
    };
    const ProgramRun run =
        run_game("broken_level", script, script.frame(), window_width, window_height, break_level);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("failed to parse scene 'quil/broken/powerup_test.scene'"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("scene: powerup_test loaded"), std::string::npos) << "a failure is no success";
    EXPECT_NE(run.output.find("menu: scene powerup_test could not be loaded - back to the menu"), std::string::npos)
        << run.output;

    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    // The menu's orange (255, 119, 34) in the middle of the screen: the message's first line.
    const auto orange_pixels = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = picture->width / 4; x < 3 * picture->width / 4; ++x) {
                const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
                count += p[0] > 200 && p[1] > 70 && p[1] < 170 && p[2] < 90;
            }
        return count;
    };
    const int h = picture->height;
    EXPECT_GT(orange_pixels(2 * h / 5, h / 2), 20) << "no orange message line in the middle";
    EXPECT_EQ(orange_pixels(h / 2 + h / 20, h), 0) << "orange below the message: a page's list, not the message";
}

// The showroom's run is logged with what it shows, and its grey "P: menu"
// at the bottom stands on a dark ground, not on the grey floor and cars.
TEST(EndToEnd, TheShowroomsMenuKeyIsReadableAndItsRunNamesTheCarRoster) {
    constexpr int width = 640, height = 480;
    const Script script = car_showroom();
    const ProgramRun run = run_game("car_showroom", script, script.frame(), width, height);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    static const std::regex run_line(R"(menu: race on scene \d+ with (.*) \(RaceSettings)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.output, found, run_line)) << run.output;
    EXPECT_EQ(found[1], "the car roster");
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    const auto luma = [&](int x, int y) {
        const unsigned char* p = &picture->rgb[std::size_t(3 * (y * picture->width + x))];
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    // "P: menu": 7 cells of 8 by 12 at (292, 460); its strokes are grey (136).
    int strokes = 0;
    for (int y = 460; y < 472; ++y)
        for (int x = 292; x < 348; ++x) strokes += std::abs(luma(x, y) - 136) < 24;
    EXPECT_GT(strokes, 40) << "the key's grey letters";
    // The rows just above and below the letters, where nothing but their ground shows.
    int light = 0, seen = 0;
    for (const int y : {457, 458, 473, 474})
        for (int x = 288; x < 352; ++x, ++seen) light += luma(x, y) > 50;
    EXPECT_LT(light * 10, seen) << light << " of " << seen << " pixels around \"P: menu\" are not dark";
}

}  // namespace
}  // namespace tavik_quil
