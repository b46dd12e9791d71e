#pragma once
// JSON form of the Sound component: its header, "data", "sound_source" and "duration".

#include "helper/json/codec.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik::component_json {

Result<ComponentItem> read_sound(const json::Cursor& at);
json::Value write_sound(const Sound& component);

}  // namespace tavik::component_json
