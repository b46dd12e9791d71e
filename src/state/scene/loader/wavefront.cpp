/*
 * Reads a Wavefront file into a ParsedFile and builds scene models from it. parse_file has
 * tinyobjloader parse the text while LibraryReader collects the materials; build_model then makes
 * a node for each run of faces with one material and hangs it under a new root. Mesh resources and
 * textures are made on first use and stay in the ParsedFile, so later models from the same parse
 * share them, while nodes are made anew for each model. load_obj does both steps for a file that
 * is loaded without a cache.
 */
#include "state/scene/loader/wavefront.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <tuple>

#include <fmt/format.h>
#include <tiny_obj_loader.h>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "resources/resources.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/loader/model_nodes.hpp"
#include "state/scene/loader/mtl.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::wavefront {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::wavefront";

// Hands tinyobjloader the names of the libraries (so that faces find their
// material index) and keeps our own reading of each material beside them.
class LibraryReader final : public tinyobj::MaterialReader {
public:
    explicit LibraryReader(std::string obj_path) : obj_path_(std::move(obj_path)) {}

    bool operator()(const std::string& library, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning, std::string* error) override {
        (void)warning;
        (void)error;
        auto path = resource_utils::path_beside_model(obj_path_, library);
        auto text = path ? resources::read_text(*path) : Result<std::string>(path.error());
        if (!text) {
            log_error(log_target, "wavefront: material library {} left out: {}", library, text.error().to_string());
            // Reporting success lets the parse go on without this library: faces whose material
            // name is defined nowhere else come out with the material index -1.
            return true;
        }
        for (auto& parsed : parse_mtl(*text)) {
            tinyobj::material_t named{};
            named.name = parsed.name;
            // emplace keeps the first index of a repeated name, yet the later material is still
            // pushed to both lists: the names a, b, a give a=0 and b=1 beside three entries. The
            // lists must stay equally long, because the index that tinyobjloader writes into a
            // face is later used on materials_.
            names->emplace(parsed.name, static_cast<int>(materials->size()));
            materials->push_back(std::move(named));
            materials_.push_back(std::move(parsed));
        }
        return true;
    }

    const std::vector<MtlMaterial>& materials() const { return materials_; }

private:
    std::string obj_path_;
    std::vector<MtlMaterial> materials_;
};

// One object's lists in the single-index form: a vertex per distinct
// (position, normal, uv) triple of the file.
struct ObjectGeometry {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<Triangle> triangles;
};

// Faces [first, end) of an object; every face is a triangle and every index
// has been checked against the lists.
ObjectGeometry object_geometry(const tinyobj::attrib_t& attrib, const tinyobj::mesh_t& mesh, std::size_t first,
                               std::size_t end) {
    ObjectGeometry g;
    std::map<std::tuple<int, int, int>, std::uint32_t> vertex_of;
    // Three indices per face, which holds only for triangles: the run [2, 5) covers the nine
    // corners 6 to 14.
    const auto corners_of = std::span(mesh.indices).subspan(first * 3, (end - first) * 3);
    bool any_normal = false;
    bool any_uv = false;
    // Whether normals and uvs are stored has to be settled before the first vertex is made, so
    // that each of these lists ends up either empty or as long as the positions.
    for (const auto& i : corners_of) {
        any_normal |= i.normal_index >= 0;
        any_uv |= i.texcoord_index >= 0;
    }
    std::vector<std::uint32_t> corners;
    for (const auto& i : corners_of) {
        const auto key = std::make_tuple(i.vertex_index, i.normal_index, i.texcoord_index);
        // The size before the push is the index of the new vertex. Two triangles that split a quad
        // have six corners but can have only four distinct triples, which gives the corners 0 1 2
        // 0 2 3.
        auto [it, fresh] = vertex_of.emplace(key, static_cast<std::uint32_t>(g.positions.size()));
        if (fresh) {
            const std::size_t v = std::size_t(i.vertex_index) * 3;
            g.positions.emplace_back(attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]);
            if (any_normal) {
                // For an absent normal (-1) this wraps to a huge number, but it is used only
                // behind the sign check below. The zero vector then fills the place, so that one
                // index still fits all lists.
                const std::size_t n = std::size_t(i.normal_index) * 3;
                g.normals.push_back(i.normal_index >= 0 ? glm::vec3(attrib.normals[n], attrib.normals[n + 1],
                                                                    attrib.normals[n + 2])
                                                        : glm::vec3(0.0f));
            }
            if (any_uv) {
                const std::size_t t = std::size_t(i.texcoord_index) * 2;
                g.uvs.push_back(i.texcoord_index >= 0 ? glm::vec2(attrib.texcoords[t], attrib.texcoords[t + 1])
                                                      : glm::vec2(0.0f));
            }
        }
        corners.push_back(it->second);
    }
    for (std::size_t c = 0; c + 2 < corners.size(); c += 3) g.triangles.push_back({corners[c], corners[c + 1], corners[c + 2]});
    return g;
}

