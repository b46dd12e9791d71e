/*
 * Builds the field tables through which a follow controller is read and written, with its view
 * data as a nested record.
 */
#include "state/scene/camera_controller/follow_controller_json.hpp"

#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik {

// The pointer is unnamed and never read; its type alone selects the overload.
const json::RecordForm<FollowControllerData>& record_form(const FollowControllerData*) {
    using namespace json;
    using D = FollowControllerData;
    // Built on the first call and kept, so the returned reference stays valid. The changed flag
    // has no entry: it is runtime state and does not reach the file.
    static const RecordForm<D> form("FollowControllerData", {
        required("offset", &D::offset),
        with_default("yaw", &D::yaw),
        with_default("pitch", &D::pitch),
    });
    return form;
}

namespace camera_controller_json {
namespace {

const json::RecordForm<FollowController>& form() {
    using namespace json;
    using C = FollowController;
    static const RecordForm<C> form("FollowController", {
        required("base", &C::header),
        required("data", &C::data),
        with_default("basis", &C::basis),
        with_default("mouse_look", &C::mouse_look),
        with_default("mouse_sensitivity", &C::mouse_sensitivity),
    });
    return form;
}

}  // namespace

Result<std::unique_ptr<CameraController>> read_follow_controller(const json::Cursor& at) {
    return read_with(form(), at);
}

// Writes the same tag under which the kind is registered.
json::Value write_follow_controller(const FollowController& c) { return form().write_tagged(FollowController::tag, c); }

}  // namespace camera_controller_json
}  // namespace tavik
