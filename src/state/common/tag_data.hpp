#pragma once
// Named tags of scenes, nodes and components. A tag whose name begins with
// "__internal_" marks an engine-internal object. Run-time tags are never stored.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <glm/vec3.hpp>

#include "helper/heap_optional.hpp"
#include "state/common/extras.hpp"

namespace tavik {

struct TagData {
    glm::vec3 color{0.12f, 0.45f, 0.88f};
    Origin origin = Origin::Runtime;
};

// A map from tag name to its data. Most holders (a scene's empty nodes) have
// no tags: the map is made by the first insert, so empty tags are one pointer.
class Tags {
public:
    using Map = std::unordered_map<std::string, TagData>;
    using value_type = Map::value_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    Tags() = default;
    Tags(std::initializer_list<value_type> list) {
        if (list.size() != 0) map_ = Map(list);
    }

    iterator begin() { return map_ ? map_->begin() : none().begin(); }
    iterator end() { return map_ ? map_->end() : none().end(); }
    const_iterator begin() const { return map_ ? map_->cbegin() : none().cbegin(); }
    const_iterator end() const { return map_ ? map_->cend() : none().cend(); }

    bool empty() const { return !map_ || map_->empty(); }
    std::size_t size() const { return map_ ? map_->size() : 0; }
    bool contains(const std::string& name) const { return map_ && map_->contains(name); }
    std::size_t count(const std::string& name) const { return contains(name) ? 1 : 0; }
    iterator find(const std::string& name) { return map_ ? map_->find(name) : end(); }
    const_iterator find(const std::string& name) const { return map_ ? map_->find(name) : end(); }
    // Throws std::out_of_range for a name that is not there, as a map does.
    const TagData& at(const std::string& name) const { return map_ ? map_->at(name) : none().at(name); }
    TagData& at(const std::string& name) { return map_ ? map_->at(name) : none().at(name); }

    TagData& operator[](const std::string& name) { return made()[name]; }
    template <typename... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return made().emplace(std::forward<Args>(args)...);
    }
    template <typename Data>
    std::pair<iterator, bool> insert_or_assign(const std::string& name, Data&& data) {
        return made().insert_or_assign(name, std::forward<Data>(data));
    }
    std::size_t erase(const std::string& name) { return map_ ? map_->erase(name) : 0; }
    void clear() { map_.reset(); }

private:
    // Never written: only its end is handed out while no map was made.
    static Map& none() {
        static Map empty_map;
        return empty_map;
    }
    Map& made() { return map_.made(); }

    HeapOptional<Map> map_;
};

inline constexpr std::string_view internal_tag_prefix = "__internal_";

// The first eleven characters are "__internal_"; shorter names never match.
inline bool is_internal_tag(std::string_view name) { return name.starts_with(internal_tag_prefix); }

inline bool has_internal_tag(const Tags& tags) {
    for (const auto& [name, data] : tags)
        if (is_internal_tag(name)) return true;
    return false;
}

}  // namespace tavik
