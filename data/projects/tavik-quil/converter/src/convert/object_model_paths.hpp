#pragma once
// Where the extra models that a legacy object type needs lie in the legacy folder.

#include <string>
#include <vector>

namespace dravon_converter::objects {

// Each model name n becomes "models/n.m".
std::vector<std::string> extra_model_paths(const std::vector<std::string>& model_names);

}  // namespace dravon_converter::objects
