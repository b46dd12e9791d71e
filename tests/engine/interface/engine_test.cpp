// The engine face without a shell: scenes, load progress, model spawns, sound
// and music over a real state, loader and mixer.

#include "interface/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <semaphore>
#include <thread>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/sound_bytes.hpp"
#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "state/sound_playback.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::LogWatch;
using testing_support::write_file;

// Three vertices and one face, whose indices count from 1 as OBJ has them.
constexpr const char* triangle_obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// A mono 16-bit file at 48 kHz of `frames` frames, every sample `level`.
std::vector<std::uint8_t> level_wav(std::uint32_t frames, std::int16_t level = 8000) {
    // With every sample the same, each frame is equally loud, so the loudness of a stretch grows
    // with the number of frames played. The music tests below compare sums on that ground.
    testing_support::WavLayout layout;
    layout.rate = 48000;
    // The cast to unsigned keeps the bit pattern, so a negative level would be written as its
    // two's complement.
    for (std::uint32_t i = 0; i < frames; ++i) testing_support::put16(layout.samples, static_cast<std::uint16_t>(level));
    return testing_support::build_wav(layout);
}

// A state with a mixer that the test renders by hand, a scratch resources
// folder, one scene, and the engine over them.
class HeadlessEngine : public ::testing::Test {
protected:
    void SetUp() override {
        console_log::set_console_enabled(false);
        folder = testing_support::scratch_folder();
        resources::add_folder(folder.string());
        // The mixer goes into the audio handle before the state is made from it, so the state
        // starts with an output.
        audio.write()->output = mixer;
        state = Shared<State>::make(audio);
        state.write()->sound_playback = make_sound_component_playback();
        engine = std::make_unique<Engine>(state);
        // Added first, so "level" heads the scene list; the tests expect it there and active.
        scene_id = state.write()->add_scene("level").id;
    }
    // The registered folder would otherwise outlast the fixture and stay registered for later
    // tests.
    void TearDown() override { resources::remove_folder(folder.string()); }

    // Forward slashes on every platform, so the result can be compared as text with the paths in
    // project_path() and in error messages.
    std::string path(const std::string& name) const { return (folder / name).generic_string(); }

    // Loudness of the next `frames` output frames: the sum of |sample| over both channels.
    double loudness(std::size_t frames) {
        // Two floats per frame, one for each channel. Rendering moves the mixer on, so every call
        // hears the stretch after the last one, and a call made only to look would shift the later
        // sums.
        std::vector<float> out(frames * 2);
        mixer->render(out);
        double sum = 0.0;
        for (float v : out) sum += std::abs(v);
        return sum;
    }

    std::filesystem::path folder;
    AudioOutputHandle audio = AudioOutputHandle::make();
    std::shared_ptr<audio::Mixer> mixer = std::make_shared<audio::Mixer>();
    Shared<State> state;
    // Declared after the state and the mixer, so it is destroyed before them.
    std::unique_ptr<Engine> engine;
    std::uint32_t scene_id = 0;
};

// --- Scenes.

