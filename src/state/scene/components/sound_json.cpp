/*
 * Reads and writes a Sound through one shared form, so both directions follow the same field list.
 */
#include "state/scene/components/sound_json.hpp"

namespace tavik::component_json {
namespace {

const ComponentForm<Sound>& form() {
    using namespace json;
    // Built on first use and then reused. The lambda makes a Sound without a player; a source
    // given by uuid gets one in Sound::setup.
    static const ComponentForm<Sound> form([] { return ComponentItem::make_as<Sound>(std::string()); },
                                           {
                                               required("data", &Sound::data),
                                               required("sound_source", &Sound::sound_source),
                                               required("duration", &Sound::duration),
                                           });
    return form;
}

}  // namespace

Result<ComponentItem> read_sound(const json::Cursor& at) { return form().read(at); }

json::Value write_sound(const Sound& component) { return form().write(component); }

}  // namespace tavik::component_json
