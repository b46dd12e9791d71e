/*
 * Turns values into the converter's JSON and writes them out. Writing first walks the whole
 * document to replace numbers that are not finite, warns about each with its place, and only then
 * hands it to the JSON writer; text made with to_text skips that walk. The member lookups read
 * documents back without failing on a wrong type.
 */
#include "core/json_out.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/text.hpp"
#include "helper/json/file.hpp"
#include "helper/json/write.hpp"

namespace dravon_converter::json_out {

namespace json = tavik::json;

namespace {

// Shared by to_text and write_file, so both give a document the same form.
constexpr json::WriteOptions converter_form{.pretty = true, .sort_keys = true};

// Goes down depth first and extends the place on the way: "physics", then "physics.gravity", then
// "physics.gravity[1]".
void replace_non_finite_at(json::Value& value, const std::string& place, const json::Value& replacement,
                           std::vector<std::string>& places) {
    if (value.type() == json::Type::Float) {
        if (!std::isfinite(*value.as_f64())) {
            value = replacement;
            places.push_back(place);
        }
    } else if (json::Array* array = value.as_array()) {
        for (std::size_t i = 0; i < array->size(); ++i) {
            replace_non_finite_at((*array)[i], fmt::format("{}[{}]", place, i), replacement, places);
        }
    } else if (json::Object* object = value.as_object()) {
        for (auto& m : *object) {
            // At the root the place is still empty, so the first key gets no leading dot.
            replace_non_finite_at(m.value, place.empty() ? m.key : place + "." + m.key, replacement, places);
        }
    }
}

}  // namespace

// For example 0.125 to 2 places: 12.5 rounds to 13 and gives 0.13, and -0.125 gives -0.13.
double decimals(float value, int places) {
    const double factor = std::pow(10.0, places);
    return std::round(static_cast<double>(value) * factor) / factor;
}

json::Value number(float value) { return static_cast<double>(value); }

json::Value vec3(float x, float y, float z) { return json::Array{number(x), number(y), number(z)}; }

json::Value vec3(const std::array<float, 3>& v) { return vec3(v[0], v[1], v[2]); }

std::vector<std::string> replace_non_finite(json::Value& value, const json::Value& replacement) {
    std::vector<std::string> places;
    replace_non_finite_at(value, "", replacement, places);
    return places;
}

tavik::Result<std::string> to_text(const json::Value& document) { return json::to_text(document, converter_form); }

// Takes the document by value, so the repairs do not touch the caller's own.
tavik::Status write_file(const std::filesystem::path& path, json::Value document, const Reporter& reporter) {
    for (const std::string& place : replace_non_finite(document)) {
        // An empty place means the document itself is the number.
        reporter.warning(fmt::format("  {}: {} is not a finite number - written as 0", text::path_text(path),
                                     place.empty() ? std::string("the document") : place));
    }
    return json::write_file(path, document, converter_form);
}

// Null both for a value that is not an object and for a missing key; otherwise the pointer leads
// into the object and must not outlive it.
const json::Value* member(const json::Value& object, std::string_view key) {
    const json::Object* o = object.as_object();
    return o != nullptr ? o->find(key) : nullptr;
}

const std::string* string_member(const json::Value& object, std::string_view key) {
    const json::Value* v = member(object, key);
    return v != nullptr ? v->as_string() : nullptr;
}

}  // namespace dravon_converter::json_out
