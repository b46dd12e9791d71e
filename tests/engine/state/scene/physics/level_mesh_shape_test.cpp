#include <cmath>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "state/scene/physics/level_mesh_shape.hpp"

namespace tavik {
namespace {

// Every triangle a search hands over, in order, with its corners.
struct Recorder final : btTriangleCallback {
    struct Met {
        int part;
        int triangle;
        btVector3 corners[3];
    };
    std::vector<Met> met;
    void processTriangle(btVector3* corners, int part, int triangle) override {
        met.push_back({part, triangle, {corners[0], corners[1], corners[2]}});
    }
};

// A bumpy ground of 80 by 80 cells a metre across, with a few long thin
// triangles slanting across it (rails whose boxes cover most of the level).
void fill(btTriangleMesh& mesh) {
    constexpr int cells = 80;
    auto at = [](int x, int z) {
        return btVector3(x - cells * 0.5f, 0.4f * std::sin(0.9f * x) * std::cos(0.6f * z), z - cells * 0.5f);
    };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            mesh.addTriangle(at(x, z), at(x, z + 1), at(x + 1, z));
            mesh.addTriangle(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
        }
    for (int r = 0; r < 4; ++r) {
        const float z = -40.0f + 5.0f * r;
        mesh.addTriangle({-40, 0.5f, z}, {40, 0.6f, z + 60.0f}, {40, 0.8f, z + 60.3f});
    }
}

struct Search {
    std::string what;
    btVector3 low;
    btVector3 high;
};

// Boxes as a race asks them (a wheel's ray, a chassis part, balls and a
// chassis riding just above the ground, a car across cell edges), one on a rail, one beside the ground, one below it and one
// over the whole level.
std::vector<Search> searches() {
    std::vector<Search> out;
    for (float x = -39.5f; x < 40.0f; x += 3.7f)
        for (float z = -39.5f; z < 40.0f; z += 4.3f) {
            out.push_back({"ray", {x, -0.5f, z}, {x + 0.05f, 0.8f, z + 0.05f}});
            out.push_back({"part", {x - 0.6f, -0.1f, z - 0.9f}, {x + 0.6f, 0.6f, z + 0.9f}});
            // Over the road: some cells' tops reach into these boxes, most do not.
            out.push_back({"ball skimming the road", {x - 0.3f, 0.25f, z - 0.3f}, {x + 0.3f, 0.8f, z + 0.3f}});
            out.push_back({"ball over the road, up to the rails", {x - 0.3f, 0.401f, z - 0.3f}, {x + 0.3f, 0.9f, z + 0.3f}});
            out.push_back({"chassis over the road", {x - 2.2f, 0.41f, z - 2.2f}, {x + 2.2f, 0.49f, z + 2.2f}});
        }
    out.push_back({"car across cell edges", {-1.01f, -0.2f, -2.0f}, {1.0f, 1.0f, 2.0f}});
    out.push_back({"on a rail", {0.0f, 0.4f, -10.2f}, {0.2f, 0.9f, -9.9f}});
    out.push_back({"beside the ground", {50.0f, -1.0f, 0.0f}, {52.0f, 1.0f, 2.0f}});
    out.push_back({"below the ground", {0.0f, -9.0f, 0.0f}, {1.0f, -8.0f, 1.0f}});
    out.push_back({"the whole level", {-50.0f, -5.0f, -50.0f}, {50.0f, 5.0f, 50.0f}});
    return out;
}

// The level shape hands every search exactly the triangles the plain tree
// hands over, in the same order and with the same corners, so contacts and
// wheel rays on a level come out as before.
TEST(LevelMeshShape, HandsOverWhatTheTreeWouldInTheSameOrder) {
    btTriangleMesh mesh(true, false);
    fill(mesh);
    const btBvhTriangleMeshShape plain(&mesh, true);
    LevelMeshShape level(&mesh);
    ASSERT_TRUE(level.has_cells());
    std::size_t handed = 0;
    for (const Search& search : searches()) {
        Recorder expected, found;
        plain.processAllTriangles(&expected, search.low, search.high);
        level.processAllTriangles(&found, search.low, search.high);
        ASSERT_EQ(found.met.size(), expected.met.size()) << search.what;
        for (std::size_t i = 0; i < found.met.size(); ++i) {
            ASSERT_EQ(found.met[i].part, expected.met[i].part) << search.what;
            ASSERT_EQ(found.met[i].triangle, expected.met[i].triangle) << search.what << " #" << i;
            for (int k = 0; k < 3; ++k) ASSERT_EQ(found.met[i].corners[k], expected.met[i].corners[k]) << search.what;
        }
        handed += found.met.size();
    }
    EXPECT_GT(handed, 2000u);

    // A new scaling builds a new tree, and the cells follow it.
    level.setLocalScaling({2.0f, 1.0f, 0.5f});
    btBvhTriangleMeshShape scaled(&mesh, true);
    scaled.setLocalScaling({2.0f, 1.0f, 0.5f});
    for (const Search& search : searches()) {
        Recorder expected, found;
        scaled.processAllTriangles(&expected, search.low, search.high);
        level.processAllTriangles(&found, search.low, search.high);
        ASSERT_EQ(found.met.size(), expected.met.size()) << search.what << ", scaled";
        for (std::size_t i = 0; i < found.met.size(); ++i)
            ASSERT_EQ(found.met[i].triangle, expected.met[i].triangle) << search.what << ", scaled";
    }
}

// A small mesh keeps the tree's own walk: its cells would cost more than they save.
TEST(LevelMeshShape, ASmallMeshIsSearchedThroughItsTree) {
    btTriangleMesh mesh(true, false);
    mesh.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    mesh.addTriangle({1, 0, 0}, {1, 0, 1}, {0, 0, 1});
    LevelMeshShape level(&mesh);
    EXPECT_FALSE(level.has_cells());
    const btBvhTriangleMeshShape plain(&mesh, true);
    Recorder expected, found;
    plain.processAllTriangles(&expected, {0.1f, -1, 0.1f}, {0.2f, 1, 0.2f});
    level.processAllTriangles(&found, {0.1f, -1, 0.1f}, {0.2f, 1, 0.2f});
    EXPECT_EQ(found.met.size(), 2u) << "both boxes reach over the corner";
    EXPECT_EQ(found.met.size(), expected.met.size());
}

}  // namespace
}  // namespace tavik