TEST_F(HeadlessEngine, FindSceneIgnoresAsciiCaseAndInternalScenesLoadedOrNot) {
    std::uint32_t internal = 0, frontend = 0, umlaut = 0;
    {
        // The write guard ends with this block, since the engine calls below need the state
        // themselves.
        auto s = state.write();
        Scene& hidden = s->add_scene("FrontEnd");
        hidden.tags[internal_engine_tag] = TagData{};
        // The id is copied out before the next add_scene, so the reference is not used once the
        // list has grown.
        internal = hidden.id;
        Scene& menu = s->add_scene("FrontEnd");
        menu.load_state = Scene::NotLoaded;
        menu.file = ResourceFile{"scenes/frontend.scene", {}, {}};
        frontend = menu.id;
        umlaut = s->add_scene("\xC3\x84rger").id;  // "Ärger"
    }
    // Two scenes share the name "FrontEnd", so only the ids tell whether a lookup skipped the
    // internal one.
    ASSERT_NE(internal, frontend);
    struct Case {
        const char* query;
        std::optional<std::uint32_t> found;
    };
    const Case cases[] = {
        {"frontend", frontend},
        {"FRONTEND", frontend},
        {"LeVeL", scene_id},
        {"front end", std::nullopt},
        {"\xC3\xA4rger", std::nullopt},  // "ärger": only A to Z fold
        {"\xC3\x84rger", umlaut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto found = engine->find_scene(c.query);
        // Must be fatal: past it, both optionals are known to be full or both empty, and the
        // dereferences below rely on that.
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found) continue;
        EXPECT_EQ(found->id, *c.found);
    }
    const auto menu = engine->find_scene("frontend");
    EXPECT_EQ(menu->load_state, Scene::NotLoaded);
    EXPECT_EQ(menu->file_path, std::optional<std::string>("scenes/frontend.scene"));
    EXPECT_FALSE(menu->active);
    // The full list keeps the internal scene, in list order.
    const std::vector<SceneInfo> all = engine->scenes();
    // In order: "level", the internal "FrontEnd", the unloaded "FrontEnd" and the umlaut scene.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].id, internal);
    EXPECT_TRUE(all[0].active);
}

TEST_F(HeadlessEngine, SceneAccessHoldsTheStateAndAnUnknownIdGivesNone) {
    // Ids this far past the fixture's scene belong to no scene here; other tests use the same
    // offset.
    EXPECT_FALSE(engine->scene(scene_id + 1000).has_value());
    {
        auto scene = engine->scene(scene_id);
        ASSERT_TRUE(scene.has_value());
        (*scene)->add_empty_node("marker");
        // The first star opens the optional, the second the access object inside it, which holds
        // the state until the block ends.
        EXPECT_EQ((**scene).name, "level");
    }
    // Released with the guard: the state can be locked again.
    EXPECT_TRUE(state.write()->find_scene(scene_id)->nodes.size() >= 1u);
}

TEST_F(HeadlessEngine, RemovedSceneLeavesTheListAndIsQueuedAsUnloaded) {
    const std::uint32_t extra = engine->add_scene("extra");
    EXPECT_EQ(engine->find_scene("extra")->load_state, Scene::Loaded);
    // Put among the loaded ids by hand, so that the last check shows remove_scene also takes the
    // id out of this list.
    state.write()->loaded_scene_ids.push_back(extra);
    EXPECT_TRUE(engine->remove_scene(extra));
    EXPECT_FALSE(engine->find_scene("extra"));
    // A second removal finds nothing and must not queue the id again; the exact comparison below
    // would show a repeat.
    EXPECT_FALSE(engine->remove_scene(extra));
    auto s = state.read();
    EXPECT_EQ(s->unloaded_scene_ids, std::vector<std::uint32_t>{extra});
    EXPECT_TRUE(s->loaded_scene_ids.empty());
}

