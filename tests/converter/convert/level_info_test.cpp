/*
 * Follows the text of an .inf file through its two stages: parse_info splits it into key and value
 * pairs, and level_info_extras turns these into scaled, typed extras while it reports each line.
 * The extras_of helper runs both stages and collects the reports, so a test can compare values and
 * messages together. Values are compared as text, which lets one table hold numbers, strings and
 * absent keys. The last test covers mirroring, which edits finished extras in place.
 */
#include "convert/level_info.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::level {
namespace {

namespace json = tavik::json;

struct Extras {
    json::Object extras;
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
};

// Converts with the fixed level name "MuSe" and the scale 0.01, on which the expected numbers
// rest: FARCLIP 3000 gives 30. The messages are drained only after the conversion has returned, so
// none is missed.
Extras extras_of(std::string_view inf_text) {
    auto [reporter, receiver] = make_reporter();
    const LevelInfo info = parse_info(inf_text);
    Extras out;
    out.extras = level_info_extras("MuSe", 0.01f, &info, reporter);
    const auto messages = testing::drain(receiver);
    out.infos = testing::texts_of(messages, MessageKind::Info);
    out.warnings = testing::texts_of(messages, MessageKind::Warning);
    return out;
}

// Six significant digits hide the rounding of float to double: 0.01f widens to 0.00999999978 and
// still prints as 0.01. An absent key gives "(missing)", so a table row can also demand that a key
// is not there.
std::string value_text(const json::Object& extras, std::string_view key) {
    const json::Value* value = extras.find(key);
    if (value == nullptr) return "(missing)";
    if (const auto number = value->as_f64(); number && value->is_number()) return fmt::format("{:.6g}", *number);
    return glb::compact_text(*value).value_or("?");
}

TEST(LevelInfo, LinesSplitIntoKeysAndValues) {
    // KEYALONE has no value and is dropped, like the blank and the comment line, which leaves
    // three entries. The lower-case "name" stays a key of its own and does not replace NAME,
    // because keys are matched in their exact case.
    const LevelInfo info = parse_info("NAME  'Muse Park' ; the title\r\n\n;only a comment\nKEYALONE\n  STARTPOS\t100, -50  200 \r\nname lower\n");
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], (std::pair<std::string, std::string>{"NAME", "'Muse Park'"}));
    EXPECT_EQ(info[1], (std::pair<std::string, std::string>{"STARTPOS", "100, -50  200"}));
    EXPECT_EQ(info[2].first, "name");
    EXPECT_EQ(info_name(info), "Muse Park");
    // The gap between two commas and the word x are skipped without ending the list.
    EXPECT_EQ(info_numbers("1,,2 x +3 1e2 -0.5"), (std::vector<double>{1, 2, 3, 100, -0.5}));
    EXPECT_EQ(info_values(info, "STARTPOS"), (std::vector<double>{100, -50, 200}));
    EXPECT_FALSE(read_info_file(testing::scratch_dir() / "missing.inf").ok());
}

