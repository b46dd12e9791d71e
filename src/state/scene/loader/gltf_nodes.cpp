/*
 * Walks the glTF node hierarchy depth first and builds the scene from it: mesh primitives and
 * plain transforms become nodes, while cameras and lights are appended to the import result with
 * their world placement. load_node carries the accumulated world matrix down and hands each
 * primitive to load_primitive, which gets its geometry from a cache keyed by mesh and primitive
 * index. The nodes are tagged with their glTF index and, where there is one, their skin index,
 * which the skin loading reads afterwards. Materials must already be in import.materials when the
 * walk starts.
 */
#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/loader/gltf.hpp"
#include "state/scene/loader/gltf_accessor.hpp"
#include "state/scene/loader/gltf_document.hpp"
#include "state/scene/loader/model_nodes.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::gltf";

// A full matrix takes precedence over the separate translation, rotation and scale, which are then
// not looked at.
glm::mat4 local_matrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        // glTF stores matrices column by column, as glm does, so the sixteen values are copied in
        // order without a transpose.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(node.matrix[std::size_t(i)]);
        return m;
    }
    TrsParts parts;
    if (node.translation.size() == 3)
        parts.translation = glm::vec3(float(node.translation[0]), float(node.translation[1]), float(node.translation[2]));
    // glTF writes quaternions as x, y, z, w while glm's constructor takes w first, so element 3
    // moves to the front: [0, 0, 0.7, 0.7] becomes quat(0.7, 0, 0, 0.7).
    if (node.rotation.size() == 4)
        parts.rotation = glm::quat(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                                   float(node.rotation[2]));
    if (node.scale.size() == 3) parts.scale = glm::vec3(float(node.scale[0]), float(node.scale[1]), float(node.scale[2]));
    return math::trs_matrix(parts);
}

// The same placement as local_matrix, but as separate parts for the Transformation component. A
// node given by a matrix has to be split up; otherwise the stored parts are used directly, which
// spares them the detour through a matrix.
LocalTransform decompose(const tinygltf::Node& node) {
    TrsParts parts;
    if (node.matrix.size() == 16) {
        parts = math::decompose_trs(local_matrix(node));
    } else {
        if (node.translation.size() == 3)
            parts.translation = glm::vec3(float(node.translation[0]), float(node.translation[1]), float(node.translation[2]));
        if (node.rotation.size() == 4)
            parts.rotation = glm::quat(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                                       float(node.rotation[2]));
        if (node.scale.size() == 3)
            parts.scale = glm::vec3(float(node.scale[0]), float(node.scale[1]), float(node.scale[2]));
    }
    LocalTransform t;
    // Absent parts become the identity: no shift, the quaternion with w = 1, and scale 1. The
    // rotation is stored as Euler angles, not as a quaternion.
    t.translation = parts.translation.value_or(glm::vec3(0.0f));
    t.rotation = euler_angles(parts.rotation.value_or(glm::quat(1, 0, 0, 0)));
    t.scale = parts.scale.value_or(glm::vec3(1.0f));
    return t;
}

// An identity transform gets no component, so code that looks for a Transformation must cope with
// finding none.
void add_transformation(Node& node, const LocalTransform& t) {
    if (t.is_identity()) return;
    node.add_component(ComponentItem::make_as<Transformation>("Transform", t.translation, t.rotation, t.scale));
}

// Cuts a flat list into vectors of N values. The division drops an incomplete tail: 7 floats with
// N = 3 give 2 vectors.
template <typename Vec, int N>
std::vector<Vec> grouped(const std::vector<float>& flat) {
    std::vector<Vec> out(flat.size() / N);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < N; ++c) out[i][c] = flat[i * N + std::size_t(c)];
    return out;
}

// Reads one vertex attribute as vectors. An attribute the primitive lacks gives an empty list
// silently; one that can't be read, or has the wrong width, is logged and also gives an empty
// list, so callers test for empty alone.
template <typename Vec, int N>
std::vector<Vec> attribute(const tinygltf::Model& document, const tinygltf::Primitive& primitive, const char* name) {
    auto it = primitive.attributes.find(name);
    if (it == primitive.attributes.end()) return {};
    auto values = read_floats(document, it->second);
    if (!values) {
        log_error(log_target, "can not load {}: {}", name, values.error().to_string());
        return {};
    }
    // Without this test a wrong width would regroup into plausible nonsense: four RGB colours are
    // 12 floats, which as vec4 would come out as three shifted colours.
    if (component_count(document, it->second) != N) {
        log_error(log_target, "can not load {}: accessor {} does not hold {} components", name, it->second, N);
        return {};
    }
    return grouped<Vec, N>(*values);
}

