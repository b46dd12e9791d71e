#include "rendering/gui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "window_gpu_fixture.hpp"

namespace tavik {
namespace {

using testing::WindowGpuFixture;

constexpr std::uint32_t bgra(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t{b} | (std::uint32_t{g} << 8) | (std::uint32_t{r} << 16) | (0xFFu << 24);
}

// A green panel across the top quarter of the window.
void green_banner(GuiArea& /*root*/) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(64, 16));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 1, 0, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin("banner", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

TEST_F(WindowGpuFixture, GuiIsPaintedOverTheFrameTopRowFirst) {
    auto gui = GuiState::create(*gpu, window);
    EXPECT_FALSE(gui->has_output());
    // Two runs: the first lays the window out, the second draws it where it was placed.
    gui->run(green_banner, true);
    gui->run(green_banner, true);
    ASSERT_TRUE(gui->has_output());

    auto frame = gpu->acquire_frame();
    ASSERT_TRUE(frame.has_value());
    gpu::ColorAttachment blue;
    blue.view = frame->view;
    blue.clear_value = {0, 0, 1, 1};
    gpu->device().begin_render_pass({.label = "blue", .color_attachments = {blue}}).end();
    gui->paint(*gpu, frame->view);

    const image::ReadbackImage picture = gpu->device().read_texture(frame->view);
    EXPECT_EQ(picture.at(32, 4), bgra(0, 255, 0));
    EXPECT_EQ(picture.at(32, 40), bgra(0, 0, 255));
    EXPECT_EQ(picture.at(32, 62), bgra(0, 0, 255));
}

TEST_F(WindowGpuFixture, ViewportsAreQueuedOnceAndDroppedWhenNoLongerShown) {
    auto gui = GuiState::create(*gpu, window);
    int runs = 0;
    auto show = [&](GuiArea& root) {
        root.show_viewport_immediate(7, ViewportBuilder{"tool", PhysicalSize{32, 32}}, [&](GuiArea&) { ++runs; });
        root.show_viewport_immediate(7, ViewportBuilder{"tool", PhysicalSize{32, 32}}, [&](GuiArea&) { ++runs; });
    };
    gui->run(show, true);
    // Shown twice before its window exists: queued once, its UI ran both times.
    ASSERT_EQ(gui->shared()->pending_windows.size(), 1u);
    EXPECT_EQ(runs, 2);

    gui->shared()->create_pending_windows(std::nullopt);
    EXPECT_TRUE(gui->shared()->pending_windows.empty());
    ASSERT_EQ(gui->shared()->windows.count(7), 1u);
    gui->run(show, true);
    EXPECT_EQ(runs, 4);

    // A run that no longer shows it closes its window.
    gui->run([](GuiArea&) {}, true);
    EXPECT_TRUE(gui->shared()->windows.empty());
    EXPECT_TRUE(gui->shared()->pending_windows.empty());
}

// The GUI pass is timed on the GPU; its mean shows once a frame's timestamps are back.
TEST_F(WindowGpuFixture, TheGuiPassIsTimedWhereTheDeviceHasTimestamps) {
    auto gui = GuiState::create(*gpu, window);
    EXPECT_FALSE(gui->gpu_time());
    for (int frame = 0; frame < 300 && !gui->gpu_time(); ++frame) {
        gui->run(green_banner, true);
        auto target = gpu->acquire_frame();
        ASSERT_TRUE(target.has_value());
        gui->paint(*gpu, target->view);
        gpu->submit();
    }
    if (!gpu->device().limits().timestamps) {
        EXPECT_FALSE(gui->gpu_time());
        GTEST_SKIP() << "no timestamp queries";
    }
    ASSERT_TRUE(gui->gpu_time());
    EXPECT_GE(*gui->gpu_time(), 0.0f);
}

}  // namespace
}  // namespace tavik
