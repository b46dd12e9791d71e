/*
 * Reads a level's name from a glb file without loading the model. read_glb_level_name gets the
 * text of the JSON chunk from read_json_chunk, parses it and lets level_name_of_gltf follow the
 * indices to the name. read_json_chunk explains its failures in an error text, while
 * read_glb_level_name turns them into an empty result.
 */
#include "race/glb_probe.hpp"

#include <array>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "helper/json/parse.hpp"
#include "resources/resources.hpp"

namespace tavik_quil {

namespace glb {

namespace {

// Little-endian: the bytes 10 02 00 00 (hex) give 0x210, or 528. Each byte is widened before its
// shift, so a high last byte does not run into the sign bit of an int. `at` + 3 has to lie within
// the header.
std::uint32_t read_u32(const std::array<unsigned char, header_size>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

tavik::Result<std::string> read_json_chunk(const std::filesystem::path& name) {
    // The names come from data files: only files of the resource folders are read.
    const tavik::Result<std::string> resolved = tavik::resources::resolve_path(name.string());
    if (!resolved) return resolved.error();
    const std::filesystem::path path = *resolved;
    std::error_code error;
    const std::uintmax_t file_size = std::filesystem::file_size(path, error);
    if (error) return tavik::Error(fmt::format("{}: {}", path.string(), error.message()));
    std::ifstream in(path, std::ios::binary);
    if (!in) return tavik::Error(fmt::format("{}: cannot be opened", path.string()));
    std::array<unsigned char, header_size> header{};
    if (file_size < header_size || !in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return tavik::Error(fmt::format("{}: shorter than a glb header", path.string()));
    if (read_u32(header, 0) != magic) return tavik::Error(fmt::format("{}: not a glb file", path.string()));
    // In a glb file the 12-byte file header is followed by the first chunk's length at 12 and its
    // type at 16.
    if (read_u32(header, 16) != json_chunk)
        return tavik::Error(fmt::format("{}: the first chunk is no JSON chunk", path.string()));
    // Held in 64 bits so that adding the header size cannot wrap around. The check against the
    // file size comes before the string is allocated, so a damaged length cannot ask for more
    // memory than the file has bytes.
    const std::uint64_t length = read_u32(header, 12);
    if (header_size + length > static_cast<std::uint64_t>(file_size))
        return tavik::Error(fmt::format("{}: the JSON chunk of {} bytes runs past the end of the file", path.string(),
                                        length));
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return tavik::Error(fmt::format("{}: the JSON chunk cannot be read", path.string()));
    return text;
}

}  // namespace glb

namespace track {

namespace {

// Gives null for a null input, a value that is no array or an index past the end. member does the
// same for objects, so lookups can be nested and checked once at the end.
const tavik::json::Value* element(const tavik::json::Value* array, std::uint64_t index) {
    const auto* items = array ? array->as_array() : nullptr;
    return items && index < items->size() ? &(*items)[static_cast<std::size_t>(index)] : nullptr;
}

const tavik::json::Value* member(const tavik::json::Value* object, std::string_view key) {
    const auto* members = object ? object->as_object() : nullptr;
    return members ? members->find(key) : nullptr;
}

}  // namespace

// With "scene": 0, scenes[0].nodes = [3] and nodes[3].extras.name = "x", the result is "x". Only
// the first node of the scene is looked at.
std::optional<std::string> level_name_of_gltf(const tavik::json::Value& document) {
    const tavik::json::Value* scene_index = member(&document, "scene");
    // A document without a usable scene index is read as if it named scene 0.
    const std::uint64_t scene = scene_index ? scene_index->as_u64().value_or(0) : 0;
    const tavik::json::Value* first = element(member(element(member(&document, "scenes"), scene), "nodes"), 0);
    const std::optional<std::uint64_t> node = first ? first->as_u64() : std::nullopt;
    if (!node) return std::nullopt;
    const tavik::json::Value* name = member(member(element(member(&document, "nodes"), *node), "extras"), "name");
    const std::string* text = name ? name->as_string() : nullptr;
    if (!text) return std::nullopt;
    // Returned as a copy, since the text belongs to the document, which the caller drops.
    return *text;
}

std::optional<std::string> read_glb_level_name(const std::filesystem::path& path) {
    const tavik::Result<std::string> chunk = glb::read_json_chunk(path);
    if (!chunk) return std::nullopt;
    const tavik::Result<tavik::json::Value> document = tavik::json::parse(*chunk);
    if (!document) return std::nullopt;
    return level_name_of_gltf(*document);
}

}  // namespace track

}  // namespace tavik_quil
