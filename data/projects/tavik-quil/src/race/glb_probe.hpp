#pragma once
// Reads the JSON chunk of a glb file without loading the model: the level's
// name for the menus, the car list's names. The header is checked before a
// byte more is read: the magic, a first chunk of type JSON, and a chunk that
// ends within the file (sizes summed in 64 bits), so a damaged or hostile
// header cannot make it read gigabytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik_quil {

namespace glb {

inline constexpr std::uint32_t magic = 0x46546C67;       // "glTF", little-endian
inline constexpr std::uint32_t json_chunk = 0x4E4F534A;  // "JSON"
inline constexpr std::uint64_t header_size = 20;         // file header and the first chunk's header

// The text of the first chunk of a file of the resource folders (a name is
// looked up in them as resources::resolve_path does); the error names what is
// wrong with the file.
tavik::Result<std::string> read_json_chunk(const std::filesystem::path& name);

}  // namespace glb

namespace track {

// The "name" extra of the default scene's first root node; none at any fault.
std::optional<std::string> level_name_of_gltf(const tavik::json::Value& document);
std::optional<std::string> read_glb_level_name(const std::filesystem::path& path);

}  // namespace track

}  // namespace tavik_quil
