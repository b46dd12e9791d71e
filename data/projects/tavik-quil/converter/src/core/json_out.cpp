#include "core/json_out.hpp"

#include <cmath>

#include "helper/json/file.hpp"
#include "helper/json/write.hpp"

namespace dravon_converter::json_out {

namespace json = tavik::json;

namespace {

constexpr json::WriteOptions converter_form{.pretty = true, .sort_keys = true};

}  // namespace

json::Value number(double value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

json::Value number(float value) { return number(static_cast<double>(value)); }

json::Value vec3(float x, float y, float z) { return json::Array{number(x), number(y), number(z)}; }

json::Value vec3(const std::array<float, 3>& v) { return vec3(v[0], v[1], v[2]); }

tavik::Result<std::string> to_text(const json::Value& document) { return json::to_text(document, converter_form); }

tavik::Status write_file(const std::filesystem::path& path, const json::Value& document) {
    return json::write_file(path, document, converter_form);
}

const json::Value* member(const json::Value& object, std::string_view key) {
    const json::Object* o = object.as_object();
    return o != nullptr ? o->find(key) : nullptr;
}

const std::string* string_member(const json::Value& object, std::string_view key) {
    const json::Value* v = member(object, key);
    return v != nullptr ? v->as_string() : nullptr;
}

}  // namespace dravon_converter::json_out
