/*
 * Turns a device into its stored key word and back. The two functions mirror each other: a word
 * written by scheme_name reads back as an equal device.
 */
#include "race/control_device.hpp"

#include <charconv>

#include <fmt/format.h>

namespace tavik_quil::pad {

std::string scheme_name(const ControlDevice& device) {
    struct Name {
        std::string operator()(const Keyboard&) const { return "keyboard"; }
        std::string operator()(const Wasd&) const { return "wasd"; }
        std::string operator()(const Arrows&) const { return "arrows"; }
        std::string operator()(const Gamepad& pad) const { return fmt::format("pad{}", pad.id); }
    };
    // std::visit needs an overload for each alternative, so a device type added to the variant
    // without a name above does not compile.
    return std::visit(Name{}, device);
}

std::optional<ControlDevice> scheme_from_name(std::string_view name) {
    if (name == "keyboard") return Keyboard{};
    if (name == "wasd") return Wasd{};
    if (name == "arrows") return Arrows{};
    constexpr std::string_view pad_word = "pad";
    if (!name.starts_with(pad_word)) return std::nullopt;
    std::string_view digits = name.substr(pad_word.size());
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // from_chars reads no sign of its own for an unsigned number, so "-7" and "+-7" fail here.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::uint64_t id = 0;
    // An id beyond 64 bits gives an error, and a trailing character leaves end short of the text's
    // end: "pad007" reads as id 7, "pad3x" as no device.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return Gamepad{id};
}

}  // namespace tavik_quil::pad
