// The state's debugging aids on a real scene renderer: the polygon mode and
// the node boxes change the picture, and a dump request writes its pictures.

#include "rendering/render_debug.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/helper/scratch_folder.hpp"
#include "lit_scene_fixture.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

// A grey square filling the middle of the view, under a sky light.
class RenderDebugTest : public testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        // These passes are switched off so that a difference between two pictures comes from the
        // debug settings alone.
        rendering.ssao = false;
        rendering.shadow = false;
        rendering.occlusion_culling = false;
        start_renderer(64, rendering);
        add_grey_node("square", MeshResource::quad("square", {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}));
        scene.lights.push_back({Light::new_hemispheric("sky", {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, 1.0f)});
        Camera camera("front");
        camera.data.eye_pos = {0, 0, 4};
        camera.data.dir = {0, 0, -1};
        camera.data.fovy = 0.8f;
        camera::set_viewport_and_resolution(camera.data, {}, size, size);
        scene.cameras.push_back(std::move(camera));
    }
    // The debug settings are applied before each draw, defaults included, so `frame({})` also
    // undoes what an earlier call had set.
    image::ReadbackImage frame(const RenderDebug& debug) {
        apply_render_debug(*renderer, debug);
        return draw(rendering);
    }
    // The limits demand strong red with little blue, which a grey surface under a white light
    // cannot give because its channels stay close together.
    static bool orange(std::uint32_t bgra) {
        const int r = static_cast<int>((bgra >> 16) & 0xFF), g = static_cast<int>((bgra >> 8) & 0xFF),
                  b = static_cast<int>(bgra & 0xFF);
        return r > 200 && g > 100 && g < 200 && b < 80;
    }
    static int orange_pixels(const image::ReadbackImage& picture) {
        int count = 0;
        for (std::uint32_t y = 0; y < picture.height; ++y)
            for (std::uint32_t x = 0; x < picture.width; ++x) count += orange(picture.at(x, y)) ? 1 : 0;
        return count;
    }
    Rendering rendering;
};

// Draws filled, then as lines, then filled again on one renderer, so the switch has to work in
// both directions.
TEST_F(RenderDebugTest, LineModeDrawsTheSquaresEdgesAndNotItsInside) {
    const image::ReadbackImage filled = frame({});
    EXPECT_GT(red(filled.at(32, 32)), 60) << "filled, the middle is the lit square";
    RenderDebug lines;
    lines.polygon_mode = PolygonModeSetting::Line;
    const image::ReadbackImage outlined = frame(lines);
    EXPECT_EQ(renderer->pipelines().settings().polygon_mode, gpu::PolygonMode::Line);
    EXPECT_LT(red(outlined.at(20, 44)), 10) << "off the diagonal the inside is the clear colour";
    int lit = 0;
    // The square spans about 38 of the 64 columns (2 units seen from 4 away at 0.8 rad), so a
    // count below 12 rules out a filled row and leaves room for its edges and a diagonal.
    for (std::uint32_t x = 0; x < size; ++x) lit += red(outlined.at(x, 32)) > 60 ? 1 : 0;
    EXPECT_GE(lit, 2) << "the row through the middle crosses the square's edges";
    EXPECT_LT(lit, 12);
    EXPECT_GT(red(frame({}).at(32, 32)), 60) << "back to fill";
}

// Boxes need both flags: `node_boxes` alone changes nothing until `display` is set as well.
TEST_F(RenderDebugTest, NodeBoxesShowOnlyWhileTheDebugDisplayIsOn) {
    EXPECT_EQ(orange_pixels(frame({})), 0);
    RenderDebug boxes;
    boxes.node_boxes = true;
    EXPECT_EQ(orange_pixels(frame(boxes)), 0) << "the display is off";
    boxes.display = true;
    EXPECT_GT(orange_pixels(frame(boxes)), 20) << "the square's box outlines it";
}

TEST_F(RenderDebugTest, ADumpRequestWritesItsPicturesOnce) {
    const auto folder = testing_support::scratch_folder("render_debug_test");
    RenderDebug dumps;
    dumps.dump_depth_pass = true;
    dumps.dump_material_textures = true;
    frame(dumps);
    // Drawing the frame only takes the request; the files are written here, from what that frame
    // left behind.
    renderer->serve_dumps(*render_state, folder);
    for (const char* file : {"depth_pass.png", "depth_pass_gray.png", "base_texture.png", "normal_texture.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
    // This picture was not among those asked for.
    EXPECT_FALSE(std::filesystem::exists(folder / "depth_buffer.png"));
    // The folder is emptied so that a file found after the second call could only have been
    // written by that call.
    std::filesystem::remove_all(folder);
    frame({});
    renderer->serve_dumps(*render_state, folder);
    EXPECT_FALSE(std::filesystem::exists(folder / "depth_pass.png")) << "served once";
}

}  // namespace
}  // namespace tavik
