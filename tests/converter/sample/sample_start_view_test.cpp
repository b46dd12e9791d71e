// A converted sample level drawn from its start camera by the engine's renderer:
// the road in front of the start car is an even surface, not bands of two
// fighting colours.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "converter/sample/sample_conversion.hpp"
#include "engine/rendering/gpu/gpu_fixture.hpp"
#include "helper/console_log.hpp"
#include "helper/image.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

int channel(std::uint32_t bgra, int shift) { return static_cast<int>((bgra >> shift) & 0xFF); }

class SampleStartView : public tavik::gpu::testing::GpuFixture {
protected:
    void TearDown() override {
        if (target.valid()) device->destroy(target);
        renderer.reset();
        render_state.reset();
        GpuFixture::TearDown();
    }

    // Loads the converted scene and draws its cameras into a square target.
    tavik::image::ReadbackImage draw_start_view(const fs::path& project, const std::string& name) {
        tavik::console_log::set_console_enabled(false);
        tavik::resources::add_folder(project.string());
        auto file = tavik::SceneFile::from_json(testing::read_file(project / (name + ".scene")));
        EXPECT_TRUE(file.ok()) << file.error().message();
        if (!file.ok()) return {};
        const std::uint32_t id = state.add_scene(name).id;
        tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<tavik::SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, (project / (name + ".scene")).generic_string()});
        loader.load_scenes_async(state, std::move(requests), tavik::LoadingFlag::make(false), tavik::ProgressCell::make(0.0f),
                                 name, [](tavik::State&) {});
        state.execution_queue.drain(state);
        tavik::Scene& scene = *state.find_scene(id);
        EXPECT_EQ(scene.load_state, tavik::Scene::Loaded);
        // The level's collision model lies on the road, hidden: the picture is the
        // renderer's own, hidden subtrees included.

        tavik::Rendering rendering;
        rendering.msaa = 1;
        rendering.ssao = false;
        render_state = std::make_unique<tavik::RenderState>(*device);
        renderer = std::make_unique<tavik::SceneRenderer>(*device, rendering, scene.settings,
                                                          tavik::SceneRendererOptions{.width = size, .height = size});
        target = colour_target(size, size);
        renderer->update(scene, rendering);
        tavik::Scene* scenes[] = {&scene};
        render_state->update(state, scenes, renderer->draw_lists().materials);
        const auto stats = renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        EXPECT_FALSE(stats.empty());
        return device->read_texture(target);
    }

    static constexpr std::uint32_t size = 256;
    tavik::State state;
    std::unique_ptr<tavik::RenderState> render_state;
    std::unique_ptr<tavik::SceneRenderer> renderer;
    tavik::gpu::TextureHandle target;
};

TEST_F(SampleStartView, TheRoadBeforeTheStartCarShowsNoStripes) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::image::ReadbackImage picture = draw_start_view(run.settings.project_dir, "garden1");
    ASSERT_EQ(picture.width, size);
    if (const char* keep = std::getenv("TAVIK_KEEP_PICTURES"); keep != nullptr && *keep != '\0') {
        (void)tavik::image::save(tavik::image::rgba_from_bgra(picture), folder / "start_view.png");
    }
    // The lower half of the view is the lit road in front of the car; z-fighting
    // there shows as rows that flip between the two slabs' colours.
    std::size_t jumps = 0;
    int largest = 0;
    for (std::uint32_t x = size / 4; x < size * 3 / 4; x += 4) {
        for (std::uint32_t y = size / 2; y + 1 < size; ++y) {
            const std::uint32_t a = picture.at(x, y);
            const std::uint32_t b = picture.at(x, y + 1);
            int step = 0;
            for (int shift : {0, 8, 16}) step = std::max(step, std::abs(channel(a, shift) - channel(b, shift)));
            largest = std::max(largest, step);
            if (step > 6) ++jumps;
        }
    }
    EXPECT_EQ(jumps, 0u) << "largest step between neighbouring rows: " << largest;
}

// From the start the road ahead is grey asphalt, the ground beside it green
// grass and the wall along the outer edge red.
TEST_F(SampleStartView, TheStartViewTellsRoadFromGrassAndWall) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::image::ReadbackImage picture = draw_start_view(run.settings.project_dir, "garden1");
    ASSERT_EQ(picture.width, size);
    const auto rgb = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t p = picture.at(x, y);
        return std::array<int, 3>{channel(p, 16), channel(p, 8), channel(p, 0)};
    };
    std::size_t grey = 0, road = 0;
    for (std::uint32_t y = size / 2; y < size; y += 2)
        for (std::uint32_t x = size / 4; x < size * 3 / 4; x += 2, ++road) {
            const auto [r, g, b] = rgb(x, y);
            if (std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 20) ++grey;
        }
    EXPECT_GT(grey * 10, road * 9) << grey << " of " << road << " road pixels are grey";
    std::size_t green = 0, red = 0;
    for (std::uint32_t y = 0; y < size / 2; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            const auto [r, g, b] = rgb(x, y);
            if (g > r + 20 && g > b + 20) ++green;
            if (r > g + 40 && r > b + 40) ++red;
        }
    EXPECT_GT(green, 100u) << "the grass beside the road";
    EXPECT_GT(red, 20u) << "the wall's red";
}

}  // namespace
}  // namespace dravon_converter
