/*
 * Picks the reader by the path alone: an absolute path is read straight from disk under the
 * setup_file limit, a relative one goes to the resource lookup.
 */
#include "setup/trusted_file.hpp"

#include <filesystem>

#include "helper/whole_file.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::setup {

tavik::Result<std::vector<std::uint8_t>> read_trusted_file(std::string_view path) {
    if (!std::filesystem::path(path).is_absolute()) return tavik::resources::read_file(path);
    std::vector<std::uint8_t> bytes;
    if (auto failed = tavik::whole_file::read(std::filesystem::path(path), bytes, tavik::whole_file::limits::setup_file))
        return tavik::Error(failed->message);
    return bytes;
}

}  // namespace tavik_quil::setup
