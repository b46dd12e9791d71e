/*
 * Checks how ProjectFile turns JSON text into a project description and back. Most documents are
 * assembled by project_doc around a fixed format section, then passed to ProjectFile::from_json,
 * and the tests look either at the fields that come out or at the error message. A table of cases
 * runs through one parameterized test to pin which inputs are accepted and how the others are
 * reported. The last test goes the other way: it builds a ProjectFile in memory, pins its compact
 * text, and reads the written text back.
 */
#include "state/project/project_file.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/write.hpp"

namespace tavik {
namespace {

// A valid document with one piece replaced: `project` and `settings` are inserted as given.
std::string project_doc(const std::string& project, const std::string& settings, const std::string& scenes) {
    // The pieces go in as raw JSON, so a string value has to bring its own quotes. An empty
    // `settings` or `scenes` leaves the key out, which is not the same as passing "null": without
    // scenes the reader reports a missing field, with null an invalid type.
    std::string text = R"({"format": {"generator": "test", "version": "1"}, "project": )" + project;
    if (!settings.empty()) text += R"(, "settings": )" + settings;
    if (!scenes.empty()) text += R"(, "scenes": )" + scenes;
    return text + "}";
}

// Empty strings are accepted as values, but the keys must still be there: the no_license case
// below fails for leaving out `license`.
const std::string full_project =
    R"({"name": "Quil", "version": "1.2", "author": "", "description": "", "license": "", "url": "", "build": 7})";

TEST(ProjectFileRead, MinimalDocumentHasEveryOptionalSectionAbsent) {
    auto file = ProjectFile::from_json(project_doc(full_project, "", "[]"));
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->project.name, "Quil");
    EXPECT_EQ(file->project.build, 7u);
    EXPECT_EQ(file->settings, ProjectSettings{});
    EXPECT_TRUE(file->scenes.empty());
}

TEST(ProjectFileRead, SettingsSectionsAndVariantForms) {
    // Unknown keys (`x` in settings, `extra` in a scene) are skipped whatever they hold. A variant
    // may be written as an object with one key and a null value, and a scene as an array or an
    // object.
    auto file = ProjectFile::from_json(project_doc(
        full_project,
        R"({"rendering": 5, "audio": {"volume": 1}, "window": {}, "input": {"mouse_capture": {"Never": null}}, "x": [1]})",
        R"([["a.scene"], {"path": "b.scene", "active": true, "preload": true, "extra": {"deep": [1]}}])"));
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->settings.rendering, json::Value(5));  // read unconverted
    EXPECT_EQ(file->settings.audio->volume, 1.0f);
    // An empty window section counts as present and takes its default, while an empty audio
    // section is rejected for lack of `volume`.
    EXPECT_FALSE(file->settings.window->fullscreen);
    EXPECT_EQ(file->settings.input->mouse_capture, MouseCaptureMode::Never);
    ASSERT_EQ(file->scenes.size(), 2u);
    // The one-element array gives just the path; both flags fall back to false.
    EXPECT_EQ(file->scenes[0], (ProjectSceneRef{"a.scene", false, false}));
    EXPECT_EQ(file->scenes[1], (ProjectSceneRef{"b.scene", true, true}));
}

// `what` ends up in the test name, so it must be unique in the table and hold only letters, digits
// and underscores.
struct ReadCase {
    const char* what;
    std::string text;
    const char* error;  // nullptr: reads
};

class ProjectFileRules : public testing::TestWithParam<ReadCase> {};

TEST_P(ProjectFileRules, ReadsOrFailsWithTheReadersMessage) {
    const ReadCase& c = GetParam();
    auto file = ProjectFile::from_json(c.text);
    if (c.error == nullptr) {
        EXPECT_TRUE(file) << file.error().message();
    } else {
        // Fatal, because the checks below need an error to read the message from.
        ASSERT_FALSE(file);
        EXPECT_NE(file.error().message().find(c.error), std::string::npos) << file.error().message();
        // Rejected input must also be reported with a position, whichever rule it broke.
        EXPECT_NE(file.error().message().find("line"), std::string::npos) << file.error().message();
    }
}

