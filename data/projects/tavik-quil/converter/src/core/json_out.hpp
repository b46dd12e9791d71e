#pragma once
// How the converter writes its JSON (scene, project and version files): keys in
// ascending byte order, two-space indentation, single-precision values widened
// to double, and a non-finite number as null.

#include <array>
#include <filesystem>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::json_out {

tavik::json::Value number(double value);
tavik::json::Value number(float value);
tavik::json::Value vec3(float x, float y, float z);
tavik::json::Value vec3(const std::array<float, 3>& v);

// The converter's text form of a document.
tavik::Result<std::string> to_text(const tavik::json::Value& document);

// Writes the document in that form, atomically (temporary file renamed into place).
tavik::Status write_file(const std::filesystem::path& path, const tavik::json::Value& document);

// A member of an object, or none.
const tavik::json::Value* member(const tavik::json::Value& object, std::string_view key);
// The member's text when it is a string.
const std::string* string_member(const tavik::json::Value& object, std::string_view key);

}  // namespace dravon_converter::json_out
