// Every registered kind's panel drawn one frame through the GUI library's
// implementation, headless (no window, no renderer): the GUI's own checks of
// its id and scope stacks must hold.

#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/inspector/recording_inspector_ui.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "helper/utf8.hpp"
#include "inspector/imgui_inspector_ui.hpp"
#include "inspector/imgui_symbols.hpp"
#include "inspector/node_inspector.hpp"
#include "resources/resources.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/components/component_panel.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik {
namespace {

// Gives every test a GUI context of its own and destroys it afterwards, so open sections, ids and
// fonts do not carry over. No backend is attached: input and display values are set by hand, and
// the font atlas stays in memory, where coverage can read its pixels.
class HeadlessGui : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads a saved window layout nor writes one, so a run
        // does not depend on the one before.
        io.IniFilename = nullptr;
        // A backend would normally fill in these two. NewFrame needs a valid display size and a
        // time step above zero.
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        inspector::build_fonts(*io.Fonts);
        // This call also builds the atlas, which must be done before the first NewFrame. The fonts
        // therefore have to be added before it.
        io.Fonts->GetTexDataAsRGBA32(&pixels_, &width_, &height_);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // The atlas pixels a glyph covers, summed over their alpha.
    unsigned coverage(const ImFontGlyph& glyph) const {
        unsigned sum = 0;
        // A glyph's U and V are fractions of the atlas, so multiplying by its width and height
        // gives pixel columns and rows.
        const int x0 = static_cast<int>(glyph.U0 * static_cast<float>(width_));
        const int x1 = static_cast<int>(glyph.U1 * static_cast<float>(width_));
        const int y0 = static_cast<int>(glyph.V0 * static_cast<float>(height_));
        const int y1 = static_cast<int>(glyph.V1 * static_cast<float>(height_));
        // Four bytes to a pixel, with alpha the last. In an atlas 512 wide, the pixel at x 2, y 1
        // has its alpha at (512 + 2) * 4 + 3 = 2059. A fully drawn pixel adds 255 to the sum.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += pixels_[(y * width_ + x) * 4 + 3];
        return sum;
    }

    ImGuiContext* context_ = nullptr;
    // Points into the font atlas, which owns the memory. It is valid only until the context is
    // destroyed and must not be freed here.
    unsigned char* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
};

TEST_F(HeadlessGui, TheLockAndTheWasteBasketHaveDrawnGlyphsInTheAtlas) {
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const char32_t code_point : {U'\U0001F512', U'\U0001F5D1'}) {
        // ImGui's characters are 16 bits wide in its usual setup, too narrow for these two
        // symbols, so their glyphs are looked up under a private point that fits.
        const auto point = inspector::private_point(code_point);
        ASSERT_TRUE(point.has_value());
        // The lookup without fallback gives null for an absent glyph. The plain one would hand
        // back a substitute and hide the gap.
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(*point));
        ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(code_point);
        EXPECT_GT(glyph->X1 - glyph->X0, 4.0f);
        EXPECT_GT(glyph->Y1, 0.0f);
        EXPECT_LE(glyph->Y1, font->FontSize + 1.0f) << "the glyph sits on the text line";
        // The sum must exceed eight solid pixels' worth, 2040, so a glyph that has a size but is
        // blank fails.
        EXPECT_GT(coverage(*glyph), 255u * 8u) << "the glyph's pixels are drawn";
    }
    // A basic-plane symbol of the font comes through under its own point.
    EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(0x26A0)), nullptr);
}

// The atlas takes from the symbol fonts only the symbols the engine shows:
// each one its sources write as an escape has its glyph, and a symbol of
// the same blocks that nothing shows is left out.
TEST_F(HeadlessGui, EverySymbolTheEngineWritesHasAGlyphAndNoOtherIsTaken) {
    std::set<unsigned> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(TAVIK_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        const std::string text = testing_support::read_file(entry.path());
        for (std::size_t at = text.find("\\u2"); at != std::string::npos; at = text.find("\\u2", at + 1)) {
            const std::string digits = text.substr(at + 2, 4);
            // Dropped before stoul sees them: an escape cut off by the end of the file, or one
            // with a character that is no hex digit, which stoul would stop at or throw on.
            if (digits.size() != 4 || digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) continue;
            const unsigned point = static_cast<unsigned>(std::stoul(digits, nullptr, 16));
            // All candidates begin with 2, so in effect this leaves out 0x2C00 and above.
            if (point >= 0x2000 && point <= 0x2BFF) written.insert(point);
        }
    }
    // If the scan found nothing, the loop below would have nothing to check and the test would
    // pass emptily.
    ASSERT_GE(written.size(), 15u) << "the panels' symbols were not found in the sources";
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const unsigned point : written)
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(point)), nullptr) << std::hex << point;
    // Braille, dingbat and arrow points that no panel shows.
    for (const unsigned point : {0x2800u, 0x2701u, 0x2B05u})
        EXPECT_EQ(font->FindGlyphNoFallback(static_cast<ImWchar>(point)), nullptr) << std::hex << point;
}

