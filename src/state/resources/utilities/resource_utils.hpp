#pragma once
// Shared steps of the model loaders: a texture from file bytes, the key under
// which loaded textures are cached between loads, and the path of a file that
// a model file names.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "helper/result.hpp"
#include "state/resources/texture.hpp"

namespace tavik::resource_utils {

// Decodes the bytes, records `path` as the texture's file and builds the mip
// levels when asked. `content_hash` is the bytes' hash when the caller has it.
Result<TextureItem> load_texture(std::uint32_t max_texture_resolution, bool create_mipmaps,
                                 std::span<const std::uint8_t> bytes, const std::string& name, const std::string& path,
                                 std::optional<std::string> extension,
                                 std::optional<std::string> content_hash = std::nullopt);

// One picture decodes differently under another size limit or mip setting, so
// the cache key holds both beside the content hash.
std::string texture_cache_key(const std::string& content_hash, std::uint32_t max_texture_resolution,
                              bool create_mipmaps);

// A file named by a model file, beside that model: `name` joined to the
// model's folder ('\' read as '/'). Model files come from outside, so a name
// that is absolute or climbs out with ".." is refused.
Result<std::string> path_beside_model(const std::string& model_path, const std::string& name);

// The file name without its last extension ("car.big.glb" gives "car.big").
std::string file_stem(const std::string& path);

}  // namespace tavik::resource_utils
