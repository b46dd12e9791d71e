#include "rendering/scene_render_data.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "gpu/gpu_fixture.hpp"
#include "rendering/mesh_records.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/morph_target.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

class SceneRenderDataTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        data = std::make_unique<SceneRenderData>(*device);
        resource = MeshResourceItem::make(MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
        node = Node::create("plane");
        ComponentItem mesh = ComponentItem::make_as<Mesh>("plane mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
        mesh_id = mesh.read()->id();
        node.write()->add_component(mesh);
    }
    void TearDown() override {
        data.reset();
        GpuFixture::TearDown();
    }

    std::uint32_t node_id() const { return node.read()->id; }

    std::unique_ptr<SceneRenderData> data;
    MeshResourceItem resource;
    NodeItem node;
    std::uint32_t mesh_id = 0;
};

TEST_F(SceneRenderDataTest, AFrameWithNothingChangedUploadsNothing) {
    node.write()->add_instance(Instance::create_empty("self", node));
    data->update({node});
    const MeshBuffers* buffers = data->mesh_buffers(resource.read()->id);
    ASSERT_NE(buffers, nullptr);
    // Flat normals: each corner of the two triangles has a normal of its own.
    EXPECT_EQ(buffers->vertex_count, 6u);
    EXPECT_EQ(buffers->index_count, 6u);
    EXPECT_EQ(device->buffer_desc(buffers->vertex_buffer).label, "vertex buffer");
    EXPECT_EQ(device->buffer_desc(buffers->index_buffer).label, "index buffer");
    EXPECT_EQ(data->mesh_draw_data(mesh_id)->bind_group, data->empty_bind_group());
    const InstanceSet* own = data->instance_set(node_id());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->count, 1u);
    ASSERT_TRUE(data->node_draw(node_id()));
    EXPECT_EQ(data->node_draw(node_id())->index_count, 6u);
    EXPECT_EQ(data->bytes_uploaded(), 6 * sizeof(VertexRecord) + 6 * sizeof(std::uint32_t) + sizeof(InstanceRecord));

    data->update({node});
    EXPECT_EQ(data->bytes_uploaded(), 0u);

    // A changed resource gets new geometry.
    const gpu::BufferHandle first = buffers->vertex_buffer;
    resource.write()->changed = true;
    data->update({node});
    EXPECT_NE(data->mesh_buffers(resource.read()->id)->vertex_buffer, first);
    EXPECT_EQ(data->bytes_uploaded(), 6 * sizeof(VertexRecord) + 6 * sizeof(std::uint32_t));
}

TEST_F(SceneRenderDataTest, OneMovedInstanceWritesOneRecordAndANewInstanceMakesANewBuffer) {
    std::vector<InstanceItem> instances;
    for (int i = 0; i < 1000; ++i) instances.push_back(node.write()->add_instance(Instance::create_empty("i", node)));
    data->update({node});
    const InstanceSet* set = data->instance_set(node_id());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 1000u);
    const gpu::BufferHandle buffer = set->buffer;
    EXPECT_EQ(device->buffer_desc(buffer).size, 1000 * sizeof(InstanceRecord));

    {
        auto moved = instances[7].write();
        moved->world_transform[3] = glm::vec4(4, 5, 6, 1);
        moved->changed = true;
    }
    data->update({node});
    EXPECT_EQ(data->bytes_uploaded(), sizeof(InstanceRecord));
    EXPECT_EQ(set->buffer, buffer);
    EXPECT_EQ(set->matrices[7][3][1], 5.0f);
    const auto bytes = device->read_buffer(buffer, 7 * 88 + 52, 4);
    float y = 0;
    std::memcpy(&y, bytes.data(), 4);
    EXPECT_EQ(y, 5.0f);
    EXPECT_FALSE(instances[7].read()->changed);

    node.write()->add_instance(Instance::create_empty("one more", node));
    data->update({node});
    EXPECT_EQ(data->instance_set(node_id())->count, 1001u);
    EXPECT_EQ(device->buffer_desc(data->instance_set(node_id())->buffer).size, 1001 * sizeof(InstanceRecord));
}

// Instances named in the node's list of changed ones (as tyre marks lay them) are
// written one by one, and the render data takes the list: however many are noted
// over the frames, it never outgrows the instances into a rebuild of them all.
TEST_F(SceneRenderDataTest, NotedInstancesAreWrittenOneByOneAndTheListIsTaken) {
    std::vector<InstanceItem> instances;
    for (int i = 0; i < 10; ++i) instances.push_back(node.write()->add_instance(Instance::create_empty("i", node)));
    data->update({node});
    const gpu::BufferHandle buffer = data->instance_set(node_id())->buffer;
    for (int frame = 0; frame < 30; ++frame) {
        const std::size_t position = static_cast<std::size_t>(frame % 10);
        {
            auto moved = instances[position].write();
            moved->world_transform[3] = glm::vec4(0, float(frame), 0, 1);
            moved->changed = true;
        }
        node.write()->note_instance_changed(position);
        data->update({node});
        ASSERT_EQ(data->bytes_uploaded(), sizeof(InstanceRecord)) << "frame " << frame;
        EXPECT_EQ(data->instance_set(node_id())->buffer, buffer);
        EXPECT_EQ(data->instance_set(node_id())->matrices[position][3][1], float(frame));
        EXPECT_TRUE(node.read()->changed_instances.empty());
        EXPECT_FALSE(node.read()->instances_changed);
    }
}

// Whether the sphere holds the unit quad's copy moved by `offset`.
bool holds_quad_at(const BoundingSphere& sphere, glm::vec3 offset) {
    for (glm::vec3 corner : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, 0)})
        if (glm::distance(sphere.center, corner + offset) > sphere.radius + 1e-4f) return false;
    return true;
}

TEST_F(SceneRenderDataTest, AnInstanceSetHasOneSphereAroundWhereItsInstancesAre) {
    std::vector<InstanceItem> instances;
    for (int i = 0; i < 2; ++i) instances.push_back(node.write()->add_instance(Instance::create_empty("i", node)));
    data->update({node});
    const InstanceSet* set = data->instance_set(node_id());
    ASSERT_TRUE(set->bounds);
    EXPECT_TRUE(set->bounds_changed);
    EXPECT_TRUE(data->any_bounds_changed());
    EXPECT_EQ(set->merged, 2u);
    EXPECT_NEAR(set->bounds->radius, std::sqrt(0.5f), 1e-4f);
    EXPECT_TRUE(holds_quad_at(*set->bounds, {}));

    data->update({node});
    EXPECT_FALSE(set->bounds_changed) << "nothing moved";
    EXPECT_FALSE(data->any_bounds_changed());

    // One of two moved: the sphere is built again around both copies.
    {
        auto moved = instances[1].write();
        moved->world_transform[3] = glm::vec4(10, 0, 0, 1);
        moved->changed = true;
    }
    data->update({node});
    EXPECT_TRUE(set->bounds_changed);
    EXPECT_EQ(set->merged, 2u);
    EXPECT_TRUE(holds_quad_at(*set->bounds, {}));
    EXPECT_TRUE(holds_quad_at(*set->bounds, {10, 0, 0}));

    // Taking the far instance away rebuilds the sphere around what is left.
    {
        auto n = node.write();
        n->instances.pop_back();
        n->instances_changed = true;
    }
    data->update({node});
    set = data->instance_set(node_id());
    EXPECT_TRUE(set->bounds_changed);
    EXPECT_EQ(set->merged, 1u);
    EXPECT_NEAR(set->bounds->radius, std::sqrt(0.5f), 1e-4f);
}

// A car driven along a line: its sphere follows it at the car's own size,
// rather than stretching over the road behind it.
TEST_F(SceneRenderDataTest, ADrivenCarsSphereStaysTheSizeOfTheCar) {
    const InstanceItem car = node.write()->add_instance(Instance::create_empty("car", node));
    data->update({node});
    for (int frame = 1; frame <= 40; ++frame) {
        const glm::vec3 at(0.5f * static_cast<float>(frame), 0, 0);
        {
            auto moved = car.write();
            moved->world_transform[3] = glm::vec4(at, 1);
            moved->changed = true;
        }
        data->update({node});
        const InstanceSet* set = data->instance_set(node_id());
        ASSERT_TRUE(set->bounds);
        ASSERT_NEAR(set->bounds->radius, std::sqrt(0.5f), 1e-4f) << "frame " << frame;
        ASSERT_TRUE(holds_quad_at(*set->bounds, at)) << "frame " << frame;
    }
    EXPECT_FALSE(holds_quad_at(*data->instance_set(node_id())->bounds, {})) << "the start is left behind";
}

// Many copies with one moved (tyre marks laying a piece): the moved copy is
// folded into the sphere, which then holds the old and the new place.
TEST_F(SceneRenderDataTest, ALargeSetWithFewMovedGrowsItsSphere) {
    std::vector<InstanceItem> instances;
    for (int i = 0; i < 100; ++i) instances.push_back(node.write()->add_instance(Instance::create_empty("i", node)));
    data->update({node});
    {
        auto moved = instances[5].write();
        moved->world_transform[3] = glm::vec4(10, 0, 0, 1);
        moved->changed = true;
    }
    data->update({node});
    const InstanceSet* set = data->instance_set(node_id());
    EXPECT_EQ(set->merged, 101u);
    EXPECT_TRUE(holds_quad_at(*set->bounds, {}));
    EXPECT_TRUE(holds_quad_at(*set->bounds, {10, 0, 0}));
}

