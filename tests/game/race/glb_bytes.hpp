#pragma once
// The bytes of a glb file: the header, a first chunk of a chosen type holding
// a text, and a length field that may claim more than the file holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik_quil::testing {

struct GlbSpec {
    std::string text = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
                         "nodes": [{"name": "root", "extras": {"name": "Garden"}}]})";
    std::uint32_t magic = 0x46546C67;  // "glTF"
    std::uint32_t chunk_type = 0x4E4F534A;  // "JSON"; "BIN\0" is 0x004E4942
    std::optional<std::uint32_t> claimed_length;  // the chunk's length field; the text's own when none
};

inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

inline std::vector<std::uint8_t> glb_bytes(const GlbSpec& spec = {}) {
    std::string text = spec.text;
    while (text.size() % 4 != 0) text.push_back(' ');
    std::vector<std::uint8_t> out;
    put_u32(out, spec.magic);
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(20 + text.size()));
    put_u32(out, spec.claimed_length.value_or(static_cast<std::uint32_t>(text.size())));
    put_u32(out, spec.chunk_type);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace tavik_quil::testing
