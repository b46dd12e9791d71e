/*
 * Checks occlusion culling in three stages: its size and argument arithmetic, the visibility
 * read-back against a fake device, and real rendering on the GPU. The rendering tests share one
 * scene, and a frame updates the renderer first, then the render state with the materials the
 * renderer has just listed, then draws the camera and submits. Results are judged by what is read
 * back: pixels with culling against pixels without, the instance counts left in the indirect
 * arguments, and each depth level against the same level computed on the CPU. Hidden objects and
 * timer results may take several frames to arrive, so the tests that wait for them draw in bounded
 * loops.
 */
#include "rendering/occlusion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "engine/helper/log_watch.hpp"
#include "fake_readback.hpp"
#include "gpu/gpu_fixture.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;
using testing_support::LogWatch;
using testing_support::FakeReadback;

// ---- sizes ------------------------------------------------------------------

TEST(Hzb, MipCountsAndDownsampleDispatchesFollowTheRenderSize) {
    struct Case {
        std::uint32_t width, height, mips;
        // Workgroups for level 1, at 8 x 8 texels each and rounded up: 1920 x 1080 halves to 960 x
        // 540, which takes 120 x 68 groups because 540 / 8 = 67.5.
        std::array<std::uint32_t, 3> mip1;
    };
    // The longer side sets the level count: 1080 halves ten times before it reaches 1, so 1 x 1080
    // has 11 levels, and the side that is already 1 stays 1 on the way down.
    for (const Case& c : {Case{1920, 1080, 11, {120, 68, 1}}, Case{1, 1, 1, {1, 1, 1}}, Case{2, 1, 2, {1, 1, 1}},
                          Case{1, 1080, 11, {1, 68, 1}}, Case{17, 9, 5, {1, 1, 1}}, Case{1024, 1024, 11, {64, 64, 1}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(hzb_mip_count(c.width, c.height), c.mips);
        // The 1 x 1 case asks for level 1 although its chain has just level 0; the answer is still
        // one workgroup, not zero.
        EXPECT_EQ(hzb_downsample_dispatch(c.width, c.height, 1), c.mip1);
        // The last level is one texel: one workgroup.
        EXPECT_EQ(hzb_downsample_dispatch(c.width, c.height, c.mips - 1), (std::array<std::uint32_t, 3>{1, 1, 1}));
    }
}

TEST(Hzb, TheRenderSizeIsTheCamerasShareRoundedUpAndNeverZero) {
    EXPECT_EQ(camera_render_size(1920, 1080, {}), (RenderSize{1920, 1080}));
    EXPECT_EQ(camera_render_size(1920, 1080, {0, 0.5f, 1, 0.5f}), (RenderSize{1920, 540}));
    // Half of 1001 is 500.5, so rounding up gives 501; rounding down would leave a partly covered
    // pixel outside the render size.
    EXPECT_EQ(camera_render_size(1001, 1001, {0, 0, 0.5f, 0.5f}), (RenderSize{501, 501}));
    // A viewport of width 0 keeps its height: 1 x 1080, whose mip rule gives 11 levels.
    EXPECT_EQ(camera_render_size(1920, 1080, {0, 0, 0, 1}), (RenderSize{1, 1080}));
    EXPECT_EQ(camera_render_size(0, 0, {}), (RenderSize{1, 1}));
    EXPECT_EQ(hzb_mip_count(1, 1), 1u);
    // A negative width ends at 1 like a zero one, while a share above 1 is not cut to the window:
    // 2 x 1080 = 2160.
    EXPECT_EQ(camera_render_size(1920, 1080, {0, 0, -1, 2}), (RenderSize{1, 2160}));
}

TEST(Hzb, TheDepthExportViewportMeasuresItsTopEdgeFromTheTop) {
    // The viewport's y counts from the bottom, so the top edge is 1 - y - height = 1 - 0.5 - 0.25
    // = 0.25; x, width and height pass through unchanged.
    EXPECT_EQ(depth_export_viewport({0.25f, 0.5f, 0.5f, 0.25f}), (std::array<float, 4>{0.25f, 0.25f, 0.5f, 0.25f}));
    EXPECT_EQ(depth_export_viewport({}), (std::array<float, 4>{0, 0, 1, 1}));
}

// The group count is a division by 64 rounded up, so the 65th object opens a second group. Zero
// objects must give zero groups, with no minimum of one.
TEST(OcclusionCheck, SixtyFourObjectsAWorkgroupAndNoneForNoObjects) {
    EXPECT_EQ(occlusion_check_groups(0), 0u);
    EXPECT_EQ(occlusion_check_groups(1), 1u);
    EXPECT_EQ(occlusion_check_groups(64), 1u);
    EXPECT_EQ(occlusion_check_groups(65), 2u);
}

TEST(IndirectArgs, EntriesCopyEachSlotsCountsAndZeroTheRest) {
    // A slot's place in the list decides its entry: the second slot begins with 2, yet its counts
    // are expected in entries[1]. The 4 asks for more entries than there are slots, so that the
    // padding can be checked.
    const std::vector<DrawSlot> slots{{0, 6, 3, 0}, {2, 36, 1, 0}};
    const std::vector<IndirectArgsEntry> entries = build_indirect_entries(slots, 4);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].index_count, 6u);
    EXPECT_EQ(entries[0].instance_count, 3u);
    EXPECT_EQ(entries[1].index_count, 36u);
    EXPECT_EQ(entries[1].instance_count, 1u);
    for (const IndirectArgsEntry& e : entries) {
        EXPECT_EQ(e.first_index, 0u);
        EXPECT_EQ(e.base_vertex, 0);
        EXPECT_EQ(e.first_instance, 0u);
    }
    // An entry without a slot has zero indices and zero instances, so an indirect draw that reads
    // it draws nothing.
    EXPECT_EQ(entries[3].index_count, 0u);
    EXPECT_EQ(entries[3].instance_count, 0u);
}

// ---- the read-back state machine over a fake device ---------------------------

std::uint64_t entry(std::uint32_t id, std::uint32_t visible) { return std::uint64_t{id} | (std::uint64_t{visible} << 32); }

// Walks the whole cycle: record_copy moves Idle to CopyRecorded, the next poll asks for the
// mapping and moves to MapRequested, and a later poll returns to Idle once the device has
// answered. In the two middle states record_copy refuses, because the single read-back buffer is
// still taken.
TEST(VisibilityReadback, OneCopyIsInFlightUntilItsMapCompletesOrFails) {
    FakeReadback gpu;
    const gpu::BufferHandle readback{7};
    const gpu::BufferHandle source{3};
    VisibilityReadback machine(readback);

    EXPECT_FALSE(machine.record_copy(gpu, source, 0)) << "no objects: no copy";
    EXPECT_TRUE(machine.record_copy(gpu, source, 3));
    ASSERT_EQ(gpu.copies.size(), 1u);
    // Three objects of 8 bytes each, an id and a visible flag of 32 bits; the map request below
    // must cover the same 24 bytes.
    EXPECT_EQ(gpu.copies[0].size, 24u);
    EXPECT_EQ(machine.state(), ReadbackState::CopyRecorded);
    EXPECT_FALSE(machine.record_copy(gpu, source, 3)) << "a copy already waits to be read";

    machine.poll(gpu);  // asks for the mapping; the GPU has not answered
    EXPECT_EQ(machine.state(), ReadbackState::MapRequested);
    ASSERT_EQ(gpu.requests.size(), 1u);
    EXPECT_EQ(gpu.requests[0].size, 24u);
    // Polling again while the request is unanswered must neither change the results nor free the
    // machine for another copy.
    machine.poll(gpu);
    EXPECT_TRUE(machine.latest_results().empty()) << "an unfinished read-back leaves the results alone";
    EXPECT_FALSE(machine.record_copy(gpu, source, 3));
    EXPECT_EQ(gpu.copies.size(), 1u);

    // The id sits in the low half of each 64-bit word and the flag in the high half, which in
    // little-endian memory is the field order of VisibilityEntry.
    gpu.contents = {entry(11, 1), entry(12, 0), entry(13, 1)};
    gpu.answer = gpu::MapResult::Mapped;
    machine.poll(gpu);
    EXPECT_EQ(machine.state(), ReadbackState::Idle);
    EXPECT_EQ(machine.latest_results(),
              (std::vector<VisibilityEntry>{{11, 1}, {12, 0}, {13, 1}}));
    EXPECT_EQ(gpu.unmaps, 1);
    EXPECT_EQ(gpu.requests.size(), 0u);

    // A failed map is logged and the next frame records a new copy; the old results stay.
    EXPECT_TRUE(machine.record_copy(gpu, source, 2));
    machine.poll(gpu);
    gpu.answer = gpu::MapResult::Failed;
    // The watch has to exist before the poll that meets the failure, since that poll writes the
    // warning.
    LogWatch log;
    machine.poll(gpu);
    EXPECT_TRUE(log.saw(LogLevel::Warning, "visibility readback map failed -> retrying"));
    EXPECT_EQ(machine.state(), ReadbackState::Idle);
    // Three entries are those of the first, successful copy; the failed one covered two, so a
    // count of 2 or 0 would mean the failure had touched the results.
    EXPECT_EQ(machine.latest_results().size(), 3u);
    EXPECT_TRUE(machine.record_copy(gpu, source, 2));
}

