// What the save tells the player through the App: a save cut short at the
// start, read as far as it holds, in the menu's message box until Enter; a
// folder that cannot be written, told once however many changes fail; and on
// the HUD when a race is up.

#include "app/save_notice.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/helper/read_only_folder.hpp"
#include "game/helper/scratch_user_data.hpp"
#include "game/hud/overlay_reading.hpp"
#include "helper/user_storage.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"
#include "save/document.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

namespace fs = std::filesystem;
using tavik::testing_support::LogWatch;
using tavik::testing_support::read_file;
using tavik::testing_support::write_file;

// A test puts its save.json in place, if it has one, before it calls start(), because that is
// where the save is read. The front end or the HUD is added afterwards, and the next update hands
// the notice to whichever is there.
class SaveNotice : public ::testing::Test {
protected:
    void SetUp() override {
        tavik::console_log::set_console_enabled(false);
        // The project's name becomes app.app_name when the scene is loaded. It has to match the
        // name the folder is asked for, or the app would read another save than the one the test
        // wrote.
        state.write()->project.name = "Tavik-Quil";
        folder = *tavik::user_storage::user_data_folder("Tavik-Quil");
        fs::create_directories(folder);
    }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // The first loaded scene reads the save, as at the game's start.
    void start() {
        const std::uint32_t id = state.write()->add_scene("garden1").id;
        app.scene_loaded(engine, id);
    }

    // The lines the menu draws in its message box, read back from the overlay.
    std::vector<std::string> message_box() {
        Overlay2d overlay({{0, 0}, {640, 480}}, 1.0f, 0.0f,
                          {{tavik::gpu::TextureHandle{11}, {}},
                           {tavik::gpu::TextureHandle{22}, {}},
                           {tavik::gpu::TextureHandle{33}, {}},
                           {tavik::gpu::TextureHandle{44}, {}}});
        menu::MenuCanvas canvas{overlay, true, true};
        const menu::Menu& menu = app.screens.frontend->menu;
        menu::draw_menu(canvas, menu, {}, {});
        const auto glyphs = tavik_quil::testing::glyphs_of(overlay);
        // Repeats the layout of the drawn box: 28 for each line and 24 around them, centred in a
        // height of 480. Four lines give a height of 136, so the first is looked for at 186 and
        // the second at 214. If the menu's spacing changes, these numbers must follow.
        const float height = 28.0f * static_cast<float>(menu.message.size()) + 24.0f;
        const float top = (480.0f - height) / 2.0f + 14.0f;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < menu.message.size(); ++i) {
            lines.push_back(tavik_quil::testing::line_at(glyphs, top + 28.0f * static_cast<float>(i)));
        }
        return lines;
    }

    // Goes straight to the menu's update, without a key or a frame of the app.
    void press_enter() {
        menu::MenuInput enter;
        enter.confirm = true;
        app.screens.frontend->menu.update(enter, {}, {}, 0.016f);
    }

    tavik_quil::testing::ScratchUserData user_data{"save_notice_test"};
    fs::path folder;
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App app;
};

TEST_F(SaveNotice, ASaveCutShortKeepsItsStartAndTheMenuSaysWhereTheOldOneIs) {
    save::SaveData stored;
    stored.name = "PAT";
    stored.audio = save::Audio{10, 3, 7};
    stored.tracks["garden1"].best_lap = save::Record{31.5, "rc_sedan", "PAT"};
    stored.tracks["toy1"].won = true;
    const std::string text = save::write_document(stored).value();
    // The quoted key is 6 characters long, so the text ends 6 characters behind it, inside toy1's
    // entry. Everything before it, garden1 included, is whole.
    const std::string cut = text.substr(0, text.find("\"toy1\"") + 12);
    write_file(folder / "save.json", cut);

    start();
    ASSERT_EQ(app.app_name, "Tavik-Quil");
    EXPECT_EQ(app.save.name, "PAT");
    EXPECT_EQ(app.save.audio, stored.audio);
    // The track that was cut is dropped altogether and not kept half read.
    EXPECT_EQ(app.save.tracks.size(), 1u);
    EXPECT_EQ(app.save.tracks.at("garden1"), stored.tracks.at("garden1"));
    // The set-aside file holds the damaged text unchanged, while save.json is written anew from
    // what could be read.
    EXPECT_EQ(read_file(folder / "save.json.broken"), cut);
    EXPECT_EQ(save::load(app.app_name), app.save) << "what was read stands in the old one's place";

    app.screens.frontend.emplace();
    app.screens.current = Screen::Menus;
    app.update(engine);
    const std::vector<std::string>& message = app.screens.frontend->menu.message;
    ASSERT_GE(message.size(), 4u);
    std::vector<std::string> shown = message_box();
    EXPECT_EQ(shown[0], "SAVE DAMAGED");
    EXPECT_EQ(shown[1], "Kept what could still be read.");
    EXPECT_EQ(shown[2], "The old save is kept as");
    std::string path;
    // The path may be broken over several lines to fit the box, so the pieces are joined without
    // anything between them before comparing.
    for (std::size_t i = 3; i < shown.size(); ++i) path += shown[i];
    EXPECT_EQ(path, (folder / "save.json.broken").generic_string());

    press_enter();
    EXPECT_TRUE(app.screens.frontend->menu.message.empty());
    app.update(engine);
    EXPECT_TRUE(app.screens.frontend->menu.message.empty()) << "told once";
}

