// The start-up check on real folders: where the converted files go when the
// project folder is read only, which scenes count as missing, and the real
// converter on the sample followed by a start that asks nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/helper/log_watch.hpp"
#include "game/setup/setup_fixture.hpp"
#include "setup/converted_scenes.hpp"
#include "setup/missing_scenes.hpp"
#include "setup/setup_texts.hpp"

namespace tavik_quil::setup {
namespace {

using tavik::testing_support::LogWatch;
using testing::convert_record;
using testing::write_text;

class SetupStart : public testing::SetupTest {
protected:
    // The project folder can not take an assets folder: a file has that name
    // (read only for every user, the test's root included).
    void make_project_read_only() { write_text(project / "assets", "not a folder"); }
};

TEST_F(SetupStart, AReadOnlyProjectFolderConvertsIntoTheUserDataFolder) {
    make_project_read_only();
    // A first start: the user data folder is not there yet.
    std::filesystem::remove_all(user_data);
    add_scene("frontend", true);
    const std::filesystem::path candidate = user_data / "proj";
    {
        setup::Setup setup = make_setup();
        const LogWatch watch;
        frame(setup);
        EXPECT_EQ(setup.output_folder(), candidate);
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "setup: " + project.generic_string() + " is read only"));
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Info,
                              "setup: converted files in the user data folder " + candidate.generic_string()));
        setup.click(SetupAction::PlaySample);
        frame(setup);
        EXPECT_TRUE(run_job(setup));
    }
    std::lock_guard lock(work->mutex);
    EXPECT_EQ(work->settings->project_dir, candidate);
    EXPECT_EQ(work->settings->source_project_dir, project);
    // The user data folder comes first for the project's scene files now.
    EXPECT_TRUE(tavik::resources::exists("proj/frontend.scene"));
    EXPECT_EQ(*tavik::resources::resolve_path("proj/frontend.scene"), (candidate / "frontend.scene").string());

    // The next start finds the converted files there.
    setup::Setup again = make_setup();
    EXPECT_TRUE(frame(again));
}

TEST_F(SetupStart, AWritableProjectFolderMakesNoUserDataFolder) {
    std::filesystem::remove_all(user_data);
    setup::Setup setup = make_setup();
    frame(setup);
    EXPECT_EQ(setup.output_folder(), project);
    EXPECT_FALSE(std::filesystem::exists(user_data));
}

TEST_F(SetupStart, AReadOnlyProjectFolderWithoutAUserDataFolderCanNotStart) {
    make_project_read_only();
    remove_user_data_folder();
    setup::Setup setup = make_setup();
    const LogWatch watch;
    frame(setup);
    const auto* error = std::get_if<ErrorState>(&setup.state());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Can not write into " + project.generic_string());
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Error, "setup: Can not write into " + project.generic_string()));
    EXPECT_FALSE(setup.output_folder());
}

TEST_F(SetupStart, AProjectFolderGivenInFullHasNoCandidateInTheUserDataFolder) {
    make_project_read_only();
    setup::Setup setup = make_setup(project.string());
    frame(setup);
    EXPECT_TRUE(std::holds_alternative<ErrorState>(setup.state()));
    // The screen says what is wrong and what helps, not only where.
    const ScreenTexts texts = screen_texts(setup);
    ASSERT_GE(texts.lines.size(), 3u);
    EXPECT_TRUE(texts.lines[0].starts_with("Can not write into /")) << texts.lines[0];
    // After the message's lines, the help, then the keys.
    EXPECT_EQ(texts.lines[texts.lines.size() - 2], std::string(read_only_help));
}

TEST_F(SetupStart, OnlyScenesOfWhatWasConvertedCountAsMissing) {
    write_text(project / "assets" / "convert.json", convert_record({}));
    write_text(project / "garden1_reversed.scene", "{}");
    for (const char* name : {"frontend", "cars", "garden1", "garden1_reversed", "garden1_mirrored", "toy1",
                             "toy1_reversed", "nhood1", "powerup_test"})
        add_scene(name);
    {
        auto s = state.write();
        s->add_scene("made at run time");  // no file
    }
    setup::Setup setup = make_setup();
    const LogWatch watch;
    frame(setup);
    EXPECT_EQ(setup.reason(), "4 scenes are missing (frontend, cars, garden1, ...)");
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "setup: convert - 4 scenes are missing (frontend, cars, garden1, ...)"));
}

