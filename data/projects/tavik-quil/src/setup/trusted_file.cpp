#include "setup/trusted_file.hpp"

#include <cstring>
#include <filesystem>

#include "helper/whole_file.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::setup {

tavik::Result<std::vector<std::uint8_t>> read_trusted_file(std::string_view path) {
    if (!std::filesystem::path(path).is_absolute()) return tavik::resources::read_file(path);
    std::vector<std::uint8_t> bytes;
    if (const int error = tavik::whole_file::read(std::filesystem::path(path), bytes); error != 0)
        return tavik::Error(std::strerror(error));
    return bytes;
}

}  // namespace tavik_quil::setup