// A run of consecutive faces of one object that use one material.
struct MaterialRun {
    int material = -1;
    std::size_t first = 0;
    std::size_t end = 0;
};

// Cuts wherever the material changes and does not sort: the ids 0 0 1 0 give the runs [0, 2), [2,
// 3) and [3, 4), so one material can own several runs. A face without an id counts as -1.
std::vector<MaterialRun> material_runs(const tinyobj::mesh_t& mesh) {
    const std::size_t faces = mesh.indices.size() / 3;
    std::vector<MaterialRun> runs;
    for (std::size_t f = 0; f < faces; ++f) {
        const int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
        if (runs.empty() || runs.back().material != material) runs.push_back({material, f, f});
        runs.back().end = f + 1;
    }
    return runs;
}

// The first face corner of an object that names a position, normal or uv the
// file does not hold, described for the log.
std::optional<std::string> index_outside_lists(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& shape) {
    const auto positions = attrib.vertices.size() / 3;
    const auto normals = attrib.normals.size() / 3;
    const auto uvs = attrib.texcoords.size() / 2;
    for (const auto& i : shape.mesh.indices) {
        // Indices from tinyobjloader start at 0, and a negative one stands for an absent entry,
        // which is allowed for normals and uvs but not for positions. The messages add 1 because
        // the file counts from 1.
        if (i.vertex_index < 0 || std::size_t(i.vertex_index) >= positions)
            return fmt::format("position {} of {}", i.vertex_index + 1, positions);
        if (i.normal_index >= 0 && std::size_t(i.normal_index) >= normals)
            return fmt::format("normal {} of {}", i.normal_index + 1, normals);
        if (i.texcoord_index >= 0 && std::size_t(i.texcoord_index) >= uvs)
            return fmt::format("uv {} of {}", i.texcoord_index + 1, uvs);
    }
    return std::nullopt;
}

// A face's material id counts into `materials`, which has the order of LibraryReader's list; -1
// names none.
struct ParsedObj {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<MtlMaterial> materials;
};

// The reader triangulates polygons by reading the positions their indices
// name, without checking them: a file is first read as written, its indices
// checked, and read again with triangulation only when it has polygons.
Result<ParsedObj> parse_obj(const std::string& text, const std::string& path) {
    for (const bool triangulate : {false, true}) {
        // Everything is declared inside the loop so that a second pass begins with empty lists;
        // the named materials and LibraryReader's own list must start level for their indices to
        // agree.
        ParsedObj parsed;
        std::vector<tinyobj::material_t> named_materials;
        std::string warning;
        std::string error;
        std::istringstream in(text);
        LibraryReader libraries(path);
        const bool ok = tinyobj::LoadObj(&parsed.attrib, &parsed.shapes, &named_materials, &warning, &error, &in,
                                         &libraries, triangulate);
        if (!ok) return Error("wavefront: can not parse " + path + ": " + error);
        // The warnings and the index check belong to the first pass alone: the second reads the
        // same text, would repeat the log lines, and makes its triangles from corners already
        // checked.
        if (!triangulate) {
            std::istringstream lines(warning + error);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty()) log_warning(log_target, "wavefront: {}: {}", path, line);
            for (const auto& shape : parsed.shapes)
                if (auto bad = index_outside_lists(parsed.attrib, shape))
                    return Error(fmt::format("wavefront: can not load {}: object \"{}\" names {}", path, shape.name,
                                             *bad));
            const bool polygons = std::ranges::any_of(parsed.shapes, [](const tinyobj::shape_t& shape) {
                return std::ranges::any_of(shape.mesh.num_face_vertices, [](unsigned char n) { return n != 3; });
            });
            // One quad anywhere sends the whole file through the second pass; a file of triangles
            // alone is returned from the first.
            if (polygons) continue;
        }
        parsed.materials = libraries.materials();
        return parsed;
    }
    return Error("wavefront: can not parse " + path);
}

}  // namespace

