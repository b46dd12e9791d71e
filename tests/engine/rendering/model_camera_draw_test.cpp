// A glb written by a standard-library script (tests/data/gltf/camera_square.glb,
// checked by the Khronos validator) is loaded with its camera and drawn: the
// square shows where that camera's placement and lens, worked out here with
// GLM from the script's numbers, put it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "lit_scene_fixture.hpp"
#include "resources/resources.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik {
namespace {

const std::filesystem::path square_file =
    std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/data/gltf/camera_square.glb";

int green(std::uint32_t bgra) { return static_cast<int>((bgra >> 8) & 0xFF); }

class ModelCameraDrawTest : public testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(64, settings());
        resources::add_folder(square_file.parent_path().string());
        ModelLoadRequest request;
        request.path = square_file.string();
        request.extension = "glb";
        request.skip_lights_and_cameras = false;
        auto model = loader::load_model_file(request);
        ASSERT_TRUE(model) << model.error().to_string();
        for (const NodeItem& root : model->roots) scene.add_node(root);
        ASSERT_EQ(model->cameras.size(), 1u);
        scene.cameras.push_back(std::move(model->cameras[0]));
    }

    static Rendering settings() {
        Rendering rendering;
        rendering.ssao = false;
        rendering.clear_color = {0, 0.5f, 0};
        return rendering;
    }

    // The pixel, top row first, of a world point as the script's camera sees it.
    glm::uvec2 expected_pixel(glm::vec3 point) const {
        const glm::mat4 view = glm::lookAt(glm::vec3(2, 0, 4), glm::vec3(0), glm::vec3(0, 1, 0));
        const glm::vec4 clip = glm::perspective(0.6f, 1.0f, 0.1f, 100.0f) * view * glm::vec4(point, 1);
        const float s = static_cast<float>(size);
        return {static_cast<std::uint32_t>((clip.x / clip.w * 0.5f + 0.5f) * s),
                static_cast<std::uint32_t>((0.5f - clip.y / clip.w * 0.5f) * s)};
    }
};

TEST_F(ModelCameraDrawTest, TheSquareShowsWhereItsOwnCameraProjectsIt) {
    const image::ReadbackImage picture = draw(settings());
    ASSERT_EQ(stats.size(), 1u);
    // Its middle and a point inside each corner are red; just outside each edge is the clear colour.
    const glm::uvec2 middle = expected_pixel({0.45f, 0.55f, 0});
    for (const glm::vec3 inside : {glm::vec3(0.45f, 0.55f, 0), glm::vec3(0.25f, 0.35f, 0), glm::vec3(0.65f, 0.75f, 0),
                                   glm::vec3(0.25f, 0.75f, 0), glm::vec3(0.65f, 0.35f, 0)}) {
        const glm::uvec2 p = expected_pixel(inside);
        SCOPED_TRACE(::testing::Message() << "inside at " << p.x << " " << p.y);
        EXPECT_GT(red(picture.at(p.x, p.y)), 200);
        EXPECT_LT(green(picture.at(p.x, p.y)), 30);
    }
    for (const glm::vec3 outside : {glm::vec3(0.1f, 0.55f, 0), glm::vec3(0.8f, 0.55f, 0), glm::vec3(0.45f, 0.2f, 0),
                                    glm::vec3(0.45f, 0.9f, 0)}) {
        const glm::uvec2 p = expected_pixel(outside);
        SCOPED_TRACE(::testing::Message() << "outside at " << p.x << " " << p.y);
        EXPECT_EQ(red(picture.at(p.x, p.y)), 0);
        EXPECT_NEAR(green(picture.at(p.x, p.y)), 128, 1);
    }
    // Turned round either axis, the square would cover the mirrored pixel instead.
    EXPECT_EQ(red(picture.at(size - 1 - middle.x, size - 1 - middle.y)), 0);
}

}  // namespace
}  // namespace tavik
