/*
 * Assembles glTF documents in memory, as .gltf text or as .glb bytes. floats, indices and joints
 * copy values into the buffer through view and return the number of the accessor they describe,
 * which the caller writes into the JSON of its meshes, skins or animations. gltf and glb write out
 * what has been collected so far, so accessors are added first. The members are public, and a test
 * can alter a view or accessor before writing the document to get an unusual one.
 */
#pragma once
// Small glTF documents made in the tests: accessors are appended to one
// binary buffer, the rest of the document is given as JSON text.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace tavik::testing_support {

// Turns three bytes into four letters, six bits each; a missing byte counts as 0 and its letter
// becomes '='. "hi" is 0x68 0x69, giving 26, 6, 36 and a gap: "aGk=".
inline std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 |
                                    (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t(bytes[i + 2]) : 0);
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return out;
}

struct GltfBuilder {
    std::vector<std::uint8_t> bin;
    std::vector<std::string> views;
    std::vector<std::string> accessors;

    int view(const void* data, std::size_t size) {
        while (bin.size() % 4) bin.push_back(0);
        // Read after the padding, so that a view starts on a multiple of 4: a triangle leaves 42
        // bytes, and the next view begins at 44.
        const std::size_t offset = bin.size();
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), bytes, bytes + size);
        views.push_back(fmt::format(R"({{"buffer":0,"byteOffset":{},"byteLength":{}}})", offset, size));
        return int(views.size()) - 1;
    }
    int floats(const std::vector<float>& values, const char* type, std::size_t components) {
        const int v = view(values.data(), values.size() * sizeof(float));
        accessors.push_back(fmt::format(R"({{"bufferView":{},"componentType":5126,"count":{},"type":"{}"}})", v,
                                        values.size() / components, type));
        return int(accessors.size()) - 1;
    }
    int indices(const std::vector<std::uint16_t>& values) {
        const int v = view(values.data(), values.size() * 2);
        accessors.push_back(
            fmt::format(R"({{"bufferView":{},"componentType":5123,"count":{},"type":"SCALAR"}})", v, values.size()));
        return int(accessors.size()) - 1;
    }
    int joints(const std::vector<std::uint8_t>& values) {
        const int v = view(values.data(), values.size());
        accessors.push_back(
            fmt::format(R"({{"bufferView":{},"componentType":5121,"count":{},"type":"VEC4"}})", v, values.size() / 4));
        return int(accessors.size()) - 1;
    }
    // A triangle: positions and indices; answers the POSITION and indices accessors.
    std::pair<int, int> triangle() {
        // Braces evaluate from left to right, so in an empty builder positions are accessor 0 and
        // indices accessor 1.
        return {floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3), indices({0, 1, 2})};
    }

    static std::string join(const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
        return out;
    }
    std::string head() const {
        return fmt::format(R"("asset":{{"version":"2.0"}},"bufferViews":[{}],"accessors":[{}])", join(views),
                           join(accessors));
    }
    // A .gltf text whose buffer is a data URI; `rest` adds top-level members.
    std::string gltf(const std::string& rest) const {
        // rest follows a comma and has to be non-empty, without a comma of its own at either end.
        return fmt::format(R"({{{},"buffers":[{{"byteLength":{},"uri":"data:application/octet-stream;base64,{}"}}],{}}})",
                           head(), bin.size(), base64(bin), rest);
    }
    // A .glb container holding the buffer as its binary chunk.
    std::vector<std::uint8_t> glb(const std::string& rest) const {
        std::string json = fmt::format(R"({{{},"buffers":[{{"byteLength":{}}}],{}}})", head(), bin.size(), rest);
        while (json.size() % 4) json += ' ';
        // Chunks must have lengths divisible by 4; the copy is padded, while byteLength above
        // keeps the real size.
        std::vector<std::uint8_t> data = bin;
        while (data.size() % 4) data.push_back(0);
        std::vector<std::uint8_t> out;
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // A 12-byte header, then 8 bytes before each of the two chunks: 100 bytes of JSON and 44
        // of data make 172.
        u32(std::uint32_t(12 + 8 + json.size() + 8 + data.size()));
        u32(std::uint32_t(json.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        u32(std::uint32_t(data.size()));
        u32(0x004E4942);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

}  // namespace tavik::testing_support
