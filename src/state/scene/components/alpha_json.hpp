#pragma once
// JSON form of the Alpha component and its data record.

#include "helper/json/codec.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/alpha.hpp"

namespace tavik {

template <>
struct json::Codec<AlphaData> {
    static Result<AlphaData> read(const Cursor& at);
    static Value write(const AlphaData& data);
};

namespace component_json {
Result<ComponentItem> read_alpha(const json::Cursor& at);
json::Value write_alpha(const Alpha& component);
}  // namespace component_json

}  // namespace tavik