void load_camera(Import& import, const tinygltf::Camera& source, const glm::mat4& world) {
    const std::string name = source.name.empty() ? "Unnamed Camera" : source.name;
    if (import.log_steps) console_log::log("load camera " + name, LogLevel::Debug, false);
    Camera camera(name);
    CameraData& d = camera.data;
    // The columns of the world matrix are the node's axes and origin: column 3 is the position,
    // column 1 up, and a glTF camera looks along its negative Z, hence the minus on column 2.
    // Normalising takes out the scale of the node and its parents.
    d.eye_pos = glm::vec3(world[3]);
    d.up = glm::normalize(glm::vec3(world[1]));
    d.dir = glm::normalize(-glm::vec3(world[2]));
    if (source.type == "orthographic") {
        // xmag and ymag are half extents, so xmag 2 spans -2 to 2.
        d.left = -float(source.orthographic.xmag);
        d.right = float(source.orthographic.xmag);
        d.top = float(source.orthographic.ymag);
        d.bottom = -float(source.orthographic.ymag);
        d.clipping_near = float(source.orthographic.znear);
        d.clipping_far = float(source.orthographic.zfar);
        d.projection_type = CameraProjectionType::Orthogonal;
    } else {
        // Taken over in radians, the unit glTF uses. Any type other than "orthographic" ends up in
        // this branch.
        d.fovy = float(source.perspective.yfov);
        d.clipping_near = float(source.perspective.znear);
        // glTF allows a perspective camera without a far plane; a zfar of 0 or less therefore
        // falls back to 1000.
        d.clipping_far = source.perspective.zfar > 0.0 ? float(source.perspective.zfar) : 1000.0f;
        d.projection_type = CameraProjectionType::Perspective;
    }
    d.changed = true;
    // Comes after every field is set, so that the projection is worked out from the loaded values.
    camera.update_projection();
    import.result.cameras.push_back(std::move(camera));
}

// The KHR_lights_punctual light a node names: {"light": index}. None (logged)
// when the index names no light of the document.
const tinygltf::Light* node_light(const tinygltf::Model& doc, const tinygltf::Node& node, int node_index) {
    auto extension = node.extensions.find("KHR_lights_punctual");
    if (extension == node.extensions.end()) return nullptr;
    const tinygltf::Value& index = extension->second.Get("light");
    // The range is tested on the double before the value is used as an int. The last comparison
    // rejects fractions: 1.5 truncates to 1 and no longer matches.
    if (!index.IsNumber() || index.GetNumberAsDouble() < 0.0 ||
        index.GetNumberAsDouble() >= double(doc.lights.size()) ||
        index.GetNumberAsDouble() != double(index.GetNumberAsInt())) {
        log_error(log_target, "node {}: its KHR_lights_punctual light names no light of the file", node_index);
        return nullptr;
    }
    return &doc.lights[std::size_t(index.GetNumberAsInt())];
}

// Values as the file stores them: no unit conversion.
void load_light(Import& import, const tinygltf::Light& source, const glm::mat4& world) {
    const glm::vec3 position(world[3]);
    const glm::vec3 forward = -glm::vec3(world[2]);
    // A world matrix with zero scale leaves no direction, and normalising a zero vector would give
    // NaN. The substitute is the way an unrotated glTF light points.
    const glm::vec3 direction = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, 0, -1);
    const glm::vec3 color = source.color.size() == 3
                                ? glm::vec3(float(source.color[0]), float(source.color[1]), float(source.color[2]))
                                : glm::vec3(1.0f);
    const float intensity = float(source.intensity);
    const float range = float(source.range);
    const bool directional = source.type == "directional";
    const std::string name = !source.name.empty() ? source.name : directional ? "Directional" : "Point";
    // An unknown type is logged and adds no light; the walk over the nodes goes on.
    if (!directional && source.type != "point" && source.type != "spot") {
        log_error(log_target, "light '{}': unknown light type '{}'", name, source.type);
        return;
    }
    if (import.log_steps) console_log::log("load light " + name, LogLevel::Debug, false);
    if (directional) {
        import.result.lights.push_back(Light::new_directional(name, position, direction, color, intensity));
    } else if (source.type == "point") {
        import.result.lights.push_back(Light::new_point(name, position, color, intensity, range));
    } else {
        import.result.lights.push_back(Light::new_spot(name, position, direction, color,
                                                       float(source.spot.outerConeAngle), intensity, range));
    }
}