// A two-scene project whose models the loader reads one at a time, when the
// test lets it: the progress of both scenes is sampled after each unit.
TEST_F(HeadlessEngine, LoadProgressRisesToOneOverATwoSceneLoadThenIsNone) {
    write_file(folder / "project/models/tri.obj", triangle_obj);
    const std::string object = R"({"name": "%", "options": {}, "position": [0, 0, 0], "rotation": [0, 0, 0],
        "scale": [1, 1, 1], "source": "../models/tri.obj"})";
    // Fills the single % in a fresh copy of the template. The model path is relative to the scene
    // file, so "../models/tri.obj" leads from project/scenes to project/models.
    auto named = [&](const char* name) {
        std::string text = object;
        text.replace(text.find('%'), 1, name);
        return text;
    };
    write_file(folder / "project/scenes/a.scene", R"({"name": "A", "objects": [)" + named("a1") + "," + named("a2") + "]}");
    write_file(folder / "project/scenes/b.scene", R"({"name": "B", "objects": [)" + named("b1") + "," + named("b2") + "]}");
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "P", "version": "1", "author": "", "description": "", "license": "", "url": "", "build": 1},
        "scenes": [{"path": "scenes/a.scene", "active": true}, {"path": "scenes/b.scene", "preload": true}]})");

    // Starts at zero, so the first model read blocks until the test releases it. The loop below
    // makes five releases, within the eight the type allows.
    std::counting_semaphore<8> gate(0);
    const ModelFileLoader engine_loader = engine_model_loader();
    // The thread starter given to the loader stores the thread here, so the test can join it
    // before looking at the result.
    std::thread worker;
    auto owned = std::make_unique<ProjectLoader>(
        [&](const ModelLoadOptions& options) {
            gate.acquire();
            return engine_loader(options);
        },
        [&](std::function<void()> body) { worker = concurrency::start_thread("test scene load", std::move(body)); });
    // Moving `owned` into the state hands over the pointer and leaves the loader where it is, so
    // this reference stays good. It has to be taken before the move.
    ProjectLoader& loader = *owned;
    {
        auto s = state.write();
        s->scene_loader = std::move(owned);
        // The load may start while the state is still locked here, but it gets no further than the
        // gate. The guard must end before the engine is asked below.
        ASSERT_TRUE(loader.open_project(*s, path("project/app.project")));
    }
    EXPECT_EQ(engine->project_path(), path("project/app.project"));
    const std::uint32_t a = engine->find_scene("a")->id;
    const std::uint32_t b = engine->find_scene("b")->id;

    std::vector<float> seen_a, seen_b;
    // Each round waits until `unit` units are done, samples, and only then releases the next read,
    // so the progress can't move between the wait and the samples. At unit 2 that is 2 of 4, or
    // 0.5.
    for (std::uint64_t unit = 0; unit <= 4; ++unit) {
        while (loader.status().read()->done < unit) std::this_thread::yield();
        // A missing progress turns into -1, which appears in the comparison below and can't pass
        // for a fraction.
        seen_a.push_back(engine->load_progress(a).value_or(-1.0f));
        seen_b.push_back(engine->load_progress(b).value_or(-1.0f));
        gate.release();
    }
    worker.join();
    // Exact comparison works because quarters have exact float values.
    EXPECT_EQ(seen_a, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // Both scenes give the progress of the whole load and not of their own two models.
    EXPECT_EQ(seen_b, seen_a);
    // Read whole, not yet built: still loading, all done.
    EXPECT_EQ(engine->load_progress(a), 1.0f);
    {
        auto s = state.write();
        // The scenes are built by work waiting in this queue. The worker was joined first, so all
        // it had to queue is there.
        s->execution_queue.drain(*s);
    }
    EXPECT_EQ(engine->find_scene("a")->load_state, Scene::Loaded);
    EXPECT_EQ(engine->find_scene("b")->load_state, Scene::Loaded);
    // No progress is a different answer from 1.0: loaded scenes and unknown ids give none.
    EXPECT_EQ(engine->load_progress(a), std::nullopt);
    EXPECT_EQ(engine->load_progress(b), std::nullopt);
    EXPECT_EQ(engine->load_progress(scene_id + 1000), std::nullopt);
}

// --- Model spawns.

