#pragma once
// JSON form of a camera's stored data: viewport, resolution, projection, eye
// and ear positions and culling mask. The game copies camera data through it,
// so what is written reads back equal.

#include <array>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera.hpp"

namespace tavik {

template <>
struct json::EnumNames<CameraProjectionType> {
    static constexpr std::string_view type = "CameraProjectionType";
    static constexpr std::array<std::string_view, 2> names{"Perspective", "Orthogonal"};
};

const json::RecordForm<CameraViewport>& record_form(const CameraViewport*);

// The derived matrices and planes are not stored; a read leaves them zero.
const json::RecordForm<CameraData>& record_form(const CameraData*);

}  // namespace tavik
