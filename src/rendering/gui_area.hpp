#pragma once
// GuiArea: the root area of a GUI run, as GameHooks::ui hands it over. Game
// code draws with the ImGui functions while the area is current; it needs
// nothing else of the GUI's machinery (rendering/gui.hpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/window.hpp"

struct ImGuiContext;

namespace tavik {

using ViewportId = std::uint64_t;
inline constexpr ViewportId root_viewport_id = 0;

// How a viewport's window is made.
struct ViewportBuilder {
    std::string title;
    std::optional<PhysicalSize> inner_size;  // logical units
};

class GuiShared;

// The root area of a GUI run, handed to GameHooks::ui. Draw with the ImGui
// functions while it is current; show_viewport_immediate runs `ui` in a window
// of its own (from the frame after its window was made).
class GuiArea {
public:
    GuiArea(ImGuiContext* context, std::weak_ptr<GuiShared> shared, bool close_requested = false)
        : context_(context), shared_(std::move(shared)), close_requested_(close_requested) {}

    ImGuiContext* context() const { return context_; }
    // For the area of a viewport window: its close button was pressed since the last run.
    bool close_requested() const { return close_requested_; }

    void show_viewport_immediate(ViewportId id, const ViewportBuilder& builder,
                                 const std::function<void(GuiArea&)>& ui);

private:
    ImGuiContext* context_;
    std::weak_ptr<GuiShared> shared_;
    bool close_requested_;
};

}  // namespace tavik