// Every character the node window's panels show (the kinds' icons in the
// headers, the help rows' "\u2139", the buttons' symbols) has a drawn glyph of
// its own in the atlas: none falls back to the GUI's "?".
TEST_F(HeadlessGui, EveryCharacterTheNodeWindowShowsHasADrawnGlyph) {
    Scene scene("s");
    NodeItem node = testing_support::four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f});
    scene.add_node(node);
    // All kinds go onto the same node, so that one drawing of its inspector shows every component
    // panel there is.
    for (const ComponentKind* kind : component_registry::kinds())
        if (kind->panel != nullptr) node.write()->add_component(kind->make(std::string(kind->label)));
    for (const SceneControllerKind* kind : SceneControllerFamily::registry().kinds()) {
        if (kind->panel == nullptr || kind->make == nullptr) continue;
        auto controller = kind->make();
        // The node has to be the controller's own, since the inspector is drawn for this one node.
        controller->adopt_node(node);
        scene.controllers.push_back(std::move(controller));
    }
    for (const CameraControllerKind* kind : CameraControllerFamily::registry().kinds()) {
        if (kind->panel == nullptr || kind->make == nullptr) continue;
        // The reference holds only until the next emplace_back, which may move the cameras, so
        // each camera is finished within its own pass.
        Camera& camera = scene.cameras.emplace_back(std::string(kind->tag_name));
        camera.node = RefOrValue<NodeItem>::value(node);
        camera.controller = kind->make();
    }
    // The recorder is used here instead of the real GUI because it keeps the texts. The atlas is
    // then asked about the characters found in them.
    testing::RecordingInspectorUi ui;
    inspector::node_inspector(node, scene, ui);

    std::set<char32_t> shown;
    for (const testing::RecordedWidget& widget : ui.widgets()) {
        std::size_t pos = 0;
        // decode_next moves pos forward itself, and the loop counts on that to end. Points up to
        // 0x7E are plain ASCII and are left out.
        while (pos < widget.text.size())
            if (const auto code = utf8::decode_next(widget.text, pos); code && *code > 0x7E) shown.insert(*code);
    }
    // A sample that must be among the collected characters. Without it, panels that failed to
    // appear would leave little to check and the test would still pass.
    for (const char32_t pictograph : {U'\u2139', U'\u27F2', U'\u2194', U'\u23F0', U'\U0001F697', U'\U0001F3C3',
                                      U'\U0001F463', U'\U0001F316', U'\U0001F6A4', U'\U0001F4CC', U'\U0001F3A8'})
        EXPECT_EQ(shown.count(pictograph), 1u) << "shown: " << std::hex << static_cast<unsigned>(pictograph);

    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::vector<std::string> undrawn;
    for (const char32_t code : shown) {
        if (code == 0xA0) continue;  // a space draws nothing
        // Symbols above 0xFFFF are looked up under their private point. One that has none gives a
        // null glyph and is listed as undrawn.
        const auto point = code > 0xFFFF ? inspector::private_point(code) : std::optional<char32_t>(code);
        const ImFontGlyph* glyph = point ? font->FindGlyphNoFallback(static_cast<ImWchar>(*point)) : nullptr;
        // The bar is lower than for the lock, two solid pixels' worth or 510, as the set also
        // holds small marks. The characters are gathered, not checked singly, so a failure names
        // all of them at once.
        if (glyph == nullptr || coverage(*glyph) < 255u * 2u) undrawn.push_back(fmt::format("U+{:04X}", unsigned(code)));
    }
    EXPECT_EQ(undrawn, std::vector<std::string>{});
}

