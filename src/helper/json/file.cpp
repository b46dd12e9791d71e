/*
 * Joins the file helpers to the JSON parser and writer, adding the context that tells a failed
 * read from a failed write.
 */
#include "helper/json/file.hpp"


#include <fmt/format.h>

#include "helper/atomic_file.hpp"
#include "helper/whole_file.hpp"

namespace tavik::json {

Result<std::string> read_text_file(const std::filesystem::path& path) {
    std::string bytes;
    // The result is set on failure, the opposite sense of the Result and Status checks below.
    if (auto failed = whole_file::read(path, bytes, whole_file::limits::json_document)) {
        return Error(fmt::format("json: cannot read {}", failed->message));
    }
    return bytes;
}

Result<Value> read_file(const std::filesystem::path& path, ParseOptions options) {
    auto text = read_text_file(path);
    if (!text) return text.error();
    return parse(*text, options).context(path.string());
}

Status write_file(const std::filesystem::path& path, const Value& value, WriteOptions options) {
    const std::string context = fmt::format("json: cannot write {}", path.string());
    auto text = to_text(value, options);
    // The text is complete before the file writer is called, so a value that cannot be written
    // never reaches the file.
    if (!text) return text.error().context(context);
    if (auto written = atomic_file::write(path, *text); !written) return written.error().context(context);
    return {};
}

}  // namespace tavik::json