// In array form, fields are matched by position, and the length in the message is the index of the
// first required element not found. For root_array_skips_settings the array holds format (0) and
// project (1); settings (2) may be absent, so reading goes on to scenes (3), which is required,
// and the error says length 3 although two elements were given.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileRules,
    testing::Values(
        ReadCase{"input_string", project_doc(full_project, R"({"input": {"mouse_capture": "Never"}})", "[]"), nullptr},
        ReadCase{"lower_case_variant", project_doc(full_project, R"({"input": {"mouse_capture": "never"}})", "[]"),
                 "unknown variant `never`, expected one of `Always`, `Fullscreen`, `Never`"},
        ReadCase{"empty_audio", project_doc(full_project, R"({"audio": {}})", "[]"), "missing field `volume`"},
        ReadCase{"null_audio", project_doc(full_project, R"({"audio": null})", "[]"), nullptr},
        ReadCase{"null_settings", project_doc(full_project, "null", "[]"), "expected struct ProjectSettings"},
        ReadCase{"settings_as_string", project_doc(full_project, R"({"window": "yes"})", "[]"),
                 "expected struct WindowSettings"},
        ReadCase{"no_license",
                 project_doc(R"({"name": "", "version": "", "author": "", "description": "", "url": "", "build": 1})",
                             "", "[]"),
                 "missing field `license`"},
        ReadCase{"negative_build",
                 project_doc(R"(["n", "v", "a", "d", "l", "u", -1])", "", "[]"), "invalid value"},
        ReadCase{"fractional_build", project_doc(R"(["n", "v", "a", "d", "l", "u", 1.5])", "", "[]"),
                 "invalid type"},
        ReadCase{"project_array_short", project_doc(R"(["n", "v"])", "", "[]"),
                 "invalid length 2, expected struct ProjectData with 7 elements"},
        ReadCase{"no_scenes", project_doc(full_project, "", ""), "missing field `scenes`"},
        ReadCase{"null_scenes", project_doc(full_project, "", "null"), "invalid type"},
        ReadCase{"empty_scene_ref", project_doc(full_project, "", "[[]]"),
                 "invalid length 0, expected struct ProjectSceneRef with 3 elements"},
        ReadCase{"duplicate_name",
                 project_doc(R"({"name": "a", "name": "b", "version": "", "author": "", "description": "",
                                 "license": "", "url": "", "build": 1})",
                             "", "[]"),
                 "duplicate field `name`"},
        ReadCase{"format_as_array",
                 R"({"format": ["gen", "1"], "project": )" + full_project + R"(, "scenes": []})", nullptr},
        ReadCase{"root_array_skips_settings", R"([["gen", "1"], )" + full_project + "]",
                 "invalid length 3, expected struct ProjectFile with 4 elements"},
        ReadCase{"trailing_text", project_doc(full_project, "", "[]") + " x", "trailing characters"},
        ReadCase{"comment", "// c\n" + project_doc(full_project, "", "[]"), "line 1"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

TEST(ProjectFileRead, WrittenDocumentHasItsLiteralTextAndReadsBackEqual) {
    // The two scenes carry opposite flags, so mixing up `active` and `preload` would show in the
    // text.
    ProjectFile file{
        .format = {"tavik", "0.1"},
        .project = {.name = "Quil", .version = "2", .author = "a", .description = "d", .license = "l",
                    .url = "u", .build = 3},
        .settings = {.rendering = json::Value(json::Object{{"msaa", 4}}),
                     .audio = AudioSettings{0.5f},
                     .window = WindowSettings{true},
                     .input = InputSettings{MouseCaptureMode::Fullscreen}},
        .scenes = {{"scenes/a.scene", true, false}, {"b.scene", false, true}},
    };
    // Compares the whole text, so key order counts as well as values; changing the order of the
    // written fields breaks this test.
    EXPECT_EQ(*json::to_text(json::to_value(file), {.pretty = false}),
              R"({"format":{"generator":"tavik","version":"0.1"},"project":{"name":"Quil","version":"2",)"
              R"("author":"a","description":"d","license":"l","url":"u","build":3},"settings":{"rendering":{"msaa":4},)"
              R"("audio":{"volume":0.5},"window":{"fullscreen":true},"input":{"mouse_capture":"Fullscreen"}},)"
              R"("scenes":[{"path":"scenes/a.scene","active":true,"preload":false},)"
              R"({"path":"b.scene","active":false,"preload":true}]})");
    auto text = file.to_json();
    ASSERT_TRUE(text) << text.error().message();
    auto back = ProjectFile::from_json(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->format, file.format);
    // Compared through their JSON values, so this covers the fields that get written.
    EXPECT_EQ(json::to_value(back->project), json::to_value(file.project));
    EXPECT_EQ(back->settings, file.settings);
    EXPECT_EQ(back->scenes, file.scenes);
}

}  // namespace
}  // namespace tavik
