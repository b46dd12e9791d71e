#pragma once
// Named tags of scenes, nodes and components. A tag whose name begins with
// "__internal_" marks an engine-internal object. Run-time tags are never stored.

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "state/common/extras.hpp"

namespace tavik {

struct TagData {
    glm::vec3 color{0.12f, 0.45f, 0.88f};
    Origin origin = Origin::Runtime;
};

using Tags = std::unordered_map<std::string, TagData>;

inline constexpr std::string_view internal_tag_prefix = "__internal_";

// The first eleven characters are "__internal_"; shorter names never match.
inline bool is_internal_tag(std::string_view name) { return name.starts_with(internal_tag_prefix); }

inline bool has_internal_tag(const Tags& tags) {
    for (const auto& [name, data] : tags)
        if (is_internal_tag(name)) return true;
    return false;
}

}  // namespace tavik
