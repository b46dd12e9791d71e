#include "rendering/renderer.hpp"

#include <gtest/gtest.h>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/instance.hpp"
#include "window_gpu_fixture.hpp"

namespace tavik {
namespace {

using testing::WindowGpuFixture;

// A square whose material lives only on its node, as tyre marks' and car shells' do.
NodeItem square_with_its_own_material() {
    NodeItem node = Node::create("mark");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("mark mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(
        MeshResourceItem::make(MeshResource::quad("mark", {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0})));
    {
        auto n = node.write();
        n->add_component(mesh);
        n->add_component(ComponentItem::make_as<Material>("mark colour"));
    }
    node.write()->add_instance(Instance::create_empty("self", node));
    return node;
}

TEST_F(WindowGpuFixture, AnUnchangedNodeMaterialKeepsItsRenderItemFromFrameToFrame) {
    State state;
    Scene& scene = state.add_scene("marks");
    const NodeItem square = square_with_its_own_material();
    scene.add_node(square);
    ComponentItem material;
    for (const ComponentItem& component : square.read()->components)
        if (component::as<Material>(*component.read())) material = component;
    ASSERT_TRUE(material);
    ASSERT_FALSE(scene.materials.contains(material.read()->id()));

    Renderer renderer(*gpu);
    renderer.update(state);
    const std::uint64_t made = renderer.render_state().items_made();
    ASSERT_NE(renderer.render_state().material_item(material.read()->id()), nullptr);
    const MaterialRenderItem first = *renderer.render_state().material_item(material.read()->id());

    // The second frame makes no item and writes no material: a write would
    // mark the material, and the node carrying it, changed.
    material.change_mark().take();
    square.change_mark().take();
    renderer.update(state);
    EXPECT_EQ(renderer.render_state().items_made(), made);
    EXPECT_FALSE(material.change_mark().raised());
    EXPECT_FALSE(square.change_mark().raised());
    ASSERT_NE(renderer.render_state().material_item(material.read()->id()), nullptr);
    EXPECT_EQ(renderer.render_state().material_item(material.read()->id())->bind_group, first.bind_group);

    // A node given up takes its material's item with it.
    const std::uint32_t square_id = square.read()->id;
    scene.remove_root_node(square_id);
    renderer.update(state);
    renderer.update(state);
    EXPECT_EQ(renderer.render_state().material_item(material.read()->id()), nullptr);
}

// The channels of a read-back texel (blue, green, red, alpha from the low byte up).
int red_of(std::uint32_t bgra) { return static_cast<int>((bgra >> 16) & 0xFF); }

// A render scale draws the scene into a smaller target and stretches it over
// the frame: the unlit red square in the middle of a 64x64 frame covers the
// same pixels, but its edges, sharp at the full size, blend into the black
// around it. The camera's resolution stays the window's, as the shell sets it.
TEST_F(WindowGpuFixture, UnderARenderScaleTheScenesAreDrawnSmallerAndStretchedOverTheFrame) {
    State state;
    Scene& scene = state.add_scene("square");
    scene.active = true;
    const NodeItem square = square_with_its_own_material();
    for (const ComponentItem& component : square.read()->components) {
        auto guard = component.write();
        if (auto* material = component::as<Material>(*guard)) {
            material->data.unlit_shading = true;
            material->data.base_color = {1, 0, 0};
        }
    }
    scene.add_node(square);
    Camera camera("camera");
    camera.data.eye_pos = {0, 0, 4};
    camera.data.dir = {0, 0, -1};
    camera.data.fovy = 0.9f;
    camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, 64, 64);
    scene.cameras.push_back(std::move(camera));
    state.settings.rendering.values.ssao = false;
    state.settings.rendering.values.shadow = false;

    Renderer renderer(*gpu);
    const auto picture = [&](float scale) {
        state.settings.rendering.render_scale = scale;
        CaptureTarget frame = gpu->create_capture_target(PhysicalSize{64, 64});
        renderer.update(state);
        renderer.render(state, {frame.texture, frame.msaa_texture, frame.width, frame.height});
        gpu->device().submit();
        image::ReadbackImage read = gpu->device().read_texture(frame.texture);
        gpu->device().destroy(frame.texture);
        if (frame.msaa_texture) gpu->device().destroy(frame.msaa_texture);
        return read;
    };
    struct Count {
        int red = 0;
        int between = 0;
    };
    const auto count = [](const image::ReadbackImage& read) {
        Count counted;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                const int r = red_of(read.at(x, y));
                counted.red += r > 127 ? 1 : 0;
                counted.between += r > 8 && r < 247 ? 1 : 0;
            }
        }
        return counted;
    };
    for (const float scale : {1.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(scale);
        const image::ReadbackImage read = picture(scale);
        const Count counted = count(read);
        EXPECT_EQ(red_of(read.at(32, 32)), 255) << "the middle is the square's";
        EXPECT_EQ(red_of(read.at(1, 1)), 0) << "the corner is the clear colour";
        // The square spans about half the frame's side (2 m at 4 m under a 0.9 rad field).
        EXPECT_NEAR(counted.red, 33 * 33, 33 * 8) << "the same share of the frame";
        if (scale < 1.0f) {
            EXPECT_GT(counted.between, 40) << "the edges are stretched";
        } else {
            EXPECT_EQ(counted.between, 0) << "the edges are sharp";
        }
    }
}

}  // namespace
}  // namespace tavik
