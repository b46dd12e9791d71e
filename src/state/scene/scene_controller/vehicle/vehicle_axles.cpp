/*
 * Projects the wheel centres on the forward axis to collect axle positions, then gives each wheel
 * its roles from the axle nearest to it. The list is sorted between the two passes, so index 0 is
 * the front axle and the last index the rear one. The results overwrite `steer`, `driven` and
 * `handbrake` in the record.
 */
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace tavik::vehicle_axles {

void find_axles(VehicleControllerRecord& record) {
    if (!record.frame) {
        return;
    }
    const glm::vec3 forward = record.frame->forward;
    std::vector<float> positions;
    for (const VehicleWheel& wheel : record.wheels) {
        const float p = glm::dot(wheel.center, forward);
        // Half the wheel's radius but at least 0.25: a 0.35 wheel joins an axle closer than 0.25,
        // a 0.8 wheel one closer than 0.4.
        const float reach = std::max(0.5f * wheel.radius, 0.25f);
        const bool joins = std::any_of(positions.begin(), positions.end(),
                                       [&](float position) { return std::abs(position - p) < reach; });
        if (!joins) {
            // The first wheel fixes the axle's position; wheels that join later do not shift it.
            positions.push_back(p);
        }
    }
    // Front first; the total order keeps a NaN position from breaking the sort.
    std::sort(positions.begin(), positions.end(), [](float a, float b) {
        return std::strong_order(b, a) == std::strong_ordering::less;
    });
    const int axles = static_cast<int>(positions.size());
    const bool tracked = record.drive == VehicleDrive::Tracked;
    const bool trailer = record.vehicle_type == VehicleType::Trailer;
    for (VehicleWheel& wheel : record.wheels) {
        const float p = glm::dot(wheel.center, forward);
        int axle = 0;
        for (int i = 1; i < axles; ++i) {
            // Strictly nearer, so a wheel midway between two axles goes to the front one.
            if (std::abs(positions[i] - p) < std::abs(positions[axle] - p)) {
                axle = i;
            }
        }
        if (tracked) {
            wheel.steer = 0.0f;
            wheel.driven = !trailer;
            wheel.handbrake = true;
            continue;
        }
        if (record.vehicle_type == VehicleType::Tank || trailer) {
            wheel.steer = 0.0f;
        } else if (record.vehicle_type == VehicleType::MultiAxle && axles >= 3 && axle == 1) {
            // Axles at 3.0, 1.8 and -2.0 get the shares 1.0, 0.6 and 0.
            wheel.steer = 0.6f;
        } else {
            wheel.steer = axle == 0 && axles >= 2 ? 1.0f : 0.0f;
        }
        if (trailer) {
            wheel.driven = false;
            wheel.handbrake = true;
            continue;
        }
        switch (record.drive) {
            case VehicleDrive::Front: wheel.driven = axles < 2 || axle == 0; break;
            case VehicleDrive::Rear: wheel.driven = axles < 2 || axle == axles - 1; break;
            default: wheel.driven = true; break;
        }
        // A lone axle takes the handbrake as well as the drive.
        wheel.handbrake = axles < 2 || axle == axles - 1;
    }
}

}  // namespace tavik::vehicle_axles
