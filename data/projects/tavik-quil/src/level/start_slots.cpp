/*
 * Works out where the cars of a race stand and how they are turned. parse_grid_slots reads
 * positions out of JSON, while grid_slots computes them from an origin and two direction vectors.
 * start_slots_for_racers takes such a list and gives back one slot per racer, and
 * rotation_from_forward_up turns a direction into a quaternion. The functions share no state.
 */
#include "level/start_slots.hpp"

#include <cmath>

#include "helper/console_log.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil {

namespace field {

std::vector<StartSlot> parse_grid_slots(const tavik::json::Value* slots, glm::vec3 heading) {
    std::vector<StartSlot> result;
    const auto* elements = slots != nullptr ? slots->as_array() : nullptr;
    if (elements == nullptr) return result;
    result.reserve(4);
    for (const tavik::json::Value& element : *elements) {
        const auto* entries = element.as_array();
        // A skipped element leaves no gap: later slots move up, so an index into the result can be
        // lower than the one in the JSON.
        if (entries == nullptr || entries->size() < 3) continue;
        const auto x = (*entries)[0].as_f64(), y = (*entries)[1].as_f64(), z = (*entries)[2].as_f64();
        if (!x || !y || !z) continue;
        result.push_back({{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)}, heading});
    }
    return result;
}

std::vector<StartSlot> grid_slots(glm::vec3 origin, glm::vec3 lateral_axis, glm::vec3 row_step, std::uint64_t first,
                                  std::uint64_t end) {
    std::vector<StartSlot> result;
    for (std::uint64_t i = first; i < end; ++i) {
        // Both divisions are done on whole numbers before the cast. Slot 7 gives column 2 and row
        // 1, so it lies 0.8 * 2 - 0.4 = 1.2 lateral axes across and one row step behind the
        // origin.
        const auto column = static_cast<float>(i % 5);
        const auto row = static_cast<float>(i / 5);
        const float lateral = 0.8f * column - 0.4f;
        result.push_back({origin + lateral_axis * lateral - row_step * row, row_step});
    }
    return result;
}

}  // namespace field

namespace app {

namespace {

constexpr std::string_view log_target = "tavik_quil::app";

glm::vec3 position_of(const tavik::NodeItem& node) {
    // A missing node, like one without a transformation, counts as standing at the origin.
    if (!node) return glm::vec3(0.0f);
    auto locked = node.read();
    const tavik::ComponentItem transformation = tavik::component::find_transformation(locked->components);
    if (!transformation) return glm::vec3(0.0f);
    auto component = transformation.read();
    return tavik::component::as<tavik::Transformation>(*component)->data().position;
}

bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

std::vector<StartSlot> start_slots_for_racers(const std::vector<StartSlot>& level_slots, std::uint64_t offset,
                                              const tavik::NodeItem& fallback, std::uint64_t racers) {
    std::vector<StartSlot> result;
    result.reserve(racers);
    for (std::uint64_t k = 0; k < racers; ++k) {
        // With 5 level slots, offset 3 and 4 racers, racers 0 and 1 take slots 3 and 4, while
        // racers 2 and 3 share the fallback position.
        if (k + offset < level_slots.size()) {
            result.push_back(level_slots[k + offset]);
        } else {
            result.push_back({position_of(fallback), {-0.0f, -0.0f, -1.0f}});
        }
    }
    return result;
}

glm::quat rotation_from_forward_up(glm::vec3 forward, glm::vec3 up) {
    const glm::vec3 f = forward / std::sqrt(glm::dot(forward, forward));
    const glm::vec3 across = glm::cross(up, f);
    const glm::vec3 r = across / std::sqrt(glm::dot(across, across));
    const glm::vec3 u = glm::cross(f, r);
    glm::quat q;  // w first in the constructor; the fields are set one by one
    // The trace of the matrix with columns r, u and f. Each branch takes the root of a component
    // that is not near zero, so that dividing by s stays accurate. Forward (0, 0, -1) with up (0,
    // 1, 0) gives t = -1, lands in the u.y branch with s = 4 and yields y = 1, a half turn.
    const float t = r.x + u.y + f.z;
    if (t > 0.0f) {
        const float s = 2.0f * std::sqrt(t + 1.0f);
        q.w = s / 4.0f;
        q.x = (u.z - f.y) / s;
        q.y = (f.x - r.z) / s;
        q.z = (r.y - u.x) / s;
    } else if (r.x > u.y && r.x > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
        q.x = s / 4.0f;
        q.y = (u.x + r.y) / s;
        q.z = (f.x + r.z) / s;
        q.w = (u.z - f.y) / s;
    } else if (u.y > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
        q.y = s / 4.0f;
        q.x = (u.x + r.y) / s;
        q.z = (f.y + u.z) / s;
        q.w = (f.x - r.z) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
        q.z = s / 4.0f;
        q.x = (f.x + r.z) / s;
        q.y = (f.y + u.z) / s;
        q.w = (r.y - u.x) / s;
    }
    // A zero length above gives 0 / 0. NaN fails each comparison, falls through to the last branch
    // and reaches q, so one test here is enough.
    if (!finite(q)) {
        tavik::log_warning(log_target, "start: no rotation faces ({}, {}, {}) with up ({}, {}, {}) - not turned",
                           forward.x, forward.y, forward.z, up.x, up.y, up.z);
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return q;
}

}  // namespace app

}  // namespace tavik_quil
