#include "convert/file_copy.hpp"

#include <system_error>

#include "core/text.hpp"

namespace dravon_converter {

namespace {

std::string fmt_copy_context(const std::filesystem::path& source, const std::filesystem::path& destination) {
    return "can not copy " + text::path_text(source) + " to " + text::path_text(destination);
}

}  // namespace

tavik::Status copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& destination) {
    std::error_code ec;
    std::filesystem::create_directories(destination.parent_path(), ec);
    if (ec) return tavik::Error(ec.message()).context("can not create " + text::path_text(destination.parent_path()));
    std::filesystem::path temporary = destination;
    temporary += ".tmp";
    std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temporary, destination, ec);
    if (ec) {
        const std::string message = ec.message();
        std::filesystem::remove(temporary, ec);
        return tavik::Error(message).context(fmt_copy_context(source, destination));
    }
    return {};
}

}  // namespace dravon_converter
