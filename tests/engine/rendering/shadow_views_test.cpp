// Shadow views: the atlas layers each light gets, and the matrices of point
// faces, spot views and camera-fitted cascades.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "rendering/frame_uniforms.hpp"
#include "rendering/shadow_views.hpp"

namespace tavik {
namespace {

constexpr float pi = 3.14159265358979f;

LightEntry point(glm::vec3 pos = {}, float range = 10.0f) { return {Light::new_point("point", pos, {1, 1, 1}, 1, range)}; }
LightEntry spot(glm::vec3 dir = {0, -1, 0}, float max_angle = 0.5f) {
    return {Light::new_spot("spot", {0, 5, 0}, dir, {1, 1, 1}, max_angle, 1, 20)};
}
LightEntry directional(glm::vec3 dir = {0.3f, -1, 0.2f}) {
    return {Light::new_directional("sun", {}, dir, {1, 1, 1}, 1)};
}

glm::vec3 project(const glm::mat4& m, glm::vec3 p) {
    const glm::vec4 clip = m * glm::vec4(p, 1);
    return glm::vec3(clip) / clip.w;
}

TEST(ShadowSlots, LightsTakeLayersFirstFitInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<LightEntry> lights;
        std::uint32_t max_lights;
        std::vector<ShadowViewSlot> expected;
    };
    const ShadowViewSlot none{};
    LightEntry off = spot();
    off.light.enabled = false;
    LightEntry no_cast = point();
    no_cast.light.cast_shadow = false;
    LightEntry sky{Light::new_hemispheric("sky", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1)};
    sky.light.cast_shadow = true;
    LightEntry sun = directional();
    sun.light.light_type = LightType::Sun;
    const Case cases[] = {
        {"three points ask for 18 views; a later spot still fits",
         {point(), point(), point(), spot()}, 8, {{0, 6}, {6, 6}, none, {12, 1}}},
        {"directional and sun take three cascades", {directional(), sun, spot()}, 8, {{0, 3}, {3, 3}, {6, 1}}},
        {"a hemisphere casts nothing even when asked", {sky, spot()}, 8, {none, {0, 1}}},
        {"switched off or not casting: no views", {off, no_cast, spot()}, 8, {none, none, {0, 1}}},
        {"past the lights buffer's capacity: no views", {spot(), spot(), spot()}, 2, {{0, 1}, {1, 1}, none}},
        {"exactly sixteen fit", {point(), point(), directional(), spot(), spot()}, 8,
         {{0, 6}, {6, 6}, {12, 3}, {15, 1}, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shadow::allocate_view_slots(c.lights, c.max_lights), c.expected);
    }
}

TEST(ShadowViews, PointLightFacesLookAlongTheSixAxesWithOverlappingSeams) {
    const glm::vec3 pos{1, 2, 3};
    const std::vector<LightEntry> lights{spot(), point(pos, 10.0f)};
    const std::vector<ShadowView> views = shadow::build_views(lights, 8, nullptr, 512, 100.0f);
    ASSERT_EQ(views.size(), 7u);
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::uint32_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const ShadowView& view = views[1 + face];
        EXPECT_EQ(view.layer, 1 + face);
        // A point straight along the face's axis lands in the middle of the layer,
        // the near plane at depth 0 and the far one (the range) at depth 1.
        const glm::vec3 mid = project(view.view_proj, pos + axes[face] * 5.0f);
        EXPECT_NEAR(mid.x, 0.0f, 1e-5f);
        EXPECT_NEAR(mid.y, 0.0f, 1e-5f);
        EXPECT_NEAR(project(view.view_proj, pos + axes[face] * 0.1f).z, 0.0f, 1e-4f);
        EXPECT_NEAR(project(view.view_proj, pos + axes[face] * 10.0f).z, 1.0f, 1e-4f);
    }
    // The focal scale of a 91.8 degree face; the seam at 45 degrees lies just inside the layer.
    EXPECT_NEAR(views[1].view_proj[1][1] , 0.9690674f, 1e-5f);
    const glm::vec3 seam = project(views[1].view_proj, pos + glm::vec3(1, 1, 0));
    EXPECT_LT(std::abs(seam.y), 1.0f);
    EXPECT_GT(std::abs(seam.y), 0.95f);
    // Against the library's own view and projection for the first face.
    const glm::mat4 expected = gpu_projection(glm::perspective(1.02f * pi / 2, 1.0f, 0.1f, 10.0f), false) *
                               glm::lookAt(pos, pos + axes[0], glm::vec3(0, 1, 0));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(views[1].view_proj[c][r], expected[c][r], 1e-5f);
}

TEST(ShadowViews, PerspectiveRangesAnglesAndUpVectorsHoldTheirLimits) {
    // No range and a tiny maximum distance: far 0.1, near 0.01.
    const std::vector<LightEntry> unranged{point({}, 0.0f)};
    const ShadowView face = shadow::build_views(unranged, 8, nullptr, 512, 0.05f)[4];  // +Z
    EXPECT_NEAR(project(face.view_proj, {0, 0, 0.01f}).z, 0.0f, 1e-4f);
    EXPECT_NEAR(project(face.view_proj, {0, 0, 0.1f}).z, 1.0f, 1e-4f);

    struct Case {
        float max_angle;
        float fov;
    };
    for (const Case c : {Case{0.0f, 0.02f}, Case{0.5f, 1.0f}, Case{2.0f, 0.98f * pi}}) {
        SCOPED_TRACE(c.max_angle);
        const std::vector<LightEntry> lights{spot({1, 0, 0}, c.max_angle)};
        const glm::mat4 m = shadow::build_views(lights, 8, nullptr, 512, 100.0f)[0].view_proj;
        // A point at half the field of view off the axis lands on the layer's edge.
        const glm::vec3 edge = project(m, glm::vec3(0, 5, 0) + glm::vec3(std::cos(c.fov / 2), std::sin(c.fov / 2), 0));
        EXPECT_NEAR(std::abs(edge.y), 1.0f, 1e-3f);
    }

    // Straight down, the view's up is +Z: world +Z shows at the top of the layer.
    const std::vector<LightEntry> down{spot({0, -1, 0})};
    const glm::mat4 m = shadow::build_views(down, 8, nullptr, 512, 100.0f)[0].view_proj;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(m[i][0]) && std::isfinite(m[i][1]));
    EXPECT_GT(project(m, {0, 0, 1}).y, 0.1f);
    // A zero direction points down.
    const std::vector<LightEntry> zero{spot({0, 0, 0})};
    const glm::mat4 z = shadow::build_views(zero, 8, nullptr, 512, 100.0f)[0].view_proj;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(z[c][r], m[c][r], 1e-6f);
}

