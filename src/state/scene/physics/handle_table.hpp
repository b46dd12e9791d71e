#pragma once
// Stable (index, generation) handles over owned library objects. A freed slot
// bumps its generation, so a handle kept past a removal resolves to nothing
// instead of to whatever took the slot next.

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavik {

template <typename Tag>
struct SlotHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    auto operator<=>(const SlotHandle&) const = default;
};

struct RigidBodyTag;
struct ColliderTag;
struct JointTag;
using RigidBodyHandle = SlotHandle<RigidBodyTag>;
using ColliderHandle = SlotHandle<ColliderTag>;
using JointHandle = SlotHandle<JointTag>;

template <typename Handle, typename T>
class HandleTable {
public:
    Handle insert(T value) {
        if (!free_.empty()) {
            std::uint32_t index = free_.back();
            free_.pop_back();
            slots_[index].value = std::move(value);
            return Handle{index, slots_[index].generation};
        }
        slots_.push_back(Slot{std::move(value), 0});
        return Handle{static_cast<std::uint32_t>(slots_.size() - 1), 0};
    }
    T* get(Handle handle) {
        if (handle.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[handle.index];
        if (slot.generation != handle.generation || !slot.value) return nullptr;
        return &*slot.value;
    }
    const T* get(Handle handle) const { return const_cast<HandleTable*>(this)->get(handle); }
    // Answers the removed value; nothing for a handle that does not resolve.
    std::optional<T> remove(Handle handle) {
        if (!get(handle)) return std::nullopt;
        Slot& slot = slots_[handle.index];
        std::optional<T> taken = std::move(slot.value);
        slot.value.reset();
        ++slot.generation;
        free_.push_back(handle.index);
        return taken;
    }
    template <typename F>
    void for_each(F&& visit) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) visit(Handle{i, slots_[i].generation}, *slots_[i].value);
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace tavik
