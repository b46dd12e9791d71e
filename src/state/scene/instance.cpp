#include "state/scene/instance.hpp"

#include "helper/hash.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/manager/id_manager.hpp"
#include "state/scene/node.hpp"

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