// A symbol font is read from its package's file where that is installed, else
// from the engine's copy; a font neither has is none, and said.
TEST(SymbolFontBytes, ThePackagesFileThenTheShippedCopyThenNone) {
    const auto shipped = resources::read_file("fonts/NotoSansSymbols2-Regular.ttf");
    ASSERT_TRUE(shipped);
    const std::string missing = "/nonexistent/fonts/Missing.ttf";
    // A stand-alone file with the four bytes "font" plays the installed package, so the result
    // shows at once which source was read.
    const std::string installed = (testing_support::scratch_folder("symbol_font_bytes") / "Installed.ttf").string();
    testing_support::write_file(installed, "font");
    // Has to exist before the calls whose warnings it is asked about.
    const testing_support::LogWatch watch;
    EXPECT_EQ(inspector::symbol_font_bytes({"fonts-noto-core", installed, "fonts/NotoSansSymbols2-Regular.ttf"}),
              (std::vector<std::uint8_t>{'f', 'o', 'n', 't'}))
        << "the package's file first";
    EXPECT_EQ(inspector::symbol_font_bytes({"fonts-noto-core", missing, "fonts/NotoSansSymbols2-Regular.ttf"}),
              *shipped);
    // Falling back to the engine's copy is no cause for a warning. This must be asked before the
    // next call, which does warn.
    EXPECT_FALSE(watch.saw(LogLevel::Warning, "not installed"));
    EXPECT_TRUE(inspector::symbol_font_bytes({"fonts-symbola", missing, ""}).empty());
    EXPECT_TRUE(watch.saw(LogLevel::Warning,
                          "symbol font: /nonexistent/fonts/Missing.ttf (Debian's fonts-symbola) is not installed"));
}

TEST(GuiText, PictographsAboveTheBasicPlaneBecomePrivateUsePoints) {
    const std::string lock = inspector::gui_text("\U0001F512 Lock");
    // U+E007 lies in Unicode's private use area, where no standard character can collide with it
    // and where it fits into 16 bits.
    EXPECT_EQ(lock, "\uE007 Lock");
    EXPECT_EQ(inspector::gui_text("\U0001F5D1"), "\uE008");
    // Neither a symbol of the basic plane nor an invalid byte is touched: this function does not
    // repair broken text. U+FFFD is given only for a pictograph above the basic plane that has no
    // private point.
    EXPECT_EQ(inspector::gui_text("Pos \u26A0 \xFF"), "Pos \u26A0 \xFF") << "the rest passes unchanged";
    EXPECT_EQ(inspector::gui_text("\U0001F600"), "\uFFFD") << "a pictograph the engine does not show";
}

// The information box takes its content's size plus the inner margin (6) and
// the outer one (5) on every side, and its frame is drawn beneath the content.
TEST_F(HeadlessGui, TheInformationBoxIsFramedWithItsMargins) {
    inspector::ImGuiInspectorUi ui;
    const std::string_view lines[] = {"a line of help", "and one more"};
    // Measured apart: the content alone, then the box.
    ImVec2 content{};
    ImVec2 boxed_low{}, boxed_high{}, start{};
    ImDrawList* draw_list = nullptr;
    int first_box_index = 0;
    ImGui::NewFrame();
    ImGui::Begin("inspector");
    ImVec2 content_low = ImGui::GetCursorScreenPos();
    // Lays out by hand what the box should contain: the large mark on the left, the title and
    // lines on the right, all in one outer group. After end_group that group is the last item, so
    // its rectangle is the size of the whole content. A change to info_box's own layout has to be
    // repeated here.
    ui.begin_group();
    ui.begin_group();
    ui_fields::big_info_glyph(ui);
    ui.end_group();
    ui.same_line();
    ui.begin_group();
    ui.strong_label("Title", 0.0f);
    for (const auto line : lines) ui.label(line);
    ui.end_group();
    ui.end_group();
    content = ImVec2(ImGui::GetItemRectMax().x - content_low.x, ImGui::GetItemRectMax().y - content_low.y);
    start = ImGui::GetCursorScreenPos();
    draw_list = ImGui::GetWindowDrawList();
    // Remembers how far the draw list has got, so that the first index added after this point
    // belongs to the box.
    first_box_index = draw_list->IdxBuffer.Size;
    ui_fields::info_box(ui, "Title", lines);
    boxed_low = ImGui::GetItemRectMin();
    boxed_high = ImGui::GetItemRectMax();
    // The first triangle the box draws is its fill's, from the corner at the outer margin.
    ASSERT_GT(draw_list->IdxBuffer.Size, first_box_index);
    // Triangles are painted in index order. If the box's first one carries the fill colour, the
    // fill was put down before the text and lies beneath it.
    const ImDrawVert& first = draw_list->VtxBuffer[draw_list->IdxBuffer[first_box_index]];
    // Position and colour are copied out here, while the frame is still open, because the draw
    // list's buffers are reused later.
    const ImVec2 fill_corner = first.pos;
    const ImU32 fill_colour = first.col;
    ImGui::End();
    ImGui::Render();
    EXPECT_FLOAT_EQ(boxed_low.x, start.x);
    EXPECT_FLOAT_EQ(boxed_low.y, start.y);
    // The margins count on both sides: 2 * (6 + 5) makes the box 22 larger than its content in
    // each direction.
    EXPECT_NEAR(boxed_high.x - boxed_low.x, content.x + 2 * (6 + 5), 0.5f);
    EXPECT_NEAR(boxed_high.y - boxed_low.y, content.y + 2 * (6 + 5), 0.5f);
    // The fill begins after the outer margin of 5. The tolerance of one pixel leaves room for a
    // rounded or smoothed corner.
    EXPECT_NEAR(fill_corner.x, start.x + 5, 1.0f);
    EXPECT_NEAR(fill_corner.y, start.y + 5, 1.0f);
    EXPECT_EQ(fill_colour, ImGui::GetColorU32(ImGuiCol_FrameBg)) << "filled in the style's frame colour, beneath";
}

