// Debug volumes: the instance buffer's growth, the draw entries of each camera
// (which leave out the camera's own gizmo), and the overlay drawn for real
// only while the debug display asks for it.

#include <gtest/gtest.h>

#include "gpu/gpu_fixture.hpp"
#include "rendering/debug_volume_pass.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

// Each gizmo and its camera's id are pushed together, so both sit at the same index. The draw list
// needs that match to find the gizmo to leave out for a given camera.
DebugVolumeLists camera_gizmos(const std::vector<std::uint32_t>& ids) {
    DebugVolumeLists lists;
    for (std::uint32_t id : ids) {
        CameraData data;
        lists[DebugShape::Camera].push_back(debug_camera(data, camera_gizmo_colour));
        lists.camera_ids.push_back(id);
    }
    return lists;
}

TEST_F(GpuFixture, DebugVolumeBufferGrowsByPowersOfTwoAndNeverShrinks) {
    DebugVolumes volumes(*device);
    EXPECT_FALSE(volumes.has_data());
    DebugVolumeLists lists;
    // Capacity is shared by all shapes: 1000 boxes and 24 segments make exactly 1024. The single
    // sphere added below makes 1025, which doubles the buffer.
    lists[DebugShape::Box].resize(1000);
    lists[DebugShape::Segment].resize(24);
    EXPECT_FALSE(volumes.upload(lists)) << "1024 instances fit the first buffer";
    EXPECT_EQ(volumes.capacity(), 1024u);
    lists[DebugShape::Sphere].resize(1);
    EXPECT_TRUE(volumes.upload(lists));
    EXPECT_EQ(volumes.capacity(), 2048u);
    // An empty upload replaces the contents but keeps the buffer, so it reports no growth.
    // has_data() stays true afterwards even though there is nothing left to draw.
    EXPECT_FALSE(volumes.upload(DebugVolumeLists{}));
    EXPECT_EQ(volumes.capacity(), 2048u);
    EXPECT_TRUE(volumes.has_data());
    EXPECT_TRUE(volumes.draw_list(std::nullopt).empty());
}

TEST_F(GpuFixture, EachShapeDrawsItsRangeAndACameraSkipsItsOwnGizmo) {
    DebugVolumes volumes(*device);
    DebugVolumeLists lists = camera_gizmos({7, 8, 9});
    lists[DebugShape::Box].resize(2);
    // Only the second box asks to show its hidden part, yet the one entry covering both boxes
    // carries the flag.
    lists[DebugShape::Box][1].set_show_hidden(true);
    lists[DebugShape::Segment].resize(1);
    volumes.upload(lists);
    using E = DebugDrawEntry;
    // Boxes first (0..2), then the cameras (2..5), then the segment (5..6).
    EXPECT_EQ(volumes.draw_list(std::nullopt),
              (std::vector<E>{{DebugShape::Box, 72, 0, 2, true}, {DebugShape::Camera, 90, 2, 5, false},
                              {DebugShape::Segment, 6, 5, 6, false}}));
    struct Case {
        std::uint32_t camera;
        std::vector<E> cameras;
    };
    // The camera range 2..5 has an exclusive end, and ids 7, 8 and 9 sit at 2, 3 and 4. Leaving
    // out the first or last shortens the range, while leaving out the middle one splits it into
    // 2..3 and 4..5.
    const Case cases[] = {
        {7, {{DebugShape::Camera, 90, 3, 5, false}}},
        {8, {{DebugShape::Camera, 90, 2, 3, false}, {DebugShape::Camera, 90, 4, 5, false}}},
        {9, {{DebugShape::Camera, 90, 2, 4, false}}},
        {42, {{DebugShape::Camera, 90, 2, 5, false}}},  // not among the gizmos: all drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        std::vector<E> entries;
        for (const E& e : volumes.draw_list(c.camera))
            if (e.shape == DebugShape::Camera) entries.push_back(e);
        EXPECT_EQ(entries, c.cameras);
    }
    // A lone camera draws no gizmo in its own view.
    volumes.upload(camera_gizmos({7}));
    // Skipping the only gizmo leaves nothing on either side of it, and such empty ranges must not
    // become entries.
    EXPECT_TRUE(volumes.draw_list(7).empty());
}

// Green is the second lowest byte of the packed pixel: 0x00FFA500 shifted right by 8 and masked
// gives 0xA5, or 165.
int green(std::uint32_t bgra) { return static_cast<int>((bgra >> 8) & 0xFF); }

constexpr std::uint32_t size = 64;

// A red unlit square of side 2 facing a camera at z = 3 over a black background.
class DebugVolumeDrawTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        render_state = std::make_unique<RenderState>(*device);
        Rendering rendering;
        rendering.ssao = false;
        renderer = std::make_unique<SceneRenderer>(*device, rendering, scene.settings,
                                                   SceneRendererOptions{.width = size, .height = size});
        NodeItem square = Node::create("square");
        ComponentItem mesh = ComponentItem::make_as<Mesh>("square mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(
            MeshResourceItem::make(MeshResource::quad("quad", {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0})));
        ComponentItem material = ComponentItem::make_as<Material>("red");
        {
            auto m = material.write();
            component::as<Material>(*m)->data.base_color = {1, 0, 0};
            component::as<Material>(*m)->data.unlit_shading = true;
        }
        {
            auto n = square.write();
            n->add_component(mesh);
            n->add_component(material);
        }
        square.write()->add_instance(Instance::create_empty("self", square));
        scene.add_node(square);
        Camera camera("front");
        camera.data.eye_pos = {0, 0, 3};
        camera.data.dir = {0, 0, -1};
        camera::set_viewport_and_resolution(camera.data, {}, size, size);
        scene.cameras.push_back(std::move(camera));
        target = colour_target(size, size);
    }
    // The target is destroyed through the device, and the renderer and render state were built on
    // it, so all three go before the base teardown.
    void TearDown() override {
        device->destroy(target);
        renderer.reset();
        render_state.reset();
        GpuFixture::TearDown();
    }

    // Runs one whole frame and returns the draw calls from the first entry of the camera's
    // results. The switches must be set before update(), which gathers the volumes they select.
    std::uint32_t frame(const DebugVolumeSwitches& switches) {
        renderer->set_debug_volumes(switches);
        Rendering rendering;
        rendering.ssao = false;
        rendering.occlusion_culling = false;  // its second depth pass would add to the counts
        renderer->update(scene, rendering);
        Scene* scenes[] = {&scene};
        // The materials come from the draw lists that the update above has just built, so this
        // call cannot move ahead of it.
        render_state->update(stores, scenes, renderer->draw_lists().materials);
        return renderer->render_camera({target, {}, size, size}, scene, *render_state, 3).at(0).draw_calls;
    }

    // The most green in the pixels just left of the square's left edge, where its box's edge runs.
    int box_edge_green() {
        const image::ReadbackImage picture = device->read_texture(target);
        const CameraData& c = scene.cameras[0].data;
        // Projects the middle of the square's left edge to a pixel column. Dividing by w gives a
        // position from -1 to 1, which is then scaled to the width: -0.5 becomes 0.25 and so
        // column 16 of 64.
        const glm::vec4 clip = c.projection * c.view * glm::vec4(-1, 0, 0, 1);
        const int px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * size);
        int most = 0;
        // The red square and the black background have no green, so any green found here comes
        // from the overlay. Three columns are read so that rounding of the edge position does not
        // miss a thin line.
        for (int x = px - 2; x <= px; ++x) most = std::max(most, green(picture.at(x, size / 2)));
        return most;
    }

    ResourceStores stores;
    Scene scene{"debug"};
    std::unique_ptr<RenderState> render_state;
    std::unique_ptr<SceneRenderer> renderer;
    gpu::TextureHandle target;
};

