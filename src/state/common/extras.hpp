#pragma once
// Extras: the typed, string-keyed properties of scenes, nodes and components
// (the `tavik_` and `dravon_` keys of model files among them). Each entry
// remembers where it came from; that origin is kept in files.
//
// Most holders (a scene's empty nodes) have none: the map is made by the first
// insert, so empty extras are one pointer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "helper/heap_optional.hpp"

namespace tavik {

enum class Origin : std::uint8_t { Runtime = 0, Asset = 1, Scene = 2 };

// USize is its own alternative so that the kind survives a round trip.
struct USize {
    std::uint64_t value = 0;
    friend bool operator==(const USize&, const USize&) = default;
};

// Alternatives in the order of the stored kinds: Bool, String, Int32, Int64,
// UInt32, UInt64, USize, Float32, Float64, Vec2, Vec3, Vec4.
using ExtraValue = std::variant<bool, std::string, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t, USize,
                                float, double, glm::vec2, glm::vec3, glm::vec4>;

struct ExtraEntry {
    ExtraValue value;
    Origin origin = Origin::Runtime;
};

class Extras {
public:
    using Map = std::unordered_map<std::string, ExtraEntry>;

    // Inserts or replaces; a replaced entry keeps its origin, a new key is Runtime.
    void set(const std::string& key, ExtraValue value) {
        Map& map = made();
        auto it = map.find(key);
        if (it != map.end()) {
            it->second.value = std::move(value);
            return;
        }
        map.emplace(key, ExtraEntry{std::move(value), Origin::Runtime});
    }
    void set_string(const std::string& key, std::string text) { set(key, std::move(text)); }
    void set_bool(const std::string& key, bool flag) { set(key, flag); }
    void set_usize(const std::string& key, std::uint64_t value) { set(key, USize{value}); }
    // Inserts with an explicit origin (readers of files and assets).
    void insert(const std::string& key, ExtraEntry entry) { made().insert_or_assign(key, std::move(entry)); }

    const ExtraEntry* find(const std::string& key) const {
        if (!entries_) return nullptr;
        auto it = entries_->find(key);
        return it == entries_->end() ? nullptr : &it->second;
    }
    template <typename T>
    const T* get(const std::string& key) const {
        const ExtraEntry* entry = find(key);
        return entry ? std::get_if<T>(&entry->value) : nullptr;
    }

    bool erase(const std::string& key) { return entries_ && entries_->erase(key) > 0; }

    bool empty() const { return !entries_ || entries_->empty(); }
    std::size_t size() const { return entries_ ? entries_->size() : 0; }
    const Map& entries() const { return entries_ ? *entries_ : no_entries(); }
    Map::const_iterator begin() const { return entries().begin(); }
    Map::const_iterator end() const { return entries().end(); }

private:
    static const Map& no_entries() {
        static const Map none;
        return none;
    }
    Map& made() { return entries_.made(); }

    HeapOptional<Map> entries_;
};

}  // namespace tavik