// Reads the morph target names from the extras of the mesh, where exporters commonly put them
// under targetNames. Each step passes a null on, so a mesh without extras or without that list
// gives an empty result.
std::vector<std::string> target_names(const Import& import, int mesh_index) {
    const json::Value* extras = json_extras(import.json, "meshes", std::size_t(mesh_index));
    const json::Object* object = extras ? extras->as_object() : nullptr;
    const json::Value* names = object ? object->find("targetNames") : nullptr;
    std::vector<std::string> out;
    // An entry that isn't a string still takes its place as an empty one, because names are
    // matched to targets by position: ["smile", 5, "blink"] becomes "smile", "", "blink".
    if (const json::Array* list = names ? names->as_array() : nullptr)
        for (const auto& entry : *list) out.push_back(entry.as_string() ? *entry.as_string() : std::string());
    return out;
}

// The mesh resource of one primitive, or nothing for a primitive without
// positions or triangles.
MeshResourceItem read_primitive_mesh(const Import& import, std::size_t mesh_index, const std::string& mesh_name,
                                     const std::string& node_name, std::size_t p) {
    const tinygltf::Model& doc = import.document;
    const tinygltf::Primitive& primitive = doc.meshes[mesh_index].primitives[p];
    std::vector<glm::vec3> positions = attribute<glm::vec3, 3>(doc, primitive, "POSITION");
    std::vector<Triangle> triangles;
    if (primitive.indices >= 0) {
        if (auto indices = read_uints(doc, primitive.indices)) {
            triangles.reserve(indices->size() / 3);
            // Stops before an incomplete triple, so 7 indices give 2 triangles.
            for (std::size_t i = 0; i + 2 < indices->size(); i += 3)
                triangles.push_back({(*indices)[i], (*indices)[i + 1], (*indices)[i + 2]});
        } else {
            log_error(log_target, "can not load the indices of {}: {}", node_name, indices.error().to_string());
        }
    }
    if (positions.empty() || triangles.empty()) return {};

    std::vector<glm::vec3> normals = attribute<glm::vec3, 3>(doc, primitive, "NORMAL");
    std::vector<glm::vec2> uvs = attribute<glm::vec2, 2>(doc, primitive, "TEXCOORD_0");
    // Index lists only for the attributes the primitive has.
    std::vector<Triangle> uv_triangles = uvs.empty() ? std::vector<Triangle>{} : triangles;
    // glTF uses one index list for all attributes of a primitive, so the position triangles serve
    // as normal triangles unchanged.
    std::vector<Triangle> normal_triangles = normals.empty() ? std::vector<Triangle>{} : triangles;
    // Taken now because positions is moved away in the next statement, and the colour check below
    // still needs the count.
    const std::size_t vertex_count = positions.size();
    // Hashed once below, when every list is in.
    MeshResource resource = MeshResource::from_geometry_unhashed(
        mesh_name, std::move(positions), std::move(triangles), std::move(uvs), std::move(uv_triangles),
        std::move(normals), std::move(normal_triangles));
    resource.file = ResourceFile{import.file_name, fmt::format("#Primitive{}", p), ""};
    resource.uvs_1 = attribute<glm::vec2, 2>(doc, primitive, "TEXCOORD_1");
    resource.uvs_2 = attribute<glm::vec2, 2>(doc, primitive, "TEXCOORD_2");
    resource.uvs_3 = attribute<glm::vec2, 2>(doc, primitive, "TEXCOORD_3");
    std::vector<glm::vec4> colours = attribute<glm::vec4, 4>(doc, primitive, "COLOR_0");
    // Colours are kept only with one per vertex. A primitive without COLOR_0 gives an empty list
    // and passes without a warning.
    if (colours.size() == vertex_count)
        resource.colors = std::move(colours);
    else if (!colours.empty())
        log_warning(log_target, "can not load vertex colors, because length does not match");
    std::vector<glm::vec4> weights = attribute<glm::vec4, 4>(doc, primitive, "WEIGHTS_0");
    std::vector<std::array<std::uint32_t, 4>> joints;
    if (auto it = primitive.attributes.find("JOINTS_0"); it != primitive.attributes.end()) {
        if (auto flat = read_uints(doc, it->second))
            for (std::size_t i = 0; i + 3 < flat->size(); i += 4)
                joints.push_back({(*flat)[i], (*flat)[i + 1], (*flat)[i + 2], (*flat)[i + 3]});
        else
            log_error(log_target, "can not load JOINTS_0: {}", flat.error().to_string());
    }
    // Entry i of both lists belongs to the same vertex, so they are stored together or not at all.
    // An unskinned primitive has two empty lists, which count as equal and raise no warning.
    if (joints.size() == weights.size()) {
        resource.joints = std::move(joints);
        resource.weights = std::move(weights);
    } else {
        log_warning(log_target, "can not load joints and weights, because length does not match");
    }

    for (const auto& target : primitive.targets) {
        auto displacements = read_morph_target(doc, target);
        // A target that could not be read still adds empty lists. Leaving it out would shift the
        // later ones, and the MorphTarget components made in load_primitive refer to targets by
        // index.
        if (!displacements) displacements.emplace();
        resource.morph_target_positions.push_back(std::move(displacements->positions));
        resource.morph_target_normals.push_back(std::move(displacements->normals));
        resource.morph_target_tangents.push_back(std::move(displacements->tangents));
    }
    // Has to stay behind the last change to the geometry lists, since the resource was created
    // without a hash.
    resource.update_hash();
    resource.changed = true;
    return MeshResourceItem::make(std::move(resource));
}

