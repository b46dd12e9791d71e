/*
 * Reads the text of an `.inf` file into key and value pairs and turns these into the extras of a
 * level. parse_info keeps the raw values as text in file order; entry_pairs later converts each
 * one by its key and its count of numbers, changing units and axes on the way. level_info_extras
 * runs this over the entries, reports each, keeps unknown ones as text and fills in defaults at
 * the end. mirror_start_values works on the finished extras, so it has to be called after that.
 */
#include "convert/level_info.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "convert/mesh_builder.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "dravon/reader.hpp"
#include "glb/json_text.hpp"
#include "helper/checked.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::level {

namespace json = tavik::json;

namespace {

// Used when the `.inf` names no environment map, or one the converter refuses.
constexpr std::string_view default_env_map = "gfx/envstill.png";
// The soundtrack's range when the `.inf` has no REDBOOK line.
constexpr std::int64_t default_music_start = 4;
constexpr std::int64_t default_music_end = 9;

using Pairs = std::vector<std::pair<std::string, json::Value>>;

std::int64_t as_integer(double value) { return tavik::checked::saturating_cast<std::int64_t>(value); }

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Needs three numbers, which the callers check. Y and z change sign: (100, -50, 200) at a scale of
// 0.01 gives x 1, y 0.5 and z -2. The values pass through float first and so carry its precision.
void put_vec3(const std::vector<double>& v, double scale, std::string_view key, Pairs& pairs) {
    const double axes[] = {static_cast<float>(v[0]), -static_cast<float>(v[1]), -static_cast<float>(v[2])};
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) pairs.emplace_back(fmt::format("{}_{}", key, names[i]), axes[i] * scale);
}

// The value is brought into 0..255 before the cast, because casting a double outside the range of
// a byte is undefined. Fractions are dropped: 127.9 counts as 127, and 300 as 255.
double linear_fog_channel(double value) {
    const double clamped = std::trunc(tavik::checked::clamp(value, 0.0, 255.0));
    return glb::srgb_to_linear(static_cast<std::uint8_t>(clamped));
}

std::string pair_texts(const Pairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out += ", ";
        if (const auto number = value.as_f64(); number && value.is_number()) {
            out += fmt::format("{} {:.4f}", key, *number);
        } else {
            out += fmt::format("{} {}", key, glb::compact_text(value).value_or("?"));
        }
    }
    return out;
}

