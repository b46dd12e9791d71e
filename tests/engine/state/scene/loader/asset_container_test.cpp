/*
 * Places asset containers into a scene and checks what ends up in the scene, what in the texture
 * and mesh stores of the state, and which ids come back. The placement tests start from a car that
 * load_car assembles by hand, so no model file is read. add_to_scene is called on an rvalue and
 * uses the container up, which is why tests take ids and node handles out of it beforehand and
 * look at those afterwards. Handles are compared with same(), which asks for the same item rather
 * than equal content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_fakes.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/loader/asset_container.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::make_texture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// update_hash comes after vertices and indices are filled, since equal content must give equal
// hashes: two calls return different items that the mesh store still takes for one geometry.
MeshResourceItem wheel_geometry() {
    auto mesh = MeshResourceItem::make("wheel");
    mesh.write()->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.write()->indices = {{0, 1, 2}};
    mesh.write()->update_hash();
    return mesh;
}

// What a loader makes of the file "car.glb": a root "car" with a child
// "wheel" that carries a mesh and a material named `material_name` with the
// texture "paint" in its base slot (repeating), plus one camera and one light.
AssetContainer load_car(const std::string& material_name = "car paint") {
    AssetContainer container;
    container.options.path = "car.glb";
    container.options.extension = "glb";
    NodeItem car = Node::create("car");
    NodeItem wheel = Node::create("wheel");
    Node::add_child(car, wheel);
    // cached_texture files the texture in container.textures and returns the item it kept, so that
    // list needs no separate assignment like the ones below.
    TextureItem paint = container.cached_texture(make_texture("paint"));
    auto material = ComponentItem::make_as<Material>(material_name);
    {
        // The write guard lives in this block so that it is released before the material is handed
        // to the wheel and the container.
        auto m = material.write();
        auto* as_material = component::as<Material>(*m);
        as_material->set_texture(paint, TextureType::Base);
        as_material->data.texture_base->sampler.address_mode_u = TextureAddressMode::Repeat;
    }
    MeshResourceItem geometry = wheel_geometry();
    auto mesh = ComponentItem::make_as<FakeMesh>();
    component::as<FakeMesh>(*mesh.write())->resource = RefOrValue<MeshResourceItem>::value(geometry);
    wheel.write()->add_component(mesh);
    wheel.write()->add_component(material);
    container.root_nodes = {car};
    // The order matters to the tests: nodes[0] is the root and nodes[1] the wheel, the node that
    // carries the components.
    container.nodes = {car, wheel};
    container.materials = {material};
    container.meshes = {geometry};
    container.cameras.emplace_back("car camera");
    container.lights.push_back(Light::new_point("lamp", {}, {1, 1, 1}, 1.0f, 5.0f));
    return container;
}

ComponentItem material_of(const NodeItem& node) { return component::find_first<Material>(node.read()->components); }
// Follows material, base slot and link to the texture itself. The slot must be set before this is
// called.
TextureItem base_texture(const ComponentItem& material) {
    return component::as<Material>(*material.read())->data.texture_base->item.resolved();
}
// Searches by MeshResourceRole instead of a concrete component type, which is how the FakeMesh on
// the wheel is found.
MeshResourceItem resource_of(const NodeItem& node) {
    auto mesh = component::find_first<MeshResourceRole>(node.read()->components);
    return component::as<MeshResourceRole>(*mesh.read())->mesh_resource_link().resolved();
}

TEST(AssetContainer, SecondPlacementReusesStoredResourcesAndBuildsItsOwnTree) {
    State state;
    Scene& scene = state.add_scene("garage");
    PlacedAssetIds first = std::move(load_car()).add_to_scene(&scene, state).value();
    AssetContainer second_car = load_car();
    // Taken before the move: the handle keeps pointing at the wheel that add_to_scene goes on to
    // change.
    NodeItem second_wheel = second_car.nodes[1];
    PlacedAssetIds second = std::move(second_car).add_to_scene(&scene, state).value();

    EXPECT_EQ(second.textures, first.textures);
    EXPECT_EQ(second.meshes, first.meshes);
    EXPECT_NE(second.materials, first.materials);
    EXPECT_NE(second.nodes, first.nodes);
    EXPECT_EQ(state.textures.size(), 1u);
    EXPECT_EQ(state.mesh_resources.size(), 1u);
    // scene.nodes lists top-level nodes, so two cars count 2 although four nodes were placed.
    EXPECT_EQ(scene.nodes.size(), 2u);
    EXPECT_EQ(scene.cameras.size(), 2u);
    EXPECT_EQ(scene.lights.size(), 2u);
    EXPECT_TRUE(scene.lights_changed);

    ComponentItem material = material_of(second_wheel);
    // The second car came with a "paint" item of its own; placement must point the material's slot
    // at the stored one from the first car.
    EXPECT_EQ(base_texture(material).read()->id, first.textures[0]);
    // Only the texture was swapped: the slot keeps its sampler.
    EXPECT_EQ(component::as<Material>(*material.read())->data.texture_base->sampler.address_mode_u,
              TextureAddressMode::Repeat);
    EXPECT_EQ(resource_of(second_wheel).read()->id, first.meshes[0]);
    EXPECT_TRUE(scene.material_by_id(second.materials[0]));
}

TEST(AssetContainer, PlacedIdsFollowContainerOrder) {
    State state;
    Scene& scene = state.add_scene("garage");
    AssetContainer car = load_car();
    // The ids exist from the moment the items are created, so they can be read before placement
    // and must come back unchanged and in this order.
    std::vector<std::uint32_t> node_ids{car.nodes[0].read()->id, car.nodes[1].read()->id};
    std::uint32_t camera_id = car.cameras[0].id;
    std::uint32_t light_id = car.lights[0].id;
    std::uint32_t material_id = car.materials[0].read()->id();
    PlacedAssetIds placed = std::move(car).add_to_scene(&scene, state).value();
    EXPECT_EQ(placed.nodes, node_ids);
    EXPECT_THAT(placed.root_nodes, ElementsAre(node_ids[0]));
    EXPECT_THAT(placed.cameras, ElementsAre(camera_id));
    EXPECT_THAT(placed.lights, ElementsAre(light_id));
    EXPECT_THAT(placed.materials, ElementsAre(material_id));
}

TEST(AssetContainer, MaterialsAreReusedByNameOnlyWhenAsked) {
    State state;
    Scene& scene = state.add_scene("garage");
    auto scene_paint = ComponentItem::make_as<Material>("car paint");
    scene.insert_material(scene_paint);

    AssetContainer own = load_car();
    NodeItem own_wheel = own.nodes[1];
    std::move(own).add_to_scene(&scene, state).value();
    EXPECT_FALSE(material_of(own_wheel).same(scene_paint));

    AssetContainer reusing = load_car();
    reusing.options.reuse_materials_by_name = true;
    NodeItem wheel = reusing.nodes[1];
    std::uint32_t loaded_material_id = reusing.materials[0].read()->id();
    // Two scene materials share the name now; either may be chosen, but never the loaded one.
    const std::uint32_t own_material_id = material_of(own_wheel).read()->id();
    // With the first car's material removed, scene_paint is the one scene material left under that
    // name, so the id expected below is definite.
    scene.remove_material(own_material_id);
    PlacedAssetIds placed = std::move(reusing).add_to_scene(&scene, state).value();
    EXPECT_THAT(placed.materials, ElementsAre(scene_paint.read()->id()));
    EXPECT_FALSE(scene.material_by_id(loaded_material_id));
    ASSERT_FALSE(wheel.read()->components.empty());
    // load_car adds the material after the mesh, so its replacement must sit last; the count of 1
    // below shows it replaced the loaded one instead of joining it.
    EXPECT_TRUE(wheel.read()->components.back().same(scene_paint));
    EXPECT_EQ(component::find_all<Material>(wheel.read()->components).size(), 1u);
}

TEST(AssetContainer, AllNewContentLeavesTheLoadedNodesUntouched) {
    State state;
    Scene& scene = state.add_scene("garage");
    AssetContainer car = load_car();
    NodeItem wheel = car.nodes[1];
    // Copies the handles, not the components, so same() below can tell a swapped component from a
    // kept one.
    const std::vector<ComponentItem> before = wheel.read()->components;
    PlacedAssetIds placed = std::move(car).add_to_scene(&scene, state).value();
    EXPECT_EQ(placed.nodes.size(), 2u);
    // Nothing was replaced by stored content, so the wheel keeps its own components.
    const std::vector<ComponentItem> after = wheel.read()->components;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i].same(before[i]));
}

TEST(AssetContainer, MissingSceneRegistersOnlyTexturesAndMeshes) {
    State state;
    state.add_scene("garage");
    // Without a scene there is nowhere to put nodes, materials, cameras or lights, yet the texture
    // and the mesh still go into the state's stores and their ids are returned.
    PlacedAssetIds placed = std::move(load_car()).add_to_scene(nullptr, state).value();
    EXPECT_EQ(placed.textures.size(), 1u);
    EXPECT_EQ(placed.meshes.size(), 1u);
    EXPECT_TRUE(placed.materials.empty() && placed.cameras.empty() && placed.lights.empty());
    EXPECT_TRUE(placed.nodes.empty() && placed.root_nodes.empty());
    EXPECT_EQ(state.textures.size(), 1u);
}

TEST(AssetContainer, MissingParentFailsBeforeTheSceneChanges) {
    State state;
    Scene& scene = state.add_scene("garage");
    AssetContainer car = load_car();
    // No node of the new scene has this id, and the parent must be found missing before anything
    // is inserted, or a half-placed car would remain.
    car.options.parent_node_id = 987654;
    auto placed = std::move(car).add_to_scene(&scene, state);
    ASSERT_FALSE(placed);
    EXPECT_THAT(placed.error().to_string(), ::testing::HasSubstr("parent node 987654"));
    EXPECT_EQ(scene.materials.size(), 1u);  // only the default material
    EXPECT_TRUE(scene.cameras.empty() && scene.lights.empty() && scene.nodes.empty());
}

TEST(AssetContainer, MissingParentGivesUpWhatTheStoresReceivedForIt) {
    State state;
    Scene& scene = state.add_scene("garage");
    AssetContainer car = load_car();
    TextureItem known = make_texture("known");
    state.add_texture_handle(known, "known");
    car.textures.push_back(known);  // already stored: it stays
    car.options.parent_node_id = 987654;
    ASSERT_FALSE(std::move(car).add_to_scene(&scene, state));
    // The failed placement had already stored paint and the wheel's mesh, so the stores hold two
    // textures and one mesh until the next update.
    EXPECT_EQ(state.textures.size(), 2u);
    EXPECT_EQ(state.mesh_resources.size(), 1u);

    // The update drops what was given up. known survives because it was in the store before the
    // placement began.
    state.update(0, 1.0f, 1);
    ASSERT_EQ(state.textures.size(), 1u);
    EXPECT_TRUE(state.textures.begin()->second.same(known));
    EXPECT_FALSE(known.read()->delete_requested);
    EXPECT_TRUE(state.mesh_resources.empty());
}

TEST(AssetContainer, RootsGoUnderTheParentAndHiddenHidesOnlyThem) {
    State state;
    Scene& scene = state.add_scene("garage");
    NodeItem lift = scene.add_empty_node("lift");
    AssetContainer car = load_car();
    car.options.parent_node_id = lift.read()->id;
    car.options.hidden = true;
    NodeItem root = car.root_nodes[0];
    NodeItem wheel = car.nodes[1];
    std::move(car).add_to_scene(&scene, state).value();
    EXPECT_EQ(scene.nodes.size(), 1u);
    ASSERT_EQ(lift.read()->children.size(), 1u);
    EXPECT_TRUE(lift.read()->children[0].same(root));
    EXPECT_FALSE(root.read()->settings.visible);
    EXPECT_TRUE(wheel.read()->settings.visible);
}

TEST(AssetContainer, LoadedModelsArePlacedWithTheirRequestsOptions) {
    State state;
    Scene& scene = state.add_scene("garage");
    AssetContainer car = load_car();
    ModelLoadRequest request;
    request.path = "car.glb";
    request.extension = "glb";
    request.reuse_materials_by_name = true;
    request.max_texture_resolution = 512;
    LoadedModel model(request);
    model.roots = car.root_nodes;
    model.nodes = car.nodes;
    model.textures = car.textures;
    model.materials = car.materials;
    model.meshes = car.meshes;
    AssetContainer container = AssetContainer::from_loaded_model(std::move(model));
    EXPECT_EQ(container.options.path, "car.glb");
    EXPECT_TRUE(container.options.reuse_materials_by_name);
    EXPECT_TRUE(container.options.prune_unused_textures);
    EXPECT_EQ(container.options.max_texture_resolution, 512u);
    EXPECT_FALSE(container.options.parent_node_id);
    PlacedAssetIds placed = std::move(container).add_to_scene(&scene, state).value();
    EXPECT_EQ(placed.nodes.size(), 2u);
    // No parent was requested, so the root lands at the top level with its wheel below it: two
    // nodes placed, one listed.
    EXPECT_EQ(scene.nodes.size(), 1u);
}

// cached_texture compares content, not items: the second "sky" is a separate item, yet the first
// one is returned and the list grows by "ground" alone.
TEST(AssetContainer, CachedTextureKeepsOnePerContent) {
    AssetContainer container;
    TextureItem first = container.cached_texture(make_texture("sky"));
    TextureItem second = container.cached_texture(make_texture("sky"));
    container.cached_texture(make_texture("ground"));
    EXPECT_TRUE(first.same(second));
    EXPECT_EQ(container.textures.size(), 2u);
}

TEST(AssetContainer, PruningDropsTexturesNoMaterialUses) {
    AssetContainer car = load_car();
    TextureItem used = car.textures[0];
    car.cached_texture(make_texture("unused"));
    car.prune_unused_textures();
    ASSERT_EQ(car.textures.size(), 1u);
    EXPECT_TRUE(car.textures[0].same(used));
    // The wheel still carries the material, but pruning goes by container.materials, so paint is
    // now dropped as well.
    car.materials.clear();
    car.prune_unused_textures();
    EXPECT_TRUE(car.textures.empty());
}

TEST(GltfHelpers, NodesWithJsonIndexKeepsEveryMatchInOrder) {
    std::vector<NodeItem> nodes;
    // Two nodes share index 3 because one glTF node can turn into several engine nodes, so a
    // lookup must return a list.
    for (std::uint64_t index : {3u, 5u, 3u}) {
        NodeItem node = Node::create("n" + std::to_string(nodes.size()));
        node.write()->extras.set_usize(gltf::json_index_key, index);
        nodes.push_back(node);
    }
    nodes.push_back(Node::create("without"));
    auto found = gltf::nodes_with_json_index(nodes, 3);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].same(nodes[0]));
    EXPECT_TRUE(found[1].same(nodes[2]));
    EXPECT_TRUE(gltf::nodes_with_json_index(nodes, 7).empty());
}

}  // namespace
}  // namespace tavik
