#include "state/scene/camera_controller/path_controller_json.hpp"

#include "helper/easing_json.hpp"
#include "helper/json/record.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"

namespace tavik {

Result<PathPoint> json::Codec<PathPoint>::read(const Cursor& at) {
    ObjectReader r(at, "PathPoint");
    PathPoint p;
    p.pos = r.required<glm::vec3>("pos");
    p.handle_in = r.required<glm::vec3>("handle_in");
    p.handle_out = r.required<glm::vec3>("handle_out");
    return r.finish(p);
}

json::Value json::Codec<PathPoint>::write(const PathPoint& p) {
    return ObjectWriter().field("pos", p.pos).field("handle_in", p.handle_in).field("handle_out", p.handle_out).finish();
}

Result<BezierPath> json::Codec<BezierPath>::read(const Cursor& at) {
    ObjectReader r(at, "BezierPath");
    BezierPath path;
    path.points = r.required<std::vector<PathPoint>>("points");
    path.closed = r.required<bool>("closed");
    return r.finish(std::move(path));
}

json::Value json::Codec<BezierPath>::write(const BezierPath& path) {
    return ObjectWriter().field("points", path.points).field("closed", path.closed).finish();
}

Result<PathControllerData> json::Codec<PathControllerData>::read(const Cursor& at) {
    ObjectReader r(at, "PathControllerData");
    PathControllerData fallback;
    PathControllerData d;
    d.path = r.optional("path", fallback.path);
    d.space = r.optional("space", fallback.space);
    d.loop_mode = r.optional("loop_mode", fallback.loop_mode);
    d.orientation = r.optional("orientation", fallback.orientation);
    d.easing = r.optional("easing", fallback.easing);
    d.speed = r.optional("speed", fallback.speed);
    d.look_at_pos = r.optional("look_at_pos", fallback.look_at_pos);
    d.up = r.optional("up", fallback.up);
    d.offset = r.optional("offset", fallback.offset);
    d.playing = r.optional("playing", fallback.playing);
    d.progress = r.optional("progress", fallback.progress);
    d.direction = r.optional("direction", fallback.direction);
    return r.finish(std::move(d));
}

json::Value json::Codec<PathControllerData>::write(const PathControllerData& d) {
    return ObjectWriter()
        .field("path", d.path)
        .field("space", d.space)
        .field("loop_mode", d.loop_mode)
        .field("orientation", d.orientation)
        .field("easing", d.easing)
        .field("speed", d.speed)
        .field("look_at_pos", d.look_at_pos)
        .field("up", d.up)
        .field("offset", d.offset)
        .field("playing", d.playing)
        .field("progress", d.progress)
        .field("direction", d.direction)
        .finish();
}

namespace camera_controller_json {

Result<std::unique_ptr<CameraController>> read_path_controller(const json::Cursor& at) {
    json::ObjectReader r(at, "PathController");
    auto base = r.required<CameraControllerBase>("base");
    auto data = r.required<PathControllerData>("data");
    if (auto s = r.finish(); !s) return s.error();
    auto controller = std::make_unique<PathController>();
    controller->header = std::move(base);
    controller->data = std::move(data);
    return std::unique_ptr<CameraController>(std::move(controller));
}

json::Value write_path_controller(const PathController& c) {
    return json::ObjectWriter::tagged(PathController::tag).field("base", c.header).field("data", c.data).finish();
}

}  // namespace camera_controller_json
}  // namespace tavik
