/*
 * Turns the scene's lights into shadow view matrices and tests spheres against them. Lights get
 * runs of consecutive layers in list order, and each run is filled by the builder for its light
 * type: cube faces, a single cone or camera cascades. The layer of a view is its slot's first
 * index plus its place in the run, so the view counts and the builders must agree. ViewVolume
 * takes a finished matrix apart into planes for culling.
 */
#include "rendering/shadow_views.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "rendering/frame_uniforms.hpp"

namespace tavik::shadow {

namespace {

constexpr float pi = 3.14159265358979323846f;
// Cube faces a little wider than 90 degrees, so neighbouring faces overlap at the seams.
constexpr float point_face_fov = 1.02f * pi / 2.0f;
// Weight of the logarithmic split against the uniform one.
constexpr float cascade_log_weight = 0.75f;
// views_for reserves this many layers and add_cascades fills them, so both follow from the one
// number.
constexpr std::uint32_t cascade_count = 3;

glm::vec3 light_direction(glm::vec3 dir) {
    // Normalizing a zero vector would give NaN, so a light without a direction shines straight
    // down.
    if (std::abs(dir.x) < 1e-6f && std::abs(dir.y) < 1e-6f && std::abs(dir.z) < 1e-6f) return {0.0f, -1.0f, 0.0f};
    return glm::normalize(dir);
}

// Straight up or down, the usual up vector is parallel to the view: take +Z instead.
glm::vec3 up_for(glm::vec3 direction) {
    return std::abs(direction.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::mat4 perspective_view_proj(glm::vec3 eye, glm::vec3 direction, glm::vec3 up, float fov, float near, float far) {
    const glm::mat4 view = glm::lookAtRH(eye, eye + direction, up);
    // GLM's NO projection has depth -1..1, while ViewVolume counts on 0..1 from the result of
    // gpu_projection.
    return gpu_projection(glm::perspectiveRH_NO(fov, 1.0f, near, far), false) * view;
}

struct PerspectiveRange {
    float near;
    float far;
};

PerspectiveRange perspective_range(const Light& light, float default_distance) {
    const float far = light.range > 0.0f ? light.range : default_distance;
    // Near is a hundredth of far but at least 0.01: a range of 50 gives 0.5, and a range of 0.5
    // gives 0.01 instead of 0.005. A range of zero or less uses the default distance.
    return {std::max(0.01f * far, 0.01f), far};
}

void add_point_views(std::vector<ShadowView>& out, std::uint32_t first, const Light& light, float default_distance) {
    struct Face {
        glm::vec3 axis;
        glm::vec3 up;
    };
    // The order fixes which layer each direction gets, first + 0 for +X up to first + 5 for -Z.
    // The two Y faces use +Z as up, since +Y would be parallel to their view.
    static const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},
    }};
    const PerspectiveRange range = perspective_range(light, default_distance);
    for (std::uint32_t face = 0; face < faces.size(); ++face)
        out.push_back({first + face, perspective_view_proj(light.pos, faces[face].axis, faces[face].up, point_face_fov,
                                                           range.near, range.far)});
}

void add_spot_view(std::vector<ShadowView>& out, std::uint32_t first, const Light& light, float default_distance) {
    const glm::vec3 direction = light_direction(light.dir);
    const PerspectiveRange range = perspective_range(light, default_distance);
    // max_angle is measured from the axis, so it is doubled: 0.5 gives a field of view of 1
    // radian. The clamp keeps it above zero and below pi, where the perspective matrix breaks
    // down.
    const float fov = std::clamp(2.0f * light.max_angle, 0.02f, 0.98f * pi);
    out.push_back({first, perspective_view_proj(light.pos, direction, up_for(direction), fov, range.near, range.far)});
}

// Moves the matrix by less than a texel so that the world origin lands on a
// texel centre: the cascade then moves in whole texels as the camera moves.
void snap_to_texels(glm::mat4& view_proj, std::uint32_t side) {
    const glm::vec4 origin = view_proj * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Clip space is 2 wide, so one unit is side / 2 texels. With side 1024, an origin at 0.1003 is
    // texel 51.35; it is rounded to 51, and the matrix moves by about -0.0007. No divide by w is
    // needed, since the projection is orthographic.
    const float half = static_cast<float>(side) / 2.0f;
    const float x = origin.x * half;
    const float y = origin.y * half;
    view_proj[3][0] += (std::round(x) - x) / half;
    view_proj[3][1] += (std::round(y) - y) / half;
}

void add_cascades(std::vector<ShadowView>& out, std::uint32_t first, const Light& light, const CameraData& camera,
                  std::uint32_t side, float shadow_max_distance) {
    const glm::vec3 direction = light_direction(light.dir);
    // These bounds keep 0 < n < f <= f_cam, so that f / n and the divisions by f_cam - n below
    // stay finite.
    const float n = std::max(camera.clipping_near, 0.001f);
    const float f_cam = std::max(camera.clipping_far, n + 0.01f);
    const float f = std::max(std::min(f_cam, shadow_max_distance), n + 0.01f);

    std::array<float, cascade_count + 1> splits{n};
    for (std::uint32_t i = 1; i <= cascade_count; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(cascade_count);
        // Blends both schemes. With n = 0.1 and f = 100, the first split is 0.75 * 1 + 0.25 * 33.4
        // = 9.1 and the second about 24.2; the last is f itself.
        splits[i] = cascade_log_weight * n * std::pow(f / n, share) + (1.0f - cascade_log_weight) * (n + (f - n) * share);
    }

    // The frustum's corner rays, from the near plane's corners to the far plane's.
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    std::array<glm::vec3, 4> near_corners;
    std::array<glm::vec3, 4> far_corners;
    const std::array<glm::vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (std::size_t c = 0; c < corners.size(); ++c) {
        // Unprojects with depth -1 for near and 1 for far, so camera.projection has to use that
        // range.
        const glm::vec4 a = inverse * glm::vec4(corners[c], -1.0f, 1.0f);
        const glm::vec4 b = inverse * glm::vec4(corners[c], 1.0f, 1.0f);
        near_corners[c] = glm::vec3(a) / a.w;
        far_corners[c] = glm::vec3(b) / b.w;
    }

    for (std::uint32_t i = 0; i < cascade_count; ++i) {
        std::array<glm::vec3, 8> points;
        for (std::size_t c = 0; c < 4; ++c) {
            // Measured against f_cam rather than f, because the corner rays run to the camera's
            // own far plane. With f_cam = 1000, the split at 9.1 lies at 9 / 999.9 = 0.009 of the
            // ray.
            const float t0 = (splits[i] - n) / (f_cam - n);
            const float t1 = (splits[i + 1] - n) / (f_cam - n);
            points[c] = near_corners[c] + (far_corners[c] - near_corners[c]) * t0;
            points[c + 4] = near_corners[c] + (far_corners[c] - near_corners[c]) * t1;
        }
        glm::vec3 centre(0.0f);
        for (const glm::vec3& p : points) centre += p;
        centre /= static_cast<float>(points.size());
        // A sphere around the slice has the same radius however the camera turns, apart from
        // rounding, so the cascade's texel size holds steady. The 0.01 start keeps the box from
        // having no width.
        float r = 0.01f;
        for (const glm::vec3& p : points) r = std::max(r, glm::length(p - centre));

        // The eye stands 4r back and the depth runs to 6r, so the slice fills 3r to 5r and casters
        // between it and the light are caught as well. For r = 10 that is 30 to 50 out of 60.
        const glm::vec3 eye = centre - direction * (4.0f * r);
        const glm::mat4 view = glm::lookAtRH(eye, centre, up_for(direction));
        glm::mat4 view_proj = gpu_projection(glm::orthoRH_NO(-r, r, -r, r, 0.0f, 6.0f * r), false) * view;
        snap_to_texels(view_proj, side);
        out.push_back({first + i, view_proj});
    }
}

}  // namespace

