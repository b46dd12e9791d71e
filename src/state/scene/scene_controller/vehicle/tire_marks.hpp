#pragma once
// Rubber marks where a vehicle's tyres slide, lock or spin: pieces laid as
// instances of one "Tire Marks" node carrying a unit quad, so thousands of
// pieces cost one node. The pieces form a ring that grows in blocks up to
// `max_pieces`; beyond it the oldest piece is reused.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "state/scene/components/component.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct Scene;

// One wheel's contact this frame, in wheel order.
struct TireMarkWheel {
    bool on_ground = false;
    glm::vec3 point{0.0f};   // contact point, world space
    glm::vec3 normal{0.0f};  // ground normal there
    float slide = 0.0f;      // sideways, 0..1
    float width = 0.0f;      // of the mark, m
    float lock = 0.0f;       // locking or spinning, 0..1
};

// The mark width of a wheel: the settings' while `width_auto` is off, else
// its measured width, else 0.6 times its radius.
float tire_mark_width(const TireMarkSettings& settings, const VehicleWheel& wheel);

class TireMarks {
public:
    // Lays the pieces of one frame; disabled settings remove the marks node.
    void update(Scene& scene, const TireMarkSettings& settings, std::span<const TireMarkWheel> wheels);
    // Follows the settings' colour, so an edit shows at once.
    void set_color(const glm::vec3& color);
    // Flags the marks node for removal and forgets everything.
    void clear();
    // Takes the marks node out of the scene and forgets everything.
    void remove(Scene& scene);
    void reset();

    std::size_t pieces() const { return pieces_.size(); }
    std::size_t used() const { return used_; }
    const NodeItem& node() const { return node_; }
    const std::vector<InstanceItem>& piece_items() const { return pieces_; }

private:
    struct LastPoint {
        bool valid = false;
        glm::vec3 point{0.0f};
    };
    // Whether the scene still holds the marks node.
    bool in_scene(const Scene& scene) const;
    void build_node(Scene& scene, const TireMarkSettings& settings);
    void grow(std::uint64_t max_pieces, const instance::NodePlacement& placement);
    void lay(const glm::mat4& matrix, float alpha, const instance::NodePlacement& placement);

    std::vector<InstanceItem> pieces_;
    std::size_t used_ = 0;
    std::uint64_t ring_ = 0;
    std::vector<LastPoint> last_;
    NodeItem node_;
    ComponentItem material_;
};

}  // namespace tavik
