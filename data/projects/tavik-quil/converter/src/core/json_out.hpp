#pragma once
// How the converter writes its JSON (scene, project and version files): keys in
// ascending byte order, two-space indentation and single-precision values
// widened to double. JSON holds no NaN or infinities: a number that is not
// finite is written as 0 and each such repair is reported.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/report.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::json_out {

tavik::json::Value number(float value);
// The single-precision value widened and taken to that many decimals, halves
// away from zero.
double decimals(float value, int places);
tavik::json::Value vec3(float x, float y, float z);
tavik::json::Value vec3(const std::array<float, 3>& v);

// Sets every number that is not finite to 0 (or to `replacement`); the places
// of those numbers ("physics.gravity[1]"), in document order.
std::vector<std::string> replace_non_finite(tavik::json::Value& value, const tavik::json::Value& replacement = 0.0);

// The converter's text form of a document (which must hold finite numbers only).
tavik::Result<std::string> to_text(const tavik::json::Value& document);

// Writes the document in that form, atomically (temporary file renamed into
// place), after replacing the numbers that are not finite, each reported as a
// warning naming the file and the place.
tavik::Status write_file(const std::filesystem::path& path, tavik::json::Value document, const Reporter& reporter);

// A member of an object, or none.
const tavik::json::Value* member(const tavik::json::Value& object, std::string_view key);
// The member's text when it is a string.
const std::string* string_member(const tavik::json::Value& object, std::string_view key);

}  // namespace dravon_converter::json_out
