#include "glb/json_text.hpp"

#include <cmath>

#include "helper/json/write.hpp"

namespace dravon_converter::glb {

namespace json = tavik::json;

std::uint64_t replace_non_finite(json::Value& value) {
    std::uint64_t count = 0;
    if (value.type() == json::Type::Float) {
        if (!std::isfinite(*value.as_f64())) {
            value = json::Value(0.0);
            ++count;
        }
    } else if (json::Array* array = value.as_array()) {
        for (json::Value& item : *array) count += replace_non_finite(item);
    } else if (json::Object* object = value.as_object()) {
        for (auto& member : *object) count += replace_non_finite(member.value);
    }
    return count;
}

tavik::Result<std::string> compact_text(const json::Value& value) {
    return json::to_text(value, {.pretty = false, .sort_keys = true});
}

}  // namespace dravon_converter::glb
