/*
 * Turns legacy collision data into hidden collider nodes of a glb and works out the physics values
 * that go with them. convert_bodies handles a whole simulated prop: it adds the visual mesh node,
 * then takes either one sphere fitted to the model or the hulls of a hull file, with wheels added
 * for object type 7. Each path yields node indices, a volume and a summary, and mass over volume
 * becomes the density stored in the caller's extras. body_nodes does the hull part and can be
 * called alone, but it knows nothing of mirroring, so mirrored hulls have to be flipped before
 * they reach it.
 */
#include "convert/bodies.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "convert/car_params.hpp"
#include "convert/mirror.hpp"
#include "core/files.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "dravon/hul.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::bodies {

namespace json = tavik::json;

namespace {

// A single NaN or infinity would spread through the centre into the summed volume, and from there
// into the density of the whole body. The check therefore rejects the hull before any of its
// numbers are used, face planes included.
bool all_finite(const reader::ConvexHull& hull) {
    for (const glm::vec3& v : hull.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    }
    for (const reader::Plane& face : hull.faces) {
        const glm::vec3& n = face.normal;
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || !std::isfinite(face.distance)) {
            return false;
        }
    }
    return true;
}

// The scalar triple product a · (b × c), which is six times the signed volume of the tetrahedron
// spanned by the origin and the three points. The sign depends on the winding, so the caller takes
// the absolute value.
float determinant(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

}  // namespace

// A hull that fails a check is counted in left_out and skipped without an error, so the result can
// hold no nodes at all. Volumes are added up across the kept hulls, and space that two hulls share
// is counted twice.
HullNodes body_nodes(glb::GlbBuilder& glb, const reader::HullFile& hulls, float scale) {
    HullNodes made;
    for (std::size_t i = 0; i < hulls.hulls.size(); ++i) {
        const reader::ConvexHull& hull = hulls.hulls[i];
        if (!all_finite(hull)) {
            ++made.left_out;
            continue;
        }
        const auto polygons = hull::face_polygons(hull);
        // A closed solid needs at least four faces, as a tetrahedron has. Anything less encloses
        // no volume.
        if (polygons.size() < 4) {
            ++made.left_out;
            continue;
        }
        // (x, -y, -z) is a rotation, so the outward winding of the faces survives.
        std::vector<glm::vec3> converted;
        glm::vec3 centre(0.0f);
        for (const glm::vec3& v : hull.vertices) {
            // With a scale of 0.01 the legacy point (100, 20, 50) becomes (1, -0.2, -0.5). The
            // order of the vertices is kept, because the polygon indices used below refer to it.
            converted.emplace_back(v.x * scale, -v.y * scale, -v.z * scale);
            centre += converted.back();
        }
        // The average of the vertices lies within a convex hull, so the tetrahedra from it to the
        // faces fill the hull without overlapping.
        centre /= static_cast<float>(converted.size());
        std::vector<std::uint32_t> indices;
        for (const auto& polygon : polygons) {
            // Splits each polygon into a fan around its first corner: five corners 0 to 4 give
            // (0,1,2), (0,2,3) and (0,3,4). This is valid because the faces are convex, and it
            // keeps their winding. A polygon with fewer than three corners gives no triangle.
            for (std::size_t j = 1; j + 1 < polygon.size(); ++j) {
                const std::size_t a = polygon[0];
                const std::size_t b = polygon[j];
                const std::size_t c = polygon[j + 1];
                indices.insert(indices.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                               static_cast<std::uint32_t>(c)});
                // Each triangle adds the tetrahedron between it and the centre. For a cube with
                // sides of 1 m, each of the 12 triangles has a determinant of 0.5 and adds 1/12
                // m³, which makes 1 m³ in total.
                made.volume += std::fabs(determinant(converted[a] - centre, converted[b] - centre, converted[c] - centre)) / 6.0f;
            }
        }
        std::vector<float> positions;
        for (const glm::vec3& v : converted) positions.insert(positions.end(), {v.x, v.y, v.z});
        const std::uint32_t position_accessor = glb.add_float_accessor(positions, "VEC3", true);
        const std::uint32_t index_accessor = glb.add_index_accessor(indices);
        // A hull is never drawn: it has no material, so the renderer keeps nothing for it.
        const std::uint32_t mesh = glb.add_mesh(
            fmt::format("hull_{}", i),
            json::Array{json::Object{{"attributes", json::Object{{"POSITION", position_accessor}}},
                                     {"indices", index_accessor}}});
        // These extras are the same three that collider_extras sets for the sphere, so a change to
        // how colliders are marked has to be made in both places.
        made.nodes.push_back(glb.add_node(json::Object{
            {"name", fmt::format("collision_hull_{}", i)},
            {"mesh", mesh},
            {"extras", json::Object{{"dravon_collision", true}, {tavik::node_extras_keys::camera_collision, false}, {tavik::node_extras_keys::visible, false}}},
        }));
    }
    return made;
}

