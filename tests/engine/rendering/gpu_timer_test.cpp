/*
 * Drives the GPU timer through its frame cycle: read_results opens a frame and takes in finished
 * readings, stages claim pairs of timestamp queries, and resolve copies the queries to a buffer
 * that is mapped in a later frame. The tests with FakeReadback set its contents and answer by
 * hand, which fixes both the times and the moment they arrive. The last two tests use a real
 * device, where the delay is unknown, so they loop up to a frame limit and are skipped without
 * timestamp queries.
 */
#include "rendering/gpu_timer.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "fake_readback.hpp"
#include "gpu/gpu_fixture.hpp"
#include "lit_scene_fixture.hpp"

namespace tavik {
namespace {

using testing_support::FakeReadback;
using gpu::testing::GpuFixture;
using testing_support::LogWatch;

// No device has created these handles, so a timer built from them is only for use with the fake.
const gpu::QuerySetHandle queries{1};
const gpu::BufferHandle resolve_buffer{2};
const gpu::BufferHandle readback_buffer{3};

GpuTimer fake_timer() { return GpuTimer(queries, resolve_buffer, readback_buffer); }

TEST(GpuTimer, SixtyFourStagesAFrameAreTimedAndTheNextIsNot) {
    GpuTimer timer = fake_timer();
    // Stage i takes queries 2i and 2i + 1, so 63 stages use 0 to 125 and the 64th gets 126 and
    // 127. After that begin_stage and single_pass both return nothing instead of an index past the
    // last query.
    for (std::uint32_t i = 0; i < 63; ++i) ASSERT_TRUE(timer.begin_stage(TimerKind::Color));
    EXPECT_EQ(timer.begin_stage(TimerKind::Color), (std::pair<std::uint32_t, std::uint32_t>{126, 127}));
    EXPECT_FALSE(timer.begin_stage(TimerKind::Color));
    EXPECT_FALSE(timer.single_pass(TimerKind::Color));
    // The next frame starts from query 0 again.
    FakeReadback gpu;
    // The count goes back in read_results, even though the full frame was never resolved.
    timer.read_results(gpu);
    const auto writes = timer.single_pass(TimerKind::Shadow);
    ASSERT_TRUE(writes);
    EXPECT_EQ(writes->beginning_index, 0u);
    EXPECT_EQ(writes->end_index, 1u);
}

// Frame 1 is measured; its read-back is still on its way during frame 2, which
// goes unmeasured and copies nothing; frame 3 takes frame 1's results.
TEST(GpuTimer, ResultsArriveFramesLaterWithoutCopyingIntoTheBufferOnItsWay) {
    GpuTimer timer = fake_timer();
    FakeReadback gpu;
    timer.read_results(gpu);
    timer.begin_stage(TimerKind::DepthPrePass);  // 0, 1
    timer.begin_stage(TimerKind::Color);         // 2, 3
    timer.begin_stage(TimerKind::DepthPrePass);  // 4, 5
    timer.resolve(gpu);
    ASSERT_EQ(gpu.resolves.size(), 1u);
    // First query and number of queries: three stages with two each.
    EXPECT_EQ(gpu.resolves[0], (std::pair<std::uint32_t, std::uint32_t>{0, 6}));
    ASSERT_EQ(gpu.copies.size(), 1u);
    // Six timestamps of 8 bytes.
    EXPECT_EQ(gpu.copies[0].size, 48u);

    timer.read_results(gpu);  // asks for the mapping; not there yet
    ASSERT_EQ(gpu.requests.size(), 1u);
    EXPECT_FALSE(timer.result(TimerKind::DepthPrePass));
    timer.begin_stage(TimerKind::Color);
    // The buffer still waits for its mapping, so this call must neither resolve nor copy.
    timer.resolve(gpu);
    EXPECT_EQ(gpu.resolves.size(), 1u) << "a frame resolved while the last one is on its way";
    EXPECT_EQ(gpu.copies.size(), 1u);
    EXPECT_EQ(gpu.copies_into_mapped, 0);

    // Depth: 2 ms then 1 ms; colour ends before it starts and counts 0.
    gpu.contents = {1'000'000, 3'000'000, 9'000'000, 8'000'000, 10'000'000, 11'000'000};
    gpu.answer = gpu::MapResult::Mapped;
    timer.read_results(gpu);
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::DepthPrePass), 3.0f);
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::Color), 0.0f);
    // A kind without a stage in the frame has no reading at all, which differs from a reading of
    // 0.
    EXPECT_FALSE(timer.result(TimerKind::Shadow));
    // The buffer must be unmapped after reading, or the next frame could not copy into it.
    EXPECT_EQ(gpu.unmaps, 1);
    EXPECT_TRUE(gpu.requests.empty()) << "the one mapping asked for was answered";

    // The next frame is measured and resolved again.
    timer.begin_stage(TimerKind::Shadow);
    timer.resolve(gpu);
    EXPECT_EQ(gpu.resolves.size(), 2u);
}