TEST(VisibilityReadback, AMappingShorterThanTheCopyGivesOnlyTheWholeEntriesItHolds) {
    FakeReadback gpu;
    VisibilityReadback machine(gpu::BufferHandle{7});
    // Four entries are copied, 32 bytes, but the fake maps just two words, 16 bytes. The result
    // length must come from the mapped bytes, not from the recorded count, or the machine would
    // read past the mapping.
    machine.record_copy(gpu, gpu::BufferHandle{3}, 4);
    machine.poll(gpu);
    gpu.contents = {entry(1, 1), entry(2, 0)};
    gpu.answer = gpu::MapResult::Mapped;
    machine.poll(gpu);
    EXPECT_EQ(machine.latest_results(), (std::vector<VisibilityEntry>{{1, 1}, {2, 0}}));
}

// ---- real GL: occlusion on and off draw the same picture ------------------------

constexpr std::uint32_t size = 32;

// A wall of side 20 at z = 0 hides four quads behind it at z = -2; a fifth quad
// in front at z = 1 stays visible. The camera looks down -z from z = 3.
class OcclusionScene : public GpuFixture {
protected:
    // The base class goes first because it provides the device that the render state is built on.
    // The camera is added last and is the scene's only one, which is why the tests can use
    // cameras[0].
    void SetUp() override {
        GpuFixture::SetUp();
        render_state = std::make_unique<RenderState>(*device);
        wall = add_quad("wall", {-10, -10, 0}, {10, 10, 0}, {1, 0, 0});
        for (int i = 0; i < 4; ++i) {
            // Centres at -1.5, -0.5, 0.5 and 1.5 with a half width of 0.4 leave gaps of 0.2, so
            // the four quads do not cover one another and the wall alone hides them.
            const float x = -1.5f + static_cast<float>(i);
            hidden.push_back(add_quad("behind", {x - 0.4f, -0.4f, -2}, {x + 0.4f, 0.4f, -2}, {0, 0, 1}));
        }
        front = add_quad("front", {-0.3f, -0.3f, 1}, {0.3f, 0.3f, 1}, {0, 1, 0});
        Camera camera("eye");
        camera.data.eye_pos = {0, 0, 3};
        camera.data.dir = {0, 0, -1};
        scene.cameras.push_back(std::move(camera));
    }
    void TearDown() override {
        // Textures and render state are released while the device still exists; the base class's
        // teardown must stay last.
        for (gpu::TextureHandle t : targets) device->destroy(t);
        render_state.reset();
        GpuFixture::TearDown();
    }

