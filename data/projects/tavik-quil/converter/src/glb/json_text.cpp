/*
 * Writes a JSON value as text without pretty-printing, handing on the writer's result.
 */
#include "glb/json_text.hpp"

#include "helper/json/write.hpp"

namespace dravon_converter::glb {

namespace json = tavik::json;

tavik::Result<std::string> compact_text(const json::Value& value) {
    return json::to_text(value, {.pretty = false, .sort_keys = true});
}

}  // namespace dravon_converter::glb
