#pragma once
// What the editor has picked: in edit mode a click on the view picks the
// nearest node under the cursor in the active scene whose camera shows that
// spot (or the node holding it that a scene controller drives); a click on
// nothing drops the pick.

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "helper/math.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/node.hpp"

namespace tavik {
struct State;
struct Scene;
}  // namespace tavik

namespace tavik::inspector {

// The world ray through a window pixel (origin at the bottom left) of the
// camera: from the eye in a perspective, along the view in an orthographic
// box; none while the camera's matrices are not built.
std::optional<Ray> cursor_ray(const CameraData& camera, glm::vec2 position);

class EditSelection {
public:
    // The frame's click (a completed press of the left button) while the state
    // is in edit mode; other frames change nothing. A camera never given a
    // resolution sees a view of the window's size, as the renderer draws it.
    void pick_on_click(State& state, std::uint32_t window_width, std::uint32_t window_height);
    // Picks the nearest node under `position` in the active scenes, or drops the pick.
    void pick_at(State& state, glm::vec2 position, std::uint32_t window_width, std::uint32_t window_height);
    void select(std::uint32_t scene_id, NodeItem node);
    void clear();

    // The picked node and its scene while both are still there, else none.
    struct Picked {
        Scene* scene;
        NodeItem node;
    };
    std::optional<Picked> picked(State& state) const;

private:
    std::uint32_t scene_id_ = 0;
    NodeItem node_;
};

}  // namespace tavik::inspector