TEST_F(HeadlessEngine, SpawnedModelIsNamedPosedAndPlacedUnderItsParent) {
    write_file(folder / "models/tri.obj", triangle_obj);
    // The state is locked only for this statement; spawn_model needs it free again.
    const std::uint32_t parent_id = state.write()->find_scene(scene_id)->add_empty_node("holder").read()->id;
    ModelSpawn spawn{scene_id, path("models/tri.obj"), "car_bot1", {}, std::nullopt};
    spawn.pose.position = {1.0f, 2.0f, 3.0f};
    spawn.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    spawn.pose.scale = glm::vec3(2.0f);
    spawn.parent_id = parent_id;
    auto root = engine->spawn_model(spawn);
    ASSERT_TRUE(root) << root.error().to_string();

    // Taken after the spawn has returned, because this access holds the state until the end of the
    // test.
    auto scene = engine->scene(scene_id);
    NodeItem holder = (*scene)->find_node_by_id(parent_id);
    const std::uint32_t root_id = root->read()->id;
    // The same id in the parent's child list shows that the returned item is the placed node, and
    // that it was placed once.
    ASSERT_EQ(holder.read()->children.size(), 1u);
    EXPECT_EQ(holder.read()->children[0].read()->id, root_id);
    EXPECT_EQ(root->read()->name, "car_bot1");
    EXPECT_TRUE(root->read()->model_root);
    // The pose: a vertex at (1, 0, 0) turned a quarter about y, doubled and moved.
    const glm::vec4 corner = root->read()->world_transform() * glm::vec4(1, 0, 0, 1);
    // Scale first: (1, 0, 0) becomes (2, 0, 0). The quarter turn about y takes that to (0, 0, -2),
    // and the position (1, 2, 3) moves it to (1, 2, 1).
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 1.0f, 1e-5f);
}

TEST_F(HeadlessEngine, FailedSpawnsAreErrorsAndPlaceNothing) {
    write_file(folder / "models/tri.obj", triangle_obj);
    write_file(folder / "models/broken.glb", "glTF\x02\x00\x00\x00 this is no model");
    struct Case {
        const char* label;
        ModelSpawn spawn;
        std::string error_start;
    };
    // Failures to read a file open with its path. The last two name a good file, so there it is
    // the scene or the parent that stops the spawn.
    const std::vector<Case> cases = {
        {"missing file", {scene_id, path("models/none.obj"), "x", {}, std::nullopt}, path("models/none.obj") + ": "},
        {"broken file", {scene_id, path("models/broken.glb"), "x", {}, std::nullopt}, path("models/broken.glb") + ": "},
        {"no reader", {scene_id, path("models/tri.txt"), "x", {}, std::nullopt}, path("models/tri.txt") + ": "},
        {"scene gone", {scene_id + 1000, path("models/tri.obj"), "x", {}, std::nullopt}, "scene gone"},
        {"parent not there", {scene_id, path("models/tri.obj"), "x", {}, 999999u}, "asset container: parent node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto root = engine->spawn_model(c.spawn);
        ASSERT_FALSE(root);
        EXPECT_EQ(root.error().to_string().rfind(c.error_start, 0), 0u) << root.error().to_string();
        // Checked after every case. It matters most for the missing parent, where the model is
        // readable and the failure must still leave no nodes behind.
        EXPECT_TRUE(state.write()->find_scene(scene_id)->nodes.empty());
    }
}

TEST_F(HeadlessEngine, AsyncSpawnIsPlacedAndReportedOnTheThreadThatFinishesSpawns) {
    write_file(folder / "models/tri.obj", triangle_obj);
    std::vector<std::string> reports;
    std::vector<std::thread::id> threads;
    // Runs inside finish_spawns, so the captured locals are still alive. It opens a scene itself,
    // which needs the state unlocked.
    auto record = [&](Engine& e, Result<NodeItem> root) {
        EXPECT_EQ(&e, engine.get());
        threads.push_back(std::this_thread::get_id());
        reports.push_back(root ? "placed " + root->read()->name : "failed " + root.error().to_string());
        // The state is not held while `done` runs.
        EXPECT_TRUE(e.scene(scene_id).has_value());
    };
    SpawnHandle good = engine->spawn_model_async({scene_id, path("models/tri.obj"), "good", {}, std::nullopt}, record);
    SpawnHandle bad = engine->spawn_model_async({scene_id, path("models/none.obj"), "bad", {}, std::nullopt}, record);
    SpawnHandle dropped =
        engine->spawn_model_async({scene_id, path("models/tri.obj"), "dropped", {}, std::nullopt}, record);
    // Cancelled before finish_spawns has run, so its callback must stay silent, whether or not the
    // file has been read by then.
    dropped.cancel();
    EXPECT_FALSE(good.ready());
    EXPECT_TRUE(reports.empty());  // nothing before the frame step's turn

    // Waits for the background reads only. Nothing is placed or reported by it, which is why
    // `good` is still not ready two lines on.
    engine->wait_for_spawns();
    EXPECT_EQ(engine->running_spawns(), 0u);
    EXPECT_FALSE(good.ready());
    // Places the models and calls the callbacks on the calling thread. With every read over, the
    // reports come in the order of the requests.
    engine->finish_spawns();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "placed good");
    EXPECT_EQ(reports[1].rfind("failed " + path("models/none.obj") + ": ", 0), 0u);
    // Parentheses pick the count-and-value constructor: two copies of this thread's id.
    EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    EXPECT_TRUE(good.ready());
    EXPECT_TRUE(bad.ready());
    // A cancelled spawn never becomes ready, so a loop that waits on ready() alone would not end
    // for it.
    EXPECT_FALSE(dropped.ready());
    EXPECT_TRUE(dropped.cancelled());
    // Only the good one is in the scene; a later frame reports nothing again.
    {
        auto scene = engine->scene(scene_id);
        ASSERT_EQ((*scene)->nodes.size(), 1u);
        EXPECT_EQ((*scene)->nodes[0].read()->name, "good");
    }
    engine->finish_spawns();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HeadlessEngine, ASpawnCancelledByAnEarlierDoneIsNotPlaced) {
    write_file(folder / "models/tri.obj", triangle_obj);
    int later_calls = 0;
    // Declared ahead of the first spawn, whose callback captures it by reference. The callback
    // runs only in finish_spawns, when the handle has been assigned.
    SpawnHandle later;
    // The returned handle is dropped and the model is placed all the same: letting go of a handle
    // does not cancel the spawn.
    engine->spawn_model_async({scene_id, path("models/tri.obj"), "first", {}, std::nullopt},
                              [&](Engine&, Result<NodeItem>) { later.cancel(); });
    later = engine->spawn_model_async({scene_id, path("models/tri.obj"), "later", {}, std::nullopt},
                                      [&](Engine&, Result<NodeItem>) { ++later_calls; });
    engine->wait_for_spawns();
    // Both files are read by now, so the cancel comes in the middle of this call. It only works if
    // each spawn's cancelled mark is looked at just before placing, not once for the whole batch.
    engine->finish_spawns();
    EXPECT_EQ(later_calls, 0);
    auto scene = engine->scene(scene_id);
    ASSERT_EQ((*scene)->nodes.size(), 1u);
    EXPECT_EQ((*scene)->nodes[0].read()->name, "first");
}

