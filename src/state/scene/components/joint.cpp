/*
 * Registers the Joint kind and computes a joint's local matrix from its rest data and the
 * animation samples gathered for it. The rest data is either a decomposed pose or the plain local
 * matrix, and the pose wins where both could serve.
 */
#include "state/scene/components/joint.hpp"

#include "helper/joint_pose.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/joint_json.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr ComponentKind kind{
    .tag_name = Joint::tag,
    .label = "Joint",
    .icon = "\u2620",
    .type = &typeid(Joint),
    .make = [](std::string name) { return ComponentItem::make_as<Joint>(std::move(name)); },
    .read = &component_json::read_joint,
    .write = &write_as<Component, Joint, &component_json::write_joint>,
};
const ComponentKindRegistrar registrar{kind};

}  // namespace

Joint::Joint(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

glm::mat4 Joint::evaluate_layers(const glm::mat4& reference) const {
    // With nothing to blend, the stored matrix is returned as it is, without a round trip through
    // decomposition.
    if (!pose && samples.empty()) return local;
    return joint::evaluate_layers(pose ? *pose : math::decompose_trs(local), samples, reference);
}

glm::vec3 Joint::rest_translation() const {
    if (pose && pose->translation) return *pose->translation;
    // In glm's column-major layout the fourth column holds the translation.
    return glm::vec3(local[3]);
}

std::optional<TrsParts> Joint::pose_from_node(const Node& node) {
    ComponentItem item = component::find_first<Transformation>(node.components);
    if (!item) return std::nullopt;
    auto guard = item.read();
    const auto& data = component::as<Transformation>(*guard)->data();
    if (!data.transform_vectors) return std::nullopt;
    // A stored quaternion takes precedence over the Euler angles and is normalised, so the pose
    // carries a unit rotation.
    const glm::quat rotation = data.rotation_quat
                                   ? glm::normalize(*data.rotation_quat)
                                   : glm::quat_cast(glm::mat3(math::matrix_from_euler_angles(data.rotation)));
    return TrsParts{data.position, rotation, data.scale};
}

}  // namespace tavik
