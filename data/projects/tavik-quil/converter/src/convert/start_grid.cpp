/*
 * Offsets a base point along two axes to place one slot. Only the distances are multiplied by the
 * scale, so the base must already be scaled.
 */
#include "convert/start_grid.hpp"

namespace dravon_converter::start_car {

Vec3 grid_point(const std::array<int, 3>& axis_order, const Vec3& base, const Vec3& forward, const Vec3& side,
                float row_distance, float column_distance, float scale) {
    Vec3 point{};
    for (int i = 0; i < 3; ++i) {
        const int a = axis_order[i];
        point[i] = base[a] + forward[a] * row_distance * scale + side[a] * column_distance * scale;
    }
    return point;
}

}  // namespace dravon_converter::start_car
