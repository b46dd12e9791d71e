#pragma once
// Reading back the pieces of a glb container in tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "converter/test_support.hpp"
#include "glb/png_codec.hpp"
#include "helper/json/parse.hpp"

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

// A written glb: its bytes, its JSON and the data its accessors and images point at.
struct GlbFile {
    std::vector<std::uint8_t> bytes;
    tavik::json::Value document;

    explicit GlbFile(const std::filesystem::path& path) {
        const std::string text = read_file(path);
        bytes.assign(text.begin(), text.end());
        document = tavik::json::parse(json_chunk(bytes)).value();
    }
    const tavik::json::Object& top() const { return *document.as_object(); }
    const tavik::json::Object& at(std::string_view list, std::size_t i) const {
        return *(*top().find(list)->as_array())[i].as_object();
    }
    // The bytes of a buffer view of the binary chunk.
    std::span<const std::uint8_t> view(std::size_t index) const {
        const tavik::json::Object& v = at("bufferViews", index);
        const std::size_t bin = 20 + u32_at(bytes, 12) + 8;
        return std::span(bytes).subspan(bin + v.find("byteOffset")->as_u64().value_or(0),
                                        *v.find("byteLength")->as_u64());
    }
    // An accessor's values (tightly packed, as the converter writes them).
    template <typename T>
    std::vector<T> values(std::size_t accessor) const {
        const auto data = view(*at("accessors", accessor).find("bufferView")->as_u64());
        std::vector<T> out(data.size() / sizeof(T));
        std::memcpy(out.data(), data.data(), out.size() * sizeof(T));
        return out;
    }
    std::vector<float> floats(std::size_t accessor) const { return values<float>(accessor); }
    texture::RgbaPicture image(std::size_t i) const {
        return texture::decode_picture_rgba(view(*at("images", i).find("bufferView")->as_u64())).value();
    }
};

}  // namespace dravon_converter::testing
