#pragma once
// AddMenu: a menu of things that can be added (components, camera
// controllers), each entry a display name and a factory that builds the thing
// with its defaults. The slots and their order are fixed by the menu's owner;
// each type plugs in its factory from its own file, and the menu lists only
// the entries whose type is built.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helper/console_log.hpp"

namespace tavik {

template <typename Item, typename... Args>
class AddMenu {
public:
    struct Slot {
        std::string_view display_name;
        bool flag = false;  // kept for the editor's add list
    };
    using Factory = std::function<Item(Args...)>;
    struct Entry {
        std::string display_name;
        bool flag = false;
        Factory factory;
    };

    AddMenu(std::string_view log_target, std::string_view word, std::vector<Slot> slots)
        : log_target_(log_target), word_(word), slots_(std::move(slots)), factories_(slots_.size()) {}

    // Refuses (logs, answers false) a name that is not a slot, or a slot given twice.
    bool register_factory(std::string_view display_name, Factory factory) {
        auto index = slot_index(display_name);
        if (!index) {
            log_error(log_target_, "{}: unknown entry '{}'", word_, display_name);
            return false;
        }
        std::lock_guard lock(mutex_);
        if (factories_[*index]) {
            log_error(log_target_, "{}: entry '{}' is registered twice", word_, display_name);
            return false;
        }
        factories_[*index] = std::move(factory);
        return true;
    }

    // The entries whose factory is registered, in slot order.
    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        std::vector<Entry> result;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (factories_[i]) result.push_back({std::string(slots_[i].display_name), slots_[i].flag, factories_[i]});
        return result;
    }

    // The factory of the entry, or an empty one when it is unknown or not built.
    Factory factory(std::string_view display_name) const {
        auto index = slot_index(display_name);
        if (!index) return {};
        std::lock_guard lock(mutex_);
        return factories_[*index];
    }

    const std::vector<Slot>& slots() const { return slots_; }

private:
    std::optional<std::size_t> slot_index(std::string_view display_name) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].display_name == display_name) return i;
        return std::nullopt;
    }

    std::string_view log_target_;
    std::string_view word_;
    std::vector<Slot> slots_;
    mutable std::mutex mutex_;
    std::vector<Factory> factories_;
};

// A static registrar for a menu's register function:
//     using MyMenuEntryRegistrar = MenuEntryRegistrar<&my_menu::register_factory, my_menu::Factory>;
template <auto Register, typename Factory>
struct MenuEntryRegistrar {
    MenuEntryRegistrar(std::string_view display_name, Factory factory) { Register(display_name, std::move(factory)); }
};

}  // namespace tavik
