/*
 * Writes a level's collision polygons as a glb of their own: convert_collision adds the surface
 * nodes, one root node named after the level gathers them, and the file goes into the level's
 * folder under the lower-cased name.
 */
#include "convert/level_collision.hpp"

#include <fmt/format.h>

#include "convert/collision.hpp"
#include "glb/write_glb.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::level {

tavik::Result<std::filesystem::path> write_collision_glb(const reader::CollisionFile& collision, std::string_view level_name,
                                                         const ConvertSettings& settings, const Reporter& reporter) {
    collision::report_collision_file(collision, reporter);
    glb::GlbBuilder glb;
    collision::CollisionStats stats;
    const auto nodes = collision::convert_collision(glb, collision, settings.scale, false, stats);
    const std::string name = tavik::utf8::to_lower(level_name);
    tavik::json::Array children;
    for (std::uint32_t node : nodes) children.push_back(node);
    const std::uint32_t roots[] = {glb.add_node(tavik::json::Object{{"name", name + "_collision"}, {"children", std::move(children)}})};
    const auto path = settings.level_dir(level_name) / (name + "_collision.glb");
    // A failed write returns before the statistics and the file_written line, so the report lists
    // the glb as written only after success. The error is handed to the caller, which gets the
    // path otherwise.
    if (auto written = glb::write_glb(glb, path, roots, reporter); !written) return written.error();
    stats.report(reporter);
    reporter.info(fmt::format("  {} nodes (collision_<surface>) · friction = grip × 0.7 (tavik_friction) · surface values in the extras",
                              nodes.size()));
    reporter.file_written(path);
    return path;
}

}  // namespace dravon_converter::level
