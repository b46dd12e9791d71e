/*
 * Maps the stored settings of an animation to and from JSON through one table of fields, which
 * serves both directions so that reading and writing agree. Channels and playback state are not in
 * the table, so a component that has just been read is idle and has no channels from here.
 */
#include "state/scene/components/animation_json.hpp"

#include "helper/easing_json.hpp"
#include "state/scene/components/mesh_record.hpp"

namespace tavik::component_json {
namespace {

// The table is built on the first call and shared by later ones.
const ComponentForm<Animation>& form() {
    using namespace json;
    // The entries follow the order of the settings in the class. A new setting has to be added
    // here as well, or it is neither written nor read back. `in_place_rotation` is the one entry
    // that is not required.
    static const ComponentForm<Animation> form([] { return ComponentItem::make_as<Animation>(std::string()); },
                                               {
                                                   required("looped", &Animation::looped),
                                                   required("reverse", &Animation::reverse),
                                                   required("easing", &Animation::easing),
                                                   required("layer_type", &Animation::layer_type),
                                                   required("from", &Animation::from),
                                                   required("to", &Animation::to),
                                                   required("duration", &Animation::duration),
                                                   required("weight", &Animation::weight),
                                                   required("speed", &Animation::speed),
                                                   required("joint_filter", &Animation::joint_filter),
                                                   required("in_place_joint_node", &Animation::in_place_joint_node),
                                                   required("in_place_axis", &Animation::in_place_axis),
                                                   with_default("in_place_rotation", &Animation::in_place_rotation),
                                                   required("sound_component", &Animation::sound_component),
                                               });
    return form;
}

}  // namespace

Result<ComponentItem> read_animation(const json::Cursor& at) { return form().read(at); }

json::Value write_animation(const Animation& c) { return form().write(c); }

}  // namespace tavik::component_json
