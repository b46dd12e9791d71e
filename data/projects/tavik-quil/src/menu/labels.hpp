#pragma once
// The display names of the car folders, kept per thread: the car list fills
// them and every screen that names a car by its folder looks them up.

#include <map>
#include <optional>
#include <string>

namespace tavik_quil::menu {

// Replaces every label of this thread by `labels` (folder to display name).
void store_labels(std::map<std::string, std::string> labels);
// Adds or replaces one label.
void insert_labels(const std::string& folder, const std::string& name);
std::optional<std::string> lookup_label(const std::string& folder);
// The car's display name, or its folder where no label names it.
std::string car_label(const std::string& folder);

}  // namespace tavik_quil::menu
