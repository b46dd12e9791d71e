#pragma once
// The stored part of the mesh component's data, and the joint filter and
// layer names the animation component stores.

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

}  // namespace tavik
