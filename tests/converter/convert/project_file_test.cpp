/*
 * Checks how update_project_scenes enters a converted scene in the scenes list of the project file
 * it finds in a folder. Each test writes project files into a scratch folder, makes the call and
 * compares the file on disk and the reported lines or the returned error. A new scene is appended
 * as inactive, a listed one leaves the file as it was, and a file that cannot be used is refused
 * without a write. One test has the engine's own ProjectFile write the input and read the result.
 */
#include "convert/project_file.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "helper/json/file.hpp"
#include "state/project/project_file.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::read_file;
using testing::scratch_dir;
using testing::texts;
using testing::write_file;

TEST(ProjectScenes, AppendsAnInactiveEntryToTheFirstProjectByName) {
    const auto dir = scratch_dir();
    write_file(dir / "b.project", R"({"scenes": []})");
    // Sorts before b.project and ends in upper case, so both the choice by name and an extension
    // matched without regard to case are needed. The settings come before the scenes here, which
    // makes the later change of key order visible.
    write_file(dir / "a.PROJECT", R"({"settings": {"name": "x", "version": "1"}, "scenes": [{"path": "menu.scene", "active": true}]})");
    auto [reporter, receiver] = make_reporter();

    ASSERT_TRUE(update_project_scenes(dir, "track1.scene", reporter).ok());
    const auto project = json::read_file(dir / "a.PROJECT");
    ASSERT_TRUE(project.ok());
    const auto& scenes = *project->as_object()->find("scenes")->as_array();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1], (json::Value(json::Object{{"active", false}, {"path", "track1.scene"}})));
    // Only the first project is written; the second must keep its exact text.
    EXPECT_EQ(read_file(dir / "b.project"), R"({"scenes": []})");
    const auto lines = texts(drain(receiver));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  track1.scene added to the scenes (not active)");
    // Keys are rewritten in byte order.
    EXPECT_LT(read_file(dir / "a.PROJECT").find("\"scenes\""), read_file(dir / "a.PROJECT").find("\"settings\""));
}

TEST(ProjectScenes, TheEngineReadsTheEntryBackAsAnInactiveScene) {
    const auto dir = scratch_dir();
    tavik::ProjectFile engine_project;
    engine_project.format = {"tavik", "1"};
    engine_project.project.name = "game";
    // The added entry has only the keys active and path, so one of the two flags expected for it
    // below is the engine's default for an absent key.
    engine_project.scenes.push_back({"menu.scene", true, true});
    write_file(dir / "game.project", engine_project.to_json().value());
    auto [reporter, receiver] = make_reporter();

    ASSERT_TRUE(update_project_scenes(dir, "track1.scene", reporter).ok());
    auto read = tavik::ProjectFile::from_json(read_file(dir / "game.project"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->scenes, (std::vector<tavik::ProjectSceneRef>{{"menu.scene", true, true}, {"track1.scene", false, false}}));
}

TEST(ProjectScenes, AListedSceneIsNotAddedAgain) {
    const auto dir = scratch_dir();
    // Leading ./ parts, the backslash (escaped once for JSON) and the letter case must all be
    // ignored for this to equal levels/track1.scene. The entry whose path is a number must be
    // passed over without an error.
    const std::string original = R"({"scenes": [{"path": "./././Levels\\Track1.scene"}, {"path": 3}]})";
    write_file(dir / "game.project", original);
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(update_project_scenes(dir, "levels/track1.scene", reporter).ok());
    // Compared as text, because a rewrite with equal content could still change spacing or key
    // order.
    EXPECT_EQ(read_file(dir / "game.project"), original);
    EXPECT_EQ(texts(drain(receiver)).back(), "  levels/track1.scene is already in game.project - not changed");
}

TEST(ProjectScenes, ProblemsLeaveTheFileUntouched) {
    struct Case {
        std::string content;
        // Searched for anywhere in the message, since the parser's reason follows it in the first
        // case.
        std::string error_end;
    };
    const Case cases[] = {
        {"{ broken", "is no valid project - not touched: "},
        {R"({"scenes": {"a": 1}})", "has no scenes list - not touched"},
        {R"({"scenes": "a"})", "has no scenes list - not touched"},
        {R"([1, 2])", "has no scenes list - not touched"},
    };
    for (const Case& c : cases) {
        const auto dir = scratch_dir();
        write_file(dir / "game.project", c.content);
        auto [reporter, receiver] = make_reporter();
        const auto status = update_project_scenes(dir, "a.scene", reporter);
        ASSERT_FALSE(status.ok()) << c.content;
        const std::string message = status.error().to_string();
        // The space after the path makes sure the name ends there and the explanation follows.
        EXPECT_TRUE(message.starts_with((dir / "game.project").string() + " ")) << message;
        EXPECT_NE(message.find(c.error_end), std::string::npos) << message;
        EXPECT_EQ(read_file(dir / "game.project"), c.content);
    }
    const auto empty = scratch_dir();
    auto [reporter, receiver] = make_reporter();
    EXPECT_EQ(update_project_scenes(empty, "a.scene", reporter).error().to_string(),
              "no .project file in the project folder");
    // A folder that does not exist has to come back as a failed status too, not as an exception.
    EXPECT_FALSE(update_project_scenes(empty / "missing", "a.scene", reporter).ok());
}

}  // namespace
}  // namespace dravon_converter
