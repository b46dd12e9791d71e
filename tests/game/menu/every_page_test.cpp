// Every page of every menu on the converted sample, walked to from Main by the
// real keys through the started engine and App, read back from a screenshot
// (its title drawn, its own element where it belongs, not a dark screen), then
// left by the page's own way out back to Main. No race is started.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/front_end_picture.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "input/input_state.hpp"
#include "menu/menu.hpp"
#include "menu/menu_pages.hpp"

namespace tavik_quil {
namespace {

constexpr int width = 640;
constexpr int height = 480;
// Frames of a slow machine: the car-chosen page runs its time in a few of them.
constexpr double frame_time = 0.1;

using tavik::input::Key;
using Pixel = glm::ivec3;

// The sample's font tells its glyphs apart by their shades: a letter's orange runs darker.
bool is_orange(Pixel c) { return c.r > 150 && 20 * c.g > 7 * c.r && 20 * c.g < 13 * c.r && 10 * c.b < 3 * c.r; }
bool is_yellow(Pixel c) { return c.r > 200 && c.g > 200 && c.b < 80; }
bool is_white(Pixel c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool is_grey(Pixel c) { return std::abs(c.r - 136) < 24 && std::abs(c.g - 136) < 24 && std::abs(c.b - 136) < 24; }
// The panels' red outline.
bool is_stroke(Pixel c) { return c.r > 140 && c.r < 230 && c.g < 90 && c.b < 90 && c.r > 2 * c.g; }

enum class Ink { Orange, Yellow, White, Grey };
bool inked(Ink ink, Pixel c) {
    switch (ink) {
        case Ink::Orange: return is_orange(c);
        case Ink::Yellow: return is_yellow(c);
        case Ink::White: return is_white(c);
        case Ink::Grey: return is_grey(c);
    }
    return false;
}

// The page's own element: at least `least` pixels of `ink` in the box (x, y, w, h).
struct Element {
    std::string_view what;
    int x, y, w, h;
    Ink ink;
    int least;
};

// A stop of a walk: the keys pressed on the way there, the page they lead to
// and, for a page seen for the first time, what its screenshot shows: the
// title panel's text from (140, 44) (none: no title panel) and its own elements.
// Words: "enter", "escape", "backspace", "down", "right", "type:LETTERS" (the
// name keys one after the other), "pick:LABEL" (Down or Up until the cursor's
// row reads LABEL, then Enter) and "chosen" (the car-chosen page's time until Enter takes).
struct Stop {
    std::vector<std::string> keys;
    menu::MenuPage page;
    std::string_view title = {};
    std::vector<Element> elements = {};

    bool shown() const { return !title.empty() || !elements.empty(); }
};

// From Main to pages and back to Main.
struct Walk {
    std::string_view name;
    std::vector<Stop> stops;
};

using Page = menu::MenuPage;

const Element list_cursor{"the orange row under the cursor", 100, 150, 300, 12 * 16, Ink::Orange, 20};
const Element car_name{"the car's name", 100, 150, 200, 12, Ink::Yellow, 20};
const Element car_hint{"the car page's hint", 160, 448, 320, 12, Ink::Grey, 40};
const Element player_label{"\"Player 1\"", 100, 120, 64, 12, Ink::Orange, 20};
const Element first_line{"the page's first line", 100, 150, 200, 12, Ink::Orange, 20};
const Element quit_title{"the title", 224, 184, 192, 24, Ink::White, 100};
const Element main_entries{"the entries", 240, 280, 160, 76, Ink::White, 100};
const Element main_cursor{"the entry under the cursor", 240, 280, 160, 76, Ink::Orange, 20};

// The pages that show their list from y 150.
constexpr std::array list_pages{Page::SelectRace,   Page::SelectMode,    Page::Options,   Page::GameSettings,
                                Page::AudioSettings, Page::VideoSettings, Page::SelectCup, Page::BattleSettings};

// A stop only passed on the way: its page, no screenshot.
Stop to(std::vector<std::string> keys, Page page) {
    Stop stop{std::move(keys), page, {}, {}};
    return stop;
}

std::vector<Walk> walks() {
    return {
        {"a single race, through every physics mode",
         {{{"pick:Start Race"}, Page::SelectRace, "Select Race", {list_cursor}},
          {{"pick:Single Race"}, Page::SelectMode, "Select Mode",
           {list_cursor, {"the mode's description", 60, 440, 520, 12, Ink::Grey, 40}}},
          to({"pick:Simulation"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          to({"pick:Console"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          to({"pick:Junior RC"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          {{"pick:Arcade"}, Page::EnterName, "Enter Name",
           {player_label, {"the typing hint", 100, 144, 400, 12, Ink::Grey, 60}}},
          {{"type:BOB", "enter"}, Page::SelectCar, "Select Car", {car_name, car_hint}},
          {{"right", "enter"}, Page::CarChosen, "Select Car", {car_name}},
          {{"chosen", "enter"}, Page::SelectTrack, "Select Track", {first_line}},
          to({"escape"}, Page::SelectCar), to({"escape"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          to({"backspace"}, Page::SelectRace), to({"escape"}, Page::Main)}},
        {"a championship",
         {to({"pick:Start Race", "pick:Championship"}, Page::SelectMode), to({"pick:Arcade"}, Page::EnterName),
          to({"enter"}, Page::SelectCar), to({"enter"}, Page::CarChosen),
          {{"chosen", "enter"}, Page::SelectCup, "Select Cup", {list_cursor}},
          {{"enter"}, Page::Summary, "Summary",
           {first_line, {"the page's hint", 200, 460, 240, 12, Ink::Grey, 40}}},
          to({"escape"}, Page::SelectCup), to({"escape"}, Page::SelectCar), to({"escape"}, Page::EnterName),
          to({"escape"}, Page::SelectMode), to({"escape"}, Page::SelectRace), to({"escape"}, Page::Main)}},
        {"a battle tag",
         {to({"pick:Start Race"}, Page::SelectRace),
          {{"pick:Battle Tag"}, Page::BattleSettings, "Battle Settings",
           {list_cursor, {"the setting's hint", 60, 440, 520, 12, Ink::Grey, 40}}},
          to({"enter"}, Page::SelectMode), to({"pick:Arcade"}, Page::EnterName), to({"enter"}, Page::SelectCar),
          to({"enter"}, Page::CarChosen),
          {{"chosen", "enter"}, Page::SelectTrack, "Select Track", {first_line}},
          to({"escape"}, Page::SelectCar), to({"escape"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          to({"escape"}, Page::BattleSettings), to({"backspace"}, Page::SelectRace), to({"escape"}, Page::Main)}},
        {"the other race kinds",
         {to({"pick:Start Race", "pick:Clockwork Battle"}, Page::SelectMode), to({"pick:Arcade"}, Page::EnterName),
          // The wind-up car is the one car: the name leads to the tracks.
          to({"enter"}, Page::SelectTrack), to({"escape"}, Page::EnterName), to({"escape"}, Page::SelectMode),
          to({"escape"}, Page::SelectRace), to({"pick:Time Trial"}, Page::SelectMode),
          to({"escape"}, Page::SelectRace), to({"pick:Practice"}, Page::SelectMode),
          to({"escape"}, Page::SelectRace), to({"pick:Stunt Arena"}, Page::EnterName),
          to({"escape"}, Page::SelectRace),
          {{"pick:Power-Up Test"}, Page::SelectCar, "Select Car", {car_name, car_hint}},
          to({"escape"}, Page::SelectRace), to({"pick:Physics Test"}, Page::SelectCar),
          to({"backspace"}, Page::SelectRace), to({"escape"}, Page::Main)}},
        {"split screen",
         {to({"pick:Start Race"}, Page::SelectRace),
          {{"pick:Split Screen"}, Page::SplitScreen, "Split Screen",
           {{"the orange row under the cursor", 100, 104, 300, 12, Ink::Orange, 20},
            {"the page's hint", 20, 460, 600, 12, Ink::Grey, 40}}},
          {{"enter"}, Page::EnterName, "Player 1 Enter Name", {player_label}},
          {{"enter"}, Page::SelectCar, "Player 1 Select Car", {car_name}},
          to({"enter"}, Page::CarChosen),
          {{"chosen", "enter"}, Page::EnterName, "Player 2 Enter Name",
           {{"\"Player 2\"", 100, 120, 64, 12, Ink::Orange, 20}}},
          to({"escape"}, Page::SelectCar), to({"escape"}, Page::EnterName), to({"escape"}, Page::SplitScreen),
          to({"backspace"}, Page::SelectRace), to({"escape"}, Page::Main)}},
        {"the tables",
         {{{"pick:Best Trial Times"}, Page::BestTrialTimes, "Best Trial Times",
           {first_line, {"the page's hint", 120, 460, 400, 12, Ink::Grey, 40}}},
          to({"right", "down"}, Page::BestTrialTimes), to({"escape"}, Page::Main),
          {{"pick:Progress Table"}, Page::ProgressTable, "Progress Table",
           {{"the column heads", 60, 112, 420, 28, Ink::Orange, 60}}},
          to({"backspace"}, Page::Main), to({"pick:Progress Table"}, Page::ProgressTable),
          to({"enter"}, Page::Main)}},
        {"the options",
         {{{"pick:Options"}, Page::Options, "Options", {list_cursor}},
          {{"pick:Game Settings"}, Page::GameSettings, "Game Settings", {list_cursor}},
          to({"escape"}, Page::Options),
          {{"pick:Video Settings"}, Page::VideoSettings, "Video Settings", {list_cursor}},
          to({"backspace"}, Page::Options),
          {{"pick:Audio Settings"}, Page::AudioSettings, "Audio Settings", {list_cursor}},
          to({"escape"}, Page::Options),
          {{"pick:Controller Settings"}, Page::ControllerSettings, "Controller Settings",
           {{"\"Keyboard\"", 204, 120, 64, 12, Ink::Orange, 20}, {"\"Gamepad\"", 364, 120, 56, 12, Ink::Orange, 20},
            {"the table", 60, 152, 440, 200, Ink::White, 400}}},
          to({"enter"}, Page::Options), to({"pick:Controller Settings"}, Page::ControllerSettings),
          to({"escape"}, Page::Options), to({"escape"}, Page::Main)}},
        {"the question before quitting",
         {{{"pick:Quit"}, Page::ReallyQuit, "",
           {quit_title, {"\"No\" under the cursor", 300, 276, 40, 12, Ink::Orange, 10}}},
          to({"pick:No"}, Page::Main), to({"escape"}, Page::ReallyQuit), to({"escape"}, Page::Main),
          to({"backspace"}, Page::ReallyQuit), to({"backspace"}, Page::Main)}},
    };
}

Key key_of_letter(char c) { return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')); }

class EveryMenuPage : public testing::FrontEndPicture {
protected:
    EveryMenuPage() : FrontEndPicture("every_menu_page") {}
    void SetUp() override {
        FrontEndPicture::SetUp();
        add_shipped_logo(std::filesystem::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project");
    }
    // The sample's other scenes but `left_out` listed and left unloaded, as a
    // project lists them: the menus offer what they find converted.
    void list_the_other_scenes(tavik::Engine& shell_engine, std::string_view left_out = {}) {
        auto s = shell_engine.state().write();
        for (const auto& file : std::filesystem::directory_iterator(project())) {
            const std::filesystem::path& path = file.path();
            if (path.extension() != ".scene" || path.stem() == "frontend" || path.stem() == left_out) continue;
            auto read = tavik::SceneFile::from_json(dravon_converter::testing::read_file(path));
            ASSERT_TRUE(read.ok()) << path;
            tavik::Scene& scene = s->add_scene(read->name.empty() ? path.stem().string() : read->name);
            scene.load_state = tavik::Scene::NotLoaded;
            scene.file = tavik::ResourceFile{path.generic_string(), {}, {}};
        }
    }
    // The game's App after its first frame on the front end, which shows the title.
    app::App* started_game(tavik::testing_support::StartedShell& shell, std::string_view left_out = {}) {
        load_front_end(shell.app->engine());
        list_the_other_scenes(shell.app->engine(), left_out);
        shell.app->frame_step();
        auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
        if (made == nullptr || !made->screens.frontend) return nullptr;
        return const_cast<app::App*>(made);
    }
};

// Presses the real keys on the started shell and reads the App's menu.
struct Player {
    Player(tavik::MainInterface& shell, app::App& game) : shell(shell), game(game) {}
    tavik::MainInterface& shell;
    app::App& game;

    menu::Menu& menu() { return game.screens.frontend->menu; }
    // A key goes down in one frame and comes up as the next one goes down; the
    // same key again first comes up in a frame of its own.
    void press(Key key) {
        if (held == key) release();
        if (held) shell.engine().input()->keyboard.set_key(*held, false, std::nullopt);
        shell.engine().input()->keyboard.set_key(key, true, std::nullopt);
        held = key;
        step();
    }
    void release() {
        if (!held) return;
        shell.engine().input()->keyboard.set_key(*held, false, std::nullopt);
        held.reset();
        step();
    }
    std::optional<Key> held;
    void step() { shell.frame_step(); }
    std::string row_at_cursor() {
        const std::vector<menu::MenuEntry> rows = menu().entries();
        const std::uint64_t at = menu().cursor_of(menu().page);
        return at < rows.size() ? rows[at].label : std::string();
    }
    void word(std::string_view word) {
        if (word == "enter") return press(Key::Enter);
        if (word == "escape") return press(Key::Escape);
        if (word == "backspace") return press(Key::Backspace);
        if (word == "down") return press(Key::ArrowDown);
        if (word == "right") return press(Key::ArrowRight);
        if (word == "chosen") {
            release();
            for (int frame = 0; frame < 200 && menu().page == menu::MenuPage::CarChosen && menu().page_time < 1.6f;
                 ++frame)
                step();
            return;
        }
        if (word.starts_with("type:")) {
            for (const char c : word.substr(5)) press(key_of_letter(c));
            return;
        }
        if (word.starts_with("pick:")) {
            const std::string_view label = word.substr(5);
            const std::vector<menu::MenuEntry> rows = menu().entries();
            const auto found = std::find_if(rows.begin(), rows.end(),
                                            [&](const menu::MenuEntry& row) { return row.label == label; });
            // The shorter way round the list, Down or Up.
            const auto n = static_cast<std::ptrdiff_t>(rows.size());
            const auto at = static_cast<std::ptrdiff_t>(menu().cursor_of(menu().page));
            const std::ptrdiff_t downs = n == 0 ? 0 : ((found - rows.begin()) - at + n) % n;
            const Key way = downs <= n / 2 ? Key::ArrowDown : Key::ArrowUp;
            for (std::ptrdiff_t pressed = 0; row_at_cursor() != label && pressed < n; ++pressed) press(way);
            if (row_at_cursor() != label) {
                ADD_FAILURE() << "no row \"" << label << "\" on page " << static_cast<int>(menu().page);
                return;
            }
            return press(Key::Enter);
        }
        ADD_FAILURE() << "no word " << word;
    }
    void run(const std::vector<std::string>& words) {
        // A message box or a start ends the words: the test sees what stopped them.
        for (const std::string& w : words) {
            word(w);
            if (!game.screens.frontend || !game.screens.frontend->menu.message.empty()) break;
        }
        release();
    }
};

// The rightmost column of the red outline in the title panel's middle rows; -1 for none.
int title_panel_right(const testing::ShellShot& shot) {
    int right = -1;
    for (int y = 52; y < 60; ++y)
        for (int x = 100; x < shot.width; ++x)
            if (is_stroke(shot.at(x, y))) right = std::max(right, x);
    return right;
}

void expect_shows(const testing::ShellShot& shot, const Stop& stop) {
    const int lit = shot.count(0, 0, width, height, [](Pixel c) { return c.r + c.g + c.b > 90; });
    EXPECT_GT(lit, width * height / 5) << "a dark screen";
    if (!stop.title.empty()) {
        const int length = static_cast<int>(stop.title.size());
        // The panel: 16 units a letter and 64 more, from x 108.
        EXPECT_NEAR(title_panel_right(shot), 108 + 16 * length + 64, 4) << "the title panel's right edge";
        EXPECT_GT(shot.count(140, 44, 16 * length, 24, is_white), 12 * length) << "the title's letters";
        EXPECT_EQ(shot.count(140 + 16 * length + 2, 44, 24, 24, is_white), 0) << "letters past the title";
    }
    for (const Element& e : stop.elements) {
        EXPECT_GE(shot.count(e.x, e.y, e.w, e.h, [&](Pixel c) { return inked(e.ink, c); }), e.least) << e.what;
    }
}

// On a list page from y 150 the cursor's row, and that row alone, is orange.
void expect_cursor_row(const testing::ShellShot& shot, const menu::Menu& shown) {
    const std::size_t rows = shown.entries().size();
    const std::uint64_t at = shown.cursor_of(shown.page);
    // Select Race keeps a gap of a row before its last entries.
    const int gap = shown.page == Page::SelectRace && at >= 8 ? 16 : 0;
    const int y = 150 + 16 * static_cast<int>(at) + gap;
    const int all = shot.count(100, 150, 300, 16 * static_cast<int>(rows) + 16, is_orange);
    const int lit = shot.count(100, y, 300, 12, is_orange);
    EXPECT_GT(lit, 20) << "the cursor's row " << at;
    EXPECT_EQ(all, lit) << "orange beside the cursor's row " << at;
}

TEST_F(EveryMenuPage, EachPageReachedFromMainShowsItselfAndLeadsBackToMain) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, frame_time);
    tavik::testing_support::StartedShell shell(options);
    app::App* started = started_game(shell);
    ASSERT_NE(started, nullptr);
    app::App& game = *started;
    Player player(*shell.app, game);
    for (const auto& [mode, message] : player.menu().unplayable)
        ADD_FAILURE() << "the sample gives nothing to play for " << menu::game_mode_name(mode);

    player.run({"enter"});
    ASSERT_EQ(player.menu().page, Page::Main);
    player.menu().page_time = 1.0f;  // the logo faded in
    const Stop main_page{{}, Page::Main, "", {main_entries, main_cursor}};
    expect_shows(testing::shell_screenshot(*shell.app, width, height), main_page);

    for (const Walk& walk : walks()) {
        SCOPED_TRACE(walk.name);
        for (const Stop& stop : walk.stops) {
            SCOPED_TRACE(::testing::Message() << "after " << ::testing::PrintToString(stop.keys));
            player.run(stop.keys);
            ASSERT_TRUE(game.screens.frontend.has_value()) << "the front end was left";
            ASSERT_TRUE(player.menu().message.empty()) << player.menu().message.front();
            ASSERT_EQ(player.menu().page, stop.page) << "on page " << static_cast<int>(player.menu().page) << " \""
                                                     << menu::page_title(player.menu().page) << "\"";
            if (stop.shown()) {
                const testing::ShellShot shot = testing::shell_screenshot(*shell.app, width, height);
                expect_shows(shot, stop);
                if (std::find(list_pages.begin(), list_pages.end(), stop.page) != list_pages.end())
                    expect_cursor_row(shot, player.menu());
            }
        }
        ASSERT_EQ(player.menu().page, Page::Main) << "the walk ends away from Main";
        EXPECT_FALSE(game.screens.frontend->race_request.has_value()) << "a race was started";
    }
    player.menu().page_time = 1.0f;
    expect_shows(testing::shell_screenshot(*shell.app, width, height), main_page);
}

// A race kind the conversion gave nothing to play says so in a message box over
// the page, and the box leads back to the page it came from.
TEST_F(EveryMenuPage, AModeWithNothingConvertedSaysSoAndItsMessageLeadsBack) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, frame_time);
    tavik::testing_support::StartedShell shell(options);
    app::App* game = started_game(shell, "stunts");
    ASSERT_NE(game, nullptr);
    Player player(*shell.app, *game);
    ASSERT_TRUE(player.menu().unplayable.contains(menu::GameMode::Stunts));

    player.run({"enter", "pick:Start Race", "pick:Stunt Arena"});
    ASSERT_EQ(player.menu().page, Page::SelectRace);
    ASSERT_EQ(player.menu().message.size(), 2u);
    const testing::ShellShot shot = testing::shell_screenshot(*shell.app, width, height);
    // Two lines of 16 by 24 in a centred box from y 200: the mode in orange, then what is missing.
    const int first = static_cast<int>(player.menu().message[0].size());
    const int second = static_cast<int>(player.menu().message[1].size());
    EXPECT_GT(shot.count(320 - 8 * first, 214, 16 * first, 24, is_orange), 20 * first) << "the mode's name";
    EXPECT_GT(shot.count(320 - 8 * second, 242, 16 * second, 24, is_white), 10 * second) << "what is missing";
    EXPECT_GT(shot.count(260, 460, 120, 12, is_grey), 40) << "\"Enter: continue\"";
    EXPECT_EQ(shot.count(100, 150, 300, 46, is_white), 0) << "the list's rows above the box are not drawn";

    player.run({"escape"});
    EXPECT_TRUE(player.menu().message.empty());
    EXPECT_EQ(player.menu().page, Page::SelectRace);
    player.run({"pick:Stunt Arena"});
    ASSERT_FALSE(player.menu().message.empty());
    player.run({"enter"});
    EXPECT_TRUE(player.menu().message.empty()) << "Enter closes it too";
    player.run({"escape"});
    EXPECT_EQ(player.menu().page, Page::Main);
}

}  // namespace
}  // namespace tavik_quil