// --- Sound and music.

TEST_F(HeadlessEngine, SoundsAreFoundByNameAndPlayWithTheirVolumeAndSpeed) {
    SoundSourceItem horn = engine->add_sound_file(level_wav(4800), "horn", "sounds/horn.wav");
    // The same bytes under another name give the stored source.
    const std::uint32_t horn_id = horn.read()->id;
    // Sources are matched by their bytes, not by name or path, so no second one is stored.
    EXPECT_EQ(engine->add_sound_file(level_wav(4800), "klaxon", "sounds/klaxon.wav").read()->id, horn_id);
    EXPECT_EQ(engine->find_sound("horn").read()->id, horn_id);
    // A source merged from another keeps that one's name too.
    auto merged = SoundSourceItem::make("siren", audio, level_wav(4800), "sounds/siren.wav");
    // Made outside the engine, from the same bytes again. Its name must lead to the stored source
    // afterwards.
    state.write()->add_sound_source(merged);
    EXPECT_EQ(engine->find_sound("siren").read()->id, horn_id);
    // Sound names are case-sensitive, unlike scene names in find_scene.
    EXPECT_FALSE(engine->find_sound("Horn"));
    EXPECT_FALSE(engine->find_sound("bell"));

    engine->play_sound(horn, {.volume = 0.5f, .speed = 1.5f});
    engine->play_sound_at(horn, {4.0f, 0.0f, 0.0f}, {.volume = 0.25f, .speed = 0.75f}, 2.0f);
    // Watching starts just before the call that should warn.
    LogWatch watch;
    engine->play_sound({}, {});
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "sound: no source to play"));
    auto s = state.read();
    // The call without a source added nothing, and the two others stand in the order they were
    // started.
    ASSERT_EQ(s->playing_sounds.size(), 2u);
    const auto* stereo = component::as<Sound>(*s->playing_sounds[0].read());
    const auto* spatial = component::as<Sound>(*s->playing_sounds[1].read());
    EXPECT_EQ(stereo->data.sound_type, SoundType::Stereo);
    EXPECT_FLOAT_EQ(stereo->stereo_player->volume(), 0.5f);
    EXPECT_FLOAT_EQ(stereo->stereo_player->speed(), 1.5f);
    EXPECT_EQ(spatial->data.sound_type, SoundType::Spatial);
    EXPECT_FLOAT_EQ(spatial->data.spatial_distance_scale, 2.0f);
    EXPECT_FLOAT_EQ(spatial->spatial_player->speed(), 0.75f);
}