TEST_F(HeadlessGui, EveryPanelDrawsAFrameWithBalancedStacks) {
    NodeItem node = Node::create("n");
    std::vector<ComponentItem> items;
    for (const ComponentKind* kind : component_registry::kinds()) {
        if (kind->panel == nullptr) continue;
        // The items are kept in a list as well as added to the node, so each one's section can be
        // drawn directly and again in the second frame.
        items.push_back(kind->make(std::string(kind->label)));
        node.write()->add_component(items.back());
    }
    ASSERT_FALSE(items.empty());
    inspector::ImGuiInspectorUi ui;
    // The second frame draws the same items with the state that the GUI kept from the first.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("inspector");
        // No input is given, so a section that answers true would have changed its component just
        // by being drawn.
        for (const auto& item : items) EXPECT_FALSE(inspector::component_section(item, {.node = node}, ui));
        ImGui::End();
        ImGui::Render();
        EXPECT_NE(ImGui::GetDrawData(), nullptr);
    }
}

TEST_F(HeadlessGui, EveryControllerPanelDrawsAFrameWithBalancedStacks) {
    Scene scene("s");
    const PanelContext context{.node = {}, .scene = &scene};
    inspector::ImGuiInspectorUi ui;
    // The controllers are made once, outside the frame loop, so both frames draw the same objects.
    std::vector<std::unique_ptr<CameraController>> cameras;
    for (const CameraControllerKind* kind : CameraControllerFamily::registry().kinds())
        if (kind->panel != nullptr && kind->make != nullptr) cameras.push_back(kind->make());
    std::vector<std::unique_ptr<SceneController>> controllers;
    for (const SceneControllerKind* kind : SceneControllerFamily::registry().kinds())
        if (kind->panel != nullptr && kind->make != nullptr) controllers.push_back(kind->make());
    ASSERT_FALSE(cameras.empty());
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("inspector");
        for (const auto& controller : cameras) {
            // Many panels share one window here, and equal labels in two of them would get the
            // same id. The scope puts the tag name in front and closes at the end of the pass.
            IdScope scope(ui, controller->tag_name());
            EXPECT_FALSE(CameraControllerFamily::registry().find(controller->tag_name())->panel(*controller, context, ui));
        }
        for (const auto& controller : controllers) {
            IdScope scope(ui, controller->tag_name());
            SceneControllerFamily::registry().find(controller->tag_name())->panel(*controller, context, ui);
        }
        ImGui::End();
        ImGui::Render();
    }
}

