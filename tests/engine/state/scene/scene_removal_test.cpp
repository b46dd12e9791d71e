/*
 * Deletes nodes, materials or a whole scene's content from a small State and checks what is given
 * up and what survives. Level builds two scenes whose meshes, textures and materials overlap, so
 * that a test can tell a last user from one of several. Deleting a node only sets delete_requested
 * on a resource; the entry leaves the store in the next state.update, which is why flags are
 * checked before that call and stores after it. Handles held by a test matter: an extra strong
 * mesh handle keeps the mesh resource from being flagged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_fakes.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::FakePhysicsWorld;
using testing::FakeSound;
using testing::Log;
using testing::LoggingComponent;
using testing::make_texture;
using testing::RecordingController;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Gives each texture the next TextureType in turn, starting at Base: {only_here, elsewhere} puts
// only_here in Base and elsewhere in the type one value higher. The list must not be longer than
// the run of enumerators from Base on.
ComponentItem material_with(const std::string& name, const std::vector<TextureItem>& textures) {
    auto item = ComponentItem::make_as<Material>(name);
    auto m = item.write();
    auto* material = component::as<Material>(*m);
    TextureType kind = TextureType::Base;
    for (const auto& t : textures) {
        material->set_texture(t, kind);
        kind = static_cast<TextureType>(static_cast<int>(kind) + 1);
    }
    return item;
}

ComponentItem mesh_of(const MeshResourceItem& resource) {
    auto item = ComponentItem::make_as<FakeMesh>();
    component::as<FakeMesh>(*item.write())->resource = RefOrValue<MeshResourceItem>::value(resource);
    return item;
}

bool has_resource(const ComponentItem& mesh) { return component::as<FakeMesh>(*mesh.read())->resource.is_value(); }

// Scene "level": root R with children C1 and C2, and a root O outside the
// subtree. C1 and C2 share the mesh resource `shared_mesh`; C1 has its own
// material (textures `only_here` and `elsewhere`); C2 shares material
// `shared_material` (texture `kept`) with O; C1 carries a sound. The texture
// `elsewhere` is also used by a material of a second scene.
struct Level {
    // Declared first so that it is destroyed last: the watcher component and the test controllers
    // are given its address.
    Log log;
    State state{AudioOutputHandle::make()};
    Scene& scene = state.add_scene("level");
    Scene& other = state.add_scene("other");
    // These strong handles, unlike one on the mesh, do not count as users: only_here is flagged
    // while the test still holds it. They also let a test read a texture after it has left the
    // store.
    TextureItem only_here = state.add_texture_handle(make_texture("only_here"), "");
    TextureItem elsewhere = state.add_texture_handle(make_texture("elsewhere"), "");
    TextureItem kept = state.add_texture_handle(make_texture("kept"), "");
    // Held weakly here: a handle of the test would count as a further user.
    WeakShared<MeshResource> shared_mesh_link;
    WeakShared<SoundSource> source_link;
    ComponentItem own_material = material_with("own", {only_here, elsewhere});
    ComponentItem shared_material = material_with("shared", {kept});
    NodeItem root, c1, c2, outside;
    ComponentItem m1, m2, sound;

    // The strong handles to the mesh and the sound are locals, so they end with this constructor
    // and leave just the weak links. A mesh handle kept as a member would be a further user, and
    // the mesh would not be flagged.
    Level() {
        root = scene.add_empty_node("R");
        c1 = scene.add_empty_node("C1", root);
        c2 = scene.add_empty_node("C2", root);
        outside = scene.add_empty_node("O");
        MeshResourceItem shared_mesh = state.add_mesh_resources(MeshResourceItem::make("shared"), "");
        SoundSourceItem source = state.add_sound_from_file({1, 2, 3}, "beep", "beep.wav");
        shared_mesh_link = shared_mesh.weak();
        source_link = source.weak();
        m1 = mesh_of(shared_mesh);
        m2 = mesh_of(shared_mesh);
        sound = ComponentItem::make_as<FakeSound>(source);
        c1.write()->add_component(m1);
        c1.write()->add_component(own_material);
        c1.write()->add_component(sound);
        c2.write()->add_component(m2);
        c2.write()->add_component(shared_material);
        outside.write()->add_component(shared_material);
        outside.write()->add_component(ComponentItem::make_as<LoggingComponent>("watcher", &log));
        scene.insert_material(own_material);
        scene.insert_material(shared_material);
        // No node carries this material; being in the other scene's material map is enough to keep
        // elsewhere in use.
        other.insert_material(material_with("other", {elsewhere}));
    }
    MeshResourceItem shared_mesh() const { return shared_mesh_link.lock(); }
    SoundSourceItem source() const { return source_link.lock(); }
    std::uint32_t id(const NodeItem& n) const { return n.read()->id; }
    bool has_material(std::uint32_t material_id) const { return scene.materials.contains(material_id); }
    std::uint32_t material_id(const ComponentItem& m) const { return m.read()->id(); }
};

// The first four flags are passed to delete_node in this order, the last four are the expected
// results. Rows are filled by position, so a field added or moved here means changing each row.
struct DeleteCase {
    const char* name;
    bool meshes, sounds, materials, textures;
    bool mesh_flagged, sound_flagged, own_material_gone, only_here_flagged;
};

class DeleteNodeOptions : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteNodeOptions, GiveUpOnlyWhatIsAskedAndNothingStillInUse) {
    const DeleteCase& c = GetParam();
    Level level;
    const std::uint32_t root_id = level.id(level.root);
    // The keys are copied now because after the update a resource may be gone, and the weak links
    // could then no longer reach it.
    const std::string mesh_key = level.shared_mesh().read()->hash;
    const std::string sound_key = level.source().read()->hash;
    ASSERT_TRUE(level.scene.delete_node(root_id, c.meshes, c.sounds, c.materials, c.textures));

    EXPECT_FALSE(level.scene.find_node_by_id(root_id));
    EXPECT_EQ(level.shared_mesh().read()->delete_requested, c.mesh_flagged);
    // The components in the subtree drop their reference whenever meshes are asked for. With m1
    // and m2 both inside it, no user remains and the shared resource is flagged.
    EXPECT_EQ(has_resource(level.m1), !c.meshes);
    EXPECT_EQ(level.source().read()->delete_requested, c.sound_flagged);
    EXPECT_EQ(level.has_material(level.material_id(level.own_material)), !c.own_material_gone);
    // Shared with a node outside the subtree: stays in the scene and on that node.
    EXPECT_TRUE(level.has_material(level.material_id(level.shared_material)));
    // Expected only when materials and textures are both asked for; either one alone leaves the
    // flag unset.
    EXPECT_EQ(level.only_here.read()->delete_requested, c.only_here_flagged);
    EXPECT_FALSE(level.kept.read()->delete_requested);
    if (c.materials) {
        EXPECT_FALSE(component::find_first<Material>(level.c1.read()->components));
        EXPECT_TRUE(component::find_first<Material>(level.outside.read()->components));
    }

    // One frame takes the flagged entries out of the stores; until here they were only marked.
    level.state.update(0, 1.0f, 0);
    // Another scene's material still uses this texture: the store keeps it.
    EXPECT_TRUE(level.state.textures.contains(level.elsewhere.read()->hash));
    EXPECT_FALSE(level.elsewhere.read()->delete_requested);
    EXPECT_EQ(level.state.textures.contains(level.only_here.read()->hash), !c.only_here_flagged);
    EXPECT_EQ(level.state.mesh_resources.contains(mesh_key), !c.mesh_flagged);
    EXPECT_EQ(level.state.sound_sources.contains(sound_key), !c.sound_flagged);
    // Only a texture that really leaves the store is logged as deleted.
    const auto deleted = [](const TextureItem& texture) {
        const auto t = texture.read();
        const std::string text = fmt::format("deleting texture {} {}", t->name, t->id);
        auto records = console_log::snapshot();
        return std::count_if(records.begin(), records.end(), [&](const LogRecord& r) { return r.message == text; });
    };
    EXPECT_EQ(deleted(level.only_here), c.only_here_flagged ? 1 : 0);
    EXPECT_EQ(deleted(level.elsewhere), 0);
}

// The rows run from no request to all four. textures_alone expects nothing to change, while
// materials_and_textures removes own_material and flags only_here. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Matrix, DeleteNodeOptions,
    ::testing::Values(DeleteCase{"unlink_only", false, false, false, false, false, false, false, false},
                      DeleteCase{"meshes", true, false, false, false, true, false, false, false},
                      DeleteCase{"sounds", false, true, false, false, false, true, false, false},
                      DeleteCase{"materials", false, false, true, false, false, false, true, false},
                      DeleteCase{"materials_and_textures", false, false, true, true, false, false, true, true},
                      DeleteCase{"textures_alone", false, false, false, true, false, false, false, false},
                      DeleteCase{"everything", true, true, true, true, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteNode, TexturesWithoutMaterialsWarnAndAreLeftAlone) {
    Level level;
    console_log::snapshot();
    level.scene.delete_node(level.id(level.root), false, false, false, true);
    auto records = console_log::snapshot();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) {
        return r.level == LogLevel::Warning && r.message.starts_with("WARNING: delete_textures is set to true");
    }));
}

TEST(DeleteNode, EngineMeshComponentsGiveUpTheirResource) {
    State state;
    Scene& scene = state.add_scene("s");
    NodeItem node = scene.add_empty_node("crate");
    {
        auto mesh = ComponentItem::make_as<Mesh>("crate");
        // This handle and mesh end with the block, leaving the store and the node's component as
        // holders; a handle still alive at the deletion would keep the resource from being
        // flagged.
        MeshResourceItem resource = state.add_mesh_resources(MeshResourceItem::make("crate"), "");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
        node.write()->add_component(mesh);
    }
    const std::uint32_t node_id = node.read()->id;
    node = {};
    ASSERT_TRUE(scene.delete_node(node_id, true, false, false, false));
    // No update has run, so the flagged entry is still in the store and can be found without its
    // key.
    ASSERT_EQ(state.mesh_resources.size(), 1u);
    EXPECT_TRUE(state.mesh_resources.begin()->second.read()->delete_requested);
}

// The same call as in the meshes row, where the resource is flagged; the one difference is the
// strong handle held across it.
TEST(DeleteNode, ThirdHolderKeepsASharedMeshResource) {
    Level level;
    MeshResourceItem third_holder = level.shared_mesh();
    level.scene.delete_node(level.id(level.root), true, false, false, false);
    EXPECT_FALSE(third_holder.read()->delete_requested);
}

TEST(DeleteNode, DetachesCamerasControllersAndComponentsAndRecordsTheSubtree) {
    Level level;
    // Three kinds of link are set up: directly to the deleted node, directly to its child, and by
    // the id R. Only the first is cleared; the link by id stays although it names the deleted
    // node.
    Camera on_root("on root");
    on_root.node = RefOrValue<NodeItem>::value(level.root);
    Camera on_child("on child");
    on_child.node = RefOrValue<NodeItem>::value(level.c1);
    Camera by_name("by name");
    by_name.node = RefOrValue<NodeItem>::id("R");
    level.scene.cameras.push_back(std::move(on_root));
    level.scene.cameras.push_back(std::move(on_child));
    level.scene.cameras.push_back(std::move(by_name));
    level.scene.controllers.push_back(std::make_unique<RecordingController>("ctrl", ControllerPhase::Pre, &level.log));

    const std::uint32_t root_id = level.id(level.root);
    level.scene.delete_node(root_id, false, false, false, false);
    EXPECT_TRUE(level.scene.cameras[0].node.is_none());
    EXPECT_TRUE(level.scene.cameras[1].node.is_value());  // only the deleted node itself is let go
    EXPECT_TRUE(level.scene.cameras[2].node.is_id());
    // The match is exact: the controller is told first, then the component on O, and each hears of
    // the root once, with nothing logged for C1 or C2.
    EXPECT_THAT(level.log, ElementsAre("ctrl removed " + std::to_string(root_id), "component watcher heard removal of R"));
    EXPECT_THAT(level.scene.removed_node_ids, ElementsAre(root_id, level.id(level.c1), level.id(level.c2)));
}

// scene.nodes lists roots only, here R and O, so its size stays 2 when C1 goes; the removal shows
// in the children of R. An unknown id returns false and records nothing, even with every option
// on.
TEST(DeleteNode, ChildLeavesItsParentAndUnknownIdsChangeNothing) {
    Level level;
    EXPECT_FALSE(level.scene.delete_node(999999, true, true, true, true));
    EXPECT_EQ(level.scene.nodes.size(), 2u);
    EXPECT_TRUE(level.scene.removed_node_ids.empty());

    EXPECT_TRUE(level.scene.delete_node(level.id(level.c1), false, false, false, false));
    EXPECT_EQ(level.scene.nodes.size(), 2u);
    ASSERT_EQ(level.root.read()->children.size(), 1u);
    EXPECT_EQ(level.root.read()->children[0].read()->name, "C2");
    EXPECT_THAT(level.scene.removed_node_ids, ElementsAre(level.id(level.c1)));
}

// One material is reached in three places: on the root O, on the nested node C2 and on an instance
// of O. The call has to clear them all, and it returns false the second time, when the map no
// longer holds the id.
TEST(RemoveMaterial, TakesItFromNodesInstancesAndTheMap) {
    Level level;
    InstanceItem instance = level.outside.write()->add_instance(Instance::create_empty("i", level.outside));
    instance.write()->components.push_back(level.shared_material);
    const std::uint32_t material_id = level.material_id(level.shared_material);
    EXPECT_TRUE(level.scene.remove_material(material_id));
    EXPECT_FALSE(component::find_by_id(level.outside.read()->components, material_id));
    EXPECT_FALSE(component::find_by_id(level.c2.read()->components, material_id));
    EXPECT_TRUE(instance.read()->components.empty());
    EXPECT_TRUE(instance.read()->changed);
    EXPECT_FALSE(level.scene.remove_material(material_id));
}

// clear looks at its own scene alone: elsewhere is handed back although the other scene uses it.
// Each resource appears once, so the mesh shared by m1 and m2 gives one entry, and so does kept,
// reached through two nodes.
TEST(SceneClear, HandsBackEachResourceOnceAndLeavesAnEmptyUnloadedScene) {
    Level level;
    Log physics_log;
    auto world = std::make_unique<FakePhysicsWorld>(&physics_log);
    world->gravity = -3.0f;
    level.scene.physics_world = std::move(world);
    level.scene.add_directional_light("sun", {}, {0, -1, 0}, {1, 1, 1}, 1.0f);
    level.scene.cameras.emplace_back("cam");
    level.scene.controllers.push_back(std::make_unique<RecordingController>("ctrl", ControllerPhase::Pre, &level.log));
    level.c1.write()->add_component(ComponentItem::make_as<FakeMesh>());  // no resource: contributes nothing
    ComponentItem old_default = level.scene.internal_material();

    ClearedResources cleared = level.scene.clear();
    std::vector<std::string> names;
    for (const auto& t : cleared.textures) names.push_back(t.read()->name);
    EXPECT_THAT(names, UnorderedElementsAre("only_here", "elsewhere", "kept"));
    ASSERT_EQ(cleared.meshes.size(), 1u);
    EXPECT_TRUE(cleared.meshes[0].same(level.shared_mesh()));

    EXPECT_TRUE(level.scene.nodes.empty() && level.scene.cameras.empty() && level.scene.lights.empty());
    EXPECT_TRUE(level.scene.controllers.empty());
    EXPECT_TRUE(level.scene.lights_changed);
    EXPECT_EQ(level.scene.load_state, Scene::NotLoaded);
    ASSERT_EQ(level.scene.materials.size(), 1u);
    EXPECT_FALSE(level.scene.internal_material().same(old_default));
    // Fetched anew from the scene, because the local pointer was moved from. A world of another
    // type gives null and stops the test at the next check.
    auto* physics = dynamic_cast<FakePhysicsWorld*>(level.scene.physics_world.get());
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->gravity, -3.0f);
    EXPECT_FALSE(physics->content);
    EXPECT_TRUE(level.c1.read()->instances_changed);
}

// Adds internal objects beside ordinary ones. The tags mark the root, one light and one camera;
// the child carries none and is kept because its root is.
struct Internals {
    NodeItem internal_root, child_of_internal;
    Internals(Scene& scene) {
        internal_root = scene.add_empty_node("gizmo");
        internal_root.write()->tags.emplace("__internal_", TagData{});
        child_of_internal = scene.add_empty_node("handle", internal_root);
        LightEntry& light = scene.add_directional_light("editor light", {}, {0, -1, 0}, {1, 1, 1}, 1.0f);
        light.light.tags.emplace("__internal_light", TagData{});
        scene.add_directional_light("game light", {}, {0, -1, 0}, {1, 1, 1}, 1.0f);
        Camera editor("editor");
        editor.tags.emplace("__internal_camera", TagData{});
        scene.cameras.push_back(std::move(editor));
        scene.cameras.emplace_back("game");
    }
};

// The first argument decides whether internal objects go too; the second stays false in both
// calls. The material map holds one entry after each call, but the default material is the same
// object after the first and a new one after the second.
TEST(SceneClearContent, KeepsInternalObjectsUnlessAskedAndAlwaysDropsControllers) {
    Level level;
    Internals internals(level.scene);
    level.scene.controllers.push_back(std::make_unique<RecordingController>("ctrl", ControllerPhase::Pre, &level.log));
    ComponentItem default_material = level.scene.internal_material();

    level.scene.clear_content(false, false);
    ASSERT_EQ(level.scene.nodes.size(), 1u);
    EXPECT_TRUE(level.scene.nodes[0].same(internals.internal_root));
    EXPECT_EQ(internals.internal_root.read()->children.size(), 1u);
    ASSERT_EQ(level.scene.lights.size(), 1u);
    EXPECT_EQ(level.scene.lights[0].light.name, "editor light");
    ASSERT_EQ(level.scene.cameras.size(), 1u);
    EXPECT_EQ(level.scene.cameras[0].name, "editor");
    ASSERT_EQ(level.scene.materials.size(), 1u);
    EXPECT_TRUE(level.scene.internal_material().same(default_material));
    EXPECT_TRUE(level.scene.controllers.empty());

    level.scene.clear_content(true, false);
    EXPECT_TRUE(level.scene.nodes.empty() && level.scene.lights.empty() && level.scene.cameras.empty());
    ASSERT_EQ(level.scene.materials.size(), 1u);
    EXPECT_FALSE(level.scene.internal_material().same(default_material));
}

}  // namespace
}  // namespace tavik
