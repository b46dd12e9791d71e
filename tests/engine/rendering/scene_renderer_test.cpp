#include "rendering/scene_renderer.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavik
