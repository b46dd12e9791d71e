#pragma once
// File lookups of the converter. Legacy file names come in any letter case:
// they are found by comparing lower-cased names within their folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace dravon_converter::files {

// The folder's first listed entry (file or folder) whose lower-cased name equals
// the lower-cased wanted name, with its own letter case; none when the folder
// cannot be listed or nothing matches.
std::optional<std::filesystem::path> find_ignoring_case(const std::filesystem::path& folder,
                                                        std::string_view wanted);

// Resolves a relative legacy path piece by piece (split at '/' and '\\', empty
// pieces skipped), each piece found ignoring case; none as soon as one is missing.
std::optional<std::filesystem::path> resolve_ignoring_case(const std::filesystem::path& base, std::string_view relative);

// A game-relative legacy path with '/' separators: not empty, not absolute, no
// drive and no ".." piece, so it cannot reach outside the game folder.
bool stays_in_game_folder(std::string_view path);

// The file's size; 0 when it is missing, not a file or cannot be read.
std::uintmax_t size_or_zero(const std::filesystem::path& path);

// Removes the atomic writer's temporaries that a killed conversion left in the
// folder (and its sub-folders when `recursive`): those whose process has ended.
// Answers how many were removed; what cannot be listed or removed is left.
std::size_t remove_abandoned_temporaries(const std::filesystem::path& folder, bool recursive);

}  // namespace dravon_converter::files
