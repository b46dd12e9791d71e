#pragma once
// A legacy car's parameters.txt: keys with value lists, at the top level and in
// brace-delimited, optionally numbered sections (WHEEL 0 { ... }). The reader
// gives no meaning to any key and never rejects a text; values stay text and
// are parsed only by the lookups.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter {

struct ParamEntry {
    std::string key;  // upper-cased
    std::vector<std::string> values;
};

struct ParamSection {
    std::string name;  // upper-cased; empty for the top level
    std::optional<std::int32_t> number;
    std::vector<ParamEntry> entries;

    // The values of the first entry with the key (ASCII case ignored) that parse as finite numbers.
    std::vector<float> values(std::string_view key) const;
    std::optional<float> number_of(std::string_view key) const;
    std::optional<std::array<float, 3>> vec3(std::string_view key) const;
    // Yes when the first value is "true" (ASCII case ignored), no for any other value,
    // none when the key is absent or has no value.
    std::optional<bool> flag(std::string_view key) const;

    const ParamEntry* entry(std::string_view key) const;
};

struct CarParams {
    ParamSection top;
    std::vector<ParamSection> sections;  // in the order their closing braces were read
    // What the reader passed over (a closing brace with no open section, a section
    // never closed), for the caller to report.
    std::vector<std::string> warnings;

    // Fails only when the file cannot be read.
    static tavik::Result<CarParams> parse(const std::filesystem::path& file);
    static CarParams parse_text(std::string_view text);

    // The first section of that name (ASCII case ignored) with exactly that number (or none).
    const ParamSection* section(std::string_view name, std::optional<std::int32_t> number) const;
    // The legacy path of model `number`, with forward slashes; none for "none" or a missing path.
    std::optional<std::string> model_files(std::int32_t number) const;
};

namespace cars {

// (folder name, display name) of one car folder, or none when it holds no parameters.txt.
std::optional<std::pair<std::string, std::string>> car_folder_entry(const std::filesystem::path& car_folder);

// The decimal floating-point syntax of parameter values: sign, digits with an
// optional point, an optional exponent, or inf / infinity / nan in any case.
// Beyond the range of f32 gives infinity or zero.
std::optional<float> parse_decimal(std::string_view text);

// The texts that parse as signed 32-bit decimal numbers, in order.
std::vector<std::int32_t> whole_numbers(const std::vector<std::string>& texts);

// A model number parameter clamped into the whole numbers; -1 when absent.
std::int32_t model_number(const ParamSection& section, std::string_view key);

// Every backslash becomes a forward slash.
std::string forward_slashes(std::string_view path);

}  // namespace cars

}  // namespace dravon_converter