TEST_F(SaveNotice, AFolderThatCannotBeWrittenIsToldOnceAndLoggedOnce) {
    start();
    ASSERT_TRUE(app.save.notice().empty());
    app.screens.frontend.emplace();
    app.screens.current = Screen::Menus;
    // Comes after start(), so the save is read while the folder can still be written and only the
    // later changes fail.
    tavik_quil::testing::ReadOnlyFolder read_only(folder);
    // Some users may write in spite of the folder's permissions; no write would fail then, and
    // there would be nothing to test.
    if (!read_only.holds()) GTEST_SKIP() << "this file system lets the test's user write anywhere";

    const LogWatch log;
    std::vector<std::vector<std::string>> told;
    // Each name differs from the last, so each is a change to be saved, and four writes fail.
    for (const char* name : {"A", "AB", "ABC", "ABCD"}) {
        app.screens.frontend->menu.name = name;
        app.update(engine);
        app.update(engine);
        if (app.screens.frontend->menu.message.empty()) continue;
        told.push_back(message_box());
        // The box must be emptied here, or the first message would still stand at the next name
        // and be counted as told again.
        press_enter();
    }
    EXPECT_EQ(app.save.name, "ABCD");
    std::size_t warnings = 0;
    for (const auto& record : log.since()) {
        warnings += record.level == tavik::LogLevel::Warning && record.message.starts_with("save: ");
    }
    EXPECT_EQ(warnings, 1u);
    // The warning names the .tmp file: the save is written there first, so that is the write that
    // fails.
    EXPECT_TRUE(log.saw(tavik::LogLevel::Warning, "save: " + (folder / "save.json.tmp").string()));
    ASSERT_EQ(told.size(), 1u);
    ASSERT_GE(told[0].size(), 4u);
    EXPECT_EQ(told[0][0], "SAVE NOT WRITTEN");
    EXPECT_EQ(told[0][1], "The save can not be written, so");
    EXPECT_EQ(told[0][2], "progress is not kept. Its folder:");
    std::string path;
    for (std::size_t i = 3; i < told[0].size(); ++i) path += told[0][i];
    EXPECT_EQ(path, folder.generic_string());
}

TEST_F(SaveNotice, DuringARaceTheHudShowsItForAWhile) {
    // The text breaks off inside a key, after a name that is whole.
    write_file(folder / "save.json", "{\"name\": \"PAT\", \"aud");
    start();
    // No front end is set, so the HUD is the only place left for the notice. It gets the lines as
    // one text with line breaks.
    testing::visit_of(app).hud.emplace("assets");
    app.update(engine);
    ASSERT_TRUE(app.screens.hud()->notice.has_value());
    EXPECT_TRUE(app.screens.hud()->notice->starts_with(
        "SAVE DAMAGED\nKept what could still be read.\nThe old save is kept as\n"));
    EXPECT_FLOAT_EQ(app.screens.hud()->notice_time, save_notice_seconds);
    // Handing the notice over empties it, so a later frame has nothing to tell again.
    EXPECT_TRUE(app.save.notice().empty());
}

}  // namespace
}  // namespace tavik_quil::app
