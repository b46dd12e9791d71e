// The editor's window in the real shell, read back from screenshots: in edit
// mode a click on a loaded scene's model picks its node, and the window then
// shows that node's Transformation panel with its pictographs.

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "helper/json/write.hpp"
#include "inspector/imgui_symbols.hpp"
#include "state/scene/camera_json.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

constexpr int width = 320;
constexpr int height = 240;

class QuietHooks : public GameHooks {};

struct Shot {
    std::vector<unsigned char> rgb;
    // Pixels of the rectangle (top-down rows) within `tolerance` of the colour.
    int count_near(int x0, int y0, int x1, int y1, std::array<int, 3> colour, int tolerance) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = rgb.data() + 3 * (y * width + x);
                bool near = true;
                for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[static_cast<std::size_t>(c)]) <= tolerance;
                count += near ? 1 : 0;
            }
        return count;
    }
    // Pixels of the rectangle whose red, green and blue add up to `margin`
    // more than the darkest one's: the light text on its background.
    int count_lighter(int x0, int y0, int x1, int y1, int margin) const {
        const auto sum = [&](int x, int y) {
            const unsigned char* p = rgb.data() + 3 * (y * width + x);
            return p[0] + p[1] + p[2];
        };
        int darkest = 3 * 255;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) darkest = std::min(darkest, sum(x, y));
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += sum(x, y) >= darkest + margin ? 1 : 0;
        return count;
    }
};

Shot screenshot_of_next_frame(MainInterface& app) {
    app.engine().request_screenshot();
    app.frame_step();
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load("data/screenshot.png", &w, &h, &channels, 3);
    Shot shot;
    if (pixels == nullptr || w != width || h != height) {
        ADD_FAILURE() << "no " << width << "x" << height << " screenshot";
        shot.rgb.assign(std::size_t(width * height * 3), 0);
    } else {
        shot.rgb.assign(pixels, pixels + width * height * 3);
    }
    if (pixels != nullptr) stbi_image_free(pixels);
    return shot;
}

struct GlyphRect {
    int x0, y0, x1, y1;
};

// Where the last frame's GUI drew the glyph of this atlas point: the quads
// whose corners take the glyph's atlas corners.
std::vector<GlyphRect> drawn_glyphs(char32_t point) {
    std::vector<GlyphRect> found;
    const ImFontGlyph* glyph = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(point));
    const ImDrawData* drawn = ImGui::GetDrawData();
    if (glyph == nullptr || drawn == nullptr) return found;
    for (int list = 0; list < drawn->CmdListsCount; ++list) {
        const ImVector<ImDrawVert>& vertices = drawn->CmdLists[list]->VtxBuffer;
        for (int i = 0; i + 2 < vertices.Size; ++i) {
            const ImDrawVert& low = vertices[i];
            const ImDrawVert& high = vertices[i + 2];
            if (low.uv.x != glyph->U0 || low.uv.y != glyph->V0 || high.uv.x != glyph->U1 || high.uv.y != glyph->V1)
                continue;
            found.push_back({static_cast<int>(low.pos.x), static_cast<int>(low.pos.y),
                             static_cast<int>(std::ceil(high.pos.x)), static_cast<int>(std::ceil(high.pos.y))});
        }
    }
    return found;
}

// A project of one scene: a red square model filling the middle of the view.
std::string write_project(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "scenes" / "models");
    std::filesystem::copy_file(std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/data/gltf/camera_square.glb",
                               folder / "scenes" / "models" / "camera_square.glb",
                               std::filesystem::copy_options::overwrite_existing);
    CameraData view;
    view.eye_pos = {0.45f, 0.55f, 3};
    view.dir = {0, 0, -1};
    view.fovy = 0.6f;
    const std::string camera = *json::to_text(json::to_value(view), {.pretty = false});
    testing_support::write_file(folder / "scenes/main.scene", R"({"name": "main", "objects": [
        {"name": "square", "source": "models/camera_square.glb", "options": {}, "position": [0, 0, 0],
         "rotation": [0, 0, 0], "scale": [1, 1, 1]}],
        "cameras": [{"id": 0, "uuid": "c", "name": "viewer", "enabled": true, "data": )" + camera +
                                                                       R"(, "tags": {}, "node": ""}]})");
    testing_support::write_file(folder / "game.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Pick", "version": "1", "author": "", "description": "", "license": "", "url": "", "build": 1},
        "scenes": [{"path": "scenes/main.scene", "active": true}]})");
    return (folder / "game.project").string();
}