// Every model built from the file shares the primitive's mesh resource.
MeshResourceItem primitive_mesh(Import& import, std::size_t mesh_index, const std::string& mesh_name,
                                const std::string& node_name, std::size_t p) {
    const auto key = std::make_pair(mesh_index, p);
    // Empty results are cached as well, so a primitive that failed once is neither read nor logged
    // again. The mesh name of a shared resource is the one given by the first request.
    if (auto it = import.parsed.meshes.find(key); it != import.parsed.meshes.end()) return it->second;
    MeshResourceItem made = read_primitive_mesh(import, mesh_index, mesh_name, node_name, p);
    import.parsed.meshes.emplace(key, made);
    return made;
}

// One primitive as a node, or nothing for a primitive without positions or triangles.
NodeItem load_primitive(Import& import, int node_index, const tinygltf::Node& gnode, const std::string& mesh_name,
                        const std::string& node_name, std::size_t p) {
    // The cast relies on load_node having checked that gnode.mesh is a valid index.
    const std::size_t mesh_index = std::size_t(gnode.mesh);
    MeshResourceItem mesh_item = primitive_mesh(import, mesh_index, mesh_name, node_name, p);
    if (!mesh_item) return {};
    import.result.meshes.push_back(mesh_item);
    const tinygltf::Primitive& primitive = import.document.meshes[mesh_index].primitives[p];

    std::vector<ComponentItem> components;
    const std::vector<std::string> names = target_names(import, gnode.mesh);
    // Component t drives target t of the mesh resource. A missing or empty name is replaced by a
    // numbered one: the second target without a name is "Morph Target 1".
    for (std::size_t t = 0; t < primitive.targets.size(); ++t) {
        const std::string name =
            t < names.size() && !names[t].empty() ? names[t] : fmt::format("Morph Target {}", t);
        components.push_back(ComponentItem::make_as<MorphTarget>(name, std::uint32_t(t)));
    }
    // The Mesh component is made anew for each node, while the resource it holds is the shared one
    // from the cache.
    ComponentItem mesh = ComponentItem::make_as<Mesh>(mesh_name);
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(mesh_item);
    components.push_back(mesh);

    NodeItem node = Node::create(node_name);
    {
        // The inner scope ends the write guard before the node is passed to add_self_instance; the
        // second scope takes a new one.
        auto w = node.write();
        for (auto& c : components) w->add_component(std::move(c));
        // load_skins finds joint nodes by this index. All primitives of one glTF node carry the
        // same value.
        w->extras.set_usize(json_index_key, std::uint64_t(node_index));
        // A primitive without a material has index -1, which is no key of the map, so it simply
        // gets no material component.
        if (auto it = import.materials.find(primitive.material); it != import.materials.end())
            w->add_component(it->second);
        add_transformation(*w, decompose(gnode));
        // load_skins reads this entry back to connect the node with its joints; the key must be
        // spelled the same there.
        if (gnode.skin >= 0) w->extras.set_usize("_skeleton_index", std::uint64_t(gnode.skin));
    }
    model_nodes::add_self_instance(node);
    {
        auto w = node.write();
        // The material's extras go in before the node's, and apply_node_extras comes last so that
        // it sees both.
        if (primitive.material >= 0)
            merge_json_extras(w->extras, json_extras(import.json, "materials", std::size_t(primitive.material)));
        merge_json_extras(w->extras, json_extras(import.json, "nodes", std::size_t(node_index)));
        apply_node_extras(*w);
    }
    return node;
}

}  // namespace