// The parse of one file and what was made from it, kept while a scene load
// builds a model from it for every object that names the file.
struct ParsedFile {
    // Stays as parsed. The two maps below grow while models are built, which is why the builders
    // take the ParsedFile by non-const reference.
    ParsedObj obj;
    // By object and run of faces, made on first use; empty for a run without positions.
    std::map<std::pair<std::size_t, std::size_t>, MeshResourceItem> meshes;
    // By path, made on first use, failures included.
    std::map<std::string, Result<TextureItem>> textures;
};

namespace {

// Ties one texture field of MtlMaterial to the slot it fills; the pointer to member lets
// build_material treat all of them in one loop.
struct TextureStatement {
    std::optional<std::string> MtlMaterial::*name;
    TextureType kind;
    const char* log_text;
};

constexpr TextureStatement texture_statements[] = {
    {&MtlMaterial::diffuse_texture, TextureType::Base, "loading diffuse texture "},
    {&MtlMaterial::normal_texture, TextureType::Normal, "loading normal texture "},
    {&MtlMaterial::ambient_texture, TextureType::AmbientEmissive, "loading ambient texture "},
    {&MtlMaterial::specular_texture, TextureType::Specular, "loading specular texture "},
    {&MtlMaterial::dissolve_texture, TextureType::Alpha, "loading dissolve texture "},
    {&MtlMaterial::shininess_texture, TextureType::Shininess, "loading shininess texture "},
};

// Every model built from the file shares a texture it names.
const Result<TextureItem>& file_texture(ParsedFile& parsed, const ModelLoadRequest& request, const std::string& name) {
    auto path = resource_utils::path_beside_model(request.path, name);
    // A name that cannot be resolved is filed under its own text, so that its failure is
    // remembered too.
    const std::string key = path ? *path : name;
    if (auto it = parsed.textures.find(key); it != parsed.textures.end()) return it->second;
    auto texture = path ? load_obj_texture(request, *path) : Result<TextureItem>(path.error());
    // The returned reference stays valid while further textures are added, since std::map does not
    // move its entries.
    return parsed.textures.emplace(key, std::move(texture)).first->second;
}

ComponentItem build_material(ParsedFile& parsed, const MtlMaterial& source, const ModelLoadRequest& request,
                             LoadedModel& model, bool log_steps) {
    ComponentItem item = ComponentItem::make_as<Material>("");
    auto guard = item.write();
    auto& material = *component::as<Material>(*guard);
    material.base_mut().name = source.name;
    MaterialData& d = material.data;
    // Only values the library states overwrite the defaults of MaterialData.
    if (source.diffuse) d.base_color = *source.diffuse;
    if (source.specular) d.specular_color = *source.specular;
    if (source.shininess) d.shininess = *source.shininess;
    if (source.dissolve) d.alpha = *source.dissolve;
    if (source.optical_density) d.refraction_index = *source.optical_density;
    // Illumination 3 and above sets the reflectivity to 0.5; 2 and below, or none stated, leaves
    // the default.
    if (source.illumination && *source.illumination > 2) d.reflectivity = 0.5f;
    // Derived from the base colour, so it has to follow the diffuse step: 0.8 gives 0.008.
    d.ambient_color = d.base_color * 0.01f;
    material.changed = true;

    for (const auto& statement : texture_statements) {
        const auto& name = source.*statement.name;
        if (!name) continue;
        if (log_steps) console_log::log_with_target(statement.log_text + *name, LogLevel::Info, log_target);
        const Result<TextureItem>& texture = file_texture(parsed, request, *name);
        // A texture that fails costs the material this one slot; the other slots and the model are
        // still built.
        if (!texture) {
            log_error(log_target, "wavefront: texture {} left out: {}", *name, texture.error().to_string());
            continue;
        }
        model.textures.push_back(*texture);
        material.set_texture(*texture, statement.kind);
    }
    return item;
}

// The mesh resource of one run of faces, shared by every model built from the
// file; empty for a run without positions.
MeshResourceItem run_mesh(ParsedFile& file, const ModelLoadRequest& request, std::size_t object, std::size_t r,
                          const MaterialRun& run) {
    // material_runs gives the same runs for the same mesh, so an object and run number stand for
    // the same faces in every model built from this parse.
    const auto key = std::make_pair(object, r);
    if (auto it = file.meshes.find(key); it != file.meshes.end()) return it->second;
    ObjectGeometry geometry = object_geometry(file.obj.attrib, file.obj.shapes[object].mesh, run.first, run.end);
    MeshResourceItem made;
    if (!geometry.positions.empty()) {
        // Uvs and normals are indexed by the same corners as the positions, so each needs its own
        // copy of the triangle list, taken before the call below moves the original away. An
        // absent attribute gets an empty list.
        std::vector<Triangle> uv_triangles = geometry.uvs.empty() ? std::vector<Triangle>{} : geometry.triangles;
        std::vector<Triangle> normal_triangles =
            geometry.normals.empty() ? std::vector<Triangle>{} : geometry.triangles;
        MeshResource resource = MeshResource::from_geometry(
            "Mesh", std::move(geometry.positions), std::move(geometry.triangles), std::move(geometry.uvs),
            std::move(uv_triangles), std::move(geometry.normals), std::move(normal_triangles));
        resource.file = ResourceFile{
            request.path, r == 0 ? fmt::format("#Primitive{}", object) : fmt::format("#Primitive{}.{}", object, r),
            ""};
        made = MeshResourceItem::make(std::move(resource));
    }
    file.meshes.emplace(key, made);
    return made;
}

}  // namespace

