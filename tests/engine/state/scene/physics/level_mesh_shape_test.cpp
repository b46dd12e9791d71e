#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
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

// A flat ground of 40 by 40 cells a metre across: the cells' tops are the ground itself.
void fill_flat(btTriangleMesh& mesh) {
    for (int z = -20; z < 20; ++z)
        for (int x = -20; x < 20; ++x) {
            mesh.addTriangle(btVector3(x, 0, z), btVector3(x, 0, z + 1), btVector3(x + 1, 0, z));
            mesh.addTriangle(btVector3(x + 1, 0, z), btVector3(x, 0, z + 1), btVector3(x + 1, 0, z + 1));
        }
}

// A car's body (a chassis box and four wheel balls) over a bumpy and a
// flat level, as the
// collision pass meets it: wherever the pair is called clear, the library's
// own narrow phase finds no point, and a point left from before keeps the
// pair in.
class ClearOfTheLevel : public ::testing::TestWithParam<bool> {};

TEST_P(ClearOfTheLevel, ABodyCalledClearWouldTouchNoTriangle) {
    btTriangleMesh mesh(true, false);
    GetParam() ? fill(mesh) : fill_flat(mesh);
    LevelMeshShape level_shape(&mesh);
    btCollisionObject level;
    level.setCollisionShape(&level_shape);
    btBoxShape chassis(btVector3(0.9f, 0.3f, 2.0f));
    btSphereShape ball(0.28f);
    btCompoundShape car;
    car.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)), &chassis);
    for (const btVector3& at : {btVector3(0.8f, 0.1f, 1.4f), btVector3(-0.8f, 0.1f, 1.4f), btVector3(0.8f, 0.1f, -1.4f),
                                btVector3(-0.8f, 0.1f, -1.4f)})
        car.addChildShape(btTransform(btQuaternion::getIdentity(), at), &ball);
    btCollisionObject body;
    body.setCollisionShape(&car);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    const btDispatcherInfo info;

    // Processes the pair with the body at `at`, turned by `yaw`: whether it was
    // called clear first, and the points the library found.
    btCollisionAlgorithm* algorithm = nullptr;
    auto touch = [&](const btVector3& at, float yaw) {
        body.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), yaw), at));
        const btCollisionObjectWrapper car_side(nullptr, &car, &body, body.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper level_side(nullptr, &level_shape, &level, level.getWorldTransform(), -1, -1);
        if (!algorithm) algorithm = dispatcher.findAlgorithm(&car_side, &level_side, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btManifoldResult result(&car_side, &level_side);
        const bool clear = clear_of_level_mesh(body, level, *algorithm, result.m_closestPointDistanceThreshold);
        algorithm->processCollision(&car_side, &level_side, info, &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        int points = 0;
        for (int m = 0; m < manifolds.size(); ++m) points += manifolds[m]->getNumContacts();
        return std::pair(clear, points);
    };

    int clear = 0, touching = 0;
    for (float x = -18.0f; x < 18.0f; x += 4.3f)
        for (float z = -18.0f; z < 18.0f; z += 3.7f)
            for (float y = 0.1f; y < 1.2f; y += 0.01f) {
                const auto [called_clear, points] = touch({x, y, z}, 0.3f * x);
                if (called_clear) {
                    ++clear;
                    ASSERT_EQ(points, 0) << "called clear at " << x << ", " << y << ", " << z;
                }
                if (points > 0) ++touching;
            }
    EXPECT_GT(clear, 200) << "riding over the road is clear";
    EXPECT_GT(touching, 200);

    // Pressed into the ground, then lifted: the points stay until the next pass.
    ASSERT_GT(touch({0.0f, 0.0f, 0.0f}, 0.0f).second, 0);
    EXPECT_EQ(touch({0.0f, 3.0f, 0.0f}, 0.0f), std::pair(false, 0)) << "a point left from before";
    EXPECT_EQ(touch({0.0f, 3.0f, 0.0f}, 0.0f), std::pair(true, 0));
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);

    // Not a compound against a level mesh: never clear.
    btCollisionObject lone_ball;
    lone_ball.setCollisionShape(&ball);
    lone_ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 5, 0)));
    const btCollisionObjectWrapper ball_side(nullptr, &ball, &lone_ball, lone_ball.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper level_side(nullptr, &level_shape, &level, level.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* plain = dispatcher.findAlgorithm(&ball_side, &level_side, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    EXPECT_FALSE(clear_of_level_mesh(lone_ball, level, *plain, 0.0f));
    EXPECT_FALSE(clear_of_level_mesh(level, body, *plain, 0.0f)) << "the sides the wrong way round";
    plain->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(plain);
}

INSTANTIATE_TEST_SUITE_P(LevelMeshShape, ClearOfTheLevel, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& ground) { return ground.param ? "Bumpy" : "Flat"; });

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
