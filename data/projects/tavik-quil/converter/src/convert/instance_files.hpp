#pragma once
// A level variant's placed instances with the `.prm` models they name, each
// distinct model found and read once.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "dravon/fin.hpp"
#include "dravon/model.hpp"
#include "dravon/ncp.hpp"
#include "helper/result.hpp"

namespace dravon_converter::instances {

struct InstanceModel {
    std::string name;  // the `.prm` file's stem as found on disk; a lit copy's own name
    reader::MeshBlock mesh;  // the first level of detail
    std::optional<reader::CollisionFile> collision;
    // A lit copy's model (an index into `models`), whose files it was read from.
    std::optional<std::size_t> lit_copy_of = {};
};

struct InstanceFiles {
    std::vector<reader::InstanceRecord> instances;  // `.fin` order
    std::vector<InstanceModel> models;               // order of first use
    // One per instance: the index into `models`, none when its model was not found.
    std::vector<std::optional<std::size_t>> model_of;
};

// Reads "<level>.fin" of the variant folder; the models and their collision
// always come from the level folder. Only a damaged `.fin` fails; a missing or
// unreadable model is a warning and its instances are marked not found.
tavik::Result<InstanceFiles> read_instance_files(const std::filesystem::path& level_folder,
                                                 const std::filesystem::path& variant_folder,
                                                 std::string_view level_name, const Reporter& reporter);

}  // namespace dravon_converter::instances
