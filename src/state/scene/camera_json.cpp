#include "state/scene/camera_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

Result<CameraViewport> json::Codec<CameraViewport>::read(const Cursor& at) {
    ObjectReader r(at, "Viewport");
    CameraViewport v;
    v.x = r.required<float>("x");
    v.y = r.required<float>("y");
    v.width = r.required<float>("width");
    v.height = r.required<float>("height");
    return r.finish(v);
}

json::Value json::Codec<CameraViewport>::write(const CameraViewport& v) {
    return ObjectWriter().field("x", v.x).field("y", v.y).field("width", v.width).field("height", v.height).finish();
}

Result<CameraData> json::Codec<CameraData>::read(const Cursor& at) {
    ObjectReader r(at, "CameraData");
    CameraData d;
    d.viewport = r.required<CameraViewport>("viewport");
    d.resolution_aspect_ratio = r.required<float>("resolution_aspect_ratio");
    d.resolution_width = r.required<std::uint32_t>("resolution_width");
    d.resolution_height = r.required<std::uint32_t>("resolution_height");
    d.fovy = r.required<float>("fovy");
    d.eye_pos = r.required<MatrixArray<glm::vec3>>("eye_pos").value;
    d.left_ear_pos = r.required<MatrixArray<glm::vec3>>("left_ear_pos").value;
    d.right_ear_pos = r.required<MatrixArray<glm::vec3>>("right_ear_pos").value;
    d.use_target_node_for_ears = r.required<bool>("use_target_node_for_ears");
    d.up = r.required<MatrixArray<glm::vec3>>("up").value;
    d.dir = r.required<MatrixArray<glm::vec3>>("dir").value;
    d.left = r.required<float>("left");
    d.right = r.required<float>("right");
    d.top = r.required<float>("top");
    d.bottom = r.required<float>("bottom");
    d.clipping_near = r.required<float>("clipping_near");
    d.clipping_far = r.required<float>("clipping_far");
    d.projection_type = r.required<CameraProjectionType>("projection_type");
    d.culling_mask = r.required<std::uint32_t>("culling_mask");
    return r.finish(d);
}

json::Value json::Codec<CameraData>::write(const CameraData& d) {
    return ObjectWriter()
        .field("viewport", d.viewport)
        .field("resolution_aspect_ratio", d.resolution_aspect_ratio)
        .field("resolution_width", d.resolution_width)
        .field("resolution_height", d.resolution_height)
        .field("fovy", d.fovy)
        .field("eye_pos", d.eye_pos)
        .field("left_ear_pos", d.left_ear_pos)
        .field("right_ear_pos", d.right_ear_pos)
        .field("use_target_node_for_ears", d.use_target_node_for_ears)
        .field("up", d.up)
        .field("dir", d.dir)
        .field("left", d.left)
        .field("right", d.right)
        .field("top", d.top)
        .field("bottom", d.bottom)
        .field("clipping_near", d.clipping_near)
        .field("clipping_far", d.clipping_far)
        .field("projection_type", d.projection_type)
        .field("culling_mask", d.culling_mask)
        .finish();
}

}  // namespace tavik
