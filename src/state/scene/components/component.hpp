#pragma once
// The component model: ComponentBase (the header every component holds), the
// Component interface, the shared handle ComponentItem, and the operations on
// component lists (lookups by type and id, removal, merging).
//
// Lists are ordered and every lookup answers the first match in list order.
// Each list operation locks one component at a time, only for the question it
// asks; the caller holds whatever protects the list itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "helper/heap_optional.hpp"
#include "helper/shared.hpp"
#include "state/common/extras.hpp"
#include "state/common/tag_data.hpp"
#include "state/scene/update_context.hpp"

namespace tavik {

class Component;
struct ComponentKind;
struct Node;
struct Instance;
struct LoadContext;
struct Texture;
struct SoundSource;

using ComponentItem = Shared<Component>;
using NodeItem = Shared<Node>;
using InstanceItem = Shared<Instance>;
using TextureItem = Shared<Texture>;

// Data the renderer attaches to a component; the renderer recognises its own
// type by downcasting.
class RenderItem {
public:
    virtual ~RenderItem() = default;
};

// The stored fields of a component's header (its record form lists them in
// file order; here the flags sit together, as every component holds them).
struct ComponentHeader {
    std::string uuid;
    std::string name;
    // A help text; only a few kinds have one.
    HeapOptional<std::string> info;
    Extras extras;
    Tags tags;
    bool is_enabled = true;
    bool from_file = false;
    bool export_ = true;  // the export flag
};

// A kind's display name and icon: texts that live as long as the program.
struct KindTexts {
    std::string_view label;
    std::string_view icon;
};

// A component's header: the stored fields, then the runtime ones. A header
// read from a file is assigned to the ComponentHeader part, so the runtime
// fields the component model gave the component stay.
struct ComponentBase : ComponentHeader {
    // Runtime fields, never stored.
    std::uint32_t id = 0;
    std::string_view type_label() const { return kind_texts->label; }
    std::string_view icon() const { return kind_texts->icon; }
    // Every component of a kind points at one copy of the kind's texts; a
    // header read from a file has empty ones until its kind gives it its own.
    void set_kind_texts(std::string_view label, std::string_view icon);
    const KindTexts* kind_texts = &no_kind_texts;
    std::unique_ptr<RenderItem> render_item;
    bool remove_requested = false;
    // Raised by the default, empty hooks below: the type has no per-frame
    // work there, so the update passes stop lending the component out to call them.
    bool idle_update = false;
    bool idle_update_instance = false;

    // A new header: fresh id and uuid, enabled, exported, empty maps.
    static ComponentBase create(std::string name, std::string_view type_label, std::string_view icon);
    // The same with the type label and icon of the kind's description.
    static ComponentBase create(std::string name, const ComponentKind& kind);
    // The header of a copy: fresh id and uuid, the rest copied, from_file false,
    // no render item, no removal request.
    ComponentBase duplicate() const;

    static constexpr KindTexts no_kind_texts{};
};

class Component {
public:
    virtual ~Component() = default;

    virtual const ComponentBase& base() const = 0;
    virtual ComponentBase& base_mut() = 0;
    // The type's registry tag name.
    virtual std::string_view tag_name() const = 0;

    const Extras& extras() const { return base().extras; }
    Extras& extras_mut() { return base_mut().extras; }
    std::uint32_t id() const { return base().id; }
    bool is_enabled() const { return base().is_enabled; }
    const std::string& name() const { return base().name; }

    // Called once after the component was read from a file and got a fresh id,
    // before it joins its node; resolves its references against the context.
    virtual void setup(LoadContext& context) { (void)context; }
    // Per-frame hook: runs write-locked with its node unlocked.
    virtual void update(const NodeItem& node, UpdateContext& context) {
        (void)node;
        (void)context;
        base_mut().idle_update = true;
    }
    // Per-instance hook; `node` is empty when the instance's node is unresolved.
    virtual void update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext& context) {
        (void)node;
        (void)instance;
        (void)context;
        base_mut().idle_update_instance = true;
    }
    virtual bool should_update(std::uint8_t run_mode) const { return run_mode != 0; }
    // A copy in a new handle, or an empty handle for types that cannot be copied.
    virtual ComponentItem duplicate() const { return {}; }
    virtual bool can_duplicate() const { return false; }
    // Told when a node of its subtree is removed, to let go of references to it.
    virtual bool on_node_removed(const NodeItem& removed) {
        (void)removed;
        return false;
    }
    virtual void set_enabled(bool enabled) { base_mut().is_enabled = enabled; }
};

