/*
 * Tests the jobs meant for worker threads: reading a sound file, moving a cone node under a
 * character's head node, and taking a scene out of loading. The sound worker hands its result to a
 * callback that runs when the execution queue is drained, so the tests drain before they check.
 * The cone tests share a fixture with a small node tree and call the move directly, except for one
 * that goes through a worker and the queue.
 */
#include "state/scene/utilities/worker_jobs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/utilities/run_worker.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

TEST(WorkerJobs, UnreadableSoundFileIsLoggedAndNothingIsPosted) {
    console_log::set_console_enabled(false);
    State state;
    bool played = false;
    const std::string path = "sounds/no-such-sound-file.ogg";
    // The worker function runs on the test's own thread here; a callback posted by mistake would
    // run in the drain below and set played.
    sound_file_worker(path, 1.0f, state.execution_queue, [&played](State&, SoundFileJob) { played = true; });
    state.execution_queue.drain(state);
    EXPECT_FALSE(played);
    auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    // The text after this prefix comes from the failed read, so the prefix is compared exactly and
    // the rest only has to be non-empty.
    const std::string expected_start = "can not load sound '" + path + "': ";
    EXPECT_EQ(records.back().message.substr(0, expected_start.size()), expected_start);
    EXPECT_GT(records.back().message.size(), expected_start.size()) << "the error's text follows";
}

TEST(WorkerJobs, SoundFileBytesReachTheMainThreadJob) {
    const auto folder = testing_support::scratch_folder();
    testing_support::write_file(folder / "sounds" / "a.ogg", std::string("\x01\x02\x03", 3));
    resources::add_folder(folder.string());
    State state;
    SoundFileJob received;
    std::thread worker([&] {
        sound_file_worker("sounds/a.ogg", 0.5f, state.execution_queue,
                          [&received](State&, SoundFileJob job) { received = std::move(job); });
    });
    // Joining first makes sure the job is already posted when the single drain runs. The callback
    // then writes received on this thread.
    worker.join();
    state.execution_queue.drain(state);
    EXPECT_EQ(received.path, "sounds/a.ogg");
    EXPECT_EQ(received.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(received.volume, 0.5f);
}

// The cone and the character are root nodes, while the head sits below the character and has to be
// found deeper in the tree. The members are handles to the same nodes the scene holds, so a test
// sees the move through them.
struct ConeScene : ::testing::Test {
    Scene scene{"demo"};
    NodeItem cone = Node::create("traffic_cone_game_ready");
    NodeItem character = Node::create("character");
    NodeItem head = Node::create("mixamorig:HeadTop_End");
    void SetUp() override {
        Node::add_child(character, head);
        scene.nodes = {cone, character};
    }
};

TEST_F(ConeScene, ConeMovesUnderTheHeadAndLeavesTheRootList) {
    Node::add_child(head, Node::create("hair"));
    attach_cone_to_head(scene);
    EXPECT_TRUE(cone.read()->parent_node().same(head));
    EXPECT_TRUE(head.read()->children.back().same(cone));
    ASSERT_EQ(scene.nodes.size(), 1u) << "the cone is in the tree once";
    EXPECT_TRUE(scene.nodes[0].same(character));

    // The children go from hair, cone, hat to hair, hat, cone: the second call takes the cone out
    // before adding it, so the count stays at three.
    Node::add_child(head, Node::create("hat"));
    attach_cone_to_head(scene);  // already there: moved again, now last
    EXPECT_EQ(head.read()->children.size(), 3u);
    EXPECT_TRUE(head.read()->children.back().same(cone));
}

TEST_F(ConeScene, MissingHeadLeavesTheConeWhereItIs) {
    head.write()->name = "somebody else";
    attach_cone_to_head(scene);
    EXPECT_TRUE(cone.read()->parent.is_none());
    EXPECT_EQ(scene.nodes.size(), 2u);
}

TEST_F(ConeScene, DemoWorkerWaitsForTheMainThread) {
    State state;
    state.scenes.push_back(std::make_unique<Scene>("demo"));
    // The state's own scene lists the same node handles, so the result shows on the fixture's
    // cone.
    state.scenes[0]->nodes = scene.nodes;
    const std::uint32_t scene_id = state.scenes[0]->id;
    testing_support::run_worker(state,
                                [scene_id](ExecutionQueue queue) { demo_attach_worker(std::move(queue), scene_id); });
    EXPECT_TRUE(cone.read()->parent_node().same(head));
}

TEST(WorkerJobs, CancelledSceneNoLongerCountsAsLoading) {
    State state;
    state.scenes.push_back(std::make_unique<Scene>("a"));
    state.scenes.push_back(std::make_unique<Scene>("b"));
    state.scenes[1]->load_state = Scene::Loading;
    // An id that belongs to no scene leaves the loading scene as it is.
    cancel_scene_loading(state, state.scenes[1]->id + 1000);
    EXPECT_EQ(state.scenes[1]->load_state, Scene::Loading);
    cancel_scene_loading(state, state.scenes[1]->id);
    EXPECT_EQ(state.scenes[1]->load_state, Scene::NotLoaded);
    EXPECT_EQ(state.scenes[0]->load_state, Scene::Loaded);
}

}  // namespace
}  // namespace tavik