TEST_F(HeadlessEngine, MixerVolumesAreWrittenOnlyWhenOneChanges) {
    EXPECT_FLOAT_EQ(engine->mixer_volumes().music, 1.0f);
    // Cleared by hand before each check, so a set flag can only come from the call that follows.
    audio.write()->volume_changed = false;
    engine->set_mixer_volumes({1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(audio.read()->volume_changed) << "the same three volumes";

    // The three values are master, music and effects, in that order.
    engine->set_mixer_volumes({0.5f, 0.25f, 1.0f});
    {
        auto output = audio.read();
        EXPECT_TRUE(output->volume_changed);
        EXPECT_FLOAT_EQ(output->master_volume, 0.5f);
        EXPECT_FLOAT_EQ(output->music_volume, 0.25f);
        EXPECT_FLOAT_EQ(output->effects_volume, 1.0f);
    }
    audio.write()->volume_changed = false;
    engine->set_mixer_volumes({0.5f, 0.25f, NAN});
    EXPECT_TRUE(audio.read()->volume_changed);
    audio.write()->volume_changed = false;
    // NaN compares unequal to itself, so the same request counts as a change each time and is
    // written again.
    engine->set_mixer_volumes({0.5f, 0.25f, NAN});
    EXPECT_TRUE(audio.read()->volume_changed) << "a NaN is never the same";
    const MixerVolumes read = engine->mixer_volumes();
    EXPECT_FLOAT_EQ(read.master, 0.5f);
    EXPECT_FLOAT_EQ(read.music, 0.25f);
}

TEST_F(HeadlessEngine, ShortMusicPlaysOnceAndIsThenFinished) {
    // 960 frames at 48 kHz are 20 ms: the first render below takes 480 of them, the second the
    // other 480 and then silence.
    SoundSourceItem tune = engine->add_sound_file(level_wav(960), "tune", "music/tune.wav");
    MusicHandle music = engine->play_music(tune, {.volume = 1.0f, .looped = false});
    EXPECT_FALSE(music.finished());
    EXPECT_GT(loudness(480), 0.0);
    EXPECT_GT(loudness(960), 0.0);  // the rest of it, then silence
    EXPECT_TRUE(music.finished());
    EXPECT_EQ(loudness(480), 0.0);
    // Dropped, it leaves the mixer: the engine keeps no hold of it.
    music = MusicHandle();
    // The mixer lets go of a dropped player while rendering, so one frame has to be rendered
    // before the players are counted.
    loudness(1);
    EXPECT_EQ(mixer->player_count(), 0u);
}

TEST_F(HeadlessEngine, LoopedMusicRepeatsAndPausesResumesAndStops) {
    SoundSourceItem tune = engine->add_sound_file(level_wav(480), "tune", "music/tune.wav");
    MusicHandle music = engine->play_music(tune, {.volume = 1.0f, .looped = true});
    // The measure for all that follows. The five rounds after it may differ by 1 % of one round,
    // about 4.8 frames, so a silent gap of five frames over the whole stretch would fail.
    const double round = loudness(480);
    EXPECT_GT(round, 0.0);
    // Rounds later it still plays as loud, with no gap between the rounds.
    EXPECT_NEAR(loudness(480 * 5), 5 * round, round * 0.01);
    EXPECT_FALSE(music.finished());

    music.pause();
    EXPECT_TRUE(music.paused());
    // Exactly zero: a paused piece adds nothing at all, without fading out.
    EXPECT_EQ(loudness(480), 0.0);
    music.resume();
    EXPECT_NEAR(loudness(480), round, round * 0.01);

    music.set_volume(0.5f);
    // Half the handle's volume gives half the sum.
    EXPECT_NEAR(loudness(480), round / 2, round * 0.01);
    // The output's music volume scales it too, from the frame step on.
    audio.write()->music_volume = 0.5f;
    // Passes the output's volume on to music that is already playing. The two factors multiply:
    // 0.5 * 0.5 leaves a quarter of the first round.
    engine->follow_music_volumes();
    EXPECT_NEAR(loudness(480), round / 4, round * 0.01);

    music.stop();
    // Stopping counts as finished, though a looped piece never gets there by itself.
    EXPECT_TRUE(music.finished());
    music.resume();  // a stopped piece stays stopped
    EXPECT_EQ(loudness(480), 0.0);
}

TEST_F(HeadlessEngine, MusicThatCanNotPlayIsFinishedAtOnce) {
    LogWatch watch;
    // Bytes that can't be decoded are still accepted as a source; the error comes when the music
    // is started.
    SoundSourceItem noise = engine->add_sound_file({'n', 'o', 'p', 'e'}, "noise", "music/noise.ogg");
    EXPECT_TRUE(engine->play_music(noise, {}).finished());
    EXPECT_TRUE(watch.saw(LogLevel::Error, "music: 'noise' can not be decoded: "));
    // An empty source gives a finished handle too, so callers can poll finished() without a
    // special case.
    EXPECT_TRUE(engine->play_music({}, {}).finished());

    // Takes away only the audio handle's hold on the mixer; the fixture keeps its own. Sources can
    // still be added without an output.
    audio.write()->output.reset();
    SoundSourceItem tune = engine->add_sound_file(level_wav(480), "tune", "music/tune.wav");
    EXPECT_TRUE(engine->play_music(tune, {}).finished());
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "music: no audio output to play 'tune'"));
}