TEST_F(HeadlessGui, ASetUpVehicleDrawsEverySectionOpenWithBalancedStacks) {
    Scene scene("s");
    scene.add_node(testing_support::four_wheeler("car", glm::vec3(0.0f), {1.8f, 0.8f, 4.0f}));
    scene.cameras.emplace_back("main");
    VehicleController vehicle;
    // Seats, an engine layer and the tracked drive are filled in so that the sections for them
    // have rows to draw.
    vehicle.record.seats.resize(2);
    vehicle.record.sound.engine_layers.resize(1);
    vehicle.record.drive = VehicleDrive::Tracked;
    // Without a finished setup there would be no wheels to show, so the test stops here.
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    const SceneControllerKind* kind = SceneControllerFamily::registry().find(VehicleController::tag);
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->panel, nullptr);
    inspector::ImGuiInspectorUi ui;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("inspector");
        // The sections start shut: open each by its id, which outlives its title.
        for (const char* id : {"vehicle_wheels", "vehicle_chassis", "vehicle_suspension", "vehicle_tires",
                               "vehicle_steering", "vehicle_brakes", "vehicle_drift", "vehicle_balance",
                               "vehicle_tracks", "vehicle_engine", "vehicle_camera", "vehicle_seats", "vehicle_recover",
                               "vehicle_hitch", "vehicle_controls", "vehicle_sound", "vehicle_tire_marks",
                               "vehicle_telemetry"})
            ImGui::GetStateStorage()->SetInt(ImGui::GetID((std::string("###") + id).c_str()), 1);
        EXPECT_FALSE(kind->panel(vehicle, {.node = {}, .scene = &scene}, ui));
        // Shows that the ids above really matched. If they did not, the sections would stay shut
        // and the test would check little more than their headers.
        EXPECT_GT(ImGui::GetCursorPosY(), 2000.0f) << "the open sections laid out their rows";
        ImGui::End();
        ImGui::Render();
    }
}

TEST_F(HeadlessGui, AGivenWidthSizesTheNextComboBoxOnly) {
    inspector::ImGuiInspectorUi ui;
    ImGui::NewFrame();
    // Pins the window's width, from which the GUI derives a combo box's own width, so the second
    // box is sure to be wider than 200.
    ImGui::SetNextWindowSize(ImVec2(600, 400));
    ImGui::Begin("widths");
    ui.next_width(160.0f);
    // As ImGui demands, the end call is made only when the begin call answered true, that is, when
    // the list is open.
    if (ui.begin_combo("given", "-")) ui.end_combo();
    // The rectangle is that of the last item, so it must be read before the second combo box is
    // drawn.
    const float given = ImGui::GetItemRectSize().x;
    if (ui.begin_combo("own", "-")) ui.end_combo();
    const float own = ImGui::GetItemRectSize().x;
    ImGui::End();
    // Only sizes are read, so the frame is closed without rendering it.
    ImGui::EndFrame();
    EXPECT_EQ(given, 160.0f);
    EXPECT_GT(own, 200.0f) << "the next one takes the GUI's width again";
}

TEST_F(HeadlessGui, AChipTakesItsWidthAndAFieldsHeight) {
    inspector::ImGuiInspectorUi ui;
    ImGui::NewFrame();
    ImGui::Begin("chips");
    ui.chip("X", 18.0f, {45, 45, 45});
    const ImVec2 size = ImGui::GetItemRectSize();
    // The height of a framed field, which is the text's height plus the padding above and below.
    // It is asked for inside the window, whose font it depends on.
    const float line_height = ImGui::GetFrameHeight();
    ImGui::End();
    ImGui::EndFrame();
    EXPECT_EQ(size.x, 18.0f);
    EXPECT_EQ(size.y, line_height);
}

TEST_F(HeadlessGui, ACompactButtonAnswersTrueOnTheFrameItsClickIsReleased) {
    ImGuiIO& io = ImGui::GetIO();
    inspector::ImGuiInspectorUi ui;
    ImVec2 centre;
    std::vector<bool> clicks;
    // Frames: lay out, hover, press, release.
    for (int frame = 0; frame < 4; ++frame) {
        // The mouse goes to where the frame before found the button. In the first frame no place
        // is known yet, so the pointer is at the origin.
        io.MousePos = centre;
        // The button is down in frame 2 alone, so frame 3 sees the release. ImGui counts a click
        // when the mouse is let go over the item it was pressed on, hence true only in the last
        // frame.
        io.MouseDown[0] = frame == 2;
        ImGui::NewFrame();
        // A fixed position keeps the button in place between frames; otherwise the centre taken
        // from the last frame might miss it.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("bindings");
        clicks.push_back(ui.compact_button("+"));
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        centre = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
        ImGui::End();
        ImGui::EndFrame();
    }
    EXPECT_EQ(clicks, (std::vector<bool>{false, false, false, true}));
}

}  // namespace
}  // namespace tavik
