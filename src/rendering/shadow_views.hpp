#pragma once
// Shadow views: which layers of the shadow atlas each shadow-casting light
// renders into, and the view-projection matrix of every such layer. Point
// lights take six cube faces, spot lights one view, directional and sun
// lights three cascades fitted to the camera. Slots and views are rebuilt
// from the lights every frame and kept nowhere.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "rendering/shader_limits.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/light.hpp"

namespace tavik {

inline constexpr std::uint32_t no_shadow_view = 0xFFFFFFFF;

// A light's layers are first_view .. first_view + view_count - 1.
struct ShadowViewSlot {
    std::uint32_t first_view = no_shadow_view;
    std::uint32_t view_count = 0;

    bool operator==(const ShadowViewSlot&) const = default;
};

struct ShadowView {
    std::uint32_t layer = 0;  // the view index and the atlas layer it renders into
    glm::mat4 view_proj{0.0f};  // world space to clip space with depth 0..1
};

namespace shadow {

// Views a light of this kind takes: 6, 1, 3 or none.
std::uint32_t views_for(LightType type);

// One slot per light, in order, first fit: a light whose views no longer fit
// the 16 layers gets none, and a later one that needs fewer may still fit.
// Lights at `max_lights` or later, switched off or casting no shadow get none.
std::vector<ShadowViewSlot> allocate_view_slots(std::span<const LightEntry> lights, std::uint32_t max_lights);

// The views of every light that has a slot, in light order, each light's views
// consecutive. Without a camera the cascades of directional and sun lights are
// zero matrices: their layers are only cleared.
std::vector<ShadowView> build_views(std::span<const LightEntry> lights, std::uint32_t max_lights,
                                    const CameraData* camera, std::uint32_t shadow_map_resolution,
                                    float shadow_max_distance);

// The side of one atlas layer: the resolution, but at least 16 texels.
std::uint32_t atlas_side(std::uint32_t shadow_map_resolution);

// The space a shadow view renders, as six planes (left, right, bottom, top,
// near, far) from its matrix; a point p is inside where dot(plane, (p, 1)) >= 0
// for all six. A zero matrix (a cascade without a camera) holds nothing.
class ViewVolume {
public:
    explicit ViewVolume(const glm::mat4& view_proj);
    // True when no part of the sphere can reach the view: it lies wholly
    // beyond one of the planes.
    bool excludes(const BoundingSphere& sphere) const;
    bool empty() const { return empty_; }

private:
    std::array<glm::vec4, 6> planes_{};
    bool empty_ = false;
};

}  // namespace shadow
}  // namespace tavik
