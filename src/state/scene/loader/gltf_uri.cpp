/*
 * Turns the URIs and container bytes of a glTF file into usable data. A data URI is cut at its
 * commas, its payload goes through the Base64 decoder and its MIME type can be reduced to a short
 * format name, while other URIs are resolved beside the model. The JSON text is found in a plain
 * file or inside a glb container. No state is kept between calls.
 */
#include "state/scene/loader/gltf_uri.hpp"

#include <array>
#include <cstring>
#include <filesystem>

#include "state/resources/utilities/resource_utils.hpp"

namespace tavik::gltf {

namespace {

int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Joins the bytes lowest first, so neither the host's byte order nor the alignment of `at`
// matters; the caller must have checked that four bytes are there.
std::uint32_t read_u32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return Error("gltf: base64 text is not padded to whole groups");
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::array<int, 4> d{};
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + std::size_t(k)];
            if (c == '=' && last && k >= 2) {
                ++pad;
                d[std::size_t(k)] = 0;
                continue;
            }
            if (pad > 0) return Error("gltf: base64 padding in the middle");
            d[std::size_t(k)] = base64_digit(c);
            if (d[std::size_t(k)] < 0) return Error("gltf: invalid base64 character");
        }
        const std::uint32_t group = std::uint32_t(d[0]) << 18 | std::uint32_t(d[1]) << 12 | std::uint32_t(d[2]) << 6 |
                                    std::uint32_t(d[3]);
        // "TWE=" gives the group 0x4D6100: its low byte is zero and the bytes 4D 61 come out.
        // "TWF=" gives 0x4D6140, whose 0x40 belongs to no output byte, so it is refused.
        if ((pad == 1 && (group & 0xFF) != 0) || (pad == 2 && (group & 0xFFFF) != 0))
            return Error("gltf: base64 text has stray trailing bits");
        out.push_back(std::uint8_t(group >> 16));
        if (pad < 2) out.push_back(std::uint8_t(group >> 8));
        if (pad < 1) out.push_back(std::uint8_t(group));
    }
    return out;
}

bool is_data_uri(std::string_view uri) { return uri.starts_with("data:"); }

Result<std::vector<std::uint8_t>> data_uri_bytes(std::string_view uri) {
    const auto comma = uri.find(',');
    if (comma == std::string_view::npos) return Error("gltf: data uri without payload");
    std::string_view payload = uri.substr(comma + 1);
    payload = payload.substr(0, payload.find(','));
    return decode_base64(payload);
}

std::string data_uri_mime_type(std::string_view uri) {
    std::string_view head = uri.substr(0, uri.find(','));
    const auto colon = head.find(':');
    if (colon == std::string_view::npos) return {};
    head = head.substr(colon + 1);
    return std::string(head.substr(0, head.find_first_of(":;")));
}

std::optional<std::string> format_hint(std::string_view mime_type) {
    std::string dotted(mime_type);
    // With a dot for the slash, the path class sees an extension: "image/png" turns into
    // "image.png" and yields ".png". A lone dot, as from "image/", is too short and gives none.
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    std::string ext = std::filesystem::path(dotted).extension().string();
    if (ext.size() < 2) return std::nullopt;
    return ext.substr(1);
}

Result<std::string> resolve_uri(const std::string& uri, const std::string& model_path) {
    return resource_utils::path_beside_model(model_path, uri);
}

// Both kinds of result are views into `file`, so the vector must stay alive and unchanged while
// the text is used.
Result<std::string_view> json_text(const std::vector<std::uint8_t>& file) {
    const auto* data = file.data();
    if (file.size() < 4 || std::memcmp(data, "glTF", 4) != 0)
        return std::string_view(reinterpret_cast<const char*>(data), file.size());
    if (file.size() < 20) return Error("gltf: glb header cut short");
    const std::uint32_t length = read_u32(data + 12);
    // The chunk's data starts at byte 20, so a length of 100 needs a file of at least 120 bytes.
    // The length is widened before the 20 is added, which keeps a huge value from wrapping where
    // size_t has 64 bits.
    if (read_u32(data + 16) != 0x4E4F534Au || std::size_t(length) + 20 > file.size())
        return Error("gltf: glb without a whole JSON chunk");
    return std::string_view(reinterpret_cast<const char*>(data + 20), length);
}

}  // namespace tavik::gltf
