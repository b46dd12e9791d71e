#include "rendering/renderer.hpp"

#include <gtest/gtest.h>

#include "state/resources/mesh_resource.hpp"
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

}  // namespace
}  // namespace tavik
