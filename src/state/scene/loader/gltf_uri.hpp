#pragma once
// URIs of glTF buffers and images: data URIs with Base64 payloads, paths
// relative to the model file, and the format hint of a MIME type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/result.hpp"

namespace tavik::gltf {

// Standard alphabet, canonical padding, no stray trailing bits.
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);
bool is_data_uri(std::string_view uri);
// The Base64 payload: after the first comma, up to the next comma if any.
Result<std::vector<std::uint8_t>> data_uri_bytes(std::string_view uri);
// Of the part before the first comma: after the first ':', up to ':' or ';'.
std::string data_uri_mime_type(std::string_view uri);
// "image/png" gives "png"; none when the text has no extension.
std::optional<std::string> format_hint(std::string_view mime_type);
// The path of a file beside the model (backslashes read as slashes). A URI
// that is absolute or climbs out of the model's folder is refused.
Result<std::string> resolve_uri(const std::string& uri, const std::string& model_path);
// The JSON chunk of a glb container, or the whole text of a .gltf file.
Result<std::string_view> json_text(const std::vector<std::uint8_t>& file);

}  // namespace tavik::gltf
