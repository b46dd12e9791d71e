/*
 * Drives a whole scene renderer on the fixture's device and checks what it leaves there: texture
 * and pipeline descriptions, log lines, upload counts and buffer bytes. Settings changed through
 * the renderer's setters are checked straight away, without an update between. Scene changes go
 * the other way: a test raises a flag on the scene or an instance, and the next update acts on it.
 * The order of write, update and check therefore matters, and a further update with nothing
 * flagged shows that the work is not repeated.
 */
#include "rendering/scene_renderer.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/helper/log_watch.hpp"
#include "gpu/gpu_fixture.hpp"
#include "rendering/vertex_layout.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

TEST_F(GpuFixture, ASceneRendererKeepsItsDepthTargetsAndPipelinesInStepWithItsSettings) {
    Rendering rendering;
    // Starts from the plain depth direction, so that switching it on further down is a real
    // change.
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

    // Only the main depth texture follows the sample count; the single-sample one stays at 1.
    // Texture and pipeline are looked up again after each setter, so the checks describe the
    // current ones.
    renderer.set_sample_count(4);
    EXPECT_EQ(renderer.sample_count(), 4u);
    EXPECT_EQ(device->texture_desc(renderer.depth_texture().texture).sample_count, 4u);
    EXPECT_EQ(device->texture_desc(renderer.single_sample_depth_texture().texture).sample_count, 1u);
    EXPECT_EQ(device->pipeline_desc(renderer.pipelines().pipeline(PipelineRow::Color)).sample_count, 4u);

    // With reversed depth nearer surfaces have the larger value, so the depth test has to turn to
    // Greater.
    renderer.set_reverse_z(true);
    EXPECT_TRUE(renderer.reverse_z());
    EXPECT_TRUE(renderer.settings().reverse_z);
    EXPECT_EQ(device->pipeline_desc(renderer.pipelines().pipeline(PipelineRow::DepthAll)).depth_stencil->depth_compare,
              gpu::CompareFunction::Greater);

    // A width of 0 is raised to 1 while the height of 20 is kept, and the four samples set earlier
    // survive the resize.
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
    // Lowered by hand so that finding it raised after the next update proves that this update
    // raised it.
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

    // Created after the update that remade everything, so the messages expected above do not count
    // against this one.
    testing_support::LogWatch quiet;
    renderer.update(scene, rendering);
    EXPECT_FALSE(quiet.saw(LogLevel::Info, "scene data changed"));
    EXPECT_FALSE(quiet.saw(LogLevel::Info, "recreating pipeline"));
}

// Of a node with many instances only those written since the last frame are
// looked at, and only the changed ones are uploaded, 88 bytes each.
TEST_F(GpuFixture, AFrameUploadsOnlyTheInstancesWrittenSinceTheLast) {
    Rendering rendering;
    rendering.ssao = false;
    Scene scene("instances");
    NodeItem node = Node::create("marks");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("mark");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(
        MeshResourceItem::make(MeshResource::quad("mark", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0})));
    node.write()->add_component(mesh);
    std::vector<InstanceItem> pieces;
    for (int i = 0; i < 1000; ++i) pieces.push_back(node.write()->add_instance(Instance::create_empty("piece", node)));
    scene.add_node(node);
    SceneRenderer renderer(*device, rendering, scene.settings, {});
    renderer.update(scene, rendering);
    // The first update uploads all 1000 instances and the geometry; the second finds nothing
    // changed, which brings the count for the latest update to 0.
    renderer.update(scene, rendering);
    const InstanceSet* set = renderer.render_data().instance_set(node.read()->id);
    ASSERT_NE(set, nullptr);
    const gpu::BufferHandle buffer = set->buffer;
    EXPECT_EQ(renderer.render_data().bytes_uploaded(), 0u);

    for (const int i : {7, 700}) {
        auto piece = pieces[static_cast<std::size_t>(i)].write();
        piece->world_transform[3] = glm::vec4(static_cast<float>(i), 0, 0, 1);
        piece->changed = true;
    }
    // Writing the cell without raising its changed flag must not cost an upload: the count below
    // stays at 2 * 88 = 176 bytes, not 264.
    pieces[3].write()->name = "written but not changed";
    renderer.update(scene, rendering);
    EXPECT_EQ(renderer.render_data().bytes_uploaded(), 2 * sizeof(InstanceRecord));
    set = renderer.render_data().instance_set(node.read()->id);
    // The same buffer shows that the two records were written in place, not by remaking the set.
    EXPECT_EQ(set->buffer, buffer);
    EXPECT_EQ(set->matrices[700][3][0], 700.0f);
    float x = 0.0f;
    // The translation is the fourth column of the matrix, after three columns of 16 bytes, so its
    // x is 48 bytes into the record: 700 * 88 + 48 = 61648.
    const auto bytes = device->read_buffer(set->buffer, 700 * sizeof(InstanceRecord) + 48, 4);
    std::memcpy(&x, bytes.data(), 4);
    EXPECT_EQ(x, 700.0f);

    renderer.update(scene, rendering);
    EXPECT_EQ(renderer.render_data().bytes_uploaded(), 0u);
}

}  // namespace
}  // namespace tavik
