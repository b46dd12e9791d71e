/*
 * Maps a LookAt to and from JSON through one shared field table used by both the reader and the
 * writer.
 */
#include "state/scene/components/look_at_json.hpp"

namespace tavik::component_json {
namespace {

const ComponentForm<LookAt>& form() {
    using namespace json;
    using Vec3 = MatrixArrayCodec<glm::vec3>;
    // Built on the first call and reused afterwards. The runtime values animation_id and the two
    // rest rotations have no entry, so a LookAt that was read starts without them.
    static const ComponentForm<LookAt> form([] { return ComponentItem::make_as<LookAt>(std::string()); },
                                            {
                                                required("target_joint_item", &LookAt::target_joint_item),
                                                required("auto_setup", &LookAt::auto_setup),
                                                required<Vec3>("target_pos", &LookAt::target_pos),
                                                required<Vec3>("offset", &LookAt::offset),
                                            });
    return form;
}

}  // namespace

Result<ComponentItem> read_look_at(const json::Cursor& at) { return form().read(at); }

json::Value write_look_at(const LookAt& c) { return form().write(c); }

}  // namespace tavik::component_json