// --- Frame, project and video.

TEST_F(HeadlessEngine, PauseVideoRequestsAndTheHeadlessDefaults) {
    EXPECT_FALSE(engine->paused());
    engine->set_game_paused(true);
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(state.read()->paused_by_app);
    // The app's pause is lifted before the other flag is set, so the next check shows that either
    // flag alone makes the engine paused.
    engine->set_game_paused(false);
    state.write()->paused = true;
    EXPECT_TRUE(engine->paused());

    EXPECT_FALSE(engine->software_renderer());
    // Set by hand, since no shell runs here to fill in the limits. They decide how the request
    // below is cut down.
    state.write()->settings.gpu_limits = GpuLimits{.max_samples = 4, .software = true, .max_texture_dimension_2d = 4096};
    EXPECT_TRUE(engine->software_renderer()) << "the adapter's kind the shell put among the limits";
    // Two values go past the limits: 8 samples come down to 4, and a shadow map of 8192 to 4096.
    engine->request_video({.msaa = 8, .shadows = false, .shadow_map_size = 8192, .ssao = false});
    {
        auto s = state.read();
        const RenderingInForce& rendering = s->settings.rendering;
        EXPECT_EQ(rendering.values.msaa, 4u);
        EXPECT_TRUE(rendering.msaa_changed);
        EXPECT_FALSE(rendering.values.shadow);
        EXPECT_TRUE(rendering.shadow_changed);
        EXPECT_EQ(rendering.values.shadow_map_resolution, 4096u);
        EXPECT_FALSE(rendering.values.ssao);
        EXPECT_TRUE(rendering.values.ssao_half_res) << "a software renderer's SSAO stays at half resolution";
    }

    // Gives what was put in force, not what was asked for.
    EXPECT_EQ(engine->video_in_force(), (VideoRequest{.msaa = 4, .shadows = false, .shadow_map_size = 4096, .ssao = false}));
    engine->request_video({.msaa = 4, .shadows = false, .shadow_map_size = 4096, .ssao = true});
    EXPECT_TRUE(engine->video_in_force().ssao);
    // Pairs of asked and kept. Finite values are held between 0.25 and 1, so 0.1 becomes 0.25 and
    // 3 becomes 1. NaN and minus infinity give 1 and not the lower bound.
    const std::pair<float, float> scales[] = {{0.5f, 0.5f},          {0.1f, 0.25f},  {3.0f, 1.0f},
                                              {std::nanf(""), 1.0f}, {0.75f, 0.75f}, {-INFINITY, 1.0f}};
    for (const auto& [asked, kept] : scales) {
        engine->request_video({.msaa = 4, .render_scale = asked});
        EXPECT_EQ(engine->video_in_force().render_scale, kept) << asked;
        EXPECT_EQ(state.read()->settings.rendering.render_scale, kept);
    }

    // The answers of an engine with no shell: a frame factor of 1, one sample and a screen of size
    // zero.
    EXPECT_EQ(engine->frame_factor(), 1.0f);
    EXPECT_EQ(engine->frames_per_second(), 0u);
    EXPECT_EQ(engine->max_msaa_samples(), 1u);
    EXPECT_EQ(engine->screen_size(), glm::vec2(0.0f));
    EXPECT_EQ(engine->project_path(), std::nullopt);
    EXPECT_EQ(engine->project_info().name, "Untitled");
    // The picture itself is sound, four bytes for one texel, so the refusal comes from having no
    // shell and not from the picture.
    EXPECT_FALSE(engine->register_gui_texture("hud", image::Image{image::PixelKind::Rgba8, 1, 1, {0, 0, 0, 0}}));
    EXPECT_FALSE(engine->load_texture_file(path("missing.png"), "png"));
}

