#pragma once
// Where a program's shipped files are, found from the program's own path, so
// that neither an installed program nor one in its build folder needs the path
// of the checkout it was built from.
//
//   installed:   PREFIX/bin/PROGRAM     PREFIX/share/PACKAGE/...
//   build folder: BUILD/PROGRAM          BUILD/share/PACKAGE/...  (the build links it to the sources)
//
// One environment variable, named by the caller, overrides the search.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tavik::program_folder {

// The running program's own path; nothing where the system does not tell it.
std::optional<std::filesystem::path> program_path();

// The folders looked in for PACKAGE's shipped files, in order: the override
// variable's folder when it is set and not empty (alone: an override is never
// passed over), else PROGRAM/../share/PACKAGE and PROGRAM/share/PACKAGE.
std::vector<std::filesystem::path> data_folder_candidates(std::string_view package, const char* override_variable);

// The first candidate that holds `marker` (a file every complete tree has).
std::optional<std::filesystem::path> find_data_folder(std::string_view package, const char* override_variable,
                                                      const std::filesystem::path& marker);

}  // namespace tavik::program_folder