namespace {

// Legacy point to engine axes and metres, x negated first in a mirrored level.
glm::vec3 engine_point(const glm::vec3& p, float scale, bool mirrored) {
    // The same turn of the axes as in body_nodes, so wheels and the sphere line up with the hulls.
    // In a mirrored level (100, 20, 50) at a scale of 0.01 gives (-1, -0.2, -0.5).
    return {(mirrored ? -p.x : p.x) * scale, -p.y * scale, -p.z * scale};
}

json::Object collider_extras() {
    return json::Object{{"dravon_collision", true}, {tavik::node_extras_keys::camera_collision, false}, {tavik::node_extras_keys::visible, false}};
}

// The box of the model's finite vertices in engine axes and metres; empty at the origin without any.
std::pair<glm::vec3, glm::vec3> bounds(const reader::MeshBlock& model, float scale, bool mirrored) {
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    bool first = true;
    for (const reader::LegacyVertex& v : model.vertices) {
        const glm::vec3 p = engine_point(v.position, scale, mirrored);
        // Tested after scaling, so a value that overflows in the conversion is dropped as well.
        // Such a vertex is skipped alone and the rest still count.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        // The first usable vertex replaces the zeros instead of being compared with them.
        // Otherwise the origin would always be part of the box, and a model lying away from it
        // would come out too large.
        low = first ? p : glm::min(low, p);
        high = first ? p : glm::max(high, p);
        first = false;
    }
    return {low, high};
}

// What one collider adds to its body: nodes to hang under it, volume for the density and a phrase
// for the report.
struct Collider {
    std::vector<std::uint32_t> nodes;
    float volume = 0.0f;
    std::string summary;
};

// A cube around the model's bounds standing in for the sphere the engine makes of it.
Collider sphere_collider(glb::GlbBuilder& glb, const reader::MeshBlock& model, float scale, bool mirrored) {
    const auto [low, high] = bounds(model, scale, mirrored);
    const glm::vec3 centre = (low + high) * 0.5f;
    const glm::vec3 half = (high - low) * 0.5f;
    // The radius is half the longest side of the box, not half its diagonal, so the corners of a
    // boxy model reach outside the sphere. A box of 0.2 × 0.4 × 0.1 m gives r = 0.2.
    const float r = std::max({half.x, half.y, half.z, 0.0f});
    std::vector<float> corners;
    for (std::uint32_t k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k choose the positive side in x, y and z, so corner 5 lies at (+r,
        // -r, +r). The index table below relies on this numbering.
        corners.insert(corners.end(), {centre.x + ((k & 1) != 0 ? r : -r), centre.y + ((k & 2) != 0 ? r : -r),
                                       centre.z + ((k & 4) != 0 ? r : -r)});
    }
    // Two triangles for each side, wound to face outwards. The first one, 0-2-1, has its normal
    // along -z, which is the side where bit 2 is clear.
    constexpr std::uint32_t indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    const std::uint32_t mesh = glb.add_mesh(
        "sphere", json::Array{json::Object{{"attributes", json::Object{{"POSITION", glb.add_float_accessor(corners, "VEC3", true)}}},
                                           {"indices", glb.add_index_accessor(indices)}}});
    Collider made;
    made.nodes.push_back(glb.add_node(json::Object{{"name", "collision_sphere"}, {"mesh", mesh}, {"extras", collider_extras()}}));
    // The volume of the sphere, 4/3 π r³, not that of the cube which carries it: r = 0.2 gives
    // about 0.0335 m³ where the cube has 0.064. The density has to fit the shape that is
    // simulated.
    made.volume = 4.1887903f * r * r * r;
    made.summary = fmt::format("sphere r {:.3f} m", r);
    return made;
}

struct Wheels {
    std::vector<std::uint32_t> nodes;
    float mass = 0.0f;
    float volume = 0.0f;
};

// The wheels of the body car's WHEEL sections that are present, each model read once.
Wheels body_wheels(glb::GlbBuilder& glb, glb::MeshBuilder& meshes, const CarParams& params,
                   const std::filesystem::path& game_dir, float scale, bool mirrored, const Reporter& reporter) {
    Wheels wheels;
    std::map<std::string, std::optional<std::pair<std::uint32_t, glm::vec3>>> built;  // path -> mesh, size in metres
    std::int32_t count = 0;
    for (const ParamSection& section : params.sections) {
        // A section without an IsPresent value is skipped too, since an empty optional does not
        // equal true.
        if (section.name != "WHEEL" || section.flag("IsPresent") != true) continue;
        // A section without its own number gets the count of present wheels before it. Absent
        // wheels do not advance the count, so of three unnumbered sections with the middle one
        // absent, the last becomes wheel 1.
        const std::int32_t number = section.number.value_or(count);
        ++count;
        const auto model_path = params.model_files(cars::model_number(section, "ModelNum"));
        std::optional<std::uint32_t> mesh;
        glm::vec3 size(0.0f);
        if (model_path) {
            // The entry is made before the file is read and stays empty when reading or building
            // fails. Later wheels with the same path then neither try the file again nor repeat
            // the warning, and simply have no mesh.
            auto [place, fresh] = built.try_emplace(*model_path);
            if (fresh) {
                // A path out of the game folder is refused, not looked up.
                const bool inside = files::stays_in_game_folder(*model_path);
                const auto file = inside ? files::resolve_ignoring_case(game_dir, *model_path) : std::nullopt;
                // A refused path and a missing file both become an error here, so they share the
                // warning below with models that cannot be read.
                auto model = file ? reader::read_model_first_lod(*file)
                                  : tavik::Result<reader::ModelFirstLod>(
                                        tavik::Error(inside ? "missing" : "absolute or leaving the game folder"));
                if (!model) {
                    reporter.warning(fmt::format("  wheel {}: {}: {} - no wheel mesh", number, *model_path,
                                                 model.error().to_string()));
                } else {
                    if (model->lod_count > 1) {
                        reporter.info(fmt::format("  {}: {} levels of detail - the first one is used", *model_path,
                                                  model->lod_count));
                    }
                    // The mesh has to be mirrored before its polygons are added, because the
                    // groups are filled from it as it stands.
                    if (mirrored) mirror::mirror_mesh(model->mesh);
                    glb::MeshGroups groups;
                    for (const auto& polygon : model->mesh.polygons) {
                        meshes.add_polygon(groups, model->mesh, polygon, false, 0, -1, nullptr);
                    }
                    // Passes false for mirrored because the mesh itself has already been flipped.
                    // Only the size is kept, since the wheel's place comes from its Offset1.
                    const auto [low, high] = bounds(model->mesh, scale, false);
                    const auto made = glb::build_mesh(meshes, glb, text::path_text(std::filesystem::path(*model_path).stem()),
                                                      std::move(groups));
                    if (made) place->second = std::pair{made->mesh, high - low};
                }
            }
            if (place->second) {
                mesh = place->second->first;
                size = place->second->second;
            }
        }
        // The wheel is taken as a cylinder lying along x, with its height as the diameter and its
        // x extent as the width. A mesh 0.02 m wide and 0.04 m high gives π × 0.02² × 0.02, about
        // 0.000025 m³. This radius serves the volume alone; the extras carry the one from the
        // parameters.
        const float radius = size.y / 2.0f;
        wheels.volume += size.x * radius * radius * 3.1415927f;
        // The mass counts even when the wheel has no mesh, while its volume is then zero.
        wheels.mass += section.number_of("Mass").value_or(0.0f);
        const auto offset = section.vec3("Offset1").value_or(std::array<float, 3>{0, 0, 0});
        const glm::vec3 at = engine_point({offset[0], offset[1], offset[2]}, scale, mirrored);
        json::Object node{
            {"name", fmt::format("wheel_{}", number)},
            {"translation", json::Array{at.x, at.y, at.z}},
            {"extras", json::Object{{"dravon_wheel", number},
                                    {"dravon_wheel_radius", section.number_of("Radius").value_or(0.0f) * scale},
                                    {"dravon_wheel_turnable", section.flag("IsTurnable").value_or(false)}}},
        };
        // A wheel without a mesh still gets its node, so its number, place and radius are kept.
        if (mesh) node.set("mesh", *mesh);
        wheels.nodes.push_back(glb.add_node(std::move(node)));
    }
    return wheels;
}

// Negates x in the legacy axes, which gives the same result as the mirrored case of engine_point
// once body_nodes has turned the axes. Vertices and normals flip together, so their dot products
// stay the same and the plane distances need no change.
void mirror_hulls(reader::HullFile& hulls) {
    for (reader::ConvexHull& hull : hulls.hulls) {
        for (glm::vec3& v : hull.vertices) v.x = -v.x;
        for (reader::Plane& face : hull.faces) face.normal.x = -face.normal.x;
        hull.offset.x = -hull.offset.x;
    }
    for (reader::HullSphere& sphere : hulls.spheres) sphere.centre.x = -sphere.centre.x;
}

}  // namespace

// Files are read before node_extras is touched, so a failed call leaves the caller's extras as
// they were. The returned indices start with the visual mesh, followed by the colliders and then
// the wheels.
tavik::Result<std::vector<std::uint32_t>> convert_bodies(glb::GlbBuilder& glb, glb::MeshBuilder& meshes,
                                                         const BodySource& source, const BodySettings& settings,
                                                         float scale, bool mirrored, json::Object& node_extras,
                                                         const Reporter& reporter) {
    // The visual mesh is excluded from collision, which leaves the shape of the body to the
    // collider nodes.
    std::vector<std::uint32_t> children = {glb.add_node(json::Object{
        {"name", fmt::format("{}_mesh", source.object_name)},
        {"mesh", source.visual_mesh},
        {"extras", json::Object{{tavik::node_extras_keys::collision, false}}},
    })};
    float mass = settings.mass;
    float volume = 0.0f;
    std::string summary;
    if (settings.sphere) {
        // Without a model the collider is built from this empty block: the bounds collapse to the
        // origin and the radius is 0. Being static, it can be bound by reference next to the real
        // model without copying either.
        static const reader::MeshBlock no_model;
        Collider sphere = sphere_collider(glb, source.model != nullptr ? *source.model : no_model, scale, mirrored);
        children.insert(children.end(), sphere.nodes.begin(), sphere.nodes.end());
        volume = sphere.volume;
        summary = std::move(sphere.summary);
    } else {
        std::optional<std::filesystem::path> hull_path;
        std::string hull_label;
        Wheels wheels;
        if (source.object_type == 7) {
            const std::string folder_label = fmt::format("cars/{}", legacy_content::body_car_folder);
            const auto folder = files::resolve_ignoring_case(source.game_dir, folder_label);
            const auto params_file = folder ? files::find_ignoring_case(*folder, "parameters.txt") : std::nullopt;
            // Type 7 cannot do without the parameter file, as it names the wheels and may name the
            // hull file. A wheel model that fails only costs a warning.
            if (!params_file) return tavik::Error(fmt::format("{}/parameters.txt missing", folder_label));
            auto params = CarParams::parse(*params_file);
            if (!params) return params.error();
            for (const std::string& warning : params->warnings) reporter.warning(fmt::format("  {}", warning));
            if (const ParamSection* body = params->section("BODY", std::nullopt)) {
                // The mass of the BODY section replaces the one from the settings, and the wheels
                // are added to it later. With a body of 1.5 and four wheels of 0.1 the total is
                // 1.9.
                mass = body->number_of("Mass").value_or(mass);
            }
            wheels = body_wheels(glb, meshes, *params, source.game_dir, scale, mirrored, reporter);
            const ParamEntry* coll = params->top.entry("COLL");
            hull_label = fmt::format("{}/{}", folder_label, legacy_content::body_car_hull_file);
            if (coll != nullptr && !coll->values.empty()) {
                std::string named = cars::forward_slashes(coll->values.front());
                // The COLL path comes from a data file, so it is used only if it stays in the game
                // folder. Otherwise the default label set above remains in force.
                if (files::stays_in_game_folder(named)) {
                    hull_label = std::move(named);
                } else {
                    reporter.warning(fmt::format("  COLL {}: absolute or leaving the game folder - {} is used instead",
                                                 named, hull_label));
                }
            }
            hull_path = files::resolve_ignoring_case(source.game_dir, hull_label);
            if (!hull_path) return tavik::Error(fmt::format("{}: {} missing", source.object_name, hull_label));
        } else {
            hull_label = text::path_text(source.model_path.stem()) + ".hul";
            hull_path = files::find_ignoring_case(source.model_path.parent_path(), hull_label);
            if (!hull_path) return tavik::Error(fmt::format("{}: {} missing", source.object_name, hull_label));
        }
        reporter.file_read(*hull_path);
        auto hulls = reader::read_hull_file(*hull_path);
        if (!hulls) return hulls.error().context(fmt::format("{}: {}", source.object_name, hull_label));
        // Has to happen before body_nodes, which takes no mirrored flag.
        if (mirrored) mirror_hulls(*hulls);
        const HullNodes made = body_nodes(glb, *hulls, scale);
        volume += made.volume;
        children.insert(children.end(), made.nodes.begin(), made.nodes.end());
        children.insert(children.end(), wheels.nodes.begin(), wheels.nodes.end());
        mass += wheels.mass;
        volume += wheels.volume;
        summary = fmt::format("{} hulls ({} spheres not used)", made.nodes.size(), hulls->spheres.size());
        if (!wheels.nodes.empty()) summary += fmt::format(" + {} wheels", wheels.nodes.size());
        if (made.left_out > 0) {
            reporter.warning(fmt::format("  {}: {} hulls with broken values left out", source.object_name, made.left_out));
        }
    }

    // One legacy mass unit counts as 10 kg, so a mass of 2 in 0.01 m³ gives 2000 kg/m³. The lower
    // limit on the volume prevents a division by zero when no collider or wheel added any.
    const float density = mass * 10.0f / std::max(volume, 1e-6f);
    node_extras.set("dravon_mass", mass);
    node_extras.set(tavik::node_extras_keys::body_type, tavik::node_body_type_names::dynamic_body);
    node_extras.set(tavik::node_extras_keys::shape,
                    settings.sphere ? tavik::node_shape_names::sphere : tavik::node_shape_names::convex_hull);
    node_extras.set(tavik::node_extras_keys::combine_children, true);
    node_extras.set(tavik::node_extras_keys::density, density);
    node_extras.set(tavik::node_extras_keys::friction, settings.friction);
    node_extras.set(tavik::node_extras_keys::restitution, settings.restitution);
    node_extras.set(tavik::node_extras_keys::react_on_first_hit, settings.react_on_first_hit);
    reporter.info(fmt::format("  {}: dynamic ({}), {}, mass {:.2f} × {} kg, volume {:.5f} m³ --> density {}, friction {}, restitution {}",
                              source.object_name,
                              settings.react_on_first_hit ? "waits for the first hit" : "simulated from the start", summary,
                              mass, 10, volume, density, settings.friction, settings.restitution));
    return children;
}

}  // namespace dravon_converter::bodies