    // Adds a node with one mesh, one material and one instance to the scene and returns it, so
    // that a test can later read its id or switch its visibility.
    NodeItem add_quad(std::string name, glm::vec3 lo, glm::vec3 hi, glm::vec3 colour) {
        NodeItem node = Node::create(name);
        ComponentItem mesh = ComponentItem::make_as<Mesh>(name + " mesh");
        {
            // The write access held by m ends with this block, before the component is handed to
            // the node; the material below follows the same pattern.
            auto m = mesh.write();
            Mesh& quad = *component::as<Mesh>(*m);
            // The corners run counter-clockwise as seen from +z, where the camera stands. The two
            // lower ones take lo.z and the two upper ones hi.z, so equal z values give a quad that
            // faces the camera squarely.
            quad.mesh_resource = RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(
                MeshResource::quad(name, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z})));
            quad.skin_bounds = BoundingBox{lo, hi};
        }
        ComponentItem material = ComponentItem::make_as<Material>(name + " colour");
        {
            auto m = material.write();
            component::as<Material>(*m)->data.base_color = {colour.r, colour.g, colour.b};
            // Unlit, so the pixels show the base colour itself and the tests can compare channels
            // without any light in the scene.
            component::as<Material>(*m)->data.unlit_shading = true;
        }
        node.write()->add_component(mesh);
        node.write()->add_component(material);
        node.write()->add_instance(Instance::create_empty("self", node));
        scene.add_node(node);
        return node;
    }

    std::unique_ptr<SceneRenderer> make_renderer(bool occlusion, bool reverse_z) {
        Rendering rendering = settings(occlusion, reverse_z);
        return std::make_unique<SceneRenderer>(*device, rendering, scene.settings,
                                               SceneRendererOptions{.width = size, .height = size});
    }
    // Used both to build a renderer and to update it in each frame, so pass the same two flags in
    // both places. Shadows and ambient occlusion are off to keep the picture down to plain colours
    // and depth.
    static Rendering settings(bool occlusion, bool reverse_z) {
        Rendering rendering;
        rendering.ssao = false;
        rendering.shadow = false;
        rendering.occlusion_culling = occlusion;
        rendering.reverse_z = reverse_z;
        rendering.clear_color = {0.2f, 0.2f, 0.2f};
        return rendering;
    }

    // The order matters: the update builds the draw lists whose materials the render state takes
    // in, and both must be current before the camera is drawn. Read targets and buffers after this
    // returns, when the work has been submitted.
    std::vector<CameraStats> frame(SceneRenderer& renderer, gpu::TextureHandle target, bool occlusion, bool reverse_z) {
        renderer.update(scene, settings(occlusion, reverse_z));
        Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer.draw_lists().materials);
        std::vector<CameraStats> stats = renderer.render_camera({target, {}, size, size}, scene, *render_state, 3);
        device->submit();
        return stats;
    }
    // Remembers the texture as well as creating it, so TearDown destroys it and a test must not do
    // so itself.
    gpu::TextureHandle new_target() { return targets.emplace_back(colour_target(size, size)); }

    // Draws of the last check that have instances to draw.
    std::uint32_t drawing_arguments(const SceneRenderer& renderer) {
        const auto draws = renderer.occlusion()->visible_draws(scene.cameras[0].id,
                                                               const_cast<SceneRenderer&>(renderer).cull_records());
        const std::size_t slots = const_cast<SceneRenderer&>(renderer).cull_records().slots().size();
        // Reads the arguments back from the GPU, one entry for each slot, so the counts are those
        // left after the culling shader ran and not the ones the CPU built.
        const auto bytes = device->read_buffer(draws->arguments, 0, slots * sizeof(IndirectArgsEntry));
        std::vector<IndirectArgsEntry> entries(slots);
        std::memcpy(entries.data(), bytes.data(), bytes.size());
        return static_cast<std::uint32_t>(
            std::count_if(entries.begin(), entries.end(), [](const IndirectArgsEntry& e) { return e.instance_count > 0; }));
    }

    ResourceStores stores;
    Scene scene{"occlusion"};
    NodeItem wall, front;
    std::vector<NodeItem> hidden;
    std::unique_ptr<RenderState> render_state;
    std::vector<gpu::TextureHandle> targets;
};

TEST_F(OcclusionScene, CullingDrawsThePictureOfNoCullingWhileTheReadBackReportsTheHiddenObjects) {
    // Both depth directions run, because "farther" is the greater depth in one and the smaller in
    // the other, and a comparison turned the wrong way would pass in just one of them.
    for (bool reverse_z : {false, true}) {
        SCOPED_TRACE(reverse_z ? "reverse-Z" : "ordinary depth");
        auto plain = make_renderer(false, reverse_z);
        auto culling = make_renderer(true, reverse_z);
        ASSERT_NE(culling->occlusion(), nullptr);
        ASSERT_TRUE(culling->occlusion()->has_pipelines());
        const gpu::TextureHandle plain_target = new_target();
        const gpu::TextureHandle culling_target = new_target();
        frame(*plain, plain_target, false, reverse_z);

        std::vector<CameraStats> stats;
        // The read-back lags behind drawing, so the first frames may report nothing. The loop
        // stops at the first report and gives up after 50 frames, which then fails the comparison
        // below instead of hanging.
        for (int i = 0; i < 50 && (stats.empty() || stats[0].hidden_objects.empty()); ++i)
            stats = frame(*culling, culling_target, true, reverse_z);
        ASSERT_EQ(stats.size(), 1u);
        std::vector<std::uint32_t> hidden_ids;
        for (const NodeItem& node : hidden) hidden_ids.push_back(node.read()->id);
        std::vector<std::uint32_t> reported = stats[0].hidden_objects;
        // Both lists are sorted because the test fixes which objects are hidden, not the order in
        // which they are reported.
        std::sort(reported.begin(), reported.end());
        std::sort(hidden_ids.begin(), hidden_ids.end());
        EXPECT_EQ(reported, hidden_ids);

        // Of six drawn nodes only the wall and the front quad still have instances to draw.
        EXPECT_EQ(culling->cull_records().slots().size(), 6u);
        EXPECT_EQ(drawing_arguments(*culling), 2u);

        const image::ReadbackImage with = device->read_texture(culling_target);
        const image::ReadbackImage without = device->read_texture(plain_target);
        // Exact equality, with no tolerance: culling may remove draws that cannot show but must
        // not change a single pixel.
        EXPECT_EQ(with.pixels, without.pixels);
        EXPECT_EQ(with.at(16, 16) & 0xFF00u, 0xFF00u) << "the front quad is green";

        // Without the wall the hidden quads show in the very next frame.
        wall.write()->settings.visible = false;
        frame(*plain, plain_target, false, reverse_z);
        frame(*culling, culling_target, true, reverse_z);
        EXPECT_EQ(device->read_texture(culling_target).pixels, device->read_texture(plain_target).pixels);
        EXPECT_EQ(drawing_arguments(*culling), 6u);  // the hidden wall keeps its arguments but is not drawn
        // Restored for the second round of the loop, which expects the wall to hide the four quads
        // again.
        wall.write()->settings.visible = true;
    }
}

