#pragma once
// JSON form of a camera's stored data: viewport, resolution, projection, eye
// and ear positions and culling mask. The game copies camera data through it,
// so what is written reads back equal.

#include <array>
#include <string_view>

#include "helper/json/codec.hpp"
#include "state/scene/camera.hpp"

namespace tavik {

template <>
struct json::EnumNames<CameraProjectionType> {
    static constexpr std::string_view type = "CameraProjectionType";
    static constexpr std::array<std::string_view, 2> names{"Perspective", "Orthogonal"};
};

template <>
struct json::Codec<CameraViewport> {
    static Result<CameraViewport> read(const Cursor& at);
    static Value write(const CameraViewport& viewport);
};

// The derived matrices and planes are not stored; a read leaves them zero.
template <>
struct json::Codec<CameraData> {
    static Result<CameraData> read(const Cursor& at);
    static Value write(const CameraData& data);
};

}  // namespace tavik
