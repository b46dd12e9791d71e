/*
 * Turns bare model names into paths relative to the legacy folder, one per name in the same order,
 * duplicates included.
 */
#include "convert/object_model_paths.hpp"

namespace dravon_converter::objects {

std::vector<std::string> extra_model_paths(const std::vector<std::string>& model_names) {
    std::vector<std::string> paths;
    paths.reserve(model_names.size());
    for (const std::string& name : model_names) paths.push_back("models/" + name + ".m");
    return paths;
}

}  // namespace dravon_converter::objects
