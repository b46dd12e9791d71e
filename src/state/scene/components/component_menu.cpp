#include "state/scene/components/component_menu.hpp"

#include <algorithm>
#include <mutex>

#include "helper/console_log.hpp"

namespace tavik::component_menu {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::component_menu";

struct Factories {
    std::mutex mutex;
    std::array<Factory, slots.size()> by_slot;
};

Factories& factories() {
    static Factories f;
    return f;
}

std::optional<std::size_t> slot_index(std::string_view display_name) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].display_name == display_name) return i;
    return std::nullopt;
}

}  // namespace

bool register_factory(std::string_view display_name, Factory factory) {
    auto index = slot_index(display_name);
    if (!index) {
        log_error(log_target, "component menu: unknown entry '{}'", display_name);
        return false;
    }
    auto& f = factories();
    std::lock_guard lock(f.mutex);
    if (f.by_slot[*index]) {
        log_error(log_target, "component menu: entry '{}' is registered twice", display_name);
        return false;
    }
    f.by_slot[*index] = std::move(factory);
    return true;
}

std::vector<MenuEntry> entries() {
    auto& f = factories();
    std::lock_guard lock(f.mutex);
    std::vector<MenuEntry> result;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (f.by_slot[i]) result.push_back({std::string(slots[i].display_name), slots[i].flag, f.by_slot[i]});
    return result;
}

ComponentItem build(std::string_view display_name) {
    auto index = slot_index(display_name);
    if (!index) return {};
    Factory factory;
    {
        auto& f = factories();
        std::lock_guard lock(f.mutex);
        factory = f.by_slot[*index];
    }
    return factory ? factory(std::string(display_name)) : ComponentItem{};
}

}  // namespace tavik::component_menu