std::uint32_t views_for(LightType type) {
    switch (type) {
        case LightType::Point: return 6;
        case LightType::Spot: return 1;
        case LightType::Directional:
        case LightType::Sun: return cascade_count;
        case LightType::Hemispheric: return 0;
    }
    // Reached only by a value outside the enumerators, which then gets no views.
    return 0;
}

// The floor keeps a resolution of 0 from asking for an empty texture.
std::uint32_t atlas_side(std::uint32_t shadow_map_resolution) { return std::max(shadow_map_resolution, 16u); }

std::vector<ShadowViewSlot> allocate_view_slots(std::span<const LightEntry> lights, std::uint32_t max_lights) {
    // One slot per light, at the same index; lights that are skipped or lie past max_lights keep a
    // default slot.
    std::vector<ShadowViewSlot> slots(lights.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < lights.size() && i < max_lights; ++i) {
        const Light& light = lights[i].light;
        if (!light.enabled || !light.cast_shadow) continue;
        const std::uint32_t n = views_for(light.light_type);
        // A light gets all of its views or none, and a later, smaller one may still fit. With 16
        // views, point, point, sun, point, spot take 6, 6, 3, 0 and 1: the third point light would
        // reach 21.
        if (n == 0 || total + n > max_shadow_views) continue;
        slots[i] = {total, n};
        total += n;
    }
    return slots;
}

