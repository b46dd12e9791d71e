// Every registered kind's panel drawn one frame through the GUI library's
// implementation, headless (no window, no renderer): the GUI's own checks of
// its id and scope stacks must hold.

#include <gtest/gtest.h>

#include <imgui.h>

#include "inspector/imgui_inspector_ui.hpp"
#include "state/scene/components/component_panel.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

class HeadlessGui : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    ImGuiContext* context_ = nullptr;
};

TEST_F(HeadlessGui, EveryPanelDrawsAFrameWithBalancedStacks) {
    NodeItem node = Node::create("n");
    std::vector<ComponentItem> items;
    for (const ComponentKind* kind : component_registry::kinds()) {
        if (kind->panel == nullptr) continue;
        items.push_back(kind->make(std::string(kind->label)));
        node.write()->add_component(items.back());
    }
    ASSERT_FALSE(items.empty());
    inspector::ImGuiInspectorUi ui;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("inspector");
        for (const auto& item : items) EXPECT_FALSE(inspector::component_section(item, {.node = node}, ui));
        ImGui::End();
        ImGui::Render();
        EXPECT_NE(ImGui::GetDrawData(), nullptr);
    }
}

}  // namespace
}  // namespace tavik
