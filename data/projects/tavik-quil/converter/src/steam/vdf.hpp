#pragma once
// Steam's text files (libraryfolders.vdf, appmanifest_*.acf) read line by line:
// only lines of a quoted key followed by a quoted value matter here.

#include <string>
#include <string_view>
#include <vector>

namespace dravon_converter::steam {

// Every value of the key, in file order. Steam doubles its backslashes; they are halved.
std::vector<std::string> vdf_values(std::string_view text, std::string_view key);

// The text split at line feeds, a carriage return before a line feed dropped.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace dravon_converter::steam
