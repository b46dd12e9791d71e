/*
 * Splits a level into grid cells, writes each cell and the mirror planes as glb nodes, and reports
 * or measures the whole. cell_groups sorts the meshes into named groups, and build_cells turns
 * such groups into one mesh and node each. On the way it ties mirror polygons to planes through
 * find_plane_of_point and counts them per plane, in the indexing mirror_plane_nodes expects for
 * its counts. Grouping and plane search work in legacy units, while plane nodes and the level
 * extent are converted with to_glb.
 */
#include "convert/world_cells.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/geometric.hpp>

#include "helper/checked.hpp"

namespace dravon_converter::level {

namespace json = tavik::json;

namespace {

// For the report only. A polygon with several bits counts under each of them, so the counts can
// add up to more than the polygons, and bits without a name go unreported.
constexpr std::pair<std::uint16_t, std::string_view> polygon_flag_names[] = {
    {0x0001, "quad"},   {0x0002, "double"},  {0x0004, "translucent"}, {0x0080, "mirror"}, {0x0100, "additive"},
    {0x0200, "texanim"}, {0x0400, "noenv"},   {0x0800, "env"},         {0x2000, "skip"},
};

// A mirror polygon's plane is found within this many legacy units.
constexpr float plane_tolerance = 2.0f;

glm::vec3 to_glb(const glm::vec3& legacy, float scale) { return glm::vec3(legacy.x, -legacy.y, -legacy.z) * scale; }

std::int32_t cell_key(float coordinate, float cell_units) {
    // Rounds down rather than towards zero: with cells of 100 units, -50 gives -1 and 50 gives 0,
    // where truncation would put both in cell 0. The cast saturates, so a huge coordinate lands in
    // an outermost cell.
    return tavik::checked::saturating_cast<std::int32_t>(std::floor(coordinate / cell_units));
}

// Where a polygon's corners meet on average, none without a valid corner.
std::optional<glm::vec3> polygon_centre(const reader::MeshBlock& mesh, const reader::LegacyPolygon& polygon) {
    glm::vec3 sum(0.0f);
    std::size_t count = 0;
    for (std::size_t c = 0; c < polygon.corner_count(); ++c) {
        // An invalid corner is left out of both the sum and the count, so the mean stays that of
        // the valid ones.
        if (polygon.indices[c] >= mesh.vertices.size()) continue;
        sum += mesh.vertices[polygon.indices[c]].position;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / static_cast<float>(count);
}

}  // namespace

void report_world(const reader::WorldFile& world, float scale, const Reporter& reporter) {
    std::size_t polygons = 0, quads = 0, vertices = 0, untextured = 0;
    std::vector<std::size_t> flag_counts(std::size(polygon_flag_names), 0);
    // Starting from the infinities lets the first vertex set both bounds.
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    for (const auto& mesh : world.meshes) {
        vertices += mesh.mesh.vertices.size();
        for (const auto& vertex : mesh.mesh.vertices) {
            low = glm::min(low, vertex.position);
            high = glm::max(high, vertex.position);
        }
        for (const auto& polygon : mesh.mesh.polygons) {
            ++polygons;
            if (polygon.is_quad()) ++quads;
            if (polygon.texture < 0) ++untextured;
            for (std::size_t f = 0; f < flag_counts.size(); ++f) {
                if ((polygon.flags & polygon_flag_names[f].first) != 0) ++flag_counts[f];
            }
        }
    }
    // Without a vertex the bounds are still infinite, so the size is given as zero instead.
    const glm::vec3 size = vertices > 0 ? (high - low) * scale : glm::vec3(0.0f);
    reporter.info(fmt::format("  .w        {} meshes · {} polygons ({} quads, {} triangles) · {} vertices", world.meshes.size(),
                              polygons, quads, polygons - quads, vertices));
    reporter.info(fmt::format("  .w        {} big cubes · {} env colors · {} untextured polygons", world.big_cubes.size(),
                              world.env_colors.size(), untextured));
    reporter.info(fmt::format("  size      {:.1f} × {:.1f} × {:.1f} m (x × y × z)", size.x, size.y, size.z));
    std::vector<std::string> flags;
    for (std::size_t f = 0; f < flag_counts.size(); ++f) {
        if (flag_counts[f] > 0) flags.push_back(fmt::format("{} {}", polygon_flag_names[f].second, flag_counts[f]));
    }
    reporter.info(fmt::format("  flags     {}", fmt::join(flags, " · ")));
    for (std::size_t i = 0; i < world.tex_anims.size(); ++i) {
        const auto& frames = world.tex_anims[i].frames;
        float delay = 0.0f;
        // A set, so a page used by several frames is listed once and the pages come out in order.
        std::set<std::int32_t> pages;
        for (const auto& frame : frames) {
            delay += frame.delay;
            pages.insert(frame.texture);
        }
        reporter.info(fmt::format("  texanim   {}: {} frames, total delay {:.2f}, pages [{}]", i, frames.size(), delay,
                                  fmt::join(pages, ", ")));
    }
}

std::vector<CellGroup> cell_groups(const reader::WorldFile& world, float scale) {
    // The cube centres are in legacy units, so the cell size is converted to them once instead of
    // converting each centre. The scale must not be zero.
    const float cell_units = cell_size_metres / scale;
    // The ordered map makes the numbering depend on the grid position, x before z, and not on the
    // order of the cubes.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>> cells;
    std::vector<bool> placed(world.meshes.size(), false);
    for (const auto& cube : world.big_cubes) {
        // The cell is created even if the cube adds no mesh to it, and such an empty cell still
        // takes a number.
        auto& cell = cells[{cell_key(cube.center.x, cell_units), cell_key(cube.center.z, cell_units)}];
        for (std::size_t index : cube.mesh_indices) {
            // Several cubes may list the same mesh. The first one gets it, so that its polygons
            // are not built twice.
            if (index >= world.meshes.size() || placed[index]) continue;
            placed[index] = true;
            cell.push_back(index);
        }
    }
    std::vector<CellGroup> groups;
    for (auto& [key, meshes] : cells) groups.push_back({fmt::format("cell_{:03}", groups.size()), std::move(meshes)});
    // Collects the meshes that no cube lists, which would otherwise be lost. The group is added
    // last, even when empty.
    CellGroup rest{"rest", {}};
    for (std::size_t m = 0; m < world.meshes.size(); ++m) {
        if (!placed[m]) rest.meshes.push_back(m);
    }
    groups.push_back(std::move(rest));
    return groups;
}

std::optional<std::size_t> find_plane_of_point(std::span<const reader::MirrorPlane> planes, const glm::vec3& point) {
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const auto& plane = planes[i];
        glm::vec3 low = plane.corners[0];
        glm::vec3 high = plane.corners[0];
        for (const auto& corner : plane.corners) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        // A plane lying along the axes has a box without thickness, so without this margin a point
        // slightly off it would be missed.
        low -= plane_tolerance;
        high += plane_tolerance;
        if (glm::any(glm::lessThan(point, low)) || glm::any(glm::greaterThan(point, high))) continue;
        // This is a distance in legacy units only if the plane's normal has length 1.
        const float distance = std::fabs(glm::dot(plane.normal, point) + plane.plane_d);
        // Written as a negation so that a NaN distance is rejected too.
        if (!(distance <= plane_tolerance)) continue;
        // The nearest plane wins, and on a tie the one with the lower index.
        if (!best || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The groups' mesh indices are used unchecked and must lie within world.meshes, as those from
// cell_groups do.
BuiltCells build_cells(glb::GlbBuilder& glb, glb::MeshBuilder& builder, const reader::WorldFile& world,
                       std::span<const CellGroup> groups, std::span<const reader::MirrorPlane> planes,
                       const std::function<void(float)>& progress) {
    // Each mesh's first env colour: the env polygons of the meshes before it.
    std::vector<std::size_t> first_env(world.meshes.size() + 1, 0);
    for (std::size_t m = 0; m < world.meshes.size(); ++m) {
        std::size_t count = 0;
        for (const auto& polygon : world.meshes[m].mesh.polygons) {
            if ((polygon.flags & reader::polygon_flag_env) != 0) ++count;
        }
        first_env[m + 1] = first_env[m] + count;
    }
    BuiltCells built;
    built.mirror_polygons.assign(planes.size(), 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (progress) progress(static_cast<float>(g) / static_cast<float>(groups.size()));
        glb::MeshGroups primitives;
        for (std::size_t m : groups[g].meshes) {
            const reader::MeshBlock& mesh = world.meshes[m].mesh;
            std::size_t env = first_env[m];
            for (const auto& polygon : mesh.polygons) {
                bool has_env = false;
                std::uint32_t env_color = 0;
                if ((polygon.flags & reader::polygon_flag_env) != 0) {
                    has_env = env < world.env_colors.size();
                    if (has_env) env_color = world.env_colors[env];
                    // Moves on even when the colour list has run out, so that each env polygon
                    // keeps its own place in the run.
                    ++env;
                }
                std::int16_t plane = -1;
                if ((polygon.flags & glb::polygon_flags::mirror) != 0) {
                    const auto centre = polygon_centre(mesh, polygon);
                    const auto found = centre ? find_plane_of_point(planes, *centre) : std::nullopt;
                    // A hidden mirror polygon still gets its plane but is left out of both counts.
                    const bool shown = (polygon.flags & glb::polygon_flags::hidden) == 0;
                    // The plane is passed on as a signed 16-bit number with -1 for none. An index
                    // too large for that is treated like a plane not found.
                    if (found && *found <= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
                        plane = static_cast<std::int16_t>(*found);
                        if (shown) ++built.mirror_polygons[*found];
                    } else if (shown) {
                        ++built.unplaced_mirror_polygons;
                    }
                }
                builder.add_polygon(primitives, mesh, polygon, has_env, env_color, plane, nullptr);
            }
        }
        const auto mesh = glb::build_mesh(builder, glb, groups[g].name, std::move(primitives));
        // A group that yields no mesh gets neither node nor report line, so the nodes can be fewer
        // than the groups.
        if (!mesh) continue;
        built.nodes.push_back(glb.add_node(json::Object{{"name", groups[g].name}, {"mesh", mesh->mesh}}));
        built.lines.push_back(fmt::format("  {:<14} {:>4} meshes {:>3} primitives {:>6} vertices {:>6} triangles",
                                          groups[g].name, groups[g].meshes.size(), mesh->primitives, mesh->vertices,
                                          mesh->triangles));
        built.triangles += mesh->triangles;
    }
    // Reports completion even when there are no groups.
    if (progress) progress(1.0f);
    return built;
}

// Adds one child node per plane under a common parent, or nothing at all without planes.
std::optional<std::uint32_t> mirror_plane_nodes(glb::GlbBuilder& glb, std::span<const reader::MirrorPlane> planes,
                                                std::span<const std::size_t> polygon_counts, float scale,
                                                const Reporter& reporter) {
    if (planes.empty()) return std::nullopt;
    const char* axes[] = {"x", "y", "z"};
    json::Array children;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const auto& plane = planes[i];
        const std::string name = fmt::format("mirror_{}", i);
        std::array<glm::vec3, 4> corners;
        // Converted before the bounds are taken, because negating an axis swaps its low and high:
        // y from -3 to 5 becomes -5 to 3 at scale 1.
        for (std::size_t c = 0; c < 4; ++c) corners[c] = to_glb(plane.corners[c], scale);
        glm::vec3 low = corners[0], high = corners[0];
        for (const auto& corner : corners) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        const glm::vec3 middle = (low + high) / 2.0f;
        const glm::vec3 normal(plane.normal.x, -plane.normal.y, -plane.normal.z);
        // The normal keeps its length, so d alone takes the scale and the plane equation still
        // holds. For normal (0, 1, 0), d -100 and scale 0.01, the point y = 100 becomes y = -1,
        // the normal (0, -1, 0) and d -1, which again sums to 0.
        const float d = plane.plane_d * scale;
        // A count list shorter than the planes is accepted and gives 0 for the rest.
        const std::size_t polygons = i < polygon_counts.size() ? polygon_counts[i] : 0;
        reporter.info(fmt::format("  {:<10} normal ({}, {}, {}) d {:<10} --> normal ({:.2f}, {:.2f}, {:.2f}) d {:.4f}", name,
                                  plane.normal.x, plane.normal.y, plane.normal.z, plane.plane_d, normal.x, normal.y,
                                  normal.z, d));
        reporter.info(fmt::format("  {:<10} size {:.2f} × {:.2f} m at ({:.2f}, {:.2f}, {:.2f}), flag {}, {} mirror polygons",
                                  name, high.x - low.x, high.z - low.z, middle.x, middle.y, middle.z, plane.flags, polygons));
        // The extras hold the bounds and corners in level coordinates, not relative to the node,
        // although the node itself is moved to the middle.
        json::Object extras{{"dravon_mirror_plane_node", true},
                            {"dravon_mirror_plane", i},
                            {"mirror_flag", plane.flags},
                            {"mirror_plane_d", d},
                            {"mirror_polygons", polygons}};
        for (int a = 0; a < 3; ++a) {
            extras.set(fmt::format("mirror_normal_{}", axes[a]), normal[a]);
            extras.set(fmt::format("mirror_min_{}", axes[a]), low[a]);
            extras.set(fmt::format("mirror_max_{}", axes[a]), high[a]);
            for (std::size_t c = 0; c < 4; ++c) extras.set(fmt::format("mirror_corner_{}_{}", c, axes[a]), corners[c][a]);
        }
        const std::uint32_t child = glb.add_node(json::Object{
            {"name", name}, {"translation", json::Array{middle.x, middle.y, middle.z}}, {"extras", std::move(extras)}});
        children.emplace_back(child);
    }
    // The parent comes last because it needs the indices of its children.
    return glb.add_node(json::Object{{"name", "mirror_planes"}, {"children", std::move(children)}});
}

LevelExtent level_extent(const reader::WorldFile& world, float scale) {
    constexpr float smallest = 100.0f;
    constexpr float largest = 450.0f;
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    bool any = false;
    for (const auto& mesh : world.meshes) {
        for (const auto& vertex : mesh.mesh.vertices) {
            const glm::vec3 p = to_glb(vertex.position, scale);
            // A single infinite coordinate would make the whole extent infinite, so such vertices
            // are left out.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
            low = glm::min(low, p);
            high = glm::max(high, p);
            any = true;
        }
    }
    // The fallback when no vertex is finite: the smallest extent around the origin, with the last
    // field true to set it apart from a measured one.
    if (!any) return LevelExtent{glm::vec3(0.0f), smallest, true};
    const glm::vec3 size = high - low;
    // Half the longest side plus half as much again: 200 m gives 150. The limits then raise the 30
    // of a 40 m level to 100 and cut the 525 of a 700 m level to 450.
    const float half = 0.75f * std::max({size.x, size.y, size.z});
    return LevelExtent{(low + high) / 2.0f, tavik::checked::clamp(half, smallest, largest), false};
}

}  // namespace dravon_converter::level