std::vector<ShadowView> build_views(std::span<const LightEntry> lights, std::uint32_t max_lights,
                                    const CameraData* camera, std::uint32_t shadow_map_resolution,
                                    float shadow_max_distance) {
    // Only point and spot lights without a range use this floor; cascades take the plain distance
    // and bound it themselves.
    const float default_distance = std::max(shadow_max_distance, 0.1f);
    const std::uint32_t side = atlas_side(shadow_map_resolution);
    const std::vector<ShadowViewSlot> slots = allocate_view_slots(lights, max_lights);
    std::vector<ShadowView> views;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (slots[i].first_view == no_shadow_view || slots[i].view_count == 0) continue;
        const Light& light = lights[i].light;
        const std::uint32_t first = slots[i].first_view;
        switch (light.light_type) {
            case LightType::Point: add_point_views(views, first, light, default_distance); break;
            case LightType::Spot: add_spot_view(views, first, light, default_distance); break;
            case LightType::Directional:
            case LightType::Sun:
                if (camera != nullptr) {
                    add_cascades(views, first, light, *camera, side, shadow_max_distance);
                } else {
                    // Without a camera the reserved layers still get a view each, with a zero
                    // matrix that ViewVolume treats as empty.
                    for (std::uint32_t c = 0; c < cascade_count; ++c) views.push_back({first + c, glm::mat4(0.0f)});
                }
                break;
            case LightType::Hemispheric: break;
        }
    }
    return views;
}

}  // namespace tavik::shadow

namespace tavik::shadow {

namespace {

// GLM indexes by column first, so a row is gathered across the four columns.
glm::vec4 matrix_row(const glm::mat4& m, int i) { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }

}  // namespace

ViewVolume::ViewVolume(const glm::mat4& view_proj) {
    // Has to be noted apart: a zero matrix gives zero planes, and the test 0 < 0 would then
    // exclude nothing.
    empty_ = view_proj == glm::mat4(0.0f);
    // Each bound becomes a plane with its normal pointing inwards: x >= -w is the same as (w + x)
    // >= 0, so the rows are simply added or subtracted.
    const glm::vec4 x = matrix_row(view_proj, 0), y = matrix_row(view_proj, 1), z = matrix_row(view_proj, 2),
                    w = matrix_row(view_proj, 3);
    // Clip space with depth 0..1: -w <= x, y <= w and 0 <= z <= w.
    planes_ = {w + x, w - x, w + y, w - y, z, w - z};
}

bool ViewVolume::excludes(const BoundingSphere& sphere) const {
    if (empty_) return true;
    // Being fully behind one plane is enough to exclude. With a normal of length 2 and radius 3,
    // the value must be below -6, so a sphere that just touches is kept. A sphere outside near a
    // corner may be kept too, which costs a draw but loses no shadow.
    for (const glm::vec4& plane : planes_) {
        const glm::vec3 normal(plane);
        // The planes are not normalised: the radius is scaled by the normal's length instead.
        if (glm::dot(normal, sphere.center) + plane.w < -sphere.radius * glm::length(normal)) return true;
    }
    return false;
}

}  // namespace tavik::shadow