CameraData test_camera(glm::vec3 eye) {
    CameraData data;
    data.eye_pos = eye;
    data.dir = {0, -0.3f, -1};
    data.clipping_near = 0.1f;
    data.clipping_far = 500.0f;
    camera::set_viewport_and_resolution(data, {}, 64, 48);
    return data;
}

TEST(ShadowViews, CascadesCoverTheCameraSlicesAndMoveInWholeTexels) {
    const std::uint32_t side = 1024;
    const float max_distance = 60.0f;
    for (const glm::vec3 eye : {glm::vec3(0, 2, 0), glm::vec3(0.0013f, 2, -0.0071f), glm::vec3(17.3f, 4, 9.1f)}) {
        SCOPED_TRACE(eye.x);
        const CameraData camera = test_camera(eye);
        const std::vector<LightEntry> lights{directional()};
        const std::vector<ShadowView> views = shadow::build_views(lights, 8, &camera, side, max_distance);
        ASSERT_EQ(views.size(), 3u);

        // The split distances of the three slices, mixed log and uniform.
        const float n = 0.1f, f = max_distance;
        float d[4] = {n, 0, 0, f};
        for (int i = 1; i < 3; ++i)
            d[i] = 0.75f * n * std::pow(f / n, i / 3.0f) + 0.25f * (n + (f - n) * i / 3.0f);
        const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
        for (int i = 0; i < 3; ++i) {
            const glm::mat4& m = views[i].view_proj;
            EXPECT_EQ(views[i].layer, static_cast<std::uint32_t>(i));
            // The world origin lands on a texel corner of the layer.
            const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1);
            EXPECT_NEAR(origin.x * side / 2, std::round(origin.x * side / 2), 2e-3f);
            EXPECT_NEAR(origin.y * side / 2, std::round(origin.y * side / 2), 2e-3f);
            // Every corner of the slice is inside the layer, within the snap.
            for (const float depth : {d[i], d[i + 1]})
                for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                    const glm::vec4 a = inverse * glm::vec4(corner, -1, 1);
                    const glm::vec4 b = inverse * glm::vec4(corner, 1, 1);
                    const float t = (depth - n) / (camera.clipping_far - n);
                    const glm::vec3 p = glm::vec3(a) / a.w + (glm::vec3(b) / b.w - glm::vec3(a) / a.w) * t;
                    const glm::vec3 q = project(m, p);
                    EXPECT_LE(std::abs(q.x), 1.0f + 2.0f / side);
                    EXPECT_LE(std::abs(q.y), 1.0f + 2.0f / side);
                    EXPECT_GT(q.z, 0.0f);
                    EXPECT_LT(q.z, 1.0f);
                }
        }
        // Nearer slices are smaller, so they hold more texels per metre.
        EXPECT_GT(views[0].view_proj[0][0] * views[0].view_proj[0][0], views[2].view_proj[0][0] * views[2].view_proj[0][0]);
    }
}

