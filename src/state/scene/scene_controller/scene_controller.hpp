#pragma once
// The interface of node-bound scene controllers (vehicles, characters). A
// scene runs its controllers once per phase and frame: `Pre` ones before the
// physics step (and again, through update_after_physics, after it), `Post`
// ones after the physics step and the camera controllers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_mode.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

struct Scene;
struct FrameContext;

enum class ControllerPhase : std::uint8_t { Pre = 0, Post = 1 };

// What a controller read from a scene file is attached with.
struct ControllerAttachContext {
    Scene& scene;                        // the scene being loaded
    const std::vector<NodeItem>& nodes;  // every node loaded into it
};

struct SceneControllerBase {
    std::string name;
    bool is_enabled = true;
    ControllerPhase phase = ControllerPhase::Pre;
};

class SceneController {
public:
    virtual ~SceneController() = default;

    virtual const SceneControllerBase& base() const = 0;
    virtual std::string_view tag_name() const = 0;
    // Once, after the scene loader read the controller and before it joins the
    // scene's list: stored references are resolved against what was loaded.
    virtual void attach(ControllerAttachContext& context) { (void)context; }
    // The phase update.
    virtual void update(Scene& scene, FrameContext& frame, float frame_factor) = 0;
    // Only controllers of phase Pre receive it, after the physics step.
    virtual void update_after_physics(Scene& scene, FrameContext& frame, float frame_factor) {
        (void)scene;
        (void)frame;
        (void)frame_factor;
    }
    virtual void run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) {
        (void)scene;
        (void)old_mode;
        (void)new_mode;
    }
    // The controllers of the engine run only while the game application is alive.
    virtual bool should_update(std::uint8_t run_mode) const { return run_mode == game_run_mode; }
    // A node (with its subtree) leaves the scene: drop references to it.
    virtual void node_removed(const NodeItem& node) { (void)node; }
    // The whole scene was detached.
    virtual void scene_cleared() {}
    // Game code takes the controller out of the scene's list: undo its effects on the scene.
    virtual void detach(Scene& scene) { (void)scene; }
    // The node the controller drives, empty while it has none; the inspector
    // shows the controller with that node.
    virtual NodeItem bound_node() const { return {}; }
    // The inspector added the controller for this node: it keeps the node as
    // its own, for its set-up to start from.
    virtual void adopt_node(const NodeItem& node) { (void)node; }
};

}  // namespace tavik