Result<TextureItem> load_obj_texture(const ModelLoadRequest& request, const std::string& path) {
    auto bytes = resources::read_file(path);
    if (!bytes) return bytes.error();
    std::optional<std::string> content_hash;
    if (request.known_textures) {
        // The key is made from the hash of the bytes and the decode settings, not from the path,
        // so the same image under another file name is found too. Without known textures no hash
        // is computed here.
        content_hash = hash::xxh3_128_hex(std::span<const std::uint8_t>(*bytes));
        const std::string key = resource_utils::texture_cache_key(*content_hash, request.max_texture_resolution,
                                                                  request.create_mipmaps);
        if (auto it = request.known_textures->find(key); it != request.known_textures->end()) {
            console_log::log_with_target("reusing cached texture " + path, LogLevel::Info, log_target);
            return it->second;
        }
    }
    std::optional<std::string> extension;
    // The dot must lie in the last part of the path: "tex/wall.png" gives "png", while
    // "tex.d/wall" has a slash after its dot and gives none.
    if (auto dot = path.find_last_of('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
        extension = path.substr(dot + 1);
    return resource_utils::load_texture(request.max_texture_resolution, request.create_mipmaps, *bytes,
                                        resource_utils::file_stem(path), path, extension, std::move(content_hash));
}

Result<std::shared_ptr<ParsedFile>> parse_file(const ModelLoadRequest& request) {
    auto text = resources::read_text(request.path);
    if (!text) return text.error();
    auto obj = parse_obj(*text, request.path);
    if (!obj) return obj.error();
    auto parsed = std::make_shared<ParsedFile>();
    parsed->obj = std::move(*obj);
    return parsed;
}

Result<LoadedModel> load_obj(const ModelLoadRequest& request) {
    auto parsed = parse_file(request);
    if (!parsed) return parsed.error();
    // The parse is released on return; the model holds its own items for the meshes and textures
    // made from it.
    return build_model(**parsed, request, true);
}

Result<LoadedModel> build_model(ParsedFile& file, const ModelLoadRequest& request, bool log_steps) {
    LoadedModel model(request);
    const std::string root_name = resource_utils::file_stem(request.path);
    const ParsedObj& parsed = file.obj;
    const std::vector<MtlMaterial>& library = parsed.materials;

    const bool reuse_by_name =
        request.reuse_materials_by_name && request.known_materials && !request.known_materials->empty();
    // Pairs a library index with its component in this model, so that runs with the same material
    // share one component. An index is entered once, when the search below has found nothing for
    // it.
    std::vector<std::pair<int, ComponentItem>> material_of_index;
    std::vector<NodeItem> children;
    for (std::size_t n = 0; n < parsed.shapes.size(); ++n) {
        const auto& shape = parsed.shapes[n];
        // An object whose faces use several materials becomes one node per
        // run of faces: the first run keeps the sub-name "#Primitive<n>",
        // later runs add ".<run>".
        const std::vector<MaterialRun> runs = material_runs(shape.mesh);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const MaterialRun& run = runs[r];
            MeshResourceItem mesh_item = run_mesh(file, request, n, r, run);
            // Left before the material step, so a run without a mesh brings in neither a node nor
            // a material.
            if (!mesh_item) continue;

            ComponentItem material;
            const int index = run.material;
            const MtlMaterial* source =
                index >= 0 && std::size_t(index) < library.size() ? &library[std::size_t(index)] : nullptr;
            if (source) {
                for (const auto& [known, item] : material_of_index)
                    if (known == index) material = item;
                // An unnamed material is not looked up, since an empty name says nothing about
                // which material is meant.
                if (!material && reuse_by_name && !source->name.empty()) {
                    if (auto it = request.known_materials->find(source->name);
                        it != request.known_materials->end()) {
                        console_log::log_with_target("reusing cached material " + source->name, LogLevel::Info,
                                                     log_target);
                        material = it->second;
                        // Listed although it was not made here, so that drop_unused_textures also
                        // counts the textures it uses.
                        model.materials.push_back(material);
                        material_of_index.emplace_back(index, material);
                    }
                }
                if (!material) {
                    material = build_material(file, *source, request, model, log_steps);
                    model.materials.push_back(material);
                    material_of_index.emplace_back(index, material);
                }
            } else {
                // Each such run gets a plain material of its own, as there is no library entry
                // under which to share it.
                material = ComponentItem::make_as<Material>("");
            }

            model.meshes.push_back(mesh_item);

            ComponentItem mesh = ComponentItem::make_as<Mesh>("Mesh");
            component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(mesh_item);

            std::string name = shape.name;
            // An object "Car" split by the materials "Paint" and "Glass" becomes "Car Paint" and
            // "Car Glass"; if the object has no name, its parts take the material's name alone. An
            // object with a single run keeps its name as it is.
            if (runs.size() > 1 && source && !source->name.empty())
                name = name.empty() ? source->name : name + " " + source->name;
            NodeItem node = Node::create(name);
            {
                // The write access ends with this block, before add_self_instance asks for its own
                // on the same node.
                auto w = node.write();
                w->add_component(mesh);
                w->add_component(material);
            }
            model_nodes::add_self_instance(node);
            model.nodes.push_back(node);
            children.push_back(node);
        }
    }

    // Made even when no run gave a node, so a file without faces still yields a model with a bare
    // root.
    NodeItem root = model_nodes::create_model_root(root_name, request.path);
    // Goes to the front because LoadedModel lists the roots first; the nodes behind it keep the
    // order of the file.
    model.nodes.insert(model.nodes.begin(), root);
    model.roots.push_back(root);
    for (const auto& child : children) Node::add_child(root, child);
    // Has to follow the add_child calls: the tagging starts from the root's children and would
    // reach nothing on a root without them.
    model_nodes::tag_components_from_file(root);
    return model;
}

}  // namespace tavik::wavefront