// A scene file alone is no race: a converted level's model or the start car's
// that is gone or damaged has the setup convert again.
TEST_F(SetupStart, AMissingOrDamagedModelOfALevelOrTheStartCarConvertsAgain) {
    struct Case {
        const char* what;
        const char* model;     // changed under assets; empty: none
        std::optional<std::string> contents;  // none: deleted
        const char* reason;
        const char* damage;  // the logged reason of the model
    };
    const Case cases[] = {
        {"all whole", "", std::nullopt, "", ""},
        {"deleted car", "cars/rc_sedan/rc_sedan.glb", std::nullopt,
         "1 converted models are missing or damaged (cars/rc_sedan/rc_sedan.glb)", "it is missing"},
        {"cut level", "levels/garden1/garden1.glb", "glTF\x02",
         "1 converted models are missing or damaged (levels/garden1/garden1.glb)", "it holds 5 bytes, no binary glTF header"},
        {"text for a mirrored level", "levels/toy1_mirrored/toy1.glb", "not a model at all",
         "1 converted models are missing or damaged (levels/toy1_mirrored/toy1.glb)", "it is no binary glTF 2 file"},
        {"a glb cut after its header", "levels/garden1/garden1.glb", std::string("glTF\x02\0\0\0\x40\0\0\0{}", 14),
         "1 converted models are missing or damaged (levels/garden1/garden1.glb)", "it holds 14 bytes where its header counts 64"},
    };
    add_scene("frontend", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(project / "assets");
        write_converted(project);
        write_text(project / "assets" / "convert.json",
                   convert_record({.levels = {"garden1", "garden1/reversed", "toy1", "toy1/mirrored"},
                                   .start_car = "RC_Sedan",
                                   .cars = {}}));
        for (const char* model : {"levels/toy1_mirrored/toy1.glb", "cars/rc_sedan/rc_sedan.glb"})
            write_text(project / "assets" / model, testing::empty_glb());
        write_text(project / "toy1_mirrored.scene", "{}");
        if (*c.model != '\0') {
            if (!c.contents) {
                std::filesystem::remove(project / "assets" / c.model);
            } else {
                write_text(project / "assets" / c.model, *c.contents);
            }
        }
        const LogWatch watch;
        setup::Setup setup = make_setup();
        frame(setup);
        EXPECT_EQ(setup.reason(), c.reason);
        EXPECT_EQ(std::holds_alternative<DoneState>(setup.state()), *c.reason == '\0');
        if (*c.reason == '\0') continue;
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning,
                              fmt::format("setup: the converted model {} can not be used: {}",
                                          (project / "assets" / c.model).generic_string(), c.damage)));
        // The game folder of the record is gone: the sources are offered, with the reason.
        ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
        const ScreenTexts texts = screen_texts(setup);
        ASSERT_FALSE(texts.lines.empty());
        EXPECT_EQ(texts.lines[0], std::string("Convert again: ") + c.reason);
    }
}