TEST_F(DebugVolumeDrawTest, NodeBoxesAreDrawnOnlyWhileTheDisplayAsksForThem) {
    // The square is the only thing drawn, once in each pass, so a higher count in the later frames
    // means the overlay drew something.
    EXPECT_EQ(frame({}), 2u);  // the depth and the colour pass
    EXPECT_EQ(box_edge_green(), 0);
    // A switch without the display does nothing.
    EXPECT_EQ(frame({.node_boxes = true}), 2u);
    EXPECT_EQ(box_edge_green(), 0);
    // Without the display nothing was even uploaded, which the picture alone could not show.
    EXPECT_FALSE(renderer->debug_volumes().has_data());

    EXPECT_EQ(frame({.display = true, .node_boxes = true}), 3u);
    EXPECT_GT(box_edge_green(), 100) << "the orange box edge";

    // The camera's own gizmo is left out: the pass is recorded and draws nothing.
    EXPECT_EQ(frame({.display = true, .light_gizmos = true}), 2u);
    EXPECT_EQ(box_edge_green(), 0);
}

TEST_F(DebugVolumeDrawTest, ItsPipelinesAreLinkedOnlyOnceTheDisplayIsOn) {
    frame({});
    const std::size_t without = device->render_pipeline_count();
    frame({.display = true, .node_boxes = true});
    // Turning the display on links two pipelines for every shape, though this frame only draws
    // boxes.
    EXPECT_EQ(device->render_pipeline_count(), without + 2 * debug_shape_count);  // seen and hidden parts
    EXPECT_GT(box_edge_green(), 100);

    // Switched off, a change of depth direction waits for the display to come back.
    frame({});
    renderer->set_reverse_z(true);
    EXPECT_EQ(device->render_pipeline_count(), without + 2 * debug_shape_count);
    // The direction is put back before the display returns, so the pipelines linked earlier still
    // fit and the count must not rise.
    renderer->set_reverse_z(false);
    frame({.display = true, .node_boxes = true});
    EXPECT_EQ(device->render_pipeline_count(), without + 2 * debug_shape_count);
    EXPECT_GT(box_edge_green(), 100);
}