TEST_F(HeadlessEngine, TheFogIsSetInForceAndABrokenOneRefused) {
    // Freshly made settings supply the expected values, so the test keeps up if the defaults
    // change.
    const Rendering defaults;
    EXPECT_EQ(engine->fog(), (DistanceFog{.on = false, .color = defaults.fog_color, .density = defaults.fog_density,
                                          .start = defaults.fog_start, .end = defaults.fog_end}))
        << "the settings in force";
    // Every field differs from zero and from the other numbers around it, except the equal color
    // channels, so swapped fields would show.
    const DistanceFog grey{.on = true, .color = {0.5f, 0.5f, 0.5f}, .density = 0.03f, .start = 2.0f, .end = 100.0f};
    EXPECT_TRUE(engine->set_fog(grey));
    {
        auto s = state.read();
        const Rendering& values = s->settings.rendering.values;
        EXPECT_TRUE(values.fog);
        EXPECT_EQ(values.fog_color, glm::vec3(0.5f));
        EXPECT_EQ(values.fog_density, 0.03f);
        EXPECT_EQ(values.fog_start, 2.0f);
        EXPECT_EQ(values.fog_end, 100.0f);
    }
    EXPECT_EQ(engine->fog(), grey);

    LogWatch watch;
    DistanceFog broken = grey;
    // Switched off as well as broken: the values are checked even for a fog that would not be
    // drawn, and a refusal must leave the on switch untouched too.
    broken.on = false;
    broken.density = std::nanf("");
    EXPECT_FALSE(engine->set_fog(broken));
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "fog: a value that is not a number"));
    // This also proves that no NaN got in, since a stored one would make the comparison fail.
    EXPECT_EQ(engine->fog(), grey) << "the fog in force stays";
}

}  // namespace
}  // namespace tavik