// The project lists only its boot scene: the start links the scenes the record
// says were converted, where the project's own entries lie, and warns of none
// while they are all there. A converted scene whose file is gone is named in the
// engine's warning and has the setup convert again; a scene the project lists
// itself is not linked a second time.
TEST_F(SetupStart, TheConvertedScenesAreLinkedAndOneThatIsGoneConvertsAgain) {
    const std::vector<std::string> converted{"arena1", "cars", "frontend", "garden1", "garden1_reversed",
                                             "physics_test", "powerup_test"};
    for (const std::string& name : converted) write_text(project / (name + ".scene"), "{}");
    for (const char* model : {"levels/frontend/frontend.glb", "levels/garden1/garden1.glb", "levels/arena1/arena1.glb"})
        write_text(project / "assets" / model, testing::empty_glb());
    testing::ConvertRecord record;
    record.levels = {"arena1", "frontend", "garden1", "garden1/reversed"};
    record.cars = {"rc_sedan"};
    write_text(project / "assets" / "convert.json", convert_record(record));
    const std::uint32_t listed = add_scene("cars");
    const auto linked_names = [&] {
        std::vector<std::string> names;
        for (const tavik::SceneInfo& info : engine.scenes()) {
            if (info.id == boot || info.id == listed) continue;
            EXPECT_EQ(info.file_path, "proj/" + info.name + ".scene");
            EXPECT_EQ(info.load_state, tavik::Scene::NotLoaded);
            names.push_back(info.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        const LogWatch watch;
        setup::Setup setup = make_setup();
        frame(setup);
        EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state())) << setup.reason();
        EXPECT_FALSE(watch.saw(tavik::LogLevel::Warning, "linked scene files are not there"));
        std::vector<std::string> expected = converted;
        expected.erase(std::find(expected.begin(), expected.end(), "cars"));
        EXPECT_EQ(linked_names(), expected);
    }
    // The next start of the same run links nothing twice.
    const std::size_t scenes = engine.scenes().size();
    std::filesystem::remove(project / "garden1_reversed.scene");
    {
        const LogWatch watch;
        setup::Setup setup = make_setup();
        frame(setup);
        EXPECT_EQ(engine.scenes().size(), scenes);
        EXPECT_EQ(setup.reason(), "1 scenes are missing (garden1_reversed)");
    }
    // A fresh start (a state with only the project's own scenes) warns of the gone file.
    for (const tavik::SceneInfo& info : engine.scenes())
        if (info.id != boot && info.id != listed) engine.remove_scene(info.id);
    const LogWatch watch;
    setup::Setup setup = make_setup();
    frame(setup);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning,
                          "1 linked scene files are not there (yet) - empty until their files exist: "
                          "proj/garden1_reversed.scene"));
    EXPECT_EQ(setup.reason(), "1 scenes are missing (garden1_reversed)");
}

// A scene file that is there but does not read would load as a blank screen:
// cut short or not JSON, the front end's or a level's counts as missing, with
// its file and reason logged, so that the setup converts again.
TEST_F(SetupStart, AFrontEndOrLevelSceneThatIsMissingCutOrNotJsonConvertsAgain) {
    std::string whole = R"({"name": "frontend", "objects": [)";
    for (int i = 0; i < 100; ++i)
        whole += fmt::format(R"({}{{"name": "object {}", "options": {{}}, "position": [0, 0, 0]}})", i == 0 ? "" : ",", i);
    whole += "]}";
    ASSERT_GT(whole.size(), 2000u);
    struct Case {
        const char* what;
        const char* scene;
        std::optional<std::string> contents;  // none: deleted
        const char* logged;                   // the warning's reason; empty: none
    };
    const Case cases[] = {
        {"front end missing", "frontend", std::nullopt, ""},
        {"front end cut", "frontend", whole.substr(0, 2000), "does not read as a scene"},
        {"front end not text", "frontend", "\x89PNG not a scene at all", "can not be read"},
        {"front end a JSON list", "frontend", "[1, 2]", "it holds no JSON object"},
        {"level missing", "garden1", std::nullopt, ""},
        {"level cut", "garden1", whole.substr(0, 2000), "does not read as a scene"},
        {"level not JSON", "garden1", "garden1", "does not read as a scene"},
    };
    for (const char* name : {"frontend", "cars", "garden1"}) add_scene(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_converted(project);
        const std::filesystem::path file = project / (std::string(c.scene) + ".scene");
        if (c.contents) {
            write_text(file, *c.contents);
        } else {
            std::filesystem::remove(file);
        }
        const LogWatch watch;
        setup::Setup setup = make_setup();
        frame(setup);
        EXPECT_EQ(setup.reason(), fmt::format("1 scenes are missing ({})", c.scene));
        EXPECT_FALSE(std::holds_alternative<DoneState>(setup.state()));
        if (*c.logged != '\0') {
            EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, fmt::format("setup: the scene file proj/{}.scene ", c.scene)) &&
                        watch.saw(tavik::LogLevel::Warning, c.logged));
        }
    }
    // All three whole again: nothing to convert.
    write_converted(project);
    setup::Setup setup = make_setup();
    frame(setup);
    EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state())) << setup.reason();
}