TEST_F(SceneRenderDataTest, MorphWeightsAreCountedByTheLayersTheTextureHas) {
    {
        auto r = resource.write();
        r->morph_target_positions = {std::vector<glm::vec3>(4, glm::vec3(0, 0, 1)), std::vector<glm::vec3>(4)};
        r->changed = true;
    }
    for (std::uint32_t t = 0; t < 5; ++t) {
        ComponentItem target = ComponentItem::make_as<MorphTarget>("target", t);
        component::as<MorphTarget>(*target.write())->set_weight(0.5f);
        node.write()->add_component(target);
    }
    data->update({node});
    const MeshBuffers* buffers = data->mesh_buffers(resource.read()->id);
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->morph_layers, 2u);
    EXPECT_EQ(device->texture_desc(buffers->morph_targets).label, "quad Morph Texture Array");
    const MeshDrawData* draw = data->mesh_draw_data(mesh_id);
    ASSERT_NE(draw, nullptr);
    EXPECT_NE(draw->bind_group, data->empty_bind_group());
    const auto count = device->read_buffer(draw->morph_weights, 4096, 4);
    std::uint32_t n = 0;
    std::memcpy(&n, count.data(), 4);
    EXPECT_EQ(n, 2u);  // five weights, two targets

    data->update({node});
    EXPECT_EQ(data->bytes_uploaded(), 0u);  // the targets' change flags were taken
}

// The node update and the store upkeep pass over cells nobody wrote: a frame
// that finds nothing flagged must leave every change mark as it was.
TEST_F(SceneRenderDataTest, AFrameWithNothingFlaggedWritesNoCell) {
    InstanceItem instance = node.write()->add_instance(Instance::create_empty("i", node));
    ComponentItem target = ComponentItem::make_as<MorphTarget>("target", 0u);
    node.write()->add_component(target);
    data->update({node});
    data->update({node});
    const ComponentItem mesh = node.read()->components.front();
    for (ChangeMark* mark : {&node.change_mark(), &resource.change_mark(), &mesh.change_mark(),
                             &target.change_mark(), &instance.change_mark()})
        mark->take();

    data->update({node});
    EXPECT_FALSE(node.change_mark().raised());
    EXPECT_FALSE(resource.change_mark().raised());
    EXPECT_FALSE(mesh.change_mark().raised());
    EXPECT_FALSE(target.change_mark().raised());
    EXPECT_FALSE(instance.change_mark().raised());

    // What is flagged is still taken.
    node.write()->instances_changed = true;
    resource.write()->changed = true;
    component::as<MorphTarget>(*target.write())->set_weight(0.5f);
    data->update({node});
    EXPECT_FALSE(node.read()->instances_changed);
    EXPECT_FALSE(resource.read()->changed);
    EXPECT_FALSE(component::as<MorphTarget>(*target.read())->changed);
}

// Every writer of the list raises the flag, but one that forgets must not have
// its new instances written past the end of the set.
TEST_F(SceneRenderDataTest, AnInstanceListThatGrewUnflaggedIsRemade) {
    node.write()->add_instance(Instance::create_empty("first", node));
    data->update({node});
    {
        auto n = node.write();
        n->instances.push_back(InstanceItem::make(Instance::create_empty("second", node)));
        n->instances_changed = false;
    }
    data->update({node});
    const InstanceSet* set = data->instance_set(node_id());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 2u);
    EXPECT_EQ(set->matrices.size(), 2u);
    EXPECT_EQ(device->buffer_desc(set->buffer).size, 2 * sizeof(InstanceRecord));
}

TEST_F(SceneRenderDataTest, WhatLeavesTheListIsFreed) {
    node.write()->add_instance(Instance::create_empty("i", node));
    data->update({node});
    ASSERT_NE(data->instance_set(node_id()), nullptr);
    data->update({});
    EXPECT_EQ(data->instance_set(node_id()), nullptr);
    EXPECT_EQ(data->mesh_draw_data(mesh_id), nullptr);
    EXPECT_EQ(data->mesh_buffers(resource.read()->id), nullptr);

    // A node without a mesh has no render data; a mesh without instances is not drawn.
    NodeItem empty = Node::create("empty");
    data->update({empty});
    EXPECT_EQ(data->instance_set(empty.read()->id), nullptr);
    NodeItem bare = Node::create("bare");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("bare mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    bare.write()->add_component(mesh);
    data->update({bare});
    EXPECT_EQ(data->instance_set(bare.read()->id), nullptr);
    EXPECT_FALSE(data->node_draw(bare.read()->id));
}

}  // namespace
}  // namespace tavik
