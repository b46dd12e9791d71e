/*
 * Checks what the camera functions derive from a CameraData: projection and view matrices, frustum
 * planes, pixel positions and ear positions, against GLM or numbers worked by hand. The derived
 * values are stored in the data and do not follow a plain field assignment, so the tests assign
 * fields first and then call a setter or update_projection before reading a result. When the data
 * cannot give a valid matrix, the update returns false, keeps the earlier matrices and logs the
 * problem once until it is mended. Pixel positions count from the bottom left of the window.
 */
#include "state/scene/camera.hpp"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"
#include "engine/helper/glm_expect.hpp"

namespace tavik {
namespace {

using testing_support::expect_mat_near;

// Setting the viewport also computes the matrices, so the returned camera can be used at once; the
// fields not passed in keep their defaults.
CameraData camera_with_window(std::uint32_t width, std::uint32_t height, CameraViewport viewport = {}) {
    CameraData d;
    camera::set_viewport_and_resolution(d, viewport, width, height);
    return d;
}

TEST(CameraProjection, PerspectiveIsTheMinusOneToOneDepthMatrix) {
    CameraData d;
    d.fovy = static_cast<float>(M_PI / 2);
    d.clipping_near = 1.0f;
    d.clipping_far = 3.0f;
    // Comes last because this call computes the matrix from the fields set above.
    camera::set_viewport_and_resolution(d, {}, 1920, 1080);
    // GLM indexes the column first. With a 90° view the y scale is 1 / tan 45° = 1, and x divides
    // that by the aspect ratio. For near 1 and far 3 the depth terms are (3 + 1) / (1 − 3) = −2
    // and 2 · 3 · 1 / (1 − 3) = −3.
    EXPECT_FLOAT_EQ(d.projection[1][1], 1.0f);
    EXPECT_FLOAT_EQ(d.projection[0][0], 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(d.projection[2][2], -2.0f);  // row 2, column 2
    EXPECT_FLOAT_EQ(d.projection[3][2], -3.0f);  // row 2, column 3
    EXPECT_FLOAT_EQ(d.projection[2][3], -1.0f);  // row 3, column 2
    EXPECT_FLOAT_EQ(d.projection[3][3], 0.0f);
}

TEST(CameraProjection, MatchesGlmForSeveralCameras) {
    struct Case { float fovy, near, far; std::uint32_t w, h; CameraViewport viewport; };
    const Case cases[] = {
        {1.2f, 0.1f, 1000.0f, 1920, 1080, {}},
        {0.5f, 2.0f, 50.0f, 800, 600, {0.25f, 0.0f, 0.5f, 1.0f}},
        {2.0f, 0.01f, 10.0f, 1000, 1000, {0.0f, 0.5f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        CameraData d;
        d.fovy = c.fovy;
        d.clipping_near = c.near;
        d.clipping_far = c.far;
        camera::set_viewport_and_resolution(d, c.viewport, c.w, c.h);
        // The aspect ratio is that of the viewport's pixels, not the window's: in the second case
        // 800 · 0.5 by 600 gives 400 / 600, not 800 / 600.
        const float aspect = (c.w * c.viewport.width) / (c.h * c.viewport.height);
        const glm::mat4 gl = glm::perspectiveRH_NO(c.fovy, aspect, c.near, c.far);
        expect_mat_near(d.projection, gl);
        // The zero-to-one depth form of the same camera differs only by the depth remap.
        glm::mat4 remap(1.0f);
        // Together the two entries make z' = 0.5z + 0.5w, which takes a depth of −1 to 0 and
        // leaves 1 at 1.
        remap[2][2] = 0.5f;
        remap[3][2] = 0.5f;
        expect_mat_near(remap * d.projection, glm::perspectiveRH_ZO(c.fovy, aspect, c.near, c.far));
        expect_mat_near(d.projection_inverse * d.projection, glm::mat4(1.0f), 1e-4f);
    }
}

TEST(CameraProjection, OrthographicWidthFollowsTheAspectRatio) {
    CameraData d;
    d.projection_type = CameraProjectionType::Orthogonal;
    d.left = 0.0f;
    d.right = 10.0f;
    d.top = 1.0f;
    d.bottom = -1.0f;
    camera::set_viewport_and_resolution(d, {}, 600, 600);
    // Only the centre 5 comes from left and right.
    expect_mat_near(d.projection, glm::orthoRH_NO(4.0f, 6.0f, -1.0f, 1.0f, d.clipping_near, d.clipping_far));

    // The height of 2 times the aspect ratio of 2 gives a width of 4 about the centre 5, hence 3
    // to 7. The 10 between left and right is not used as a width.
    camera::set_viewport_and_resolution(d, {}, 1200, 600);
    expect_mat_near(d.projection, glm::orthoRH_NO(3.0f, 7.0f, -1.0f, 1.0f, d.clipping_near, d.clipping_far));
}

TEST(CameraProjection, AspectRatioUsesTheViewportPixelsEachAtLeastOne) {
    CameraData half = camera_with_window(1000, 500, {0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(half.projection[0][0], half.projection[1][1] / 1.0f);  // 500 by 500 pixels
    // This field describes the whole window, 1000 / 500, while the projection above uses the
    // half-width viewport.
    EXPECT_FLOAT_EQ(half.resolution_aspect_ratio, 2.0f);

    // Both pixel sizes are raised to 1, giving an aspect ratio of 1; dividing 0 by 0 would fill
    // the matrix with NaN.
    CameraData empty = camera_with_window(0, 0);  // no window size yet
    EXPECT_FLOAT_EQ(empty.projection[0][0], empty.projection[1][1]);
    EXPECT_TRUE(std::isfinite(empty.projection[0][0]));
}

TEST(CameraView, MatchesGlmLookAt) {
    struct Case { glm::vec3 eye, dir, up; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 2, 3}, {4, -1, 0.5f}, {0, 1, 0}},
        {{-5, 0, 2}, {0, 0, 7}, {0.2f, 1, 0}},
    };
    for (const Case& c : cases) {
        CameraData d = camera_with_window(100, 100);
        camera::set_eye_and_dir(d, c.eye, c.dir);
        d.up = c.up;
        // up was assigned directly after the setter had run, so the view is stale until this call.
        camera::update_projection(d);
        // Two of the directions are not of unit length, so this also shows that the view
        // normalises dir.
        expect_mat_near(d.view, glm::lookAtRH(c.eye, c.eye + c.dir, c.up));
        expect_mat_near(d.view_inverse * d.view, glm::mat4(1.0f), 1e-5f);
    }
}

TEST(CameraView, UpParallelToTheViewStaysFinite) {
    for (const glm::vec3 dir : {glm::vec3(0, -1, 0), glm::vec3(0, 3, 0), glm::vec3(0, 0, -1)}) {
        CameraData d = camera_with_window(100, 100);
        // Picks an up on the same axis as dir in all three cases. Their cross product is then zero
        // and gives no sideways axis, so another one has to be found.
        d.up = dir.z != 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        camera::set_eye_and_dir(d, {1, 2, 3}, dir);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(d.view[c][r]));
        // Still a rigid view that looks along dir from the eye.
        const glm::mat3 rotation(d.view);
        // A matrix times its transpose is the identity only when its axes are perpendicular and of
        // unit length.
        expect_mat_near(glm::mat4(glm::transpose(rotation) * rotation), glm::mat4(1.0f), 1e-5f);
        // One unit ahead of the eye must land at (0, 0, −1), as the view looks along −z.
        const glm::vec3 ahead = glm::vec3(d.view * glm::vec4(glm::vec3(1, 2, 3) + glm::normalize(dir), 1.0f));
        EXPECT_NEAR(glm::distance(ahead, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    }
}

TEST(CameraProjection, BrokenDataKeepsThePreviousMatrices) {
    CameraData d = camera_with_window(640, 480);
    const glm::mat4 projection = d.projection;
    const glm::mat4 view = d.view;
    struct Breakage { const char* what; void (*apply)(CameraData&); };
    const Breakage breakages[] = {
        {"near equals far", [](CameraData& c) { c.clipping_far = c.clipping_near; }},
        {"zero fovy", [](CameraData& c) { c.fovy = 0.0f; }},
        {"flat box", [](CameraData& c) { c.projection_type = CameraProjectionType::Orthogonal; c.top = c.bottom; }},
        {"zero direction", [](CameraData& c) { c.dir = glm::vec3(0.0f); }},
    };
    for (const Breakage& b : breakages) {
        CameraData broken = d;
        b.apply(broken);
        // Cleared so that the check below shows that a failed update sets it too.
        broken.changed = false;
        const testing_support::LogWatch watch;
        // Each breakage leaves the matrices without a usable value: no depth range, no opening
        // angle, no height, or no direction to look along.
        EXPECT_FALSE(camera::update_projection(broken)) << b.what;
        EXPECT_TRUE(broken.changed);
        expect_mat_near(broken.projection, projection);
        expect_mat_near(broken.view, view);
        const auto records = watch.since();
        ASSERT_FALSE(records.empty()) << b.what;
        EXPECT_EQ(records.back().level, LogLevel::Error);
        // rfind from position 0 can match only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(records.back().message.rfind("camera: ", 0), 0u);

        // Updated again in the frame, and by the renderer on its copy: told once.
        EXPECT_FALSE(camera::update_projection(broken));
        // Copied after the first report, so the copy must not bring the same message again.
        CameraData copy = broken;
        EXPECT_FALSE(camera::update_projection(copy));
        std::size_t told = 0;
        // The comparison adds 1 for each record with the prefix, so messages logged by others do
        // not count.
        for (const auto& record : watch.since()) told += record.message.rfind("camera: ", 0) == 0;
        EXPECT_EQ(told, 1u) << b.what;
    }
    // Mended, then broken again: told again.
    CameraData camera = d;
    // The local variable hides the namespace of the same name, but a name in front of :: is looked
    // up among namespaces and types only, so the calls below still find the functions.
    camera.clipping_far = camera.clipping_near;
    EXPECT_FALSE(camera::update_projection(camera));
    camera.clipping_far = d.clipping_far;
    // A successful update ends the silence: the same breakage afterwards counts as new.
    EXPECT_TRUE(camera::update_projection(camera));
    camera.clipping_far = camera.clipping_near;
    // Created after the first failure, so that earlier report is not what the last check relies
    // on.
    const testing_support::LogWatch watch;
    EXPECT_FALSE(camera::update_projection(camera));
    EXPECT_TRUE(watch.saw(LogLevel::Error, "camera: near and far clipping distances are equal"));
}

TEST(CameraFrustum, PlanesAreNormalisedAndFaceInwards) {
    CameraData d = camera_with_window(800, 600);
    camera::set_eye_and_dir(d, {0, 0, 5}, {0, 0, -1});
    for (const glm::vec4& plane : d.frustum_planes) EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-5f);
    // Normal · p + w is a true distance only because the normals have unit length, which the loop
    // above checks. Positive means inside.
    auto distance = [&](int plane, glm::vec3 p) { return glm::dot(glm::vec3(d.frustum_planes[plane]), p) + d.frustum_planes[plane].w; };
    const glm::vec3 inside(0, 0, 0);
    for (int i = 0; i < 6; ++i) EXPECT_GT(distance(i, inside), 0.0f) << "plane " << i;
    EXPECT_LT(distance(0, {-100, 0, 0}), 0.0f);  // left
    EXPECT_LT(distance(1, {100, 0, 0}), 0.0f);   // right
    EXPECT_LT(distance(2, {0, -100, 0}), 0.0f);  // bottom
    EXPECT_LT(distance(3, {0, 100, 0}), 0.0f);   // top
    // The eye is at z = 5, so the near plane at 0.1 lies at z = 4.9. A point at 4.95 is just 0.05
    // ahead of the eye and is cut off.
    EXPECT_LT(distance(4, {0, 0, 4.95f}), 0.0f); // nearer than 0.1
    EXPECT_LT(distance(5, {0, 0, -2000}), 0.0f); // beyond 1000
    EXPECT_NEAR(distance(4, {0, 0, 4.9f}), 0.0f, 1e-3f);
}

TEST(CameraViewport, ContainsTheLeftAndBottomEdgesOnly) {
    const CameraData d = camera_with_window(100, 100, {0.0f, 0.0f, 0.5f, 0.5f});
    struct Case { glm::vec2 p; bool inside; };
    // The viewport covers pixels 0 up to but not including 50 on both axes, so two viewports that
    // touch never both claim a point on their shared edge.
    for (const Case c : {Case{{0, 0}, true}, Case{{49.9f, 49.9f}, true}, Case{{50, 10}, false},
                         Case{{10, 50}, false}, Case{{-0.1f, 10}, false}}) {
        EXPECT_EQ(camera::viewport_contains(d, c.p), c.inside) << c.p.x << ", " << c.p.y;
    }
}

TEST(CameraProject, PointsBehindTheEyeGiveNothing) {
    CameraData d = camera_with_window(1920, 1080);
    camera::set_eye_and_dir(d, {0, 1, 5}, {0, 0, -1});
    // At the eye the perspective divisor w is 0, and behind it w is negative, which would give a
    // mirrored position.
    EXPECT_FALSE(camera::project(d, {0, 1, 5}).has_value());   // the eye itself
    EXPECT_FALSE(camera::project(d, {0, 1, 10}).has_value());  // behind it
    // The far plane does not limit the result. The point lies on the view axis, so it lands on the
    // window's centre, 1920 / 2 by 1080 / 2.
    const auto beyond_far = camera::project(d, {0, 1, -5000});
    ASSERT_TRUE(beyond_far);
    EXPECT_NEAR(beyond_far->x, 960.0f, 1e-2f);
    EXPECT_NEAR(beyond_far->y, 540.0f, 1e-2f);

    d.projection_type = CameraProjectionType::Orthogonal;
    // project works from the stored matrices, so the new type has no effect before this call.
    camera::update_projection(d);
    // In an orthographic projection w is 1 everywhere and cannot tell front from behind, so depth
    // decides: z = 5.05 lies 0.05 behind the eye.
    EXPECT_FALSE(camera::project(d, {0, 1, 5.05f}).has_value());  // before the near plane
    EXPECT_TRUE(camera::project(d, {0, 1, 4.0f}).has_value());
}

TEST(CameraProject, YGrowsUpwardsAndFollowsTheViewport) {
    // The right half of the window, from the bottom.
    CameraData d = camera_with_window(1000, 500, {0.5f, 0.0f, 0.5f, 1.0f});
    camera::set_eye_and_dir(d, {0, 0, 0}, {0, 0, -1});
    const auto above = camera::project(d, {0, 1, -5});
    ASSERT_TRUE(above);
    // The viewport starts at pixel 500 and is 500 wide, so its centre is 750.
    EXPECT_NEAR(above->x, 750.0f, 1e-2f);
    // With the default 90° view, 1 up at distance 5 is 0.2 of the half height: 250 + 0.2 · 250 =
    // 300, above the centre because y grows upwards.
    EXPECT_GT(above->y, 250.0f);
}

TEST(CameraUnproject, InvertsProjectAlongTheViewRay) {
    CameraData d = camera_with_window(1280, 720, {0.1f, 0.2f, 0.6f, 0.7f});
    camera::set_eye_and_dir(d, {2, 3, 4}, {-1, -0.5f, -2});
    const glm::vec3 eye = d.eye_pos;
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(1, 2, -3), glm::vec3(-2, 1, -1)}) {
        const auto pixel = camera::project(d, world);
        ASSERT_TRUE(pixel);
        // unproject takes the pixel's centre: hand it the corner half a pixel below.
        const glm::vec3 back = camera::unproject(d, *pixel - glm::vec2(0.5f));
        const glm::vec3 a = glm::normalize(world - eye), b = glm::normalize(back - eye);
        // The returned point lies at another depth than the original, so directions are compared.
        // The cross product vanishes for opposite directions as well, which is why the dot product
        // must also be positive.
        EXPECT_NEAR(glm::length(glm::cross(a, b)), 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(a, b), 0.0f);
        // Clip depth 0 lies between the near and the far plane.
        const float depth = glm::dot(back - eye, glm::normalize(d.dir));
        // For clip depth 0 the distance is 2 · near · far / (near + far), about 0.2 with the
        // defaults of 0.1 and 1000.
        EXPECT_GT(depth, d.clipping_near);
        EXPECT_LT(depth, d.clipping_far);
    }
}

TEST(CameraUnproject, ViewportCentreLiesOnTheViewAxis) {
    CameraData d = camera_with_window(1000, 800);
    camera::set_eye_and_dir(d, {0, 0, 0}, {0, 0, -1});
    // unproject adds half a pixel to reach the pixel's centre, so 499.5 becomes 500, exactly the
    // middle of the window.
    const glm::vec3 p = camera::unproject(d, {500.0f - 0.5f, 400.0f - 0.5f});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_LT(p.z, 0.0f);
}

TEST(CameraEars, FollowTheViewOrTheNode) {
    CameraData d = camera_with_window(100, 100);
    d.left_ear_pos = {-0.1f, 0, 0};
    d.right_ear_pos = {0.1f, 0, 0};
    camera::update_projection(d);
    auto ears = camera::ear_positions(d, std::nullopt);  // flag set, no node: the view
    EXPECT_EQ(ears[0], glm::vec3(-0.1f, 0, 0));
    EXPECT_EQ(ears[1], glm::vec3(0.1f, 0, 0));

    camera::set_eye_and_dir(d, {0, 0, 3}, {1, 0, 0});  // facing +x: left ear towards −z
    ears = camera::ear_positions(d, std::nullopt);
    // Facing +x with up along y, the right side is x × y = +z. The left ear is therefore at z = 3
    // − 0.1 = 2.9.
    EXPECT_NEAR(glm::distance(ears[0], glm::vec3(0, 0, 2.9f)), 0.0f, 1e-5f);

    const glm::mat4 node = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    ears = camera::ear_positions(d, node);
    // With the flag set and a node given, the node's matrix replaces the view: 10 + 0.1, untouched
    // by the eye at z = 3.
    EXPECT_NEAR(glm::distance(ears[1], glm::vec3(10.1f, 0, 0)), 0.0f, 1e-5f);
    // With the flag cleared the node is ignored even though it is passed, and the right ear
    // returns to the view at 3 + 0.1.
    d.use_target_node_for_ears = false;
    ears = camera::ear_positions(d, node);
    EXPECT_NEAR(glm::distance(ears[1], glm::vec3(0, 0, 3.1f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tavik