// The rows hold the unit rules. STARTPOS flips y and z, so -50 gives 0.5 and 200 gives -2;
// STARTROT counts whole turns with the opposite sign, so 0.25 gives -90 degrees. Fog colours are
// clamped to 0..255 and taken from sRGB to linear, so 128 gives 0.215861. STARTPOS with two
// numbers is treated like an unknown key and kept as raw text under inf_startpos.
TEST(LevelInfo, EachKeyBecomesItsExtras) {
    const struct {
        const char* line;
        std::vector<std::pair<const char*, const char*>> expected;
        // A "*" asks for exactly one warning without fixing its text.
        const char* warning;  // "" when the line converts
    } cases[] = {
        {"FARCLIP 3000", {{"far_clip", "30"}, {"fog_density", "0.1"}}, ""},
        {"STARTPOS 100, -50 200", {{"start_pos_x", "1"}, {"start_pos_y", "0.5"}, {"start_pos_z", "-2"}}, ""},
        {"STARTPOS 100 -50", {{"inf_startpos", "\"100 -50\""}, {"start_pos_x", "(missing)"}},
         "  STARTPOS       100 -50                --> inf_startpos \"100 -50\"   (unknown, not converted)"},
        {"NAME 'Muse Park' ; comment", {{"name", "\"Muse Park\""}}, ""},
        {"ENVSTILL GFX\\Levels\\ENV.BMP", {{"env_map", "\"gfx/levels/env.png\""}}, ""},
        {"FOGCOLOR 300 -5 128", {{"fog_color_r", "1"}, {"fog_color_g", "0"}, {"fog_color_b", "0.215861"}}, ""},
        {"REDBOOK 2 3", {{"music_track_start", "2"}, {"music_track_end", "3"}}, ""},
        {"MIRRORS 1 0.5 0.75 1000", {{"mirror_type", "1"}, {"mirror_mix", "0.5"}, {"mirror_distance", "10"}}, ""},
        {"STARTROT 0.25", {{"start_rot_y", "-90"}}, ""},
        {"STARTGRIDREV 2.9", {{"start_grid_rev", "2"}}, ""},
        {"VERTFOGEND 500", {{"vertical_fog_end", "-5"}}, ""},
        {"INSTANCERGBPER 150", {{"instance_rgb", "1.5"}}, ""},
        {"startpos 1 2 3", {{"inf_startpos", "\"1 2 3\""}}, "*"},
        // Refused values: a fog density needs a positive far clip; the environment map stays in the game folder.
        {"FARCLIP 0", {{"far_clip", "(missing)"}, {"fog_density", "(missing)"}},
         "  FARCLIP        0                      --> not a positive distance - not converted"},
        {"FARCLIP -100", {{"fog_density", "(missing)"}}, "*"},
        {"FARCLIP 1e400", {{"fog_density", "(missing)"}}, "*"},
        {"ENVSTILL ..\\..\\secret.bmp", {{"env_map", "\"gfx/envstill.png\""}},
         "  ENVSTILL       ..\\..\\secret.bmp       --> absolute or leaving the game folder - not converted"},
        {"ENVSTILL /etc/env.bmp", {{"env_map", "\"gfx/envstill.png\""}}, "*"},
        {"ENVSTILL C:\\env.bmp", {{"env_map", "\"gfx/envstill.png\""}}, "*"},
        {"ENVSTILL gfx/a..b.bmp", {{"env_map", "\"gfx/a..b.png\""}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Extras out = extras_of(c.line);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(value_text(out.extras, key), value) << key;
        if (std::string_view(c.warning).empty()) {
            EXPECT_TRUE(out.warnings.empty());
        } else {
            // This has to stop the test, as the next check reads the first warning.
            ASSERT_EQ(out.warnings.size(), 1u);
            if (std::string_view(c.warning) != "*") {
                EXPECT_EQ(out.warnings[0], c.warning);
            }
        }
    }
}

TEST(LevelInfo, DefaultsReportsAndTheLaterLineWinning) {
    const Extras out = extras_of("NAME First\nNAME Second\nFARCLIP 3000\n");
    EXPECT_EQ(value_text(out.extras, "name"), "\"Second\"");
    EXPECT_EQ(value_text(out.extras, dravon_extras::level), "\"muse\"");
    EXPECT_EQ(value_text(out.extras, dravon_extras::scale), "0.01");
    EXPECT_EQ(value_text(out.extras, "music_track_start"), "4");
    EXPECT_EQ(value_text(out.extras, "music_track_end"), "9");
    EXPECT_EQ(value_text(out.extras, "env_map"), "\"gfx/envstill.png\"");
    // An overridden line is still reported, but it counts once among the values: level, scale,
    // name, far_clip, fog_density, env_map and two music tracks make 8.
    EXPECT_EQ(out.infos, (std::vector<std::string>{
                             "  NAME           First                  --> name \"First\"",
                             "  NAME           Second                 --> name \"Second\"",
                             "  FARCLIP        3000                   --> far_clip 30.0000, fog_density 0.1000",
                             "  (no ENVSTILL)                         --> env_map \"gfx/envstill.png\"",
                             "  (no REDBOOK)                          --> music_track_start 4.0000, music_track_end 9.0000",
                             "  8 values on the root node",
                         }));
    // A REDBOOK line leaves no default line.
    const Extras with_music = extras_of("REDBOOK 2 3");
    EXPECT_EQ(std::count_if(with_music.infos.begin(), with_music.infos.end(),
                            [](const std::string& l) { return l.find("(no REDBOOK)") != std::string::npos; }),
              0);

    auto [reporter, receiver] = make_reporter();
    const json::Object bare = level_info_extras("Muse", 0.01f, nullptr, reporter);
    // Without an .inf, what remains is level, scale, env_map and the two music tracks.
    EXPECT_EQ(bare.size(), 5u);
}

// Only the sideways position and the turn about y change sign. Height stays, text is left as it
// is, and a key that is absent is not created.
TEST(LevelInfo, MirroringNegatesTheStartValuesThatAreThere) {
    json::Object extras{{"start_pos_x", 1.5}, {"start_rot_y", 90}, {"start_pos_y", 2.0}, {"start_rot_rev_y", "text"}};
    mirror_start_values(extras);
    EXPECT_EQ(value_text(extras, "start_pos_x"), "-1.5");
    EXPECT_EQ(value_text(extras, "start_rot_y"), "-90");
    EXPECT_EQ(value_text(extras, "start_pos_y"), "2");
    EXPECT_EQ(value_text(extras, "start_rot_rev_y"), "\"text\"");
    EXPECT_FALSE(extras.contains("start_pos_rev_x"));
}

}  // namespace
}  // namespace dravon_converter::level
