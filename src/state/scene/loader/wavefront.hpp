#pragma once
// Wavefront OBJ models with their MTL material libraries: one root node named
// after the file, one child per object of the file (per run of faces of one
// material, where an object switches materials) with a Mesh and a Material.

#include <memory>
#include <string>

#include "helper/result.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik::wavefront {

// A file that cannot be read or parsed, or whose faces name positions,
// normals or uvs it does not hold, is an error. A material library or a
// texture that cannot be loaded is logged and left out: the model loads
// without it.
Result<LoadedModel> load_obj(const ModelLoadRequest& request);

struct ParsedFile;
// The two halves of load_obj, for loads that build one file many times:
// reading and parsing (its failures are load_obj's), then making a model of
// the parsed file with nodes, components and materials of its own; the mesh
// resources and textures are made once and shared. Only the first build of
// a file writes its texture lines.
Result<std::shared_ptr<ParsedFile>> parse_file(const ModelLoadRequest& request);
Result<LoadedModel> build_model(ParsedFile& parsed, const ModelLoadRequest& request, bool log_steps);

// A texture named by a material library, reused from the request's known
// textures when one of equal content and settings is there.
Result<TextureItem> load_obj_texture(const ModelLoadRequest& request, const std::string& path);

}  // namespace tavik::wavefront
