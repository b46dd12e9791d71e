#pragma once
// KindRegistry: the kinds of one family (components, camera controllers,
// scene controllers), each described once, in its own file, by a description
// that a static registrar there hands in before main. The family's tag-name
// list, its add menu and its JSON kind table are all read from these
// descriptions, so adding a kind touches only that kind's files.
//
// The controller families share one description and one family frame,
// ControllerKind and ControllerFamily, below.
//
// A description is an aggregate with at least these members:
//   std::string_view tag_name;                      // the "type" of its records
//   std::optional<MenuSlot> menu;                   // its entry in the add menu, if any
//   <fn> make;                                      // builds the kind with its defaults (may be null)
//   Result<Item> (*read)(const json::Cursor&);      // null when the kind is not stored yet
//   json::Value (*write)(const Base&);              // null exactly when read is

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "helper/json/cursor.hpp"
#include "helper/json/record.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik {

class InspectorUi;  // the inspector's drawing context (inspector_ui.hpp)
struct PanelContext;

// A kind's entry in its family's add menu.
struct MenuSlot {
    std::string_view label = {};  // the display name; components offered by it are named after it
    int position = 0;        // menus list their entries by ascending position
    bool flag = false;       // kept for the editor's add list
};

// A JSON writer of a kind, taking the family's base: `&write_as<Component, Alpha, &write_alpha>`.
template <typename Base, typename T, json::Value (*Write)(const T&)>
json::Value write_as(const Base& item) {
    const T* typed = dynamic_cast<const T*>(&item);
    if (typed == nullptr) fatal(fmt::format("kind registry: `{}` is no {}", item.tag_name(), T::tag));
    return Write(*typed);
}

template <typename Kind, typename Item, typename Base>
class KindRegistry {
public:
    using JsonTable = json::KindTable<Item, Base>;
    using Factory = std::function<std::remove_pointer_t<decltype(Kind::make)>>;
    struct MenuEntry {
        std::string display_name;
        bool flag = false;  // kept for the editor's add list
        Factory factory;
    };

    KindRegistry(std::string_view log_target, std::string_view family) : log_target_(log_target), family_(family) {}

    // Refuses (logs, answers false) an empty tag name, a tag name given twice,
    // a menu label or position that is taken, and a reader without a writer.
    // The JSON table is built on first use: a kind added after that would be
    // missing from it, which ends the program.
    bool add(const Kind& kind) {
        std::lock_guard lock(mutex_);
        if (auto refusal = refusal_of(kind)) {
            log_error(log_target_, "{} registry: {}", family_, *refusal);
            return false;
        }
        if (json_built_) fatal(fmt::format("{} registry: `{}` registered after its first use", family_, kind.tag_name));
        kinds_.push_back(&kind);
        return true;
    }

    const Kind* find(std::string_view tag_name) const {
        return find_if([tag_name](const Kind& kind) { return kind.tag_name == tag_name; });
    }

    template <typename Match>
    const Kind* find_if(Match match) const {
        std::lock_guard lock(mutex_);
        for (const Kind* kind : kinds_)
            if (match(*kind)) return kind;
        return nullptr;
    }

    // Every kind, in ascending byte order of the tag names.
    std::vector<const Kind*> kinds() const {
        std::lock_guard lock(mutex_);
        std::vector<const Kind*> sorted = kinds_;
        std::sort(sorted.begin(), sorted.end(), [](const Kind* a, const Kind* b) { return a->tag_name < b->tag_name; });
        return sorted;
    }

    std::vector<std::string_view> tag_names() const {
        std::vector<std::string_view> names;
        for (const Kind* kind : kinds()) names.push_back(kind->tag_name);
        return names;
    }

    // The kinds offered in the add menu (a menu slot and a way to make them), by position.
    std::vector<const Kind*> menu() const {
        std::vector<const Kind*> offered;
        {
            std::lock_guard lock(mutex_);
            for (const Kind* kind : kinds_)
                if (kind->menu && kind->make) offered.push_back(kind);
        }
        std::sort(offered.begin(), offered.end(),
                  [](const Kind* a, const Kind* b) { return a->menu->position < b->menu->position; });
        return offered;
    }

    std::vector<MenuEntry> menu_entries() const {
        std::vector<MenuEntry> entries;
        for (const Kind* kind : menu())
            entries.push_back({std::string(kind->menu->label), kind->menu->flag, kind->make});
        return entries;
    }

    // The kind offered under the menu label, or nullptr.
    const Kind* offered(std::string_view label) const {
        return find_if([label](const Kind& kind) { return kind.menu && kind.make && kind.menu->label == label; });
    }