TEST(ConvertedScenes, TheRecordsLevelEntriesCarsAndThePowerUpTestLevelNameTheirScenes) {
    struct Case {
        std::vector<std::string> levels;
        std::vector<std::string> cars;
        std::vector<std::string> scenes;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"frontend", "garden1", "garden1/reversed/mirrored"}, {"rc_sedan"},
         {"frontend", "garden1", "garden1_reversed_mirrored", "cars"}},
        // The power-up and physics tests are made from the power-up test arena, the physics test with a car.
        {{"arena1"}, {}, {"arena1", "powerup_test"}},
        {{"arena1", "arena2"}, {"beetle"}, {"arena1", "arena2", "cars", "powerup_test", "physics_test"}},
    };
    for (const Case& c : cases) {
        assets::ConvertInfo info;
        info.levels = c.levels;
        info.cars = c.cars;
        EXPECT_EQ(converted_scene_names(info), c.scenes);
    }
    testing::ConvertRecord record;
    record.cars = {"beetle", "rc_sedan"};
    const auto parsed = assets::parse_convert_info(convert_record(record));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cars, (std::vector<std::string>{"beetle", "rc_sedan"}));
}

TEST(MissingScenes, ASceneStandsForTheLevelEntryItsNameSpells) {
    EXPECT_EQ(level_entry_of_scene("garden1"), "garden1");
    EXPECT_EQ(level_entry_of_scene("Garden1_Reversed"), "garden1/reversed");
    EXPECT_EQ(level_entry_of_scene("garden1_mirrored"), "garden1/mirrored");
    EXPECT_EQ(level_entry_of_scene("garden1_reversed_mirrored"), "garden1/reversed/mirrored");
    EXPECT_EQ(level_entry_of_scene("_reversed"), "_reversed");

    const std::vector<std::string> levels{"garden1"};
    const std::vector<ProjectScene> scenes{
        {"frontend", "nowhere/frontend.scene", false, false}, {"cars", "nowhere/cars.scene", false, true},
        {"garden1", "nowhere/garden1.scene", true, false},    {"garden1", std::nullopt, false, false},
        {"garden1", "nowhere/garden1.scene", false, false},
    };
    // Loaded, internal and file-less scenes are not looked at.
    EXPECT_EQ(missing_scene_files(scenes, levels), (std::vector<std::string>{"frontend", "garden1"}));
    EXPECT_EQ(missing_scenes_reason({"a", "b", "c"}), "3 scenes are missing (a, b, c)");
    EXPECT_EQ(missing_scenes_reason({"a"}), "1 scenes are missing (a)");
}

// The real converter on the game's sample: its front end lies where the
// converter writes it, and the next start with those files asks nothing.
TEST_F(SetupStart, AfterTheSampleIsConvertedTheNextStartAsksNothing) {
    const SetupServices standard = standard_services();
    services.convert = standard.convert;
    services.write_sample = standard.write_sample;
    std::uint32_t frontend = 0;
    for (const char* name : {"frontend", "cars", "garden1", "garden1_reversed", "garden1_mirrored",
                             "garden1_reversed_mirrored", "toy1", "toy1_reversed", "toy1_mirrored",
                             "toy1_reversed_mirrored", "nhood1", "nhood1_reversed"}) {
        const std::uint32_t id = add_scene(name);
        if (frontend == 0) frontend = id;
    }
    {
        setup::Setup setup = make_setup();
        frame(setup);
        setup.click(SetupAction::PlaySample);
        frame(setup);
        ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
        const std::filesystem::path sample = std::get<ConvertingState>(setup.state()).job.folder();
        const LogWatch watch;
        run_job(setup);
        EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state())) << setup.reason();
        EXPECT_EQ(setup.frontend_scene(), frontend);
        EXPECT_TRUE(std::filesystem::exists(project / "frontend.scene"));
        EXPECT_FALSE(std::filesystem::exists(project / "assets" / "frontend.scene"));
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Success, "setup: converted (") ||
                    watch.saw(tavik::LogLevel::Warning, "setup: converted with errors ("));
        EXPECT_FALSE(std::filesystem::exists(sample));
    }
    setup::Setup again = make_setup();
    const LogWatch watch;
    frame(again);
    EXPECT_TRUE(std::holds_alternative<DoneState>(again.state()));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "setup: assets version 34"));
}

}  // namespace
}  // namespace tavik_quil::setup
