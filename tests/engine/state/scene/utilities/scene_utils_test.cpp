/*
 * Checks the helpers that hand jobs from a worker thread to the thread draining the state's
 * execution queue, and the helper that marks instances for highlighting. The queue tests build a
 * state with one scene, start the worker through run_worker, and look at the results after it has
 * joined the worker. The highlight test calls its helper directly on a local scene.
 */
#include "state/scene/utilities/scene_utils.hpp"

#include <gtest/gtest.h>

#include "engine/state/scene/utilities/run_worker.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

using testing_support::run_worker;

State state_with_scene(std::uint32_t& scene_id) {
    State state;
    state.scenes.push_back(std::make_unique<Scene>("main"));
    scene_id = state.scenes.back()->id;
    return state;
}

TEST(SceneUtils, SceneJobRunsOnTheMatchingSceneAndUnknownIdsStillReturn) {
    std::uint32_t id = 0;
    State state = state_with_scene(id);
    run_worker(state, [id](ExecutionQueue queue) {
        scene_utils::run_on_scene_and_wait(queue, id, [](Scene& scene) { scene.name = "visited"; });
        // No scene has this id, yet the call must return: run_worker loops until the worker is
        // done, so an endless wait would hang the test.
        scene_utils::run_on_scene_and_wait(queue, id + 1000, [](Scene& scene) { scene.name = "wrong"; });
    });
    EXPECT_EQ(state.scenes[0]->name, "visited");
}

TEST(SceneUtils, RunAndWaitReturnsAfterTheJobAndPostDoesNotWait) {
    std::uint32_t id = 0;
    State state = state_with_scene(id);
    std::vector<int> order;
    run_worker(state, [&order](ExecutionQueue queue) {
        scene_utils::run_and_wait(queue, [&order](State&) { order.push_back(1); });
        order.push_back(2);  // only after the job ran on the main thread
        scene_utils::post_state_job(queue, [&order](State&) { order.push_back(3); });
    });
    // The worker can finish right after posting, before the loop in run_worker drains again, so
    // the third job may still be queued here.
    state.execution_queue.drain(state);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SceneUtils, HighlightMarksExactlyTheListedNodesInstances) {
    Scene scene("s");
    auto a = Node::create("a");
    auto b = Node::create("b");
    Node::add_child(a, b);
    scene.nodes.push_back(a);
    auto ia = a.write()->add_instance(Instance::create("ia", a, Transformation("t")));
    auto ib = b.write()->add_instance(Instance::create("ib", b, Transformation("t")));
    std::uint32_t b_id = b.read()->id;

    scene_utils::set_instances_highlight(scene, {b_id, b_id});
    EXPECT_FALSE(ia.read()->highlight);
    EXPECT_FALSE(ia.read()->changed) << "unchanged flag keeps changed as it was";
    EXPECT_TRUE(ib.read()->highlight);
    EXPECT_TRUE(ib.read()->changed);

    // Reset by hand, so the next check proves that switching the highlight off sets the flag
    // again.
    ib.write()->changed = false;
    scene_utils::set_instances_highlight(scene, {});
    EXPECT_FALSE(ib.read()->highlight);
    EXPECT_TRUE(ib.read()->changed);
    EXPECT_FALSE(ia.read()->changed);
}

}  // namespace
}  // namespace tavik
