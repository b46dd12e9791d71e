/*
 * Checks how cull records follow a list of nodes: which objects and slots come out, when the slots
 * count as changed, and what happens while occlusion is off. The fixture holds one drawn node with
 * a quad and three instances, plus an empty group. Its frame() hands one list first to the scene
 * render data and then to the records, which take that data as input. Most checks compare the
 * CPU-side objects, slots and slot ranges after one frame with those after the next.
 */
#include "rendering/cull_records.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "gpu/gpu_fixture.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

// Zero still gives the floor of 1024. Above it the count rounds up to the next power of two, so
// 5000 passes over 4096 and lands on 8192.
TEST(CullRecords, ArrayCapacityIsAPowerOfTwoOfAtLeast1024) {
    EXPECT_EQ(array_capacity(0), 1024u);
    EXPECT_EQ(array_capacity(1), 1024u);
    EXPECT_EQ(array_capacity(1024), 1024u);
    EXPECT_EQ(array_capacity(1025), 2048u);
    EXPECT_EQ(array_capacity(5000), 8192u);
}

class CullRecordsTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        data = std::make_unique<SceneRenderData>(*device);
        records = std::make_unique<CullRecords>(*device);
        resource = MeshResourceItem::make(MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
        drawn = Node::create("drawn");
        ComponentItem mesh = ComponentItem::make_as<Mesh>("mesh");
        {
            auto guard = mesh.write();
            Mesh& m = *component::as<Mesh>(*guard);
            m.mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
            m.skin_bounds = BoundingBox{{0, 0, 0}, {1, 1, 0}};
        }
        drawn.write()->add_component(mesh);
        transformation = ComponentItem::make_as<Transformation>("place");
        drawn.write()->add_component(transformation);
        for (int i = 0; i < 3; ++i) drawn.write()->add_instance(Instance::create_empty("i", drawn));
        group = Node::create("group");
    }
    // Both objects were built on the fixture's device, so they are released before the base
    // teardown runs.
    void TearDown() override {
        records.reset();
        data.reset();
        GpuFixture::TearDown();
    }
    // The group comes first in the list, so the drawn node is object 1 in the tests below. The
    // render data must be updated before the records, which read it for the same list.
    void frame(bool occlusion = true) {
        const std::vector<NodeItem> list{group, drawn};
        data->update(list);
        records->update(list, *data, occlusion);
    }

    std::unique_ptr<SceneRenderData> data;
    std::unique_ptr<CullRecords> records;
    MeshResourceItem resource;
    NodeItem drawn, group;
    ComponentItem transformation;
};

TEST_F(CullRecordsTest, OneObjectPerNodeAndOneSlotPerDrawnNode) {
    frame();
    ASSERT_EQ(records->objects().size(), 2u);
    ASSERT_EQ(records->slots().size(), 1u);
    EXPECT_TRUE(records->slots_changed());
    const CullObject& object = records->objects()[1];
    EXPECT_EQ(object.object_id, drawn.read()->id);
    EXPECT_EQ(object.first_slot, 0u);
    EXPECT_EQ(object.slot_count, 1u);
    // The group has no mesh: it keeps its object, so indices still match the node list, but it
    // owns no slots.
    EXPECT_EQ(records->objects()[0].slot_count, 0u);
    EXPECT_EQ(records->slots()[0].cull_object, 1u);
    EXPECT_EQ(records->slots()[0].index_count, 6u);
    EXPECT_EQ(records->slots()[0].instance_count, 3u);
    // The buffer is sized by capacity, not by use: one slot still takes room for 1024.
    EXPECT_EQ(device->buffer_desc(records->draw_slots_buffer()).size, 1024 * sizeof(DrawSlot));
    // The first eight bytes of the parameters are two 32-bit counts, objects and then slots.
    const auto params = device->read_buffer(records->params_buffer(), 0, 8);
    std::uint32_t counts[2];
    std::memcpy(counts, params.data(), 8);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 1u);

    frame();
    EXPECT_FALSE(records->slots_changed());
}

