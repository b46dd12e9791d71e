/*
 * Connects the loaded node tree with the skins of the document, in passes over finished nodes.
 * load_skins gives joint nodes a Joint component, hands each skinned mesh node its joint list and
 * marks the topmost joints; it relies on the glTF and skin indices the node loading left in the
 * extras. load_joint_poses then records each joint's pose from its node, and load_skin_bounds
 * applies the joint matrices to the meshes. Both need the Joint components, so load_skins goes
 * first.
 */
#include <iostream>

#include <glm/gtc/type_ptr.hpp>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/loader/gltf_accessor.hpp"
#include "state/scene/loader/gltf_document.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::gltf";

bool has_joint(const Node& node) { return static_cast<bool>(component::find_first<Joint>(node.components)); }

std::vector<NodeItem> mesh_nodes_below(const NodeItem& root) {
    std::vector<NodeItem> found;
    for (const auto& node : node::collect_nodes_recursive({root}))
        if (component::find_first<Mesh>(node.read()->components)) found.push_back(node);
    return found;
}

// The inverse bind matrices of a skin; without an accessor each joint binds
// with the identity, as glTF defines.
std::optional<std::vector<glm::mat4>> inverse_bind_matrices(const tinygltf::Model& doc, const tinygltf::Skin& skin) {
    if (skin.inverseBindMatrices < 0) return std::vector<glm::mat4>(skin.joints.size(), glm::mat4(1.0f));
    auto floats = read_floats(doc, skin.inverseBindMatrices);
    // Regrouping by 16 is meaningful for 4x4 matrices only; any other width counts as unreadable
    // and the skin is left out.
    if (!floats || component_count(doc, skin.inverseBindMatrices) != 16) return std::nullopt;
    std::vector<glm::mat4> matrices(floats->size() / 16);
    for (std::size_t m = 0; m < matrices.size(); ++m)
        for (int i = 0; i < 16; ++i) glm::value_ptr(matrices[m])[i] = (*floats)[m * 16 + std::size_t(i)];
    return matrices;
}

}  // namespace

void load_skins(Import& import, const NodeItem& root) {
    const std::vector<NodeItem> nodes = node::collect_nodes_recursive({root});
    // Keyed by the skin's document index, so a skin that is left out makes a gap and doesn't shift
    // the others.
    std::map<std::size_t, std::vector<NodeItem>> skin_table;
    for (std::size_t s = 0; s < import.document.skins.size(); ++s) {
        const tinygltf::Skin& skin = import.document.skins[s];
        const std::string name = skin.name.empty() ? "unknown skin" : skin.name;
        if (import.log_steps) log_info(log_target, "loading skin: {} ({})", name, s);
        auto matrices = inverse_bind_matrices(import.document, skin);
        // Matrix k belongs to joint k, so the counts must agree before the loop below may index
        // both.
        if (!matrices || matrices->size() != skin.joints.size()) {
            log_warning(log_target, "gltf: skin {} left out, its joints and inverse bind matrices differ in number",
                        name);
            continue;
        }
        std::vector<NodeItem> joint_nodes;
        for (std::size_t k = 0; k < skin.joints.size(); ++k) {
            // The clamp keeps a negative index from wrapping in the unsigned cast; the next line
            // then skips that joint whatever was found for 0.
            auto matches = nodes_with_json_index(nodes, std::uint64_t(std::max(skin.joints[k], 0)));
            if (matches.empty() || skin.joints[k] < 0) continue;
            // A glTF node with several primitives became several nodes of the same index; the
            // first one stands for the joint.
            const NodeItem& joint_node = matches.front();
            auto w = joint_node.write();
            if (!has_joint(*w)) {
                ComponentItem joint = ComponentItem::make_as<Joint>(w->name);
                auto* j = component::as<Joint>(*joint.write());
                j->inverse_bind = (*matrices)[k];
                j->changed = true;
                w->add_component(joint);
            }
            joint_nodes.push_back(joint_node);
        }
        if (joint_nodes.size() < skin.joints.size())
            log_warning(log_target, "gltf: skin {} names joints that are not in the model", name);
        skin_table.emplace(s, std::move(joint_nodes));
    }

    for (const auto& mesh_node : mesh_nodes_below(root)) {
        auto w = mesh_node.write();
        const auto* skin = w->extras.get<USize>("_skeleton_index");
        if (!skin) continue;
        auto it = skin_table.find(std::size_t(skin->value));
        if (it == skin_table.end()) continue;
        w->skin_joints.clear();
        for (const auto& joint : it->second) w->skin_joints.push_back(RefOrValue<NodeItem>::value(joint));
    }

    // Runs after all skins are done, because whether a joint is a root depends on its parent
    // having a Joint, and a later skin may still add that.
    for (const auto& node : nodes) {
        ComponentItem joint;
        NodeItem parent;
        {
            // The read guard ends with this scope, before the parent is read and the joint is
            // locked for writing.
            auto r = node.read();
            joint = component::find_first<Joint>(r->components);
            parent = r->parent_node();
        }
        if (!joint) continue;
        if (parent && has_joint(*parent.read())) continue;
        auto j = joint.write();
        component::as<Joint>(*j)->root = true;
        component::as<Joint>(*j)->changed = true;
    }
}

// Stores each pose twice, as parts and as the matrix made from them, so the two agree. Nodes
// without a joint or a pose are passed over.
void load_joint_poses(const NodeItem& root) {
    for (const auto& node : node::collect_nodes_recursive({root})) {
        ComponentItem joint;
        std::optional<TrsParts> pose;
        {
            auto r = node.read();
            joint = component::find_first<Joint>(r->components);
            if (joint) pose = Joint::pose_from_node(*r);
        }
        if (!joint || !pose) continue;
        auto j = joint.write();
        auto* record = component::as<Joint>(*j);
        record->pose = pose;
        record->local = math::trs_matrix(*pose);
        record->changed = true;
    }
}

void load_skin_bounds(const NodeItem& root) {
    for (const auto& node : mesh_nodes_below(root)) {
        // Computed before the mesh is locked for writing; a node that yields no matrices keeps its
        // mesh untouched.
        const std::optional<std::vector<glm::mat4>> matrices = node::compute_skin_joint_matrices(node, false);
        if (!matrices) continue;
        const ComponentItem mesh = component::find_first<Mesh>(node.read()->components);
        if (!mesh) continue;
        auto m = mesh.write();
        auto* record = component::as<Mesh>(*m);
        record->set_mesh_resource();
        record->animate_skin(*matrices);
    }
}

}  // namespace tavik::gltf
