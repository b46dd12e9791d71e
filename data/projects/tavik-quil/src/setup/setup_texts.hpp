#pragma once
// What the setup screen says in each state: a title, lines, the warnings line,
// the progress and the job's step. Paths are shown with "/" separators.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup.hpp"

namespace tavik_quil::setup {

// A line of the screen holds this many characters: a longer step line is cut
// and ends in "...", a longer error message goes on on the next lines.
inline constexpr std::size_t error_message_chars = 90;
// The lines an error message may take; past them it is cut and ends in "...".
inline constexpr std::size_t error_message_lines = 6;

struct ScreenTexts {
    std::string title;               // empty: none
    std::vector<std::string> lines;
    std::string warnings;            // empty unless the job warned or failed
    std::optional<float> progress;   // shown as the bar
    std::string step;                // the job's step, in the bottom panel
};

// Under the message that the project folder can not take the converted files.
inline constexpr std::string_view read_only_help =
    "The project folder is read only: make it writable, or start from a writable copy.";

ScreenTexts screen_texts(const Setup& setup);

// The first 90 characters and "..." when the message is longer (UTF-8 characters, never cut).
std::string shortened_message(std::string_view message);
// The message on lines of at most 90 characters, each broken after its last space
// or "/" in its second half (else after its 90th character), at most six lines.
std::vector<std::string> message_lines(std::string_view message);
// "\" written as "/".
std::string shown_path(std::string_view path);

}  // namespace tavik_quil::setup
