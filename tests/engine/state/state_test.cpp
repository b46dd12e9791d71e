/*
 * Exercises the state object that owns the scenes, the stores of shared resources and the playing
 * sounds: scenes are added, activated, loaded and unloaded, then store upkeep and playback are
 * checked. Fakes take the place of the scene loader, physics, controllers, meshes, sounds and
 * playback, and some of them write to a log whose order is compared. Load results take effect when
 * the execution queue is drained, and store entries flagged for deletion leave on an update, so
 * the tests drain or update before they check the outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_fakes.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::FakePhysicsWorld;
using testing::FakeSound;
using testing::Log;
using testing::make_texture;
using testing::RecordingController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each request; the test decides when and how the worker finishes.
class FakeSceneLoader final : public SceneFileLoader {
public:
    // Starts no work: the scene stays in loading until the test calls finish.
    void load_scene_async(State& state, SceneLoadRequest request, std::string job_name) override {
        requests.push_back(request);
        job_names.push_back(std::move(job_name));
        // The copy posts into the same queue the state drains. It is taken here, so finish only
        // reaches the state after a load has been requested.
        queue = state.execution_queue;
    }
    // Sends the result through the queue as a real worker would, so nothing changes in the state
    // until the next drain.
    void finish(std::uint32_t scene_id, Status status) {
        queue.post([scene_id, status](State& state) { state.file_loaded_scenes({SceneLoadResult{scene_id, status}}); });
    }
    std::vector<SceneLoadRequest> requests;
    std::vector<std::string> job_names;
    ExecutionQueue queue;
};

// Compares level and full text with each record in the snapshot. It tells that a message was
// logged, not when or how often.
bool logged(LogLevel level, const std::string& message) {
    auto records = console_log::snapshot();
    return std::any_of(records.begin(), records.end(),
                       [&](const LogRecord& r) { return r.level == level && r.message == message; });
}

// A state with the fake loader installed. The log is declared before the state and so is destroyed
// after it, because controllers and physics worlds owned by the scenes keep a pointer to it.
struct Project {
    Log log;
    State state{AudioOutputHandle::make()};
    FakeSceneLoader* loader = nullptr;

    Project() {
        auto owned = std::make_unique<FakeSceneLoader>();
        // The state takes ownership below; this plain pointer stays usable as long as the state
        // keeps that loader.
        loader = owned.get();
        state.scene_loader = std::move(owned);
    }
    // A scene listed by a project file: not loaded, with a file.
    Scene& listed(const std::string& name) {
        // Scenes are held through unique pointers, so this reference stays valid when more scenes
        // are added. The first scene added to a state becomes active, which is why tests add
        // another one first when the listed scene must start inactive.
        Scene& scene = state.add_scene(name);
        // add_scene delivers a scene that counts as loaded, so the state of a scene still waiting
        // for its file is set by hand.
        scene.load_state = Scene::NotLoaded;
        scene.file = ResourceFile{name + ".scene", "", ""};
        scene.controllers.push_back(std::make_unique<RecordingController>(name, ControllerPhase::Pre, &log));
        return scene;
    }
    void drain() { state.execution_queue.drain(state); }
};

TEST(State, NewStateAndSceneList) {
    State state;
    EXPECT_EQ(state.run_mode, 3);
    EXPECT_TRUE(state.scenes.empty());
    EXPECT_EQ(state.project.name, "Untitled");
    EXPECT_EQ(state.project.version, "0.0.1");
    EXPECT_EQ(state.component_menu.size(), component_menu::entries().size());

    Scene& first = state.add_scene("main scene");
    // Names may repeat; the id and the uuid tell the two scenes apart.
    Scene& second = state.add_scene("main scene");
    EXPECT_TRUE(first.active);
    EXPECT_FALSE(second.active);
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_NE(first.uuid, second.uuid);
    // The text form of a uuid has 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.uuid.size(), 36u);
    EXPECT_EQ(first.load_state, Scene::Loaded);
    EXPECT_FALSE(first.file);
    // A scene made in code is not empty: it starts with its internal material.
    ASSERT_EQ(first.materials.size(), 1u);
    EXPECT_TRUE(first.internal_material());
    EXPECT_EQ(state.find_scene(second.id), &second);
    EXPECT_EQ(state.find_scene(second.id + 100), nullptr);
    EXPECT_TRUE(state.is_scene_loaded(first.id));
    EXPECT_FALSE(state.is_scene_loading(first.id));
}

TEST(State, ActivationTellsControllersAndSwitchesPhysics) {
    Project p;
    Scene& a = p.state.add_scene("a");
    Scene& b = p.state.add_scene("b");
    a.controllers.push_back(std::make_unique<RecordingController>("a", ControllerPhase::Pre, &p.log));
    b.controllers.push_back(std::make_unique<RecordingController>("b", ControllerPhase::Post, &p.log));
    a.physics_world = std::make_unique<FakePhysicsWorld>(&p.log);
    b.physics_world = std::make_unique<FakePhysicsWorld>(&p.log);

    p.state.set_active_scene(b.id);
    // The run mode is 3, so the controllers of the scene being left go from 3 to 1 and those of
    // the new one from 1 to 3. The physics line comes before both.
    EXPECT_THAT(p.log, ElementsAre("physics on", "a mode 3->1", "b mode 1->3"));
    p.log.clear();
    // An id without a scene still deactivates the current one, so no scene is active afterwards
    // and b's controllers fall back to mode 1.
    p.state.set_active_scene(9999);
    EXPECT_FALSE(a.active || b.active);
    EXPECT_THAT(p.log, ElementsAre("physics off", "b mode 3->1"));

    p.log.clear();
    p.state.run_mode = 1;
    p.state.set_active_scene(a.id);
    // No scene was active, so nobody is told about leaving. The new scene's controllers are told
    // even though both values are 1.
    EXPECT_THAT(p.log, ElementsAre("a mode 1->1"));  // run mode 1 never switches a world on
}

TEST(State, ActivatingAListedSceneLoadsItOnceAndTellsItsControllersWhenFiled) {
    Project p;
    Scene& main = p.state.add_scene("main");
    Scene& level = p.listed("level");
    // The level is activated, left and activated again while its load is still running. That must
    // give one request and one entry in the pending list, not two.
    p.state.set_active_scene(level.id);
    p.state.set_active_scene(main.id);
    p.state.set_active_scene(level.id);
    ASSERT_EQ(p.loader->requests.size(), 1u);
    EXPECT_EQ(p.loader->requests[0].path, "level.scene");
    EXPECT_EQ(p.loader->job_names[0], "scene: level");
    EXPECT_EQ(level.load_state, Scene::Loading);
    EXPECT_THAT(p.state.pending_activation_ids, ElementsAre(level.id));

    // Cleared so that the comparison below covers just what filing the loaded scene writes.
    p.log.clear();
    // A default Status means success. The call only queues the result; the drain after it files
    // the scene.
    p.loader->finish(level.id, Status());
    p.drain();
    EXPECT_EQ(level.load_state, Scene::Loaded);
    // The level is the active scene by now, so its controllers hear the change to run mode 3 once
    // their scene is there.
    EXPECT_THAT(p.log, ElementsAre("level mode 1->3"));
    EXPECT_THAT(p.state.pending_activation_ids, IsEmpty());
    EXPECT_THAT(p.state.loaded_scene_ids, ElementsAre(level.id));
}

TEST(State, SceneLoadedWhileInactiveHearsNoModeChange) {
    Project p;
    p.state.add_scene("main");
    Scene& level = p.listed("level");
    EXPECT_TRUE(p.state.load_scene(level.id));
    EXPECT_TRUE(p.state.load_scene(level.id));  // already loading
    p.loader->finish(level.id, Status());
    p.drain();
    // The scene main stayed active, so filing the level records its id without telling its
    // controllers anything.
    EXPECT_THAT(p.log, IsEmpty());
    EXPECT_THAT(p.state.loaded_scene_ids, ElementsAre(level.id));
}

TEST(State, LoadSceneRefusesUnknownAndFilelessScenes) {
    Project p;
    Scene& code = p.state.add_scene("code");
    // A scene made in code counts as loaded. Resetting it leaves the missing file as the reason
    // for the refusal below.
    code.load_state = Scene::NotLoaded;
    EXPECT_FALSE(p.state.load_scene(code.id + 50));
    EXPECT_FALSE(p.state.load_scene(code.id));
    EXPECT_TRUE(logged(LogLevel::Warning, "scene 'code' has no file to load"));
    EXPECT_TRUE(p.loader->requests.empty());
}

TEST(State, FailedLoadIsLoggedResetAndReported) {
    Project p;
    Scene& main = p.state.add_scene("main");
    Scene& level = p.listed("level");
    p.state.set_active_scene(level.id);
    // The error travels the same way as a success, and its text ends up behind the scene's name in
    // the log line.
    p.loader->finish(level.id, Error("scene file: unexpected end of input"));
    p.drain();
    EXPECT_EQ(level.load_state, Scene::NotLoaded);
    EXPECT_TRUE(logged(LogLevel::Error, "scene: 'level' could not be loaded: scene file: unexpected end of input"));
    // The pending id has to go on failure too, or the scene would go on waiting for a load that
    // has ended.
    EXPECT_THAT(p.state.pending_activation_ids, IsEmpty());
    EXPECT_THAT(p.state.loaded_scene_ids, IsEmpty());

    // No longer stuck: it can be activated away from, unloaded and loaded again.
    p.state.set_active_scene(main.id);
    // The failed scene is not loaded, so there is nothing to free and the answer is still true.
    EXPECT_TRUE(p.state.unload_scene(level.id));
    EXPECT_TRUE(p.state.load_scene(level.id));
    // One request from the activation and one from the retry: the failed attempt does not block a
    // new load.
    EXPECT_EQ(p.loader->requests.size(), 2u);
}

TEST(State, UnloadRefusalsAndNoOps) {
    Project p;
    // Added first and therefore active. It has no file either, so its row below also shows that
    // the active check comes before the file check.
    Scene& main = p.state.add_scene("main");
    Scene& never_saved = p.state.add_scene("never saved");
    Scene& loading = p.listed("loading");
    p.state.load_scene(loading.id);
    Scene& idle = p.listed("idle");

    // A null warning means that the log is not looked at for that row.
    struct Case {
        std::uint32_t id;
        bool answer;
        const char* warning;
    };
    // The first three rows are refusals, each with its own reason. The idle scene is already not
    // loaded, which counts as success, while an unknown id answers false.
    const Case cases[] = {
        {main.id, false, "scene 'main' is active - activate another one before unloading it"},
        {loading.id, false, "scene 'loading' is still loading - it can not be unloaded yet"},
        {never_saved.id, false, "scene 'never saved' has no file to load it from again - save the project first"},
        {idle.id, true, nullptr},
        {idle.id + 100, false, nullptr},
    };
    for (const auto& c : cases) {
        console_log::snapshot();
        EXPECT_EQ(p.state.unload_scene(c.id), c.answer) << c.id;
        if (c.warning) {
            EXPECT_TRUE(logged(LogLevel::Warning, c.warning)) << c.warning;
        }
    }
    EXPECT_EQ(main.load_state, Scene::Loaded);
    EXPECT_EQ(main.nodes.size(), 0u);
    // Neither a refusal nor an unload with nothing to do may be announced as an unloaded scene.
    EXPECT_THAT(p.state.unloaded_scene_ids, IsEmpty());
}

// Scene `level` (loaded, inactive, with a file) uses textures `shared` and
// `alone` and one mesh resource; scene `menu` uses `shared` too.
struct TwoLevels {
    // The state has to be declared before the two references, as their initializers use it. The
    // menu is added first and becomes active, which leaves the level inactive and free to be
    // unloaded.
    State state{AudioOutputHandle::make()};
    Scene& menu = state.add_scene("menu");
    Scene& level = state.add_scene("level");
    std::string shared_key, alone_key, mesh_key;

    TwoLevels() {
        // Without a file the unload would be refused, since the scene could not be loaded again.
        level.file = ResourceFile{"level.scene", "", ""};
        TextureItem shared = state.add_texture_handle(make_texture("shared"), "");
        TextureItem alone = state.add_texture_handle(make_texture("alone"), "");
        MeshResourceItem mesh = state.add_mesh_resources(MeshResourceItem::make("mesh"), "");
        // The hash is the key in the store. Keeping the keys as strings lets a test ask for an
        // entry without holding on to the resource itself.
        shared_key = shared.read()->hash;
        alone_key = alone.read()->hash;
        mesh_key = mesh.read()->hash;
        auto level_material = ComponentItem::make_as<Material>("level paint");
        component::as<Material>(*level_material.write())->set_texture(shared, TextureType::Base);
        component::as<Material>(*level_material.write())->set_texture(alone, TextureType::Normal);
        level.insert_material(level_material);
        auto menu_material = ComponentItem::make_as<Material>("menu paint");
        component::as<Material>(*menu_material.write())->set_texture(shared, TextureType::Base);
        menu.insert_material(menu_material);
        NodeItem node = level.add_empty_node("car");
        auto mesh_component = ComponentItem::make_as<FakeMesh>();
        component::as<FakeMesh>(*mesh_component.write())->resource = RefOrValue<MeshResourceItem>::value(mesh);
        node.write()->add_component(mesh_component);
        // The level never went through the loader, so its id is entered by hand to give the unload
        // something to remove.
        state.loaded_scene_ids.push_back(level.id);
    }
};

TEST(State, UnloadFreesOnlyWhatNoSceneUsesAndTheStoresLetGoNextUpdate) {
    TwoLevels t;
    EXPECT_TRUE(t.state.unload_scene(t.level.id));
    // The level uses two textures and one mesh. The menu still needs the shared texture, so one
    // texture and one mesh are freed.
    EXPECT_TRUE(logged(LogLevel::Info, "scene 'level' unloaded: 1 textures, 1 meshes freed"));
    EXPECT_EQ(t.level.load_state, Scene::NotLoaded);
    EXPECT_THAT(t.state.unloaded_scene_ids, ElementsAre(t.level.id));
    EXPECT_THAT(t.state.loaded_scene_ids, IsEmpty());
    EXPECT_EQ(t.state.textures.size(), 2u);  // flagged entries stay until the next update
    // The update removes the flagged entries: the texture used by the level alone and the mesh go,
    // the shared texture stays.
    t.state.update(0, 1.0f, 0);
    EXPECT_TRUE(t.state.textures.contains(t.shared_key));
    EXPECT_FALSE(t.state.textures.contains(t.alone_key));
    EXPECT_FALSE(t.state.mesh_resources.contains(t.mesh_key));
    EXPECT_TRUE(t.state.unload_scene(t.level.id));  // not loaded any more: nothing to do
}

TEST(State, UnloadAndReloadInOneFrameKeepsTheSharedResources) {
    TwoLevels t;
    // Handles taken before the unload, to prove later that the store gave back these very items
    // and not equal new ones.
    TextureItem alone = t.state.textures.at(t.alone_key);
    MeshResourceItem mesh = t.state.mesh_resources.at(t.mesh_key);
    ASSERT_TRUE(t.state.unload_scene(t.level.id));
    ASSERT_TRUE(alone.read()->delete_requested);

    // The next level brings equal content: the store hands out the flagged
    // entries, and says so while the console print is on.
    Texture again = *make_texture("alone").read();
    // The reuse lines are printed only while the console is on, and the captured output is
    // compared in full.
    console_log::set_console_enabled(true);
    ::testing::internal::CaptureStdout();
    TextureItem reused = t.state.add_texture_handle(TextureItem::make(again), "alone.png");
    MeshResourceItem reused_mesh = t.state.add_mesh_resources(MeshResourceItem::make("mesh"), "car");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "reusing texture alone.png\nreusing mesh resources car\n");
    EXPECT_TRUE(reused.same(alone));
    EXPECT_TRUE(reused_mesh.same(mesh));

    // Being handed out again must have withdrawn the delete request; otherwise the first of these
    // updates would remove both entries.
    t.state.update(0, 1.0f, 0);
    t.state.update(0, 1.0f, 1);
    EXPECT_TRUE(t.state.textures.contains(t.alone_key));
    EXPECT_TRUE(t.state.mesh_resources.contains(t.mesh_key));
}

TEST(State, UnloadedWhileLoadingIsNotFiled) {
    Project p;
    p.state.add_scene("main");
    Scene& level = p.listed("level");
    p.state.load_scene(level.id);
    level.load_state = Scene::NotLoaded;  // cleared meanwhile
    // The load succeeds, but the scene is no longer marked as loading when the result arrives, so
    // the result is dropped.
    p.loader->finish(level.id, Status());
    p.drain();
    EXPECT_EQ(level.load_state, Scene::NotLoaded);
    EXPECT_THAT(p.state.loaded_scene_ids, IsEmpty());
}

TEST(State, ClearScenesRemovesAnnouncedNodesAndNonInternalSounds) {
    State state;
    Scene& scene = state.add_scene("main");
    NodeItem node = scene.add_empty_node("car");
    // Read beforehand, because the node leaves the state together with its scene and the
    // announcement carries the id alone.
    const std::uint32_t node_id = node.read()->id;
    SoundSourceItem game = state.add_sound_from_file({1}, "game", "a.wav");
    SoundSourceItem engine = state.add_sound_from_file({2}, "engine", "b.wav");
    // This tag is what lets the engine sound survive the clearing, while the untagged game sound
    // is removed.
    engine.write()->tags.emplace("__internal_sound", TagData{});
    // A made-up id, there so that the clearing has a waiting activation to drop.
    state.pending_activation_ids = {7};
    state.clear_scenes(true);
    EXPECT_TRUE(state.scenes.empty());
    EXPECT_THAT(state.pending_activation_ids, IsEmpty());
    EXPECT_THAT(state.removed_node_ids, ElementsAre(node_id));
    ASSERT_EQ(state.sound_sources.size(), 1u);
    EXPECT_TRUE(state.sound_sources.begin()->second.same(engine));
}

TEST(StateIds, RemoveAllTakesEveryOccurrence) {
    // The value stands at the front, in the middle and at the end; the others must keep their
    // order, giving 1, 2.
    std::vector<std::uint32_t> list{3, 1, 3, 2, 3};
    ids::remove_all(list, 3);
    EXPECT_THAT(list, ElementsAre(1, 2));
}

TEST(StateStores, MeshResourcesFollowTheirChangedHash) {
    State state;
    MeshResourceItem a = state.add_mesh_resources(MeshResourceItem::make("a"), "a");
    MeshResourceItem b = MeshResourceItem::make("b");
    // One vertex gives b a hash different from a's, so the store starts with two entries.
    b.write()->vertices = {{1, 2, 3}};
    b.write()->update_hash();
    state.add_mesh_resources(b, "b");
    const std::string old_key = b.read()->hash;
    {
        // The block ends this write access before the upkeep goes over the entries.
        auto m = b.write();
        m->vertices.clear();
        m->update_hash();  // now equal to a's key
    }
    // b moves from its old key to the one a already holds. The moved entry wins, so two entries
    // become one and a's key now leads to b.
    state.upkeep_mesh_resources();
    ASSERT_EQ(state.mesh_resources.size(), 1u);
    EXPECT_FALSE(state.mesh_resources.contains(old_key));
    EXPECT_TRUE(state.mesh_resources.at(a.read()->hash).same(b));
    // Removing a key that is not there answers false.
    EXPECT_FALSE(store::remove_entry(state.mesh_resources, old_key));
}

// The upkeep looks only at entries written or added since its last pass:
// what changes after many still frames is still purged and re-keyed.
TEST(StateStores, UpkeepAfterStillFramesSeesFlagsNewEntriesAndChangedHashes) {
    State state;
    ::testing::internal::CaptureStdout();
    TextureItem kept = state.add_texture_handle(make_texture("kept"), "kept");
    TextureItem dropped = state.add_texture_handle(make_texture("dropped"), "dropped");
    MeshResourceItem mesh = MeshResourceItem::make("mesh");
    state.add_mesh_resources(mesh, "mesh");
    SoundSourceItem sound = state.add_sound_from_file({4}, "beep", "beep.wav");
    // Three updates without any write, so the changes that follow meet an upkeep that had nothing
    // to do for a while.
    for (std::uint64_t frame = 0; frame < 3; ++frame) state.update(0, 1.0f, frame);
    ASSERT_EQ(state.textures.size(), 2u);

    dropped.write()->delete_requested = true;
    sound.write()->delete_requested = true;
    {
        auto m = mesh.write();
        m->vertices = {{1, 2, 3}};
        m->update_hash();
    }
    // This single update has to drop the flagged texture and the flagged sound and move the mesh
    // to its new key.
    state.update(0, 1.0f, 3);
    EXPECT_EQ(state.textures.size(), 1u);
    EXPECT_TRUE(state.textures.at(kept.read()->hash).same(kept));
    EXPECT_TRUE(state.sound_sources.empty());
    EXPECT_TRUE(state.mesh_resources.at(mesh.read()->hash).same(mesh));

    // An entry added after still frames is watched like the others.
    state.update(0, 1.0f, 4);
    TextureItem late = state.add_texture_handle(make_texture("late"), "late");
    // This pass sees the new texture without a flag; the flag is set afterwards and has to be
    // noticed by the next update.
    state.update(0, 1.0f, 5);
    late.write()->delete_requested = true;
    state.update(0, 1.0f, 6);
    // The test's own handle keeps the texture readable after the store has let go of it.
    EXPECT_FALSE(state.textures.contains(late.read()->hash));
    EXPECT_EQ(state.textures.size(), 1u);
    ::testing::internal::GetCapturedStdout();
}

TEST(StateStores, SoundSourcesAreSharedByContent) {
    State state;
    SoundSourceItem loaded = state.add_sound_from_file({9, 9}, "horn", "horn.wav");
    // Both flags are set by hand to show that asking for the same bytes again clears them, so the
    // source is neither removed now nor dropped after its next use.
    loaded.write()->remove_when_unused = true;
    loaded.write()->delete_requested = true;
    console_log::set_console_enabled(true);
    ::testing::internal::CaptureStdout();
    SoundSourceItem again = state.add_sound_from_file({9, 9}, "horn2", "horn.wav");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "reusing sound source horn2\n");
    EXPECT_TRUE(again.same(loaded));
    {
        auto source = loaded.read();
        EXPECT_FALSE(source->remove_when_unused || source->delete_requested);
    }

    // A separate item with the same two bytes but another name and path: content decides, so the
    // store answers with the source it already has.
    auto built = SoundSourceItem::make("klaxon", AudioOutputHandle(), std::vector<std::uint8_t>{9, 9}, "k.wav");
    built.write()->file = ResourceFile{"k.wav", "", ""};
    EXPECT_TRUE(state.add_sound_source(built).same(loaded));
    EXPECT_TRUE(state.add_sound_source(built).same(loaded));
    // The name is listed once although the source was added twice, and the earlier reuse as horn2
    // left no name here.
    EXPECT_THAT(loaded.read()->names, ElementsAre("klaxon"));
    EXPECT_TRUE(loaded.read()->file);
}

// A one-shot source: the sounds that play it finish, it is flagged in that
// frame, still found during the rest of it, and gone after the next update.
TEST(StateStores, FinishedOneShotSoundsReleaseTheirSourceOneFrameLater) {
    State state;
    SoundSourceItem source = state.add_sound_from_file({5}, "shot", "shot.wav");
    source.write()->remove_when_unused = true;
    const std::string key = source.read()->hash;
    auto first = ComponentItem::make_as<FakeSound>(source);
    auto second = ComponentItem::make_as<FakeSound>(source);
    auto endless = ComponentItem::make_as<FakeSound>();
    component::as<FakeSound>(*endless.write())->player = false;  // no player: kept
    state.playing_sounds = {first, second, endless};
    // The test gives up its own handles, here and for the two sounds below, because a use from
    // outside the state keeps a one-shot source from being flagged, as the next test shows.
    source = {};

    state.update(0, 1.0f, 0);
    EXPECT_EQ(state.playing_sounds.size(), 3u);
    // Each update of the state updates a playing sound once.
    EXPECT_EQ(component::as<FakeSound>(*first.read())->updates, 1);
    // For the fake, this is how a sound reports that it has ended.
    component::as<FakeSound>(*first.write())->queued = false;
    component::as<FakeSound>(*second.write())->queued = false;
    first = {};
    second = {};

    state.update(0, 1.0f, 1);  // frame N: both finish, the source is flagged once
    // Flagging and removal are a frame apart, so whatever looks up the source later in this frame
    // still finds it.
    ASSERT_TRUE(state.sound_sources.contains(key));
    EXPECT_TRUE(state.sound_sources.at(key).read()->delete_requested);
    EXPECT_EQ(state.playing_sounds.size(), 1u);
    state.update(0, 1.0f, 2);  // frame N + 1
    EXPECT_FALSE(state.sound_sources.contains(key));
}

TEST(StateStores, OneShotSourceAlsoUsedInASceneStays) {
    State state;
    SoundSourceItem source = state.add_sound_from_file({6}, "shot", "shot.wav");
    source.write()->remove_when_unused = true;
    auto one_shot = ComponentItem::make_as<FakeSound>(source);
    component::as<FakeSound>(*one_shot.write())->queued = false;
    state.playing_sounds = {one_shot};
    // Once the other two handles are cleared, this component is the remaining user outside the
    // state. The ended sound leaves the playing list, but the source must not be flagged.
    auto in_scene = ComponentItem::make_as<FakeSound>(source);
    one_shot = {};
    source = {};
    state.update(0, 1.0f, 0);
    EXPECT_TRUE(state.playing_sounds.empty());
    EXPECT_FALSE(component::as<FakeSound>(*in_scene.read())->sound_source_link().resolved().read()->delete_requested);
}

// Builds the state's sounds as FakeSound components and records the calls.
class FakePlayback final : public SoundPlayback {
public:
    ComponentItem start_stereo(const SoundSourceItem& source, float volume, float) override {
        // std::to_string writes six decimals, so a volume of 0.5 appears as 0.500000 in the
        // expected calls.
        calls.push_back("stereo " + source.read()->name + " " + std::to_string(volume));
        return ComponentItem::make_as<FakeSound>(source);
    }
    ComponentItem start_spatial(const SoundSourceItem& source, glm::vec3 position, float, float, float) override {
        // Only the x coordinate is recorded, which is enough to see that the position was passed
        // on.
        calls.push_back("spatial " + source.read()->name + " x " + std::to_string(position.x));
        return ComponentItem::make_as<FakeSound>(source);
    }
    Log calls;
};

TEST(StateSounds, OneShotFileIsPlayedAndLeavesTheStoreAfterItEnds) {
    State state;
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback* playback = owned.get();
    state.sound_playback = std::move(owned);
    // No source with these bytes is in the store, so one is added and marked for removal after
    // use.
    state.play_sound_file_once("sounds/screenshot.wav", "sounds/screenshot.wav", {4, 2}, 0.5f);
    EXPECT_THAT(playback->calls, ElementsAre("stereo sounds/screenshot.wav 0.500000"));
    ASSERT_EQ(state.playing_sounds.size(), 1u);
    ASSERT_EQ(state.sound_sources.size(), 1u);
    // Copied, since the entry it is read from is gone by the end of the test.
    const std::string key = state.sound_sources.begin()->first;
    EXPECT_TRUE(state.sound_sources.at(key).read()->remove_when_unused);

    component::as<FakeSound>(*state.playing_sounds[0].write())->queued = false;
    // The first update finds the sound ended and flags its source, the second one removes the
    // source from the store.
    state.update(0, 1.0f, 0);
    state.update(0, 1.0f, 1);
    EXPECT_TRUE(state.sound_sources.empty());
    EXPECT_TRUE(state.playing_sounds.empty());
}

TEST(StateSounds, FileSourcesStayAndPositionalSoundsArePlaced) {
    State state;
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback* playback = owned.get();
    state.sound_playback = std::move(owned);
    SoundSourceItem horn = state.add_sound_from_file({8, 8}, "horn", "horn.wav");
    // The bytes equal those of the horn, so the stored source is played under its own name and is
    // not turned into a one-shot source.
    state.play_sound_file_once("horn once", "horn.wav", {8, 8}, 1.0f);
    EXPECT_FALSE(horn.read()->remove_when_unused);
    state.play_sound_at(horn, glm::vec3(3, 0, 0), 1.0f, 1.0f, 1.0f);
    EXPECT_THAT(playback->calls, ElementsAre("stereo horn 1.000000", "spatial horn x 3.000000"));
    EXPECT_EQ(state.playing_sounds.size(), 2u);
}

TEST(StateSounds, WithoutPlaybackNothingStarts) {
    State state;
    SoundSourceItem horn = state.add_sound_from_file({8}, "horn", "horn.wav");
    // With no playback installed the call ends in a warning that names the source, and no sound
    // joins the playing list.
    state.play_sound(horn, 1.0f);
    EXPECT_TRUE(state.playing_sounds.empty());
    EXPECT_TRUE(logged(LogLevel::Warning, "sound: no audio playback is installed to play 'horn'"));
}

TEST(StateStores, KeepInternalSoundsOnAnAllInternalStoreRemovesNothing) {
    State state;
    SoundSourceItem a = state.add_sound_from_file({1}, "a", "a.wav");
    // The tag is the bare prefix with nothing after it, and that already counts as internal.
    a.write()->tags.emplace("__internal_", TagData{});
    SoundSourceItem b = state.add_sound_from_file({2}, "b", "b.wav");
    b.write()->tags.emplace("__internal_ui", TagData{});
    state.keep_internal_sounds();
    EXPECT_EQ(state.sound_sources.size(), 2u);
    // Without the final underscore the prefix no longer matches, so the second call removes b and
    // keeps a.
    b.write()->tags = {{"__internal", TagData{}}};  // ten characters: not internal
    state.keep_internal_sounds();
    EXPECT_EQ(state.sound_sources.size(), 1u);
}

}  // namespace
}  // namespace tavik
