#pragma once
// The node tree of a car glb: body, wheels, springs, axles, pins, spinner,
// aerial and collision, each at its parameters.txt offset, with the extras the
// game's car set-up reads. Node names and extras keys are the contract.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "convert/car_lists.hpp"
#include "convert/car_params.hpp"
#include "convert/mesh_builder.hpp"
#include "dravon/hul_file.hpp"
#include "glb/glb_builder.hpp"

namespace dravon_converter::cars {

// The quaternion (x, y, z, w) turning `from` onto `to`; opposite directions give a
// half turn about an axis perpendicular to `from`.
std::array<float, 4> rotation_between(glm::vec3 from, glm::vec3 to);

// "front_left", "front_right", "back_left", "back_right" for 0 to 3, else the number.
std::string corner_suffix(std::int32_t number);

// What the parts add up to, for the root's extras and the converted car.
struct PartTotals {
    float wheel_mass = 0.0f;
    float wheel_volume = 0.0f;  // m³
    float ground_offset = 0.0f;  // metres below the origin to the lowest wheel bottom
};

struct CollisionPart {
    std::uint32_t node = 0;
    std::size_t hulls = 0;
    float volume = 0.0f;  // m³
    std::uint32_t left_out = 0;
    std::size_t spheres = 0;
};

class CarNodeBuilder {
public:
    CarNodeBuilder(glb::GlbBuilder& glb, glb::MeshBuilder& meshes, const CarModels& models, const CarParams& params,
                   float scale, const Reporter& reporter);

    // Every part in order: body, wheels, springs then axles, pins, spinner, aerial.
    void build_parts();
    // The "collision" node over the hull nodes, the spheres in its extras; appended last.
    tavik::Result<CollisionPart> build_collision(const reader::HullFile& hulls);
    // The root "model" over every part, with the parameters and the computed keys as extras.
    std::uint32_t build_root(const std::string& key, std::size_t hull_spheres, float hull_volume);

    const std::vector<std::string>& part_lines() const { return part_lines_; }
    const std::vector<std::uint32_t>& children() const { return children_; }
    const PartTotals& totals() const { return totals_; }
    std::size_t root_extras_count() const { return root_extras_count_; }

private:
    std::optional<std::uint32_t> model_mesh(std::int32_t number, bool environment);
    glm::vec3 translation(const glm::vec3& legacy) const;
    float model_width(std::int32_t number) const;

    void build_body();
    void build_wheel(const ParamSection& section);
    void build_spring_or_axle(const ParamSection& section, const glm::vec3& model_axis);
    void build_pin(const ParamSection& section);
    void build_spinner(const ParamSection& section);
    void build_aerial(const ParamSection& section);

    glb::GlbBuilder& glb_;
    glb::MeshBuilder& meshes_;
    const CarModels& models_;
    const CarParams& params_;
    float scale_;
    const Reporter& reporter_;
    std::map<std::pair<std::int32_t, bool>, std::uint32_t> mesh_cache_;
    std::map<std::int32_t, glm::vec3> pin_offsets_;  // WHEEL number -> its Offset1, legacy
    std::vector<std::string> part_lines_;
    std::vector<std::uint32_t> children_;
    PartTotals totals_;
    std::size_t root_extras_count_ = 0;
};

}  // namespace dravon_converter::cars
