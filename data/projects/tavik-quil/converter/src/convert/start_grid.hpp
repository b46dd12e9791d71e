#pragma once
// The start grid of a level: slots behind the start position along its forward
// and side axes.

#include <array>

namespace dravon_converter::start_car {

using Vec3 = std::array<float, 3>;

// Component i is B[a] + F[a] × r × k + S[a] × c × k with a = axis_order[i]:
// base point B, forward and side axes F and S, row and column distances r and c, scale k.
Vec3 grid_point(const std::array<int, 3>& axis_order, const Vec3& base, const Vec3& forward, const Vec3& side,
                float row_distance, float column_distance, float scale);

}  // namespace dravon_converter::start_car
