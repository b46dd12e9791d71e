#include "state/scene/components/component_registry.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

#include "helper/console_log.hpp"

namespace tavik::component_registry {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::component_registry";

struct Registry {
    std::mutex mutex;
    std::deque<ComponentType> types;  // stable addresses: find() hands out pointers
};

// Built on first use, so registrars in other files may run in any order.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

bool is_known_tag(std::string_view tag_name) {
    return std::find(tag_names.begin(), tag_names.end(), tag_name) != tag_names.end();
}

bool register_type(ComponentType entry) {
    if (!is_known_tag(entry.tag_name)) {
        log_error(log_target, "component registry: unknown tag name '{}'", entry.tag_name);
        return false;
    }
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& t : r.types) {
        if (t.tag_name == entry.tag_name || t.type == entry.type) {
            log_error(log_target, "component registry: '{}' is registered twice", entry.tag_name);
            return false;
        }
    }
    r.types.push_back(std::move(entry));
    return true;
}

namespace {
template <typename Match>
const ComponentType* find_where(Match match) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& t : r.types)
        if (match(t)) return &t;
    return nullptr;
}
}  // namespace

const ComponentType* find(std::string_view tag_name) {
    return find_where([tag_name](const ComponentType& t) { return t.tag_name == tag_name; });
}

const ComponentType* find(std::type_index type) {
    return find_where([type](const ComponentType& t) { return t.type == type; });
}

std::vector<const ComponentType*> registered() {
    std::vector<const ComponentType*> result;
    for (auto name : tag_names)
        if (const ComponentType* t = find(name)) result.push_back(t);
    return result;
}

}  // namespace tavik::component_registry
