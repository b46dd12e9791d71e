/*
 * Reads values by a line scan without tracking nesting: split_lines cuts the text into views, and
 * vdf_values keeps the lines that start with the quoted key, whatever block they stand in. The
 * views point into the caller's text, while the values are copies.
 */
#include "steam/vdf.hpp"

#include "core/text.hpp"

namespace dravon_converter::steam {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // The text after the last line feed is a line only if it isn't empty: "a\n\nb\n" gives
        // "a", "" and "b".
        if (end == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> vdf_values(std::string_view text, std::string_view key) {
    const std::string wrapped = "\"" + std::string(key) + "\"";
    std::vector<std::string> values;
    for (std::string_view line : split_lines(text)) {
        line = text::trim(line);
        if (!line.starts_with(wrapped)) continue;
        std::string_view rest = text::trim(line.substr(wrapped.size()));
        while (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
        std::string value;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            value += rest[i];
            // Skips the second backslash of a pair, so D:\\Games becomes D:\Games; a single
            // backslash stays.
            if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == '\\') ++i;
        }
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace dravon_converter::steam
