#include "state/scene/instance.hpp"

#include "helper/hash.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_component_pass.hpp"

namespace tavik {

Instance Instance::create_empty(std::string name, const NodeItem& owner) {
    Instance instance;
    instance.uuid = Uuid::v4().to_string();
    instance.name = std::move(name);
    instance.parent = RefOrValue<WeakShared<Node>>::value(owner.weak());
    instance.id = id_manager::next_id(id_manager::IdKind::Instance);
    return instance;
}

Instance Instance::create(std::string name, const NodeItem& owner, Transformation transformation) {
    Instance instance = create_empty(std::move(name), owner);
    instance.components.push_back(ComponentItem::make_as<Transformation>(std::move(transformation)));
    return instance;
}

}  // namespace tavik

namespace tavik::instance {

namespace {

// The enabled Alpha components, in list order.
template <typename Visit>
void for_each_enabled_alpha(const std::vector<ComponentItem>& list, const Visit& visit) {
    for (const auto& item : list) {
        auto c = item.read();
        if (const auto* alpha = component::as<Alpha>(*c); alpha && c->is_enabled()) visit(*alpha);
    }
}

}  // namespace

glm::mat4 world_transform(const Instance& instance) {
    glm::mat4 parent(1.0f);
    if (NodeItem node = instance.parent_node()) {
        auto n = node.read();
        parent = n->skin_joints.empty() ? n->world_transform() : n->world_transform_without_joints();
    }
    return world_transform_under(instance, parent);
}

glm::mat4 world_transform_under(const Instance& instance, const glm::mat4& node_matrix) {
    ComponentItem first = component::find_first<Transformation>(instance.components);
    if (!first) return node_matrix;
    auto guard = first.read();
    const auto& t = *component::as<Transformation>(*guard);
    return t.data().parent_inheritance ? node_matrix * t.matrix() : t.matrix();
}

float alpha(const Instance& instance) {
    NodeItem node = instance.parent_node();
    float parent_alpha = node ? node.read()->alpha_in_hierarchy() : 1.0f;
    // Disabled Alpha components count for nothing, as on nodes.
    bool any = false;
    float product = 1.0f;
    bool last_inherits = true;
    for_each_enabled_alpha(instance.components, [&](const Alpha& a) {
        any = true;
        product *= a.data.alpha;
        last_inherits = a.data.alpha_inheritance;
    });
    if (!any) return instance.color.a * parent_alpha;
    return instance.color.a * (last_inherits ? product * parent_alpha : product);
}

bool is_locked(const Instance& instance) {
    if (instance.locked) return true;
    NodeItem node = instance.parent_node();
    return node && node.read()->is_locked_in_hierarchy();
}

bool take_changes(Instance& instance) {
    bool changed = false;
    if (ComponentItem first = component::find_first<Transformation>(instance.components)) {
        auto guard = first.write();
        auto& t = *component::as<Transformation>(*guard);
        changed = t.changed();
        t.clear_changed();
    }
    for (const auto& item : instance.components) {
        auto c = item.write();
        if (auto* a = component::as<Alpha>(*c)) {
            changed = changed || a->changed;
            a->changed = false;
        }
    }
    if (is_locked(instance) != instance.locked_in_hierarchy) changed = true;
    if (NodeItem node = instance.parent_node(); node && node::has_transform_change_in_hierarchy(node)) changed = true;
    return changed;
}

bool update(const InstanceItem& item, UpdateContext& context) {
    Observable<Instance>::notify(item, &Instance::on_before_update);
    NodeItem node = item.read()->parent_node();
    auto pass = node::run_component_pass(item, context.run_mode, [&](Component& c) {
        c.update_instance(node, item, context);
    });
    bool recomputed = false;
    {
        auto instance = item.write();
        instance->components = std::move(pass.working);
        if (component::remove_by_ids(instance->components, pass.remove_ids) || pass.removed_by_hook)
            instance->dirty = true;
        bool changes = take_changes(*instance);
        if (changes || instance->dirty) {
            instance->world_transform = world_transform(*instance);
            instance->world_alpha = alpha(*instance);
            instance->locked_in_hierarchy = is_locked(*instance);
            instance->changed = true;
            recomputed = true;
        }
        instance->dirty = false;
    }
    Observable<Instance>::notify(item, &Instance::on_after_update);
    return recomputed;
}

}  // namespace tavik::instance