TEST(ShadowViews, WithoutACameraCascadesAreZeroAndLayersAreAtLeastSixteenTexels) {
    LightEntry sun = directional();
    sun.light.light_type = LightType::Sun;
    const std::vector<LightEntry> lights{sun, spot()};
    const std::vector<ShadowView> views = shadow::build_views(lights, 8, nullptr, 0, 100.0f);
    ASSERT_EQ(views.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(views[i].view_proj, glm::mat4(0.0f));
    EXPECT_EQ(views[3].layer, 3u);
    EXPECT_NE(views[3].view_proj, glm::mat4(0.0f));
    EXPECT_EQ(shadow::atlas_side(0), 16u);
    EXPECT_EQ(shadow::atlas_side(8), 16u);
    EXPECT_EQ(shadow::atlas_side(2048), 2048u);
}

// The volume of an orthographic view of x, y in -2..2 and distances 1..9 ahead of
// an eye at the origin looking down -z, depth mapped to 0..1 as the views are.
TEST(ShadowViewVolume, ASphereIsLeftOutOnlyWhenWhollyBeyondOnePlane) {
    const glm::mat4 to_depth_0_1 = glm::translate(glm::mat4(1), {0, 0, 0.5f}) * glm::scale(glm::mat4(1), {1, 1, 0.5f});
    const glm::mat4 view_proj = to_depth_0_1 * glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, 1.0f, 9.0f);
    const shadow::ViewVolume volume(view_proj);
    struct Case {
        const char* where;
        glm::vec3 center;
        float radius;
        bool excluded;
    };
    const Case cases[] = {
        {"inside", {0, 0, -5}, 0.5f, false},
        {"larger than the view", {0, 0, -5}, 50.0f, false},
        {"over the left edge", {-2.4f, 0, -5}, 0.5f, false},
        {"beyond the left", {-2.6f, 0, -5}, 0.5f, true},
        {"beyond the right", {2.6f, 0, -5}, 0.5f, true},
        {"beyond the bottom", {0, -2.6f, -5}, 0.5f, true},
        {"beyond the top", {0, 2.6f, -5}, 0.5f, true},
        {"over the near plane", {0, 0, -0.6f}, 0.5f, false},
        {"in front of the near plane", {0, 0, -0.4f}, 0.5f, true},
        {"over the far plane", {0, 0, -9.4f}, 0.5f, false},
        {"beyond the far plane", {0, 0, -9.6f}, 0.5f, true},
        {"beyond a corner on two planes", {-2.45f, 2.45f, -5}, 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(volume.excludes({c.center, c.radius}), c.excluded) << c.where;
    // A cascade without a camera renders nothing at all.
    EXPECT_TRUE(shadow::ViewVolume(glm::mat4(0.0f)).excludes({{0, 0, 0}, 1000.0f}));
}

}  // namespace
}  // namespace tavik
