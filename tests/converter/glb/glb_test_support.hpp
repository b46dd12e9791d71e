#pragma once
// Reading back the pieces of a glb container in tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dravon_converter::testing {

inline std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | bytes.at(offset + static_cast<std::size_t>(k));
    return v;
}

// The JSON chunk's text, filler spaces included.
inline std::string json_chunk(const std::vector<std::uint8_t>& glb) {
    const std::uint32_t length = u32_at(glb, 12);
    return std::string(glb.begin() + 20, glb.begin() + 20 + length);
}

// The keys of the outermost object of a compact JSON text, in text order.
inline std::vector<std::string> top_level_keys(const std::string& text) {
    std::vector<std::string> keys;
    int depth = 0;
    bool in_string = false;
    bool expect_key = false;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
                if (expect_key) keys.push_back(current);
                expect_key = false;
            } else if (expect_key) {
                current += c;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
            current.clear();
            expect_key = expect_key && depth == 1;
        } else if (c == '{' || c == '[') {
            ++depth;
            expect_key = c == '{' && depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            expect_key = depth == 1;
        }
    }
    return keys;
}

}  // namespace dravon_converter::testing