// Load context of `Component::setup`: what was loaded with the scene so far.
// The project loader adds its resource lists (textures, meshes, sounds).
struct LoadContext {
    std::vector<ComponentItem> components;  // components read so far, in order
    std::vector<TextureItem> textures;      // textures loaded with the scene
    std::vector<Shared<SoundSource>> sounds;  // the state's sound sources
};

namespace component {

namespace cast_detail {

// Where T sits in a component of one dynamic type: a fixed byte offset from
// its Component part (the same for every object of that type), or nowhere.
// Each T keeps a small open-addressed table from the dynamic type's
// type_info to that answer, filled by one dynamic_cast per type and read
// without a lock, so the per-frame lookups by type and role compare
// pointers instead of walking the class hierarchy.
inline constexpr std::ptrdiff_t nowhere = PTRDIFF_MIN;
inline constexpr std::size_t table_size = 128;

struct Slot {
    std::atomic<const std::type_info*> type{nullptr};
    std::atomic<std::ptrdiff_t> offset{nowhere};
};

template <typename T>
struct Table {
    static inline Slot slots[table_size];
};

// Guards the filling of every table's slots; reads take no lock.
std::mutex& fill_mutex();

template <typename T>
std::ptrdiff_t offset_from_cast(const Component& c) {
    const T* cast = dynamic_cast<const T*>(&c);
    if (cast == nullptr) return nowhere;
    return reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(&c);
}

template <typename T>
std::ptrdiff_t offset_of(const Component& c) {
    const std::type_info* type = &typeid(c);
    Slot* slots = Table<T>::slots;
    const std::size_t start = (reinterpret_cast<std::uintptr_t>(type) >> 4) % table_size;
    for (std::size_t probe = 0; probe < table_size; ++probe) {
        Slot& slot = slots[(start + probe) % table_size];
        const std::type_info* seen = slot.type.load(std::memory_order_acquire);
        if (seen == type) return slot.offset.load(std::memory_order_relaxed);
        if (seen != nullptr) continue;
        std::lock_guard lock(fill_mutex());
        seen = slot.type.load(std::memory_order_acquire);
        if (seen == type) return slot.offset.load(std::memory_order_relaxed);
        if (seen != nullptr) continue;  // taken by another type meanwhile
        const std::ptrdiff_t offset = offset_from_cast<T>(c);
        slot.offset.store(offset, std::memory_order_relaxed);
        slot.type.store(type, std::memory_order_release);
        return offset;
    }
    return offset_from_cast<T>(c);  // a full table: more types than slots
}

}  // namespace cast_detail

// Type identity: the concrete type or role behind a component, or nullptr.
template <typename T>
const T* as(const Component& c) {
    const std::ptrdiff_t offset = cast_detail::offset_of<T>(c);
    if (offset == cast_detail::nowhere) return nullptr;
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(&c) + offset);
}
template <typename T>
T* as(Component& c) {
    const std::ptrdiff_t offset = cast_detail::offset_of<T>(c);
    if (offset == cast_detail::nowhere) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
}

template <typename T>
bool is(const ComponentItem& item) {
    return as<T>(*item.read()) != nullptr;
}

// First component of type T (enabled or not), or an empty handle.
template <typename T>
ComponentItem find_first(const std::vector<ComponentItem>& list) {
    for (const auto& item : list)
        if (is<T>(item)) return item;
    return {};
}

// All components of type T, in list order.
template <typename T>
std::vector<ComponentItem> find_all(const std::vector<ComponentItem>& list) {
    std::vector<ComponentItem> found;
    for (const auto& item : list)
        if (is<T>(item)) found.push_back(item);
    return found;
}

ComponentItem find_by_id(const std::vector<ComponentItem>& list, std::uint32_t id);
// Removes the first component with the id; answers whether one went.
bool remove_by_id(std::vector<ComponentItem>& list, std::uint32_t id);
// Removes every component whose id is listed; answers whether the list got shorter.
bool remove_by_ids(std::vector<ComponentItem>& list, const std::vector<std::uint32_t>& ids);
std::vector<std::uint32_t> collect_ids(const std::vector<ComponentItem>& list);
bool id_not_in_set(const ComponentItem& item, const std::unordered_set<std::uint32_t>& ids);

struct MergeEntry {
    ComponentItem item;
    bool front = false;  // goes to the head of the target list
};
// The components of `b` that `a` lacks (by id), in b's order; those at a
// position of b below half of a's length go to the front.
std::vector<MergeEntry> components_to_merge(const std::vector<ComponentItem>& a,
                                            const std::vector<ComponentItem>& b);

}  // namespace component
}  // namespace tavik
