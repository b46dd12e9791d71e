#pragma once
// Models for moving objects in tests: a main model and a part with an opened
// copy of it, the part's morph target.

#include <string>
#include <vector>

#include "convert/motion.hpp"

namespace dravon_converter::testing {

inline std::vector<motion::LoadedModel> motion_models(const std::string& part) {
    reader::MeshBlock mesh;
    mesh.vertices = {{{0, 0, 0}, {0, -1, 0}}, {{100, 0, 0}, {0, -1, 0}}, {{0, 0, 100}, {0, -1, 0}}};
    reader::LegacyPolygon triangle;
    triangle.indices = {0, 1, 2, 0};
    triangle.colors = {0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFFFFFF};
    mesh.polygons = {triangle};
    reader::MeshBlock open = mesh;
    open.vertices[2].position.y = -50;
    return {{"body", mesh}, {part, mesh}, {part + "_open", open}};
}

}  // namespace dravon_converter::testing