TEST(InspectorWindow, AClickedNodeOfALoadedSceneShowsItsTransformationPanel) {
    const auto folder = testing_support::scratch_folder("inspector_window_test");
    const testing_support::WorkingFolder working(folder);
    RunOptions options = testing_support::picture_run(width, height, 0.02);
    options.project = write_project(folder);
    testing_support::StartedShell shell(options);
    shell.app->set_builtin_app(std::make_unique<QuietHooks>());
    shell.app->frame_step();  // waits for the scene's load
    shell.app->state().write()->edit_mode = true;
    shell.app->frame_step();

    // The node under the middle of the view.
    {
        auto s = shell.app->state().write();
        ASSERT_EQ(s->scenes.size(), 1u);
        Scene& scene = *s->scenes.front();
        ASSERT_FALSE(scene.cameras.empty());
        const CameraData& data = scene.cameras.front().data;
        const auto hit = scene.pick_first_node_at(Ray{data.eye_pos, data.dir}, nullptr);
        ASSERT_TRUE(hit) << "the square lies in the middle of the view";
        // The model's mesh node carries no placement of its own: it gets one, as the add menu gives it.
        ASSERT_FALSE(component::find_first<Transformation>(hit->node.read()->components));
        auto node = hit->node.write();
        node->components.insert(node->components.begin(), ComponentItem::make_as<Transformation>("place"));
    }
    const Shot before = screenshot_of_next_frame(*shell.app);

    {
        auto s = shell.app->state().write();
        input::Mouse& mouse = s->frame_context.input.mouse;
        mouse.set_position({width / 2.0f, height / 2.0f}, std::nullopt, width, height);
        mouse.set_button_state(input::MouseButton::Left, true, std::nullopt);
        mouse.set_button_state(input::MouseButton::Left, false, std::nullopt);
    }
    const Shot picked = screenshot_of_next_frame(*shell.app);

    // The window's title bar (the GUI's focused title colour) and, below it,
    // the section header and the panel's value frames, none of which the view had.
    const std::array<int, 3> title_bar{41, 74, 122};
    const std::array<int, 3> header{38, 65, 96};
    const std::array<int, 3> value_frame{34, 52, 79};
    EXPECT_EQ(before.count_near(0, 0, width, height, title_bar, 3), 0);
    EXPECT_GT(picked.count_near(8, 8, width, 30, title_bar, 3), 1000) << "the window";
    // The Transformation's header is the window's first section, right under the node's name.
    EXPECT_GT(picked.count_near(8, 52, width, 72, header, 3), 1000) << "the Transformation's header";
    EXPECT_GT(picked.count_near(8, 72, width, height, value_frame, 3), 2000) << "its rows' value frames";
    EXPECT_LT(before.count_near(8, 52, width, height, header, 3) + before.count_near(8, 52, width, height, value_frame, 3),
              50);

    // The panel's pictographs, read from the picture where the frame drew
    // them: the header's pushpin and the rows' reset arrows, each lighter
    // than what it is drawn on, and no row or header drawn with the GUI's "?".
    const auto inked = [&](char32_t point) {
        const std::vector<GlyphRect> rects = drawn_glyphs(point);
        int ink = 0;
        for (const GlyphRect& r : rects) {
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= width && r.y1 <= height);
            ink += picked.count_lighter(std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width),
                                        std::min(r.y1, height), 90);
        }
        return std::pair(rects.size(), ink);
    };
    const auto [pins, pin_ink] = inked(*inspector::private_point(U'\U0001F4CC'));
    EXPECT_EQ(pins, 1u) << "the Transformation's header";
    EXPECT_GT(pin_ink, 15) << "the pushpin's pixels";
    const auto [resets, reset_ink] = inked(U'\u27F2');
    EXPECT_GE(resets, 3u) << "position, rotation and scale";
    EXPECT_GT(reset_ink, 8 * static_cast<int>(resets)) << "each arrow's pixels";
    EXPECT_EQ(drawn_glyphs(U'?').size(), 0u);
}

}  // namespace
}  // namespace tavik
