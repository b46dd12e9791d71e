/*
 * Builds the extra child nodes of two front-end object types, chosen by the object's type number.
 * The letter wheel is made here from the first extra model, while the track screen is left to
 * track_screen. Both get the same glb to append to, and an empty list means the object gets no
 * child.
 */
#include "convert/name_stand.hpp"

#include <fmt/format.h>

#include "convert/track_screen.hpp"

namespace dravon_converter::frontend {

namespace json = tavik::json;

namespace {

// The wheel turns about its z axis to show the 30 letters; the game finds it by name.
std::vector<std::uint32_t> name_wheel(glb::GlbBuilder& glb, glb::MeshBuilder& builder,
                                      std::span<const reader::MeshBlock* const> extra_models, float scale,
                                      const Reporter& reporter) {
    // A missing wheel is no error: the stand is converted without it.
    if (extra_models.empty() || extra_models.front() == nullptr) {
        reporter.warning_str("  name stand: namewheel.m missing - no wheel");
        return {};
    }
    const reader::MeshBlock& wheel = *extra_models.front();
    glb::MeshGroups groups;
    for (const reader::LegacyPolygon& polygon : wheel.polygons) builder.add_polygon(groups, wheel, polygon, false, 0, -1, nullptr);
    const auto mesh = glb::build_mesh(builder, glb, "namewheel", std::move(groups));
    // Without a mesh a node would have nothing to show, so none is added.
    if (!mesh) return {};
    // Relative to the object's own node, as this becomes its child. No axis is negated: a scale of
    // 0.01 gives (0, 4.9, 0.8).
    const float at[] = {0.0f * scale, 490.0f * scale, 80.0f * scale};
    reporter.info(fmt::format("  name stand: child node 'namewheel' at ({:.2f}, {:.2f}, {:.2f}) m, turns about its z axis "
                              "(30 letters)",
                              at[0], at[1], at[2]));
    return {glb.add_node(json::Object{{"name", "namewheel"}, {"mesh", mesh->mesh}, {"translation", json::Array{at[0], at[1], at[2]}}})};
}

}  // namespace

std::vector<std::uint32_t> name_stand(std::int32_t object_type, glb::GlbBuilder& glb, glb::MeshBuilder& builder,
                                      std::span<const reader::MeshBlock* const> extra_models,
                                      const std::filesystem::path& game_dir, float scale, const Reporter& reporter) {
    if (object_type == name_entry_type) return name_wheel(glb, builder, extra_models, scale, reporter);
    if (object_type == track_screen_type) return track_screen(glb, game_dir, scale, reporter);
    return {};
}

}  // namespace dravon_converter::frontend
