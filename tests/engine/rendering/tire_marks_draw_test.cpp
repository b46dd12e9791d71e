// Tyre marks as the frame step draws them: laid after the scene update, drawn
// in the same frame, with the ring's pieces not laid yet drawn as nothing.

#include <gtest/gtest.h>

#include "lit_scene_fixture.hpp"
#include "rendering/camera_viewport.hpp"
#include "state/scene/scene_controller/vehicle/tire_marks.hpp"

namespace tavik {
namespace {

class TireMarksDrawTest : public testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(96, settings());
        add_grey_node("floor", MeshResource::quad("floor", {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}, {-4, 0, -4}));
        scene.lights.push_back({Light::new_hemispheric("sky", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1.0f)});
        Camera camera("above");
        camera.data.eye_pos = {0, 6, 3};
        camera.data.dir = {0, -6, -3};
        camera.data.fovy = 1.2f;
        camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(camera));
    }
    static Rendering settings() {
        Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }

    // A wheel sliding sideways at full slide, 0.3 m wide.
    void slide_to(float x) {
        const TireMarkWheel wheel{true, {x, 0, 0}, {0, 1, 0}, 1.0f, 0.3f, 0.0f};
        marks.update(scene, TireMarkSettings{}, std::span(&wheel, 1));
    }
    int floor_at(const image::ReadbackImage& picture, float x, float z) const {
        const CameraData& c = scene.cameras[0].data;
        const glm::vec4 clip = c.projection * c.view * glm::vec4(x, 0, z, 1);
        const PixelViewport v = viewport_pixels(c.viewport, size, size);
        return red(picture.at(static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                              static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height)));
    }

    TireMarks marks;
};

TEST_F(TireMarksDrawTest, APieceShowsInTheFrameItIsLaidAndUnlaidPiecesShowNothing) {
    const int bare = floor_at(draw(settings()), 2.25f, 0.0f);
    ASSERT_GT(bare, 100);

    // The first piece brings its block of 256: none of the others may show,
    // least of all as whole quads at the origin.
    slide_to(2.0f);
    slide_to(2.5f);
    ASSERT_EQ(marks.used(), 1u);
    image::ReadbackImage picture = draw(settings());
    EXPECT_LT(floor_at(picture, 2.25f, 0.0f), bare - 40) << "the laid piece";
    EXPECT_NEAR(floor_at(picture, 0.0f, 0.5f), bare, 3) << "no unlaid piece at the origin";
    EXPECT_NEAR(floor_at(picture, 2.75f, 0.0f), bare, 3);

    // A piece laid into the drawn block shows at once too.
    slide_to(3.0f);
    picture = draw(settings());
    EXPECT_LT(floor_at(picture, 2.75f, 0.0f), bare - 40) << "the second piece";
    EXPECT_LT(floor_at(picture, 2.25f, 0.0f), bare - 40) << "the first piece stays";
    EXPECT_NEAR(floor_at(picture, 0.0f, 0.5f), bare, 3);
}

}  // namespace
}  // namespace tavik
