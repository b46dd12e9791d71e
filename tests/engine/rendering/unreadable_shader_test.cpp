// A shader file that cannot be read is logged and the pipelines built from it
// are left out; the scene renderer is made and draws its frames without them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "lit_scene_fixture.hpp"
#include "resources/resources.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

class UnreadableShader : public testing::LitSceneFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        // A folder registered in front of the others shadows the file with bytes that are no text.
        folder_ = testing_support::scratch_folder("unreadable_shader_test");
        broken_ = folder_ / GetParam();
        std::filesystem::create_directories(broken_.parent_path());
        std::ofstream(broken_, std::ios::binary) << "#version 450\n\xff\xfe\n";
        resources::add_folder(folder_.string());
    }
    void TearDown() override {
        // Later look-ups of the name fall through to the real folder again.
        std::filesystem::remove(broken_);
        LitSceneFixture::TearDown();
    }
    std::filesystem::path folder_;
    std::filesystem::path broken_;
};

TEST_P(UnreadableShader, IsLoggedAndTheFrameIsDrawnWithoutItsPipelines) {
    Rendering rendering;  // shadows, SSAO, occlusion culling and the debug display all on
    testing_support::LogWatch log;
    start_renderer(32, rendering);
    const auto records = log.since();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const LogRecord& r) {
        return r.level >= LogLevel::Warning && r.message.find(GetParam()) != std::string::npos;
    })) << "nothing logged about " << GetParam();

    add_grey_node("floor", MeshResource::quad("floor", {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}, {-4, 0, -4}));
    scene.lights.push_back({Light::new_directional("sun", {0, 10, 0}, {0.2f, -1, 0}, {1, 1, 1}, 1.0f)});
    Camera camera("above");
    camera.data.eye_pos = {0, 6, 3};
    camera.data.dir = {0, -6, -3};
    camera::set_viewport_and_resolution(camera.data, {}, size, size);
    scene.cameras.push_back(std::move(camera));
    renderer->set_debug_volumes({.display = true, .node_boxes = true});
    for (int i = 0; i < 3; ++i) draw(rendering);
    ASSERT_EQ(stats.size(), 1u);
    // Without the colour shader nothing of the scene reaches the picture; with any other the floor does.
    const image::ReadbackImage picture = draw(rendering);
    const bool colour_missing = GetParam() == "shader/base.glsl";
    EXPECT_EQ(red(picture.at(16, 16)) > 20, !colour_missing) << red(picture.at(16, 16));
}

INSTANTIATE_TEST_SUITE_P(EachFile, UnreadableShader,
                         ::testing::Values("shader/base.glsl", "shader/depth.glsl", "shader/shadow.glsl",
                                           "shader/depth_export.glsl", "shader/compute/hzb_downsample.glsl",
                                           "shader/compute/occlusion_hzb_check.glsl", "shader/ssao.glsl",
                                           "shader/debug_volumes.glsl", "shader/environment.glsl"),
                         [](const auto& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::erase(name, '_');
                             return name;
                         });

}  // namespace
}  // namespace tavik