    // The kind offered under the menu label made with `args`, or an empty value.
    template <typename... Args>
    auto make_offered(std::string_view label, Args&&... args) const -> decltype(std::declval<Kind>().make(args...)) {
        if (const Kind* kind = offered(label)) return kind->make(std::forward<Args>(args)...);
        return {};
    }

    // The tagging frame of the family's stored kinds ("dyn <family>" in errors).
    const JsonTable& json_table() const {
        std::call_once(json_once_, [this] {
            std::vector<typename JsonTable::Kind> stored;
            for (const Kind* kind : kinds())
                if (kind->read) stored.push_back({kind->tag_name, kind->read, kind->write});
            std::lock_guard lock(mutex_);
            json_.emplace(std::string(family_), std::move(stored));
            json_built_ = true;
        });
        return *json_;
    }

private:
    std::optional<std::string> refusal_of(const Kind& kind) const {
        if (kind.tag_name.empty()) return std::string("a kind without a tag name");
        if ((kind.read == nullptr) != (kind.write == nullptr))
            return fmt::format("`{}` has a reader or a writer, not both", kind.tag_name);
        for (const Kind* other : kinds_) {
            if (other->tag_name == kind.tag_name || other == &kind)
                return fmt::format("`{}` is registered twice", kind.tag_name);
            if (!kind.menu || !other->menu) continue;
            if (other->menu->label == kind.menu->label)
                return fmt::format("menu entry '{}' of `{}` is taken by `{}`", kind.menu->label, kind.tag_name,
                                   other->tag_name);
            if (other->menu->position == kind.menu->position)
                return fmt::format("menu position {} of `{}` is taken by `{}`", kind.menu->position, kind.tag_name,
                                   other->tag_name);
        }
        return std::nullopt;
    }

    std::string_view log_target_;
    std::string_view family_;
    mutable std::mutex mutex_;
    std::vector<const Kind*> kinds_;
    mutable std::once_flag json_once_;
    mutable std::optional<JsonTable> json_;
    mutable bool json_built_ = false;
};

// A static registrar for a family's add function:
//     using ComponentKindRegistrar = KindRegistrar<ComponentKind, &component_registry::add>;
//     const ComponentKindRegistrar registrar{alpha_kind};   // in the kind's own .cpp
template <typename Kind, bool (*Add)(const Kind&)>
struct KindRegistrar {
    explicit KindRegistrar(const Kind& kind) { Add(kind); }
};

// The description of a controller kind (camera or scene controller).
template <typename Controller>
struct ControllerKind {
    std::string_view tag_name = {};
    // The pictograph the inspector shows with the kind's label (a camera
    // controller carries its own in its base instead).
    std::string_view icon = {};
    // A new controller with its defaults.
    std::unique_ptr<Controller> (*make)() = nullptr;
    std::optional<MenuSlot> menu = std::nullopt;
    // The kind's record in scene files; both null while it is not stored.
    Result<std::unique_ptr<Controller>> (*read)(const json::Cursor& at) = nullptr;
    json::Value (*write)(const Controller& controller) = nullptr;
    // The kind's panel in the inspector, drawn each frame while it is shown;
    // answers whether it changed the controller.
    bool (*panel)(Controller& controller, const PanelContext& context, InspectorUi& ui) = nullptr;
};

// A controller family: its registry and the menu of controllers read from it.
// `Names` gives the family's `log_target` and its `family` name (which starts
// its registry's messages and names its JSON table).
template <typename Controller, typename Names>
class ControllerFamily {
public:
    using Kind = ControllerKind<Controller>;
    using Registry = KindRegistry<Kind, std::unique_ptr<Controller>, Controller>;
    using MenuEntry = typename Registry::MenuEntry;

    // Refuses (logs, answers false) what KindRegistry::add refuses.
    static bool add(const Kind& kind) { return mutable_registry().add(kind); }
    static const Registry& registry() { return mutable_registry(); }

    // In menu order.
    static std::vector<MenuEntry> menu_entries() { return registry().menu_entries(); }
    // The entry's controller with its defaults, or nullptr when no kind is offered under the name.
    static std::unique_ptr<Controller> build(std::string_view display_name) {
        return registry().make_offered(display_name);
    }

private:
    // Built on first use, so registrars in other files may run in any order.
    static Registry& mutable_registry() {
        static Registry registry(Names::log_target, Names::family);
        return registry;
    }
};

}  // namespace tavik
