#pragma once
// Files read by a relative name (shaders, pictures, sounds, projects, converted
// assets) are looked up in the registered folders, newest first, then in the
// default folders found once beside the program (PROGRAM/resources, an
// installed tree's PREFIX/share/tavik/resources) and, for a program that runs
// from the build folder, in the source tree.
//
// Names often come from data files, so a name may never leave its folder:
// ".." components are rejected, and a full path is accepted only inside a
// registered or default folder (such as the converted assets built from the
// user data folder). Callers holding a trusted full path elsewhere (a
// command-line argument, a folder chosen in a dialog) register its folder or
// open it directly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/result.hpp"

namespace tavik::resources {

// Registers a folder in front of all others; the same text twice is kept once.
void add_folder(const std::string& folder);
// Takes a registered folder out of the search again (a project closed, a test done).
void remove_folder(const std::string& folder);

// The full path to use for a name: the first folder holding it, else the
// working directory joined with it (the read then reports "not found"). A
// full path inside the resource folders comes back unchanged.
Result<std::string> resolve_path(std::string_view name);
bool exists(std::string_view name);
Result<std::vector<std::uint8_t>> read_file(std::string_view name);
// As read_file, and the bytes must be UTF-8.
Result<std::string> read_text(std::string_view name);

// The path relative to the build's resources folder, with '/' separators, when
// the file is found there.
std::optional<std::string> relative_path(std::string_view path);

// Computed once: the candidates beside the program and (for a program in the
// build folder) in the source tree that existed as folders at that moment.
const std::vector<std::filesystem::path>& default_folders();

}  // namespace tavik::resources
