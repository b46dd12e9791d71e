#pragma once
// The stored records of the mesh and animation components: what scene files
// hold under the tags "Mesh" and "Animation".

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "helper/easing.hpp"
#include "helper/joint_pose.hpp"
#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "helper/option_or_id.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

struct MeshData {
    float b_volume_skin_multiplier = 1.1f;  // how far a skinned mesh's bounds are enlarged
};

struct MeshRecord {
    static constexpr std::string_view tag = "Mesh";
    ComponentBase base;
    MeshData data;
    RefOrValue<MeshResourceItem> mesh_resource;
    bool update_skin_bbox_on_animation = false;
};

struct JointFilter {
    RefOrValue<NodeItem> node;
    bool include = false;
};

struct AnimationRecord {
    static constexpr std::string_view tag = "Animation";
    ComponentBase base;
    bool looped = false;
    bool reverse = false;
    Easing easing = Easing::None;
    AnimationLayerType layer_type = AnimationLayerType::Blend;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 0.0f;
    float weight = 0.0f;
    float speed = 0.0f;
    std::vector<JointFilter> joint_filter;
    RefOrValue<NodeItem> in_place_joint_node;
    std::array<bool, 3> in_place_axis{};  // x, y, z
    bool in_place_rotation = false;
    RefOrValue<ComponentItem> sound_component;  // a Sound component of the node
};

template <>
struct json::EnumNames<AnimationLayerType> {
    static constexpr std::string_view type = "AnimationLayerType";
    static constexpr std::array<std::string_view, 5> names{"Blend", "Override", "OverrideComponent",
                                                            "AdditiveComponentAbsolute", "Additive"};
};

const json::RecordForm<MeshData>& record_form(const MeshData*);
const json::RecordForm<JointFilter>& record_form(const JointFilter*);
// Both records are written with "type" first.
template <>
struct json::Codec<MeshRecord> {
    static Result<MeshRecord> read(const Cursor& at);
    static Value write(const MeshRecord& record);
};
template <>
struct json::Codec<AnimationRecord> {
    static Result<AnimationRecord> read(const Cursor& at);
    static Value write(const AnimationRecord& record);
};

}  // namespace tavik
