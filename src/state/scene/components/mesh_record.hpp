#pragma once
// The stored record of the mesh component (what scene files hold under the tag "Mesh"),
// and the joint filter and layer names the animation component stores.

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

template <>
struct json::EnumNames<AnimationLayerType> {
    static constexpr std::string_view type = "AnimationLayerType";
    static constexpr std::array<std::string_view, 5> names{"Blend", "Override", "OverrideComponent",
                                                            "AdditiveComponentAbsolute", "Additive"};
};

const json::RecordForm<MeshData>& record_form(const MeshData*);
const json::RecordForm<JointFilter>& record_form(const JointFilter*);
// The record is written with "type" first.
template <>
struct json::Codec<MeshRecord> {
    static Result<MeshRecord> read(const Cursor& at);
    static Value write(const MeshRecord& record);
};

}  // namespace tavik