// One measured frame of the timer: the stages given, each lasting its milliseconds.
void measured_frame(GpuTimer& timer, FakeReadback& gpu, const std::vector<std::pair<TimerKind, std::uint64_t>>& stages) {
    // The first call opens the frame and the one at the end takes its times, as the answer is set
    // just before. A stage of 4 ms becomes the pair 0 and 4'000'000.
    timer.read_results(gpu);
    gpu.contents.clear();
    for (const auto& [kind, ms] : stages) {
        timer.begin_stage(kind);
        gpu.contents.push_back(0);
        gpu.contents.push_back(ms * 1'000'000);
    }
    timer.resolve(gpu);
    gpu.answer = gpu::MapResult::Mapped;
    timer.read_results(gpu);
}

TEST(GpuTimer, MeansCoverTheLastThirtyFramesAndAKindMissingAFrameStartsOver) {
    GpuTimer timer = fake_timer();
    FakeReadback gpu;
    measured_frame(timer, gpu, {{TimerKind::Color, 100}});
    // 31 frames in all. If the first were still counted, the mean would be 400 / 31, about 12.9
    // ms.
    for (int i = 0; i < 30; ++i) measured_frame(timer, gpu, {{TimerKind::Color, 10}, {TimerKind::Ssao, 4}});
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::Color), 10.0f) << "the first frame's 100 ms has dropped out";
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::Ssao), 4.0f);

    measured_frame(timer, gpu, {{TimerKind::Color, 40}});
    EXPECT_FALSE(timer.result(TimerKind::Ssao));
    // One of the 10 ms frames leaves the window as the 40 ms frame enters: 330 / 30 = 11 ms.
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::Color), (29 * 10.0f + 40.0f) / 30.0f);
    measured_frame(timer, gpu, {{TimerKind::Ssao, 2}});
    // Had the thirty readings of 4 ms been kept, the mean would be 118 / 30, about 3.9 ms.
    EXPECT_FLOAT_EQ(*timer.result(TimerKind::Ssao), 2.0f) << "its history was cleared";
}

TEST(GpuTimer, AFailedMappingIsLoggedAndTheNextFrameIsMeasuredAgain) {
    GpuTimer timer = fake_timer();
    FakeReadback gpu;
    timer.read_results(gpu);
    timer.begin_stage(TimerKind::Color);
    timer.resolve(gpu);
    gpu.answer = gpu::MapResult::Failed;
    // Must exist before read_results, which writes the message it looks for.
    LogWatch log;
    timer.read_results(gpu);
    EXPECT_TRUE(log.saw(LogLevel::Error, "could not be read back"));
    EXPECT_FALSE(timer.result(TimerKind::Color));
    timer.begin_stage(TimerKind::Color);
    timer.resolve(gpu);
    // One resolve before the failure and one after it: a failed mapping must not leave the timer
    // waiting for good.
    EXPECT_EQ(gpu.resolves.size(), 2u);
}