void load_node(Import& import, int node_index, const NodeItem& parent, const glm::mat4& parent_world,
               std::uint32_t depth) {
    const tinygltf::Model& doc = import.document;
    if (node_index < 0 || std::size_t(node_index) >= doc.nodes.size()) return;
    // Sized by the first call of the walk; the flags then stay in import and are shared by the
    // whole recursion.
    if (import.nodes_reached.size() != doc.nodes.size()) import.nodes_reached.assign(doc.nodes.size(), false);
    // The flag is set before the children are visited, so a cycle such as 4 -> 7 -> 4 ends at the
    // second visit to 4. A node listed under two parents stays with the one reached first.
    if (import.nodes_reached[std::size_t(node_index)]) {
        log_error(log_target, "node {} is reached a second time (the node hierarchy is not a tree): left out there",
                  node_index);
        return;
    }
    import.nodes_reached[std::size_t(node_index)] = true;
    const tinygltf::Node& gnode = doc.nodes[std::size_t(node_index)];
    // Parent on the left: the node's own matrix applies first, then those of its ancestors.
    const glm::mat4 world = parent_world * local_matrix(gnode);
    // At most `max_node_depth` levels, the parse made sure.
    const std::string indent(import.log_steps ? std::size_t(depth) * 2 : 0, ' ');
    const bool has_light = gnode.extensions.count("KHR_lights_punctual") > 0;
    NodeItem children_parent = parent;

    if (!import.result.request.skip_lights_and_cameras && gnode.camera >= 0 &&
        std::size_t(gnode.camera) < doc.cameras.size())
        load_camera(import, doc.cameras[std::size_t(gnode.camera)], world);
    if (!import.result.request.skip_lights_and_cameras && has_light) {
        if (const tinygltf::Light* light = node_light(doc, gnode, node_index)) load_light(import, *light, world);
    }

    if (gnode.mesh >= 0 && std::size_t(gnode.mesh) < doc.meshes.size()) {
        const tinygltf::Mesh& mesh = doc.meshes[std::size_t(gnode.mesh)];
        const std::string mesh_name = mesh.name.empty() ? "mesh" : mesh.name;
        // The node's own name wins, then that of the mesh, then a fixed text. With several
        // primitives each gets a suffix: "Chair" with two becomes "Chair primitive_0" and "Chair
        // primitive_1".
        const std::string base = !gnode.name.empty() ? gnode.name : !mesh.name.empty() ? mesh.name : "mesh node";
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const std::string name = mesh.primitives.size() < 2 ? base : fmt::format("{} primitive_{}", base, p);
            NodeItem node = load_primitive(import, node_index, gnode, mesh_name, name, p);
            if (!node) continue;
            if (import.log_steps)
                console_log::log(fmt::format("{} - {} ({}) (mesh {})", indent, name, node_index, mesh_name),
                                 LogLevel::Debug, false);
            Node::add_child(parent, node);
            if (mesh.primitives.size() == 1) children_parent = node;
        }
    } else if (gnode.camera < 0 && !has_light) {
        const std::string name = gnode.name.empty() ? "transform node" : gnode.name;
        if (import.log_steps)
            console_log::log(fmt::format("{} - {} ({}) (no mesh)", indent, name, node_index), LogLevel::Debug, false);
        // Groups and joints have no mesh, yet they need a node so that their transform acts on
        // what hangs below and skins can find them by index.
        NodeItem node = Node::create(name);
        {
            auto w = node.write();
            w->extras.set_usize(json_index_key, std::uint64_t(node_index));
            add_transformation(*w, decompose(gnode));
            merge_json_extras(w->extras, json_extras(import.json, "nodes", std::size_t(node_index)));
            apply_node_extras(*w);
        }
        Node::add_child(parent, node);
        children_parent = node;
    }

    // world already contains this node's matrix, so a child multiplies in just its own.
    for (int child : gnode.children) load_node(import, child, children_parent, world, depth + 1);
}

}  // namespace tavik::gltf
