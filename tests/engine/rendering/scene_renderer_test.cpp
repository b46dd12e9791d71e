#include "rendering/scene_renderer.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "gpu/gpu_fixture.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

TEST_F(GpuFixture, ASceneRendererKeepsItsDepthTargetsAndPipelinesInStepWithItsSettings) {
    Rendering rendering;
    rendering.reverse_z = false;
    rendering.ssao = false;
    SceneSettings scene;
    scene.max_lights = 0;
    SceneRenderer renderer(*device, rendering, scene, {gpu::TextureFormat::Rgba8Unorm, 1, gpu::PolygonMode::Fill, 40, 30});
    EXPECT_EQ(renderer.pipelines().table().size(), pipeline_rows_without_ssao);
    EXPECT_EQ(renderer.pipelines().max_lights(), 0u);
    EXPECT_TRUE(renderer.pipelines().pipeline(PipelineRow::Color));
    const gpu::TextureDesc& depth = device->texture_desc(renderer.depth_texture().texture);
    EXPECT_EQ(depth.label, "depth texture");
    EXPECT_EQ(depth.width, 40u);
    EXPECT_EQ(depth.format, gpu::TextureFormat::Depth32Float);

    renderer.set_sample_count(4);
    EXPECT_EQ(renderer.sample_count(), 4u);
    EXPECT_EQ(device->texture_desc(renderer.depth_texture().texture).sample_count, 4u);
    EXPECT_EQ(device->texture_desc(renderer.single_sample_depth_texture().texture).sample_count, 1u);
    EXPECT_EQ(device->pipeline_desc(renderer.pipelines().pipeline(PipelineRow::Color)).sample_count, 4u);

    renderer.set_reverse_z(true);
    EXPECT_TRUE(renderer.reverse_z());
    EXPECT_TRUE(renderer.settings().reverse_z);
    EXPECT_EQ(device->pipeline_desc(renderer.pipelines().pipeline(PipelineRow::DepthAll)).depth_stencil->depth_compare,
              gpu::CompareFunction::Greater);

    renderer.resize(0, 20);
    EXPECT_EQ(device->texture_desc(renderer.depth_texture().texture).width, 1u);
    EXPECT_EQ(device->texture_desc(renderer.depth_texture().texture).sample_count, 4u);
    EXPECT_EQ(device->texture_desc(renderer.single_sample_depth_texture().texture).height, 20u);

    Rendering with_ssao = rendering;
    with_ssao.ssao = true;
    SceneRenderer second(*device, with_ssao, scene, {});
    EXPECT_EQ(second.pipelines().table().size(), pipeline_rows_with_ssao);
}

// A scene whose data changed has its materials, uniform, lights and pipelines
// made again, once, in the next update.
TEST_F(GpuFixture, ChangedSceneDataRemakesMaterialsAndPipelinesOnce) {
    Rendering rendering;
    rendering.ssao = false;
    Scene scene("data");
    const ComponentItem material = scene.default_material();
    SceneRenderer renderer(*device, rendering, scene.settings, {});
    renderer.update(scene, rendering);
    component::as<Material>(*material.write())->changed = false;

    scene.data_changed = true;
    {
        testing_support::LogWatch log;
        renderer.update(scene, rendering);
        EXPECT_TRUE(log.saw(LogLevel::Info, "scene data changed -> recreate materials/lights/pipelines"));
        EXPECT_TRUE(log.saw(LogLevel::Info, "recreating pipeline"));
        EXPECT_TRUE(log.saw(LogLevel::Info, "recreating shadow pipeline"));
    }
    EXPECT_FALSE(scene.data_changed);
    EXPECT_TRUE(component::as<Material>(*material.read())->changed);
    EXPECT_TRUE(renderer.pipelines().pipeline(PipelineRow::Color));

    testing_support::LogWatch quiet;
    renderer.update(scene, rendering);
    EXPECT_FALSE(quiet.saw(LogLevel::Info, "scene data changed"));
    EXPECT_FALSE(quiet.saw(LogLevel::Info, "recreating pipeline"));
}

}  // namespace
}  // namespace tavik
