// Feeds of the game's readers: the save document.

#include <string_view>

#include "feeds/feed_functions.hpp"
#include "save/document.hpp"

namespace tavik::fuzz {

// A save that reads writes, and reads back as the same record with the same text.
Status feed_save(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto save = tavik_quil::save::read_document(text);
    if (!save) return save.error();
    auto written = tavik_quil::save::write_document(*save);
    if (!written) broken_promise("save: a read save does not write: " + written.error().to_string());
    auto again = tavik_quil::save::read_document(*written);
    if (!again) broken_promise("save: a written save does not read: " + again.error().to_string());
    if (!(*again == *save)) broken_promise("save: the written save reads back different");
    auto rewritten = tavik_quil::save::write_document(*again);
    if (!rewritten || *rewritten != *written) broken_promise("save: the same record writes another text");
    return {};
}

}  // namespace tavik::fuzz
