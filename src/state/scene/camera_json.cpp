/*
 * Defines which camera fields are stored in JSON and under which keys, with the viewport as a
 * record nested in the camera data. Camera data is also copied through these tables, so a new
 * stored field has to be entered here or a copy loses it.
 */
#include "state/scene/camera_json.hpp"

#include "state/scene/components/component_json.hpp"

namespace tavik {

const json::RecordForm<CameraViewport>& record_form(const CameraViewport*) {
    using namespace json;
    // The record goes by "Viewport" here, which differs from the C++ type's name.
    static const RecordForm<CameraViewport> form("Viewport", {
        required("x", &CameraViewport::x),
        required("y", &CameraViewport::y),
        required("width", &CameraViewport::width),
        required("height", &CameraViewport::height),
    });
    return form;
}

const json::RecordForm<CameraData>& record_form(const CameraData*) {
    using namespace json;
    using D = CameraData;
    using Vec3 = MatrixArrayCodec<glm::vec3>;
    // The glm vectors name their codec explicitly, while the other fields leave the choice to the
    // member's type; a new vector field should follow the same pattern.
    static const RecordForm<D> form("CameraData", {
        required("viewport", &D::viewport),
        required("resolution_aspect_ratio", &D::resolution_aspect_ratio),
        required("resolution_width", &D::resolution_width),
        required("resolution_height", &D::resolution_height),
        required("fovy", &D::fovy),
        required<Vec3>("eye_pos", &D::eye_pos),
        required<Vec3>("left_ear_pos", &D::left_ear_pos),
        required<Vec3>("right_ear_pos", &D::right_ear_pos),
        required("use_target_node_for_ears", &D::use_target_node_for_ears),
        required<Vec3>("up", &D::up),
        required<Vec3>("dir", &D::dir),
        required("left", &D::left),
        required("right", &D::right),
        required("top", &D::top),
        required("bottom", &D::bottom),
        required("clipping_near", &D::clipping_near),
        required("clipping_far", &D::clipping_far),
        required("projection_type", &D::projection_type),
        required("culling_mask", &D::culling_mask),
    });
    return form;
}

}  // namespace tavik
