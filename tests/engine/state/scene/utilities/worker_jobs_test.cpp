#include "state/scene/utilities/worker_jobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "helper/console_log.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

TEST(WorkerJobs, UnreadableSoundFileIsLoggedAndNothingIsPosted) {
    console_log::set_console_enabled(false);
    State state;
    bool played = false;
    auto missing = [](const std::string&) -> Result<std::vector<std::uint8_t>> { return Error("No such file"); };
    sound_file_worker("sounds/screenshot.ogg", 1.0f, state.execution_queue, missing,
                      [&played](State&, SoundFileJob) { played = true; });
    state.execution_queue.drain(state);
    EXPECT_FALSE(played);
    auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "can not load sound 'sounds/screenshot.ogg': No such file");
}

TEST(WorkerJobs, SoundFileBytesReachTheMainThreadJob) {
    State state;
    SoundFileJob received;
    auto reader = [](const std::string&) -> Result<std::vector<std::uint8_t>> {
        return std::vector<std::uint8_t>{1, 2, 3};
    };
    std::thread worker([&] {
        sound_file_worker("sounds/a.ogg", 0.5f, state.execution_queue, reader,
                          [&received](State&, SoundFileJob job) { received = std::move(job); });
    });
    worker.join();
    state.execution_queue.drain(state);
    EXPECT_EQ(received.path, "sounds/a.ogg");
    EXPECT_EQ(received.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(received.volume, 0.5f);
}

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
    state.scenes[0]->nodes = scene.nodes;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        demo_attach_worker(state.execution_queue, state.scenes[0]->id);
        done = true;
    });
    while (!done) {
        state.execution_queue.drain(state);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(cone.read()->parent_node().same(head));
}

TEST(WorkerJobs, CancelledSceneNoLongerCountsAsLoading) {
    State state;
    state.scenes.push_back(std::make_unique<Scene>("a"));
    state.scenes.push_back(std::make_unique<Scene>("b"));
    state.scenes[1]->load_state = Scene::Loading;
    cancel_scene_loading(state, state.scenes[1]->id + 1000);
    EXPECT_EQ(state.scenes[1]->load_state, Scene::Loading);
    cancel_scene_loading(state, state.scenes[1]->id);
    EXPECT_EQ(state.scenes[1]->load_state, Scene::NotLoaded);
    EXPECT_EQ(state.scenes[0]->load_state, Scene::Loaded);
}

}  // namespace
}  // namespace tavik