// The extras of one entry; empty when its key or value count is not known. A
// known entry whose value the conversion refuses sets `refused` to the reason.
Pairs entry_pairs(const std::string& key, const std::string& value, double scale, std::string& refused) {
    // A branch needs both the key, in upper case, and the right count. "FARCLIP 100 200" matches
    // none, so the result stays empty and the caller keeps the entry as plain text.
    const std::vector<double> v = info_numbers(value);
    const std::size_t n = v.size();
    Pairs pairs;
    if (key == "NAME") {
        pairs.emplace_back("name", info_text(value));
    } else if (key == "MP3") {
        pairs.emplace_back("music_file", info_text(value));
    } else if (key == "ENVSTILL") {
        // Lower-casing comes before the change of ending, so that ".BMP" is found too:
        // 'GFX\Envstill.bmp' in quotes becomes gfx/envstill.png. The folder check sees this final
        // form.
        const std::string path = replace_all(tavik::utf8::to_lower(replace_all(info_text(value), "\\", "/")), ".bmp", ".png");
        if (files::stays_in_game_folder(path)) {
            pairs.emplace_back("env_map", path);
        } else {
            refused = "absolute or leaving the game folder";
        }
    } else if (key == "REDBOOK" && n == 2) {
        pairs.emplace_back(dravon_extras::music_track_start, as_integer(v[0]));
        pairs.emplace_back(dravon_extras::music_track_end, as_integer(v[1]));
    } else if (key == "FARCLIP" && n == 1) {
        // The fog density is 3 over the far clip: it needs a positive distance.
        const double far_clip = v[0] * scale;
        // A far clip of 6000 at a scale of 0.01 gives 60 and a density of 0.05. Zero would divide
        // by zero, and a negative distance would give a negative density.
        if (std::isfinite(far_clip) && far_clip > 0.0) {
            pairs.emplace_back("far_clip", far_clip);
            pairs.emplace_back("fog_density", 3.0 / far_clip);
        } else {
            refused = "not a positive distance";
        }
    } else if (key == "FOGSTART" && n == 1) {
        pairs.emplace_back("fog_start", v[0] * scale);
    } else if (key == "FOGCOLOR" && n == 3) {
        pairs.emplace_back("fog_color_r", linear_fog_channel(v[0]));
        pairs.emplace_back("fog_color_g", linear_fog_channel(v[1]));
        pairs.emplace_back("fog_color_b", linear_fog_channel(v[2]));
    } else if (key == "VERTFOGSTART" && n == 1) {
        // A height, so it changes sign like the y of a position: 500 at a scale of 0.01 becomes
        // -5.
        pairs.emplace_back("vertical_fog_start", -v[0] * scale);
    } else if (key == "VERTFOGEND" && n == 1) {
        pairs.emplace_back("vertical_fog_end", -v[0] * scale);
    } else if (key == "MIRRORS" && n == 4) {
        pairs.emplace_back("mirror_type", as_integer(v[0]));
        pairs.emplace_back("mirror_mix", v[1]);
        pairs.emplace_back("mirror_intensity", v[2]);
        pairs.emplace_back("mirror_distance", v[3] * scale);
    } else if (key == "STARTPOS" && n == 3) {
        put_vec3(v, scale, "start_pos", pairs);
    } else if (key == "STARTPOSREV" && n == 3) {
        put_vec3(v, scale, "start_pos_rev", pairs);
    } else if (key == "STARTROT" && n == 1) {
        // The file counts in whole turns and the extras in degrees, turning the other way: 0.25
        // becomes -90.
        pairs.emplace_back("start_rot_y", -360.0 * v[0]);
    } else if (key == "STARTROTREV" && n == 1) {
        pairs.emplace_back("start_rot_rev_y", -360.0 * v[0]);
    } else if (key == "STARTGRID" && n == 1) {
        pairs.emplace_back("start_grid", as_integer(v[0]));
    } else if (key == "STARTGRIDREV" && n == 1) {
        pairs.emplace_back("start_grid_rev", as_integer(v[0]));
    } else if (key == "WORLDRGBPER" && n == 1) {
        pairs.emplace_back("world_rgb", v[0] / 100.0);
    } else if (key == "MODELRGBPER" && n == 1) {
        pairs.emplace_back("model_rgb", v[0] / 100.0);
    } else if (key == "INSTANCERGBPER" && n == 1) {
        pairs.emplace_back("instance_rgb", v[0] / 100.0);
    }
    return pairs;
}

std::string report_line(std::string_view key, std::string_view value, const Pairs& pairs) {
    return fmt::format("  {:<14} {:<22} --> {}", key, value, pair_texts(pairs));
}

}  // namespace

// Splits the text into entries, keeping their order and any duplicates. "STARTPOS  1 2 3 ; grid"
// gives the key STARTPOS with the value "1 2 3". Invalid bytes are replaced first, so the later
// steps work on valid UTF-8.
LevelInfo parse_info(std::string_view raw) {
    const std::string text = text::to_valid_utf8(raw);
    LevelInfo entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // The comment is cut before trimming, so the blanks in front of it go as well. A semicolon
        // inside quotes also ends the value.
        if (const auto comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
        line = text::trim(line);
        // The key ends at the first white space character.
        std::size_t pos = 0;
        // Steps by whole characters and not bytes, so that white space of several bytes ends the
        // key too and no character is split.
        while (pos < line.size()) {
            std::size_t next = pos;
            const auto code = tavik::utf8::decode_next(line, next);
            if (code && text::is_whitespace(*code)) break;
            pos = next;
        }
        // Blank lines, pure comments and keys without a value end here and leave no entry.
        if (pos >= line.size()) continue;
        entries.emplace_back(std::string(line.substr(0, pos)), std::string(text::trim(line.substr(pos))));
    }
    return entries;
}

tavik::Result<LevelInfo> read_info_file(const std::filesystem::path& path) {
    auto contents = reader::read_whole_file(path, reader::file_formats::level_info);
    if (!contents) return contents.error();
    return parse_info(std::string_view(reinterpret_cast<const char*>(contents->data()), contents->size()));
}

std::string info_text(std::string_view value) {
    while (!value.empty() && value.front() == '\'') value.remove_prefix(1);
    while (!value.empty() && value.back() == '\'') value.remove_suffix(1);
    return std::string(value);
}