TEST_F(DebugVolumeDrawTest, PartsBehindSceneGeometryDrawFaintlyOnlyWhenAsked) {
    // A segment across the square, behind it: hidden, unless its record asks to show it.
    frame({.display = true, .node_boxes = true});
    DebugVolumeLists lists;
    // The camera looks from z = 3 at the square at z = 0, so a line at z = -1 is covered by it. At
    // x = 0 and y = 0 the line crosses the centre pixel read below.
    lists[DebugShape::Segment].push_back(debug_segment({-3, 0, -1}, {3, 0, -1}, {0, 1, 0, 1}));
    // Drawn without a new update, which would gather the lists afresh.
    const auto centre_green = [&] {
        renderer->debug_volumes().upload(lists);
        renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        return green(device->read_texture(target).at(size / 2, size / 2));
    };
    EXPECT_EQ(centre_green(), 0);
    lists[DebugShape::Segment][0].set_show_hidden(true);
    const int faint = centre_green();
    // The square adds no green of its own, so this value is the line alone. The bounds of 40 and
    // 160 out of 255 accept a faint line and reject one at full strength.
    EXPECT_GT(faint, 40);
    EXPECT_LT(faint, 160);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

TEST(DebugVolumeLists, SwitchesChooseWhatIsGatheredAndInternalGizmosNeedAllLights) {
    Scene scene("gather");
    scene.lights.push_back({Light::new_point("lamp", {1, 2, 3}, {1, 1, 1}, 1, 5)});
    scene.lights.push_back({Light::new_point("editor lamp", {}, {1, 1, 1}, 1, 5)});
    scene.lights.back().light.tags["__internal_editor"] = {};
    scene.cameras.emplace_back("game");
    scene.cameras.emplace_back("editor");
    // One light and one camera carry the tag and one of each does not, so light_gizmos should
    // count one of each and all_lights two.
    scene.cameras.back().tags["__internal_editor"] = {};

    const auto count = [&](const DebugVolumeSwitches& s, DebugShape shape) {
        return gather_debug_volumes(scene, {}, s)[shape].size();
    };
    EXPECT_EQ(count({.light_gizmos = true}, DebugShape::Light), 0u) << "the display is off";
    EXPECT_EQ(count({.display = true, .light_gizmos = true}, DebugShape::Light), 1u);
    EXPECT_EQ(count({.display = true, .light_gizmos = true}, DebugShape::Camera), 1u);
    EXPECT_EQ(count({.display = true, .all_lights = true}, DebugShape::Light), 2u);
    EXPECT_EQ(count({.display = true, .all_lights = true}, DebugShape::Camera), 2u);
    EXPECT_EQ(count({.display = true, .node_boxes = true}, DebugShape::Light), 0u);

    const DebugVolumeLists lists = gather_debug_volumes(scene, {}, {.display = true, .light_gizmos = true});
    // The ids must list just the cameras that were gathered, or they would no longer line up with
    // the gizmos.
    EXPECT_EQ(lists.camera_ids, std::vector<std::uint32_t>{scene.cameras[0].id});
    const DebugVolumeInstance& lamp = lists[DebugShape::Light][0];
    EXPECT_EQ(lamp.values[0], 1.0f);
    EXPECT_EQ(lamp.values[2], 3.0f);
    // The colour is the shared gizmo colour, not the lamp's own white; index 21 is its green part,
    // while the values from 0 on hold the position.
    EXPECT_EQ(lamp.values[21], light_gizmo_colour.g);
}

TEST(DebugVolumeLists, CollidersKeepTheirPlaceSizeAndAxes) {
    DebugVolume capsule;
    // The first parameter is half the length between the capsule's end points and the second is
    // the radius. With the centre at (2, 3, 4) and the axis along x, the ends are at 2 - 1.5 = 0.5
    // and 2 + 1.5 = 3.5.
    capsule.kind = DebugVolume::Capsule;
    capsule.params = {1.5f, 0.25f, 0};
    // Lying along world x: its own y axis is turned onto x.
    capsule.transform = glm::mat4(glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(2, 3, 4, 1));
    // The call writes the shape it chose into this variable. It starts as a box so that the
    // capsule result must come from the call, and the box case later has to change it back.
    DebugShape shape = DebugShape::Box;
    const DebugVolumeInstance c = debug_collider(capsule, shape);
    EXPECT_EQ(shape, DebugShape::Capsule);
    EXPECT_EQ((glm::vec3{c.values[0], c.values[1], c.values[2]}), glm::vec3(0.5f, 3, 4));
    EXPECT_EQ((glm::vec3{c.values[3], c.values[4], c.values[5]}), glm::vec3(3.5f, 3, 4));
    EXPECT_EQ(c.values[12], 0.25f);

    DebugVolume box;
    box.params = {1, 2, 3};
    box.transform[3] = glm::vec4(5, 6, 7, 1);
    const DebugVolumeInstance b = debug_collider(box, shape);
    EXPECT_EQ(shape, DebugShape::Box);
    // A box keeps its parameters as half sizes at values 3 to 5, followed by its x axis, which is
    // unturned here.
    EXPECT_EQ((glm::vec3{b.values[3], b.values[4], b.values[5]}), glm::vec3(1, 2, 3));
    EXPECT_EQ((glm::vec3{b.values[6], b.values[7], b.values[8]}), glm::vec3(1, 0, 0));

    // Corners become a centre and half sizes: on x, -1 and 3 give centre 1 and half size 2; on z,
    // 2 and 4 give 3 and 1.
    const DebugVolumeInstance from_bounds = debug_box({{-1, 0, 2}, {3, 4, 4}}, node_box_colour);
    EXPECT_EQ((glm::vec3{from_bounds.values[0], from_bounds.values[1], from_bounds.values[2]}), glm::vec3(1, 2, 3));
    EXPECT_EQ((glm::vec3{from_bounds.values[3], from_bounds.values[4], from_bounds.values[5]}), glm::vec3(2, 2, 1));
}

}  // namespace
}  // namespace tavik
