/*
 * Checks how a scene holds and hands out its contents, on small scenes built in memory. Most of
 * the node tests start from one fixed tree, call the static collectors or the removal and detach
 * steps, and compare the result by node name, so both membership and order are checked. The
 * material, camera and light tests fill a fresh scene and follow what each insert, lookup or
 * removal leaves in its lists. The hook tests let callbacks and fake controllers append to a
 * shared log, whose order is then the proof of the calling order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_fakes.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::Log;
using testing::LoggingComponent;
using testing::RecordingController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the handles, so a comparison with ElementsAre checks the order of a walk as
// well as its members.
std::vector<std::string> names(const std::vector<NodeItem>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.read()->name);
    return out;
}

// a (b (c), d), e: only c and e carry meshes; d is internal.
struct Tree {
    // Members are initialised in declaration order: the scene has to come before the nodes it
    // creates, and a parent before its children.
    Scene scene{"tree"};
    NodeItem a = scene.add_empty_node("a");
    NodeItem b = scene.add_empty_node("b", a);
    NodeItem c = scene.add_empty_node("c", b);
    NodeItem d = scene.add_empty_node("d", a);
    NodeItem e = scene.add_empty_node("e");
    Tree() {
        c.write()->add_component(ComponentItem::make_as<FakeMesh>());
        e.write()->add_component(ComponentItem::make_as<FakeMesh>());
        // The key is exactly the prefix with nothing after it, which is already enough to make d
        // internal.
        d.write()->tags.emplace("__internal_", TagData{});
    }
};

TEST(SceneContents, WalksArePreOrderAndFiltersPruneSubtrees) {
    Tree t;
    // The scene's own list holds roots; b, c and d are reachable through a alone.
    EXPECT_THAT(names(t.scene.nodes), ElementsAre("a", "e"));
    EXPECT_THAT(names(Scene::collect_nodes_recursive(t.scene.nodes)), ElementsAre("a", "b", "c", "d", "e"));
    EXPECT_THAT(names(Scene::collect_mesh_nodes_recursive(t.scene.nodes)), ElementsAre("c", "e"));
    // The filter rejects b and would accept c, yet c is missing from the result too: a rejected
    // node takes its whole subtree with it.
    NodeFilter not_b = [&](const NodeItem& n) { return !n.same(t.b); };
    EXPECT_THAT(names(Scene::collect_nodes_filtered(t.scene.nodes, not_b)), ElementsAre("a", "d", "e"));
    EXPECT_THAT(names(Scene::collect_nodes_filtered(t.scene.nodes, Scene::not_internal_filter(false))),
                ElementsAre("a", "b", "c", "e"));
    // The result is empty although d carries the tag. Its parent a is rejected first, and the
    // pruning shown above means the walk does not get down to d.
    EXPECT_THAT(Scene::collect_nodes_filtered(t.scene.nodes, Scene::not_internal_filter(true)), IsEmpty());
    EXPECT_THAT(Scene::collect_nodes_recursive({}), IsEmpty());
    const std::uint32_t c_id = t.c.read()->id;
    EXPECT_TRUE(t.scene.find_node_by_id(c_id).same(t.c));
    EXPECT_TRUE(t.c.read()->parent_node().same(t.b));
}

TEST(SceneContents, InternalTagNeedsTheWholePrefix) {
    Tree t;
    t.e.write()->tags.emplace("__internal", TagData{});  // ten characters: not internal
    EXPECT_THAT(names(Scene::collect_nodes_filtered(t.scene.nodes, Scene::not_internal_filter(false))),
                ElementsAre("a", "b", "c", "e"));
}

TEST(SceneContents, RootRemovalSteps) {
    Tree t;
    InstanceItem instance = t.a.write()->add_instance(Instance::create_empty("i", t.a));
    t.a.write()->add_component(ComponentItem::make_as<FakeMesh>());
    // The root list accepts the same handle twice and now reads a, e, e. The unknown id in the
    // next call matches nothing, so the size stays three.
    t.scene.add_node(t.e);  // a duplicate handle
    t.scene.remove_root_node(123456);
    EXPECT_EQ(t.scene.nodes.size(), 3u);

    // Both copies of e go in one call, not just the first match.
    t.scene.remove_from_root_list(t.e);
    EXPECT_THAT(names(t.scene.nodes), ElementsAre("a"));

    const std::uint32_t a_id = t.a.read()->id;
    // Removing by id also strips the node of its instances and components, but leaves its children
    // b and d attached. The handle t.a still reaches the node afterwards.
    t.scene.remove_root_node(a_id);
    EXPECT_THAT(t.scene.nodes, IsEmpty());
    {
        auto a = t.a.read();
        EXPECT_TRUE(a->instances.empty() && a->components.empty());
    }
    EXPECT_TRUE(t.a.read()->instances_changed);
    EXPECT_EQ(t.a.read()->children.size(), 2u);
}

TEST(SceneContents, InstancesWithRenderCallbacks) {
    Tree t;
    InstanceItem quiet = t.a.write()->add_instance(Instance::create_empty("quiet", t.a));
    InstanceItem loud = t.a.write()->add_instance(Instance::create_empty("loud", t.a));
    loud.write()->on_before_render.add([](Instance&) {});
    // This takes a copy of the list, so it stays usable once the temporary read guard is gone.
    auto list = t.a.read()->instances;
    auto pre = Scene::instances_with_pre_render_callbacks(list);
    // Having a callback is what selects an instance: quiet has none and drops out, and loud has
    // one for before the render but none for after it.
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_TRUE(pre[0].same(loud));
    EXPECT_TRUE(Scene::instances_with_post_render_callbacks(list).empty());
}

TEST(SceneMaterials, DefaultMaterialIsCreatedOnceAndRecognisedByNameAndTag) {
    Scene scene("m");
    ComponentItem first = scene.default_material();
    EXPECT_TRUE(scene.default_material().same(first));
    ASSERT_EQ(scene.materials.size(), 1u);
    {
        // The block ends the read guard before first is written to below.
        auto m = first.read();
        EXPECT_EQ(m->name(), "default");
        auto tag = m->base().tags.at("__internal_engine");
        EXPECT_EQ(tag.color, glm::vec3(0.88f, 0.12f, 0.12f));
        EXPECT_EQ(tag.origin, Origin::Runtime);
    }
    // Renamed, it no longer counts; an untagged "default" never does.
    first.write()->base_mut().name = "renamed";
    scene.insert_material(ComponentItem::make_as<Material>("default"));
    EXPECT_FALSE(scene.internal_material());
    // Neither candidate qualifies, one for its name and the other for its missing tag, so a third
    // material is created: renamed, the untagged default and the new one.
    ComponentItem second = scene.default_material();
    EXPECT_FALSE(second.same(first));
    EXPECT_EQ(scene.materials.size(), 3u);
}

TEST(SceneMaterials, InsertByIdAndLookUps) {
    Scene scene("m");
    auto paint = ComponentItem::make_as<Material>("paint");
    auto same_id = ComponentItem::make_as<Material>("other");
    // With the id of paint, the second insert replaces paint in the list instead of adding to it.
    same_id.write()->base_mut().id = paint.read()->id();
    scene.insert_material(paint);
    scene.insert_material(same_id);
    EXPECT_EQ(scene.materials.size(), 1u);
    EXPECT_TRUE(scene.material_by_id(paint.read()->id()).same(same_id));
    EXPECT_TRUE(scene.material_by_name("other").same(same_id));
    // A name has to match in full; a leading part of it finds nothing.
    EXPECT_FALSE(scene.material_by_name("othe"));

    NodeItem bare = scene.add_empty_node("bare");
    NodeItem painted = scene.add_empty_node("painted");
    painted.write()->add_component(paint);
    // paint has left the scene's list by now, but the component on the node itself still decides.
    // A node without a material falls back to the internal one.
    EXPECT_TRUE(scene.material_of_node(painted).same(paint));
    EXPECT_TRUE(scene.material_of_node(bare).same(scene.internal_material()));
}

TEST(SceneCameras, FindRemoveAndUse) {
    Scene scene("c");
    Camera editor("editor");
    editor.tags.emplace("__internal_camera", TagData{});
    scene.cameras.push_back(std::move(editor));
    EXPECT_EQ(scene.find_camera(""), nullptr);  // the only camera is internal
    scene.cameras.emplace_back("chase");
    scene.cameras.emplace_back("top");
    EXPECT_EQ(scene.find_camera("")->name, "chase");
    EXPECT_EQ(scene.find_camera("top")->name, "top");
    // An internal camera stays hidden even when asked for by its exact name.
    EXPECT_EQ(scene.find_camera("editor"), nullptr);

    // The same camera gives different answers for different mode numbers: the internal one is in
    // use for 1 but not for 3, while chase is in use for 3 but not for 2.
    EXPECT_FALSE(scene.camera_in_use(scene.cameras[0], 3));
    EXPECT_TRUE(scene.camera_in_use(scene.cameras[0], 1));
    EXPECT_TRUE(scene.camera_in_use(scene.cameras[1], 3));
    EXPECT_FALSE(scene.camera_in_use(scene.cameras[1], 2));
    scene.cameras[1].enabled = false;
    EXPECT_FALSE(scene.camera_in_use(scene.cameras[1], 3));
    // In a scene that is itself tagged internal, the internal camera counts as in use for 3 as
    // well.
    scene.tags.emplace("__internal_scene", TagData{});
    EXPECT_TRUE(scene.camera_in_use(scene.cameras[0], 3));

    // Two cameras now share an id. One call removes both, which takes the list from three to one.
    scene.cameras[2].id = scene.cameras[1].id;
    EXPECT_TRUE(scene.remove_camera(scene.cameras[1].id));
    EXPECT_EQ(scene.cameras.size(), 1u);
    EXPECT_FALSE(scene.remove_camera(scene.cameras[0].id + 1000));
}

TEST(SceneLights, DefaultLightsAreAppendedAndMarkTheListChanged) {
    Scene scene("l");
    LightEntry& sun = scene.add_directional_light("sun", {0, 10, 0}, {0, -1, 0}, {1, 1, 1}, 2.0f);
    EXPECT_TRUE(scene.lights_changed);
    EXPECT_EQ(sun.light.light_type, LightType::Directional);
    EXPECT_EQ(sun.flag, 0);
    // Reset by hand, so that the next check proves the second add sets the flag again.
    scene.lights_changed = false;
    scene.add_hemispheric_light("sky", {0, 1, 0}, {1, 1, 1}, {0.2f, 0.2f, 0.2f}, 0.5f);
    EXPECT_TRUE(scene.lights_changed);
    ASSERT_EQ(scene.lights.size(), 2u);
    EXPECT_EQ(scene.lights[1].light.light_type, LightType::Hemispheric);
}

TEST(SceneHooks, RenderNoticesRunNodeBeforeInstancesAndInstancesBeforeNodeAtTheEnd) {
    Tree t;
    Log log;
    InstanceItem instance = t.b.write()->add_instance(Instance::create_empty("i", t.b));
    t.a.write()->on_before_render.add([&](Node& n) { log.push_back("start " + n.name); });
    t.b.write()->on_before_render.add([&](Node& n) { log.push_back("start " + n.name); });
    instance.write()->on_before_render.add([&](Instance& i) { log.push_back("start instance " + i.name); });
    t.b.write()->on_after_render.add([&](Node& n) { log.push_back("end " + n.name); });
    instance.write()->on_after_render.add([&](Instance& i) { log.push_back("end instance " + i.name); });
    t.scene.begin_render();
    t.scene.end_render();
    // a has no callback for the end of the render, hence no entry for it there.
    EXPECT_THAT(log, ElementsAre("start a", "start b", "start instance i", "end instance i", "end b"));
}

TEST(SceneHooks, RunModeNoticeReachesEveryControllerButNotOnesAddedMeanwhile) {
    Scene scene("r");
    Log log;
    auto first = std::make_unique<RecordingController>("first", ControllerPhase::Pre, &log);
    // A disabled controller still receives the notice, as its entry in the log shows.
    first->header.is_enabled = false;
    // Grows the controller list while the notice is going round. The new controller must end up in
    // the list without being told of this change.
    first->on_update = [&log](Scene& s) {
        s.controllers.push_back(std::make_unique<RecordingController>("late", ControllerPhase::Post, &log));
    };
    scene.controllers.push_back(std::move(first));
    scene.controllers.push_back(std::make_unique<RecordingController>("second", ControllerPhase::Post, &log));
    scene.notify_run_mode_changed(1, 3);
    EXPECT_THAT(log, ElementsAre("first mode 1->3", "second mode 1->3"));
    ASSERT_EQ(scene.controllers.size(), 3u);
    EXPECT_EQ(scene.controllers[2]->base().name, "late");
}

TEST(SceneHooks, DetachingAnUnknownNodeTouchesNothing) {
    Tree t;
    Log log;
    Camera cam("cam");
    cam.node = RefOrValue<NodeItem>::value(t.a);
    t.scene.cameras.push_back(std::move(cam));
    t.scene.controllers.push_back(std::make_unique<RecordingController>("ctrl", ControllerPhase::Pre, &log));
    t.e.write()->add_component(ComponentItem::make_as<LoggingComponent>("watcher", &log));
    // No node has this id, so the camera keeps its node and neither the controller nor the
    // component on e hears of anything.
    t.scene.detach_nodes(Scene::DetachForm::OneNode, 99999, true);
    EXPECT_TRUE(t.scene.cameras[0].node.is_value());
    EXPECT_THAT(log, IsEmpty());

    InstanceItem on_internal = t.d.write()->add_instance(Instance::create_empty("i", t.d));
    InstanceItem on_game = t.b.write()->add_instance(Instance::create_empty("i", t.b));
    // Detaching the whole scene takes the node from the camera and clears the controller, while
    // the component on e logs nothing.
    t.scene.detach_nodes(Scene::DetachForm::WholeScene, 0, false);
    EXPECT_TRUE(t.scene.cameras[0].node.is_none());
    EXPECT_THAT(log, ElementsAre("ctrl cleared"));
    EXPECT_TRUE(t.b.read()->instances.empty());
    EXPECT_EQ(t.d.read()->instances.size(), 1u);  // internal nodes keep theirs
}

}  // namespace
}  // namespace tavik