TEST_F(OcclusionScene, TheRenderersTimerMeasuresTheDepthCullingAndColourStages) {
    auto culling = make_renderer(true, false);
    if (culling->gpu_timer() == nullptr) GTEST_SKIP() << "no timestamp queries";
    const gpu::TextureHandle target = new_target();
    const GpuTimer& timer = *culling->gpu_timer();
    // Timestamps come back some frames after they are written. The loop waits for the colour stage
    // alone, and the other two stages are then expected to have results too.
    for (int i = 0; i < 200 && !timer.result(TimerKind::Color); ++i) frame(*culling, target, true, false);
    EXPECT_TRUE(timer.result(TimerKind::Color));
    EXPECT_TRUE(timer.result(TimerKind::DepthPrePass));
    EXPECT_TRUE(timer.result(TimerKind::OcclusionCulling));
    // No user interface is drawn here, so its timer must stay without a result rather than report
    // a stale or zero time.
    EXPECT_FALSE(timer.result(TimerKind::Gui));
}

TEST_F(OcclusionScene, ANodeAddedWhileCullingRunsIsCheckedWithTheOthers) {
    auto culling = make_renderer(true, false);
    const gpu::TextureHandle target = new_target();
    // Lets culling settle on the old slots first, so that the added node meets existing per-camera
    // state and not a fresh start.
    for (int i = 0; i < 3; ++i) frame(*culling, target, true, false);
    EXPECT_EQ(drawing_arguments(*culling), 2u);
    // The slots change: every camera's arguments and visibility start over from the new slots.
    add_quad("late", {0.5f, 0.5f, 1}, {0.7f, 0.7f, 1}, {1, 1, 1});
    frame(*culling, target, true, false);
    EXPECT_EQ(culling->cull_records().slots().size(), 7u);
    // The wall, the front quad and the late one, which lies at z = 1 before the wall and starts at
    // 0.5, clear of the front quad's edge at 0.3. One frame has to be enough for it to be drawn.
    EXPECT_EQ(drawing_arguments(*culling), 3u);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// Level `size` of the HZB from the level below as the downsample rule has it: the
// farthest of the texels a texel covers, the last row and column taking the odd rest.
std::vector<float> farthest_level(const std::vector<float>& below, std::uint32_t below_w, std::uint32_t below_h,
                                  std::uint32_t w, std::uint32_t h, bool reverse_z) {
    std::vector<float> out(std::size_t{w} * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // The last column reaches to the end of the level below: going from 45 to 22 texels,
            // texel 21 covers 42, 43 and 44, where the plain pair would miss 44.
            const std::uint32_t x1 = x + 1 == w ? below_w - 1 : std::min(2 * x + 1, below_w - 1);
            const std::uint32_t y1 = y + 1 == h ? below_h - 1 : std::min(2 * y + 1, below_h - 1);
            // Starts at the nearest possible depth, 1 in reverse-Z and 0 otherwise, so that
            // whatever texel is read can only move it farther.
            float depth = reverse_z ? 1.0f : 0.0f;
            for (std::uint32_t by = std::min(2 * y, below_h - 1); by <= y1; ++by)
                for (std::uint32_t bx = std::min(2 * x, below_w - 1); bx <= x1; ++bx) {
                    const float d = below[std::size_t{by} * below_w + bx];
                    depth = reverse_z ? std::min(depth, d) : std::max(depth, d);
                }
            out[std::size_t{y} * w + x] = depth;
        }
    }
    return out;
}