TEST_F(GpuFixture, TheTimerMeasuresRealPassesWithoutWaiting) {
    // Without timestamp queries create returns null, so users of the timer have to check the
    // pointer.
    std::unique_ptr<GpuTimer> timer = GpuTimer::create(*device);
    if (!device->limits().timestamps) {
        EXPECT_EQ(timer, nullptr);
        GTEST_SKIP() << "no timestamp queries";
    }
    ASSERT_NE(timer, nullptr);
    const gpu::TextureHandle target = colour_target(16, 16);
    gpu::ColorAttachment colour;
    colour.view = target;
    for (int frame = 0; frame < 1000 && !timer->result(TimerKind::Color); ++frame) {
        timer->read_results(*device);
        // The pass only clears its target, yet its begin and end still write timestamps. Its time
        // may be too short for the clock, so 0 is accepted below.
        device->begin_render_pass({.label = "timed", .color_attachments = {colour},
                                   .timestamp_writes = timer->single_pass(TimerKind::Color)})
            .end();
        // Comes after the pass has ended, so both timestamps are written, and before submit, so
        // the copy goes out with the same frame.
        timer->resolve(*device);
        device->submit();
    }
    ASSERT_TRUE(timer->result(TimerKind::Color));
    EXPECT_GE(*timer->result(TimerKind::Color), 0.0f);
    timer->release(*device);
}

// A lit, shadowed scene drawn by the scene renderer with SSAO and occlusion
// culling: every stage of its frame gets a reading, at full and at half
// resolution of SSAO.
class FrameStagesTimed : public testing::LitSceneFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Creates the device that start_renderer needs. The settings are changed before the
        // renderer is built from them.
        GpuFixture::SetUp();
        rendering.ssao_half_res = GetParam();
        rendering.shadow_map_resolution = 128;
        start_renderer(32, rendering);
        add_grey_node("plane", MeshResource::quad("plane", {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}));
        scene.lights.push_back({Light::new_spot("spot", {0, 6, 0}, {0, -1, 0}, {1, 1, 1}, 0.9f, 4.0f, 20.0f)});
        Camera camera("above");
        // From height 10 the view meets the plane at z = 0.1 - 10 * 0.01 = 0, its centre. The
        // small tilt keeps the direction off the y axis, as a view straight along its up axis has
        // no defined sideways direction.
        camera.data.eye_pos = {0, 10, 0.1f};
        camera.data.dir = {0, -1, -0.01f};
        camera::set_viewport_and_resolution(camera.data, {}, size, size);
        scene.cameras.push_back(std::move(camera));
    }
    // A member, so that the test draws with the same settings the renderer was built with.
    Rendering rendering;
};

TEST_P(FrameStagesTimed, ShadowDepthSsaoColourAndCullingEachGetAReading) {
    const TimerKind stages[] = {TimerKind::Shadow, TimerKind::DepthPrePass, TimerKind::Ssao, TimerKind::Color,
                                TimerKind::OcclusionCulling};
    const auto all_read = [&] {
        // All kinds must have a reading at the same time, because a kind that misses a measured
        // frame loses its history.
        for (TimerKind kind : stages)
            if (!renderer->gpu_timer()->result(kind)) return false;
        return true;
    };
    if (!device->limits().timestamps) GTEST_SKIP() << "no timestamp queries";
    ASSERT_NE(renderer->gpu_timer(), nullptr);
    for (int frame = 0; frame < 300 && !all_read(); ++frame) {
        draw(rendering);
        device->submit();
    }
    // Checked one by one after the loop, so a failure names the kind that never got a reading.
    for (TimerKind kind : stages) {
        ASSERT_TRUE(renderer->gpu_timer()->result(kind)) << static_cast<int>(kind);
        EXPECT_GE(*renderer->gpu_timer()->result(kind), 0.0f) << static_cast<int>(kind);
    }
    EXPECT_FALSE(renderer->gpu_timer()->result(TimerKind::Gui)) << "the GUI pass has a timer of its own";
}

// The parameter is ssao_half_res, and the lambda makes it the end of the test's name: false runs
// as Full, true as Half.
INSTANTIATE_TEST_SUITE_P(SsaoResolution, FrameStagesTimed, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Half" : "Full"; });

}  // namespace
}  // namespace tavik