// Splits at commas and white space and keeps the pieces that are numbers: "1, +2.5 abc 3" gives 1,
// 2.5 and 3. Other pieces are dropped silently, which lowers the count that entry_pairs compares.
std::vector<double> info_numbers(std::string_view value) {
    std::vector<double> numbers;
    std::size_t pos = 0;
    while (pos <= value.size()) {
        std::size_t end = pos;
        while (end < value.size()) {
            std::size_t next = end;
            const auto code = tavik::utf8::decode_next(value, next);
            if (value[end] == ',' || (code && text::is_whitespace(*code))) break;
            end = next;
        }
        std::string_view piece = value.substr(pos, end - pos);
        // std::from_chars does not accept a leading plus sign.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        double number = 0.0;
        const auto [ptr, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // The whole piece has to be used up, so "12px" is no number and does not count as 12.
        if (!piece.empty() && error == std::errc() && ptr == piece.data() + piece.size()) numbers.push_back(number);
        if (end >= value.size()) break;
        // Steps over one separator, however many bytes it has. Two in a row give an empty piece,
        // which adds nothing.
        std::size_t next = end;
        tavik::utf8::decode_next(value, next);
        pos = next;
    }
    return numbers;
}

// The first NAME wins here, while in level_info_extras a later duplicate replaces the earlier
// value.
std::optional<std::string> info_name(const LevelInfo& info) {
    for (const auto& [key, value] : info) {
        if (key == "NAME") return info_text(value);
    }
    return std::nullopt;
}

// An empty list means that the key is there without numbers; none means that the key is missing.
std::optional<std::vector<double>> info_values(const LevelInfo& info, std::string_view wanted) {
    for (const auto& [key, value] : info) {
        if (key == wanted) return info_numbers(value);
    }
    return std::nullopt;
}

json::Object level_info_extras(std::string_view level_name, float scale, const LevelInfo* info, const Reporter& reporter) {
    const double s = scale;
    json::Object extras;
    extras.set(dravon_extras::level, tavik::utf8::to_lower(level_name));
    extras.set(dravon_extras::scale, s);
    if (info != nullptr) {
        for (const auto& [key, value] : *info) {
            std::string refused;
            Pairs pairs = entry_pairs(key, value, s, refused);
            // A refused entry leaves nothing in the extras, not even as text. A refused ENVSTILL
            // thus ends up with the default map.
            if (!refused.empty()) {
                reporter.warning(fmt::format("  {:<14} {:<22} --> {} - not converted", key, value, refused));
                continue;
            }
            // Unknown keys and wrong counts are not lost: "FOO 'bar'" is stored as inf_foo with
            // the text bar.
            if (pairs.empty()) {
                pairs.emplace_back("inf_" + tavik::utf8::to_lower(key), info_text(value));
                reporter.warning(report_line(key, value, pairs) + "   (unknown, not converted)");
            } else {
                reporter.info(report_line(key, value, pairs));
            }
            for (auto& [name, extra] : pairs) extras.set(name, std::move(extra));
        }
    }
    // The defaults come after the loop because it is known only then which keys were set.
    if (!extras.contains("env_map")) {
        extras.set("env_map", std::string(default_env_map));
        reporter.info(report_line("(no ENVSTILL)", "", {{"env_map", std::string(default_env_map)}}));
    }
    // The start track stands for the pair, since REDBOOK sets both or neither.
    if (!extras.contains(dravon_extras::music_track_start)) {
        extras.set(dravon_extras::music_track_start, default_music_start);
        extras.set(dravon_extras::music_track_end, default_music_end);
        reporter.info(report_line("(no REDBOOK)", "",
                                  {{dravon_extras::music_track_start, default_music_start},
                                   {dravon_extras::music_track_end, default_music_end}}));
    }
    reporter.info(fmt::format("  {} values on the root node", extras.size()));
    return extras;
}

// Mirroring left and right flips x and the turn around y, while y, z and the start grid stay. It
// applies to the forward and reversed values alike and skips missing keys. A second call would
// undo the first.
void mirror_start_values(json::Object& extras) {
    for (const char* key : {"start_pos_x", "start_pos_rev_x", "start_rot_y", "start_rot_rev_y"}) {
        json::Value* value = extras.find(key);
        if (value != nullptr && value->is_number()) *value = -value->as_f64().value_or(0.0);
    }
}

}  // namespace dravon_converter::level
