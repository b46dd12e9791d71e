#pragma once
// The registry of component types by tag name. It knows the thirteen tag
// names; each type registers itself from its own source file (a static
// ComponentRegistrar there), so adding a type touches no shared file.
// Names match exactly: no aliases, no listing by label.

#include <array>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik::component_registry {

inline constexpr std::array<std::string_view, 13> tag_names = {
    "Transformation", "Mesh",      "Material", "Sound",
    "Animation",      "Joint",     "MorphTarget", "LookAt",
    "Alpha",          "AnimationBlending", "MorphTargetAnimation", "TransformationAnimation",
    "Delay",
};

bool is_known_tag(std::string_view tag_name);

struct ComponentType {
    std::string tag_name;
    std::type_index type;
};

// Refuses (logs, answers false) a name outside the thirteen and a second
// registration of one name.
bool register_type(ComponentType entry);

const ComponentType* find(std::string_view tag_name);
const ComponentType* find(std::type_index type);
// Registered types, in the order of `tag_names`.
std::vector<const ComponentType*> registered();

}  // namespace tavik::component_registry

namespace tavik {

// Put one `static const ComponentRegistrar<T> registrar{"Tag"};` in the type's
// own .cpp file.
template <typename T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(std::string tag_name) {
        component_registry::register_type({std::move(tag_name), std::type_index(typeid(T))});
    }
};

}  // namespace tavik
