#pragma once
// The interface of camera controllers: each frame a camera lends its
// controller the camera's data to move; a controller that answers true has
// the camera's projection recomputed.

#include <cstdint>
#include <string>
#include <string_view>

#include "state/scene/camera.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

struct Scene;

struct CameraControllerBase {
    bool is_enabled = true;
    std::string name;
    std::string icon;
};

class CameraController {
public:
    virtual ~CameraController() = default;

    virtual const CameraControllerBase& base() const = 0;
    virtual CameraControllerBase& base_mut() = 0;
    virtual std::string_view tag_name() const = 0;

    // Whether the controller runs in this run mode.
    virtual bool runs_in_mode(std::uint8_t run_mode) const { return run_mode != 0; }
    // Moves or changes the camera; `node` is the camera's node (unlocked, may
    // be empty). Answers whether it wrote the camera's data.
    virtual bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& data,
                               float frame_factor) = 0;
};

}  // namespace tavik