std::vector<float> as_floats(const image::ReadbackImage& image) {
    std::vector<float> out(image.pixels.size());
    // The image holds each depth as a 32-bit word; copying the bytes keeps the float's bits, where
    // converting the values would turn them into large whole numbers.
    std::memcpy(out.data(), image.pixels.data(), out.size() * sizeof(float));
    return out;
}

// Odd sizes leave a rest in every other level; the camera looks at the wall at a
// slant so that every texel's depth differs and a missed one shows.
TEST_F(OcclusionScene, EveryHzbLevelHoldsTheFarthestDepthOfTheLevelBelowAtOddSizes) {
    // The levels are 45 x 23, 22 x 11, 11 x 5, 5 x 2, 2 x 1 and 1 x 1, so odd rests occur in
    // width, in height and in both at once.
    constexpr std::uint32_t width = 45, height = 23;
    scene.cameras[0].data.eye_pos = {1.0f, 0.5f, 3.0f};
    scene.cameras[0].data.dir = glm::normalize(glm::vec3{-0.4f, -0.3f, -1.0f});
    for (bool reverse_z : {false, true}) {
        SCOPED_TRACE(reverse_z ? "reverse-Z" : "ordinary depth");
        Rendering rendering = settings(true, reverse_z);
        SceneRenderer renderer(*device, rendering, scene.settings, SceneRendererOptions{.width = width, .height = height});
        const gpu::TextureHandle target = targets.emplace_back(colour_target(width, height));
        renderer.update(scene, rendering);
        Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer.draw_lists().materials);
        renderer.render_camera({target, {}, width, height}, scene, *render_state, 3);
        device->submit();
        ASSERT_NE(renderer.occlusion(), nullptr);
        const gpu::Texture* hzb = renderer.occlusion()->hzb_texture(scene.cameras[0].id);
        ASSERT_NE(hzb, nullptr);
        // There is one view more than there are levels, and level n is read through views[n + 1];
        // the six levels here make seven views.
        ASSERT_EQ(hzb->views.size(), 1u + hzb_mip_count(width, height));
        image::ReadbackImage below = device->read_texture(hzb->views[1]);
        ASSERT_EQ(below.width, width);
        const std::vector<float> first = as_floats(below);
        // Guards the test itself: if level 0 were one flat depth, the levels above would match
        // even with texels left out.
        EXPECT_NE(*std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()));
        for (std::size_t mip = 1; mip + 1 < hzb->views.size(); ++mip) {
            SCOPED_TRACE("mip " + std::to_string(mip));
            const image::ReadbackImage level = device->read_texture(hzb->views[mip + 1]);
            ASSERT_EQ(level.width, std::max(width >> mip, 1u));
            ASSERT_EQ(level.height, std::max(height >> mip, 1u));
            EXPECT_EQ(as_floats(level), farthest_level(as_floats(below), below.width, below.height, level.width,
                                                       level.height, reverse_z));
            // The next level is checked against what the GPU wrote here, not against the CPU's
            // copy, so a mistake is reported at the level where it arises.
            below = level;
        }
    }
}

// Each step names its first level and how many it writes. Level 0 is the source and never a
// target, so 6 levels leave 1 to 5 to fill: two pairs, then level 5 alone.
TEST(Hzb, DownsamplePassesWriteTwoLevelsEachAndAnOddLastLevelAlone) {
    using Steps = std::vector<HzbDownsampleStep>;
    EXPECT_EQ(hzb_downsample_steps(1), Steps{});
    EXPECT_EQ(hzb_downsample_steps(2), (Steps{{1, 1}}));
    EXPECT_EQ(hzb_downsample_steps(3), (Steps{{1, 2}}));
    EXPECT_EQ(hzb_downsample_steps(6), (Steps{{1, 2}, {3, 2}, {5, 1}}));
    EXPECT_EQ(hzb_downsample_steps(11), (Steps{{1, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}}));
}

}  // namespace
}  // namespace tavik
