/*
 * Turns brace-structured parameter text into entries and sections, then answers typed lookups on
 * the result. CarParams::parse reads the file and hands its bytes to parse_text, which walks the
 * lines once, with at most one section open at a time, and stores the values as text. The lookups
 * build on each other: entry finds a key, values converts its texts with parse_decimal, and
 * number_of, vec3 and model_number take what they need from that list. The same number test also
 * decides during reading whether a line starts a new key or continues the one before.
 */
#include "convert/car_params.hpp"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "core/files.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "dravon/reader.hpp"

namespace dravon_converter {

namespace cars {

// Standard decimal float syntax: sign, digits with an optional point, an optional
// exponent; or inf / infinity / nan in any case.
std::optional<float> parse_decimal(std::string_view s) {
    std::string_view body = s;
    bool negative = false;
    // The sign comes off by hand because std::from_chars refuses a leading '+'. One sign is
    // removed, so "+-1" leaves "-1", which has no digit where one is needed and gives none.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    const std::string lower = tavik::ascii::to_lower(body);
    if (lower == "inf" || lower == "infinity") {
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    if (lower == "nan") return std::numeric_limits<float>::quiet_NaN();
    // The syntax is checked by hand up to the last character before anything is converted, because
    // std::from_chars on its own stops quietly at the first character it cannot use, as in
    // "1.5abc".
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    }
    // Digits on both sides of the point count together: ".5" and "5." pass, while a lone "." or a
    // bare sign does not.
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for f32: infinity or zero, as a decimal parser rounds.
        const double wide = std::strtod(std::string(body).c_str(), nullptr);
        // A float conversion that is out of range leaves value untouched, so the result comes from
        // the wider type: "1e39" is finite as a double and becomes infinity here, "1e-60" becomes
        // zero.
        value = static_cast<float>(wide);
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace cars

namespace {

using cars::parse_decimal;

// An optional '+' or '-' and decimal digits; none on overflow.
std::optional<std::int32_t> parse_i32(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s == "-") return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text has to be used up: "12a" and "1.5" give none, and so does "2147483648", one
    // past the largest value.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Splits a line at whitespace and commas outside quotes. Quote marks switch the mode and are
// dropped, so NAME "Big Car",3 gives NAME, Big Car and 3. Empty pieces vanish: "1,,2" and "" add
// no empty token, so a token's index is not a column number. A quote left open runs to the end of
// the line.
std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    std::u32string current;
    bool quoted = false;
    const auto flush = [&] {
        if (!current.empty()) out.push_back(text::encode_utf8(current));
        current.clear();
    };
    for (char32_t c : text::decode_utf8(line)) {
        if (c == U'"') {
            quoted = !quoted;
        } else if (!quoted && (text::is_whitespace(c) || c == U',')) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

}  // namespace

// The first match wins, so a repeated key hides its later entries from every lookup built on this.
// The pointer refers into entries and holds until that vector changes.
const ParamEntry* ParamSection::entry(std::string_view key) const {
    for (const ParamEntry& e : entries) {
        if (tavik::ascii::equals_ignoring_case(e.key, key)) return &e;
    }
    return nullptr;
}

// Texts that are no finite number are skipped, not replaced, so positions can shift: the values "1
// x 2" give {1, 2}. An absent key and a key without numbers both give an empty list.
std::vector<float> ParamSection::values(std::string_view key) const {
    std::vector<float> out;
    if (const ParamEntry* e = entry(key)) {
        // inf, nan and numbers beyond f32 are no parameter values (they still mark continuation lines).
        for (const std::string& v : e->values) {
            if (auto f = parse_decimal(v); f && std::isfinite(*f)) out.push_back(*f);
        }
    }
    return out;
}

// Gives the first value that is a number, which need not be the first value written.
std::optional<float> ParamSection::number_of(std::string_view key) const {
    const auto v = values(key);
    if (v.empty()) return std::nullopt;
    return v.front();
}

// Numbers after the third are ignored; with fewer than three there is no vector at all, not one
// padded with zeros.
std::optional<std::array<float, 3>> ParamSection::vec3(std::string_view key) const {
    const auto v = values(key);
    if (v.size() < 3) return std::nullopt;
    return std::array<float, 3>{v[0], v[1], v[2]};
}

// Works on the raw text, not through values(), so "1" or "yes" reads as false and not as absent.
std::optional<bool> ParamSection::flag(std::string_view key) const {
    const ParamEntry* e = entry(key);
    if (e == nullptr || e->values.empty()) return std::nullopt;
    return tavik::ascii::equals_ignoring_case(e->values.front(), "true");
}

tavik::Result<CarParams> CarParams::parse(const std::filesystem::path& file) {
    auto content = reader::read_whole_file(file, reader::file_formats::car_parameters);
    if (!content) return content.error();
    return parse_text(std::string_view(reinterpret_cast<const char*>(content->data()), content->size()));
}

// Each line is one of: blank, a lone '{', a closing brace, a header ending in '{', a key with
// values, or a continuation starting with a number. The order of the tests matters, since the
// first that fits decides. Sections do not nest: keys go to the open section, or to the top level
// when there is none.
CarParams CarParams::parse_text(std::string_view raw) {
    const std::string content = text::to_valid_utf8(raw);
    CarParams params;
    std::optional<ParamSection> open;
    std::size_t line_number = 0;
    // A section still open when another one opens, or when the text ends, is
    // lost: a file cut short loses its last section that way.
    const auto lose_open_section = [&](std::string_view where) {
        // Adds the warning but leaves open as it is; the caller then replaces the section or
        // finishes reading.
        if (!open) return;
        const std::string name = open->number ? fmt::format("{} {}", open->name, *open->number) : open->name;
        params.warnings.push_back(fmt::format("line {}: section {} is not closed {} - left out", line_number, name, where));
    };
    const auto open_section = [&](ParamSection section) {
        lose_open_section("before the next one");
        open = std::move(section);
    };
    // Set while the line before (empty lines aside) started a new entry: a lone
    // '{' then makes that entry the header of a section.
    ParamSection* last_key_target = nullptr;
    std::size_t start = 0;
    // With <= an empty text still runs through once as a single empty line, and the last flag ends
    // the loop after a final line without a newline.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = content.size();
        std::string_view line(content.data() + start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes before the braces are looked at, so "WHEEL 0 { ; front" still counts as a
        // header. It also comes before quotes are read, so a ';' within quotes ends the line too.
        if (const auto semicolon = line.find(';'); semicolon != std::string_view::npos) {
            line = line.substr(0, semicolon);
        }
        line = text::trim(line);
        ParamSection* key_target = nullptr;

        if (line.empty()) {
            // A blank or comment line passes the pending key on, so the '{' may follow after a
            // gap.
            key_target = last_key_target;
        } else if (line == "{") {
            if (last_key_target != nullptr) {
                // "WHEEL 0" was first stored as an ordinary entry; it is taken back out and
                // becomes section WHEEL with number 0. The entry has to be removed before
                // open_section runs, because last_key_target may point to the very section that
                // call replaces.
                ParamEntry header = std::move(last_key_target->entries.back());
                last_key_target->entries.pop_back();
                ParamSection section;
                section.name = std::move(header.key);
                if (!header.values.empty()) section.number = parse_i32(header.values.front());
                open_section(std::move(section));
            }
        } else if (line.front() == '}') {
            // The rest of the line after '}' is not read. Resetting open sends the keys that
            // follow to the top level.
            if (open) {
                params.sections.push_back(std::move(*open));
                open.reset();
            } else {
                params.warnings.push_back(fmt::format("line {}: '}}' with no open section - ignored", line_number));
            }
        } else if (line.back() == '{') {
            while (!line.empty() && line.back() == '{') line.remove_suffix(1);
            const auto header = tokens(text::trim(line));
            if (!header.empty()) {
                ParamSection section;
                section.name = text::upper_case(header[0]);
                if (header.size() > 1) section.number = parse_i32(header[1]);
                open_section(std::move(section));
            }
        } else {
            auto words = tokens(line);
            if (!words.empty()) {
                ParamSection& target = open ? *open : params.top;
                // A first word that is a number, inf and nan included, marks a continuation: after
                // "OFFSET 1 2", the line "3" makes the values 1 2 3. Without an earlier entry in
                // the same section the line is dropped.
                if (!parse_decimal(words[0])) {
                    ParamEntry entry;
                    entry.key = text::upper_case(words[0]);
                    entry.values.assign(std::make_move_iterator(words.begin() + 1),
                                        std::make_move_iterator(words.end()));
                    target.entries.push_back(std::move(entry));
                    key_target = &target;
                } else if (!target.entries.empty()) {
                    auto& values = target.entries.back().values;
                    values.insert(values.end(), std::make_move_iterator(words.begin()),
                                  std::make_move_iterator(words.end()));
                }
            }
        }
        // Any line that is neither a key nor blank clears the pointer, so it does not outlive a
        // section that was closed or replaced.
        last_key_target = key_target;
        if (last) break;
    }
    lose_open_section("at the end of the file");
    return params;
}

// The numbers are compared as optionals: asking without a number does not find "WHEEL 0", just a
// WHEEL whose header gave no readable number.
const ParamSection* CarParams::section(std::string_view name, std::optional<std::int32_t> number) const {
    for (const ParamSection& s : sections) {
        if (tavik::ascii::equals_ignoring_case(s.name, name) && s.number == number) return &s;
    }
    return nullptr;
}

std::optional<std::string> CarParams::model_files(std::int32_t number) const {
    for (const ParamEntry& e : top.entries) {
        // Each MODEL line is an entry of its own, so all are scanned where entry() would stop at
        // the first. The plain comparison works because parse_text upper-cases keys.
        if (e.key != "MODEL" || e.values.empty()) continue;
        const auto n = parse_i32(e.values[0]);
        if (!n || *n != number) continue;
        if (e.values.size() < 2 || tavik::ascii::equals_ignoring_case(e.values[1], "none")) return std::nullopt;
        return cars::forward_slashes(e.values[1]);
    }
    return std::nullopt;
}

namespace cars {

std::optional<std::pair<std::string, std::string>> car_folder_entry(const std::filesystem::path& car_folder) {
    const auto file = files::find_ignoring_case(car_folder, "parameters.txt");
    if (!file) return std::nullopt;
    std::string display_name;
    // An unreadable file still yields an entry, with an empty display name.
    if (auto params = CarParams::parse(*file)) {
        for (const ParamEntry& e : params->top.entries) {
            if (tavik::ascii::equals_ignoring_case(e.key, "name")) {
                if (!e.values.empty()) display_name = e.values.front();
                break;
            }
        }
    }
    std::filesystem::path folder = car_folder;
    // A path with a trailing separator, such as "cars/abc/", has an empty file name; its parent
    // path is the folder itself.
    if (!folder.has_filename()) folder = folder.parent_path();
    if (!folder.has_filename()) return std::nullopt;
    return std::pair{text::path_text(folder.filename()), std::move(display_name)};
}

std::vector<std::int32_t> whole_numbers(const std::vector<std::string>& texts) {
    std::vector<std::int32_t> out;
    for (const std::string& t : texts) {
        if (auto n = parse_i32(t)) out.push_back(*n);
    }
    return out;
}

std::string forward_slashes(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

// The value is finite because values() filters it, and it is cut towards zero: 2.7 gives 2. The
// upper bound is the largest float below 2^31, since casting anything larger to int32 is
// undefined. Anything below -1 becomes -1, the same as an absent key.
std::int32_t model_number(const ParamSection& section, std::string_view key) {
    const auto n = section.number_of(key);
    if (!n) return -1;
    return static_cast<std::int32_t>(std::clamp(*n, -1.0f, 2147483520.0f));
}

}  // namespace cars

}  // namespace dravon_converter