TEST_F(CullRecordsTest, AMovingNodeGetsFreshBoundsThoughTheListHashStaysTheSame) {
    frame();
    const float before = records->objects()[1].max[0];
    // Taken before the move so that the two hashes can be compared: an equal hash shows that the
    // list alone would not reveal the new bounds.
    const std::uint64_t hash = render_list_hash({group, drawn}, *data);
    {
        auto guard = transformation.write();
        component::as<Transformation>(*guard)->translate({10, 0, 0});
    }
    // What the node update does with the move: its instances follow.
    for (const InstanceItem& instance : drawn.read()->instances) {
        auto i = instance.write();
        // Column 3 of a glm matrix is its translation, so all three instances land on x = 10.
        i->world_transform[3] = glm::vec4(10, 0, 0, 1);
        i->changed = true;
    }
    EXPECT_EQ(render_list_hash({group, drawn}, *data), hash);
    frame();
    EXPECT_NE(records->objects()[1].max[0], before);
    // An instanced node is bounded by its set's sphere, which holds every instance.
    const BoundingSphere sphere = *data->instance_set(drawn.read()->id)->bounds;
    EXPECT_FLOAT_EQ(records->objects()[1].max[0], sphere.center.x + sphere.radius);
    EXPECT_FLOAT_EQ(records->objects()[1].min[1], sphere.center.y - sphere.radius);
    // The quad spans x from 0 to 1, so after the move its far edge is at 11 and the bounds must
    // reach at least that far.
    EXPECT_GE(records->objects()[1].max[0], 11.0f);
    EXPECT_FALSE(records->slots_changed());  // same slots: not uploaded again
}

TEST_F(CullRecordsTest, NodesThatSwapPlacesUploadAgainThoughTheirSlotsReadTheSame) {
    NodeItem twin = Node::create("twin");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("mesh");
    {
        auto guard = mesh.write();
        Mesh& m = *component::as<Mesh>(*guard);
        m.mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
        m.skin_bounds = BoundingBox{{0, 0, 0}, {1, 1, 0}};
    }
    twin.write()->add_component(mesh);
    for (int i = 0; i < 3; ++i) twin.write()->add_instance(Instance::create_empty("i", twin));
    const std::uint32_t drawn_id = drawn.read()->id;
    const std::uint32_t twin_id = twin.read()->id;
    auto frame_of = [&](const std::vector<NodeItem>& list) {
        data->update(list);
        records->update(list, *data, true);
    };
    frame_of({drawn, twin});
    // This must be a copy, since the next frame rebuilds the slots it is compared with.
    const std::vector<DrawSlot> before = records->slots();
    EXPECT_EQ(records->slot_ranges().find(drawn_id), (SlotRangeMap::Range{0, 1}));

    frame_of({twin, drawn});
    EXPECT_EQ(records->slots(), before);
    // Both nodes share the quad and have three instances, so slot 0 and slot 1 hold the same
    // values in either order. Only the ranges by node id tell the two lists apart, and they alone
    // must cause the upload.
    EXPECT_TRUE(records->slots_changed());
    EXPECT_EQ(records->slot_ranges().find(drawn_id), (SlotRangeMap::Range{1, 1}));
    EXPECT_EQ(records->slot_ranges().find(twin_id), (SlotRangeMap::Range{0, 1}));
}

TEST_F(CullRecordsTest, SwitchingOcclusionOffAndOnRebuildsInTheFirstFrameAfter) {
    frame();
    frame(false);
    // The fourth instance arrives while occlusion is off, so the count stays at the old 3 until
    // the first frame with it on.
    drawn.write()->add_instance(Instance::create_empty("late", drawn));
    frame(false);
    EXPECT_EQ(records->slots()[0].instance_count, 3u);  // nothing rebuilt while off
    frame(true);
    EXPECT_EQ(records->slots()[0].instance_count, 4u);
    EXPECT_TRUE(records->slots_changed());
}

}  // namespace
}  // namespace tavik
