// The shadow pass drawn for real: a spot light over a plane with a box beside
// its axis, seen from above through the scene renderer, and the atlas growing
// and shrinking with the lights that cast shadows.

#include <gtest/gtest.h>

#include "lit_scene_fixture.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

MeshResource box(glm::vec3 lo, glm::vec3 hi) {
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    const std::vector<Triangle> faces{{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return MeshResource::from_geometry("box", corners, faces, {}, {}, {}, {});
}

class ShadowPassTest : public testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(64, settings());
        add_grey_node("plane", MeshResource::quad("plane", {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}));
        // Off the light's axis towards +x and +z only, so each mirror image of its shadow is lit.
        add_grey_node("box", box({1, 1, 1}, {2, 2, 2}));
        scene.lights.push_back({Light::new_spot("spot", {0, 6, 0}, {0, -1, 0}, {1, 1, 1}, 0.9f, 4.0f, 20.0f)});

        Camera camera("above");
        camera.data.eye_pos = {0, 10, 0};
        camera.data.dir = {0, -1, 0};
        camera.data.up = {0, 0, -1};
        camera.data.fovy = 0.9f;
        camera::set_viewport_and_resolution(camera.data, {}, size, size);
        scene.cameras.push_back(std::move(camera));
    }
    Rendering settings() const {
        Rendering rendering;
        rendering.ssao = false;
        rendering.shadow = shadows_on;
        rendering.shadow_map_resolution = 256;
        return rendering;
    }

    image::ReadbackImage frame() { return draw(settings()); }

    // The brightness of the plane's pixel at (x, 0, z).
    int plane_at(const image::ReadbackImage& picture, float x, float z) const {
        const CameraData& c = scene.cameras[0].data;
        const glm::vec4 clip = c.projection * c.view * glm::vec4(x, 0, z, 1);
        const auto px = static_cast<std::uint32_t>((clip.x / clip.w * 0.5f + 0.5f) * size);
        const auto py = static_cast<std::uint32_t>((0.5f - clip.y / clip.w * 0.5f) * size);
        return red(picture.at(px, py));
    }

    bool shadows_on = true;
};

TEST_F(ShadowPassTest, TheSpotLitPlaneIsDarkerWhereTheBoxBlocksTheLight) {
    const image::ReadbackImage picture = frame();
    // The ray from the light to (2.75, 0, 2.75) passes through the box; its mirror points are open.
    const int shadowed = plane_at(picture, 2.75f, 2.75f);
    for (const glm::vec2 mirror : {glm::vec2(-2.75f, 2.75f), glm::vec2(2.75f, -2.75f), glm::vec2(-2.75f, -2.75f)}) {
        const int open = plane_at(picture, mirror.x, mirror.y);
        EXPECT_GT(open, 40);
        EXPECT_LT(shadowed, open - 20) << "open " << open << " at " << mirror.x << " " << mirror.y
                                       << ", under the box " << shadowed;
    }
    // Points the box cannot shade are lit alike on either side.
    EXPECT_NEAR(plane_at(picture, 3.5f, -1.0f), plane_at(picture, -3.5f, -1.0f), 3);
    EXPECT_EQ(renderer->shadow_stats(), (ShadowPassStats{1, 2}));
    EXPECT_EQ(renderer->shadows().atlas().layers, 1u);
    EXPECT_EQ(renderer->shadows().atlas().side, 256u);
}

TEST_F(ShadowPassTest, WithShadowsOffNoPassIsRecordedAndBothSidesAreLitAlike) {
    shadows_on = false;
    const image::ReadbackImage picture = frame();
    EXPECT_NEAR(plane_at(picture, 2.75f, 2.75f), plane_at(picture, -2.75f, 2.75f), 3);
    EXPECT_EQ(renderer->shadow_stats(), (ShadowPassStats{0, 0}));
    EXPECT_EQ(renderer->shadows().atlas().layers, 1u);
}

TEST_F(ShadowPassTest, TheAtlasFollowsTheViewsTheLightsAskForInTheSameFrame) {
    frame();
    // A point light adds six faces: the atlas is remade before the frame draws.
    scene.lights.push_back({Light::new_point("lamp", {-3, 3, 0}, {1, 1, 1}, 1.0f, 10.0f)});
    frame();
    EXPECT_EQ(renderer->shadows().atlas().layers, 7u);
    EXPECT_EQ(renderer->shadows().atlas().layer_views.size(), 7u);
    EXPECT_EQ(renderer->shadow_stats().passes, 7u);
    // The spot stops casting: its layer goes and the point's six remain.
    scene.lights[0].light.cast_shadow = false;
    const image::ReadbackImage picture = frame();
    EXPECT_EQ(renderer->shadows().atlas().layers, 6u);
    EXPECT_EQ(renderer->shadow_stats().passes, 6u);
    EXPECT_NEAR(plane_at(picture, 2.75f, 2.75f), plane_at(picture, 2.75f, -2.75f), 25);
}

// Each view draws only the casters whose sphere reaches into it: the draw counts of the real pass.
TEST_F(ShadowPassTest, ACasterOutsideTheSpotsConeIsNotDrawnIntoItsLayer) {
    // Far beyond the cone (and the light's range) on the plane's level.
    add_grey_node("far box", box({30, 0, 30}, {31, 1, 31}));
    const image::ReadbackImage picture = frame();
    EXPECT_EQ(renderer->shadow_stats(), (ShadowPassStats{1, 2})) << "the plane and the near box only";
    EXPECT_LT(plane_at(picture, 2.75f, 2.75f), plane_at(picture, -2.75f, 2.75f) - 20) << "the near box still shades";
}

TEST_F(ShadowPassTest, APointLightsFacesDrawOnlyWhatLiesTowardsThem) {
    scene.lights.clear();
    scene.nodes.clear();
    // The plane's sphere (radius 7.07 round the origin) reaches into all six faces of a light
    // 3 m above it; a box on the light's +x axis, 8 m off, only into the +x face.
    add_grey_node("plane", MeshResource::quad("plane", {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}));
    add_grey_node("box", box({8, 2.5f, -0.5f}, {9, 3.5f, 0.5f}));
    scene.lights.push_back({Light::new_point("lamp", {0, 3, 0}, {1, 1, 1}, 1.0f, 20.0f)});
    frame();  // the atlas grows to six layers
    frame();
    EXPECT_EQ(renderer->shadow_stats(), (ShadowPassStats{6, 7}));
}

TEST_F(ShadowPassTest, TheCascadesOfASunWithoutACameraAreOnlyCleared) {
    scene.lights.clear();
    scene.cameras.clear();
    scene.lights.push_back({Light::new_directional("sun", {0, 10, 0}, {0.2f, -1, 0}, {1, 1, 1}, 1.0f)});
    frame();
    frame();
    EXPECT_EQ(renderer->shadow_stats(), (ShadowPassStats{3, 0}));
}

}  // namespace
}  // namespace tavik
