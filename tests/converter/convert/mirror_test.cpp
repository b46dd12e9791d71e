/*
 * Checks that reflecting level data across the plane x = 0 keeps it consistent: positions and
 * normals get a negated x, ranges along x are turned round, and polygon corners change order
 * together with their animation frames. The helpers give a corner's index, colour and UV the same
 * number, so the order read back tells where a corner came from. The first tests spell out
 * expected values; the last runs the passes twice and compares with a copy. Animations are
 * reordered by a separate pass, which reads corner counts from the meshes.
 */
#include "convert/mirror.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"

namespace dravon_converter::mirror {
namespace {

using reader::LegacyPolygon;
using reader::MeshBlock;

// Bit 0x0001 of the flags makes a quad, its absence a triangle: 0x0201 is read back with four
// corners, 0x0200 with three. All four entries are filled either way, so a triangle carries one
// that corner_count() leaves out.
LegacyPolygon corners(std::uint16_t flags, std::int16_t texture = 0) {
    LegacyPolygon p;
    p.flags = flags;
    p.texture = texture;
    for (std::uint16_t c = 0; c < 4; ++c) {
        p.indices[c] = c;
        // Corner 2 gets index 2, colour 0xFF000002 and u = 2, so a pass that moved one of the
        // three without the others would break the checks in corner_order.
        p.colors[c] = 0xFF000000u + c;
        p.uvs[c] = glm::vec2(float(c), 10.0f + float(c));
    }
    return p;
}

MeshBlock mesh_of(std::vector<LegacyPolygon> polygons) {
    MeshBlock mesh;
    mesh.polygons = std::move(polygons);
    // No x here is 0, neither in the positions 1 to 4 nor in the normal, because a sign change on
    // 0 would go unnoticed: 0 equals -0.
    for (int i = 0; i < 4; ++i) mesh.vertices.push_back({glm::vec3(1.0f + i, 2.0f, 3.0f), glm::vec3(0.6f, 0.8f, 0.0f)});
    return mesh;
}

reader::TextureAnimation animation_of(int frames) {
    reader::TextureAnimation animation;
    for (int f = 0; f < frames; ++f) {
        reader::TextureAnimFrame frame;
        frame.texture = f;
        // u holds the corner and v the frame number, so the order can be read from u alone.
        for (int c = 0; c < 4; ++c) frame.uvs[c] = glm::vec2(float(c), float(f));
        animation.frames.push_back(frame);
    }
    return animation;
}

// The corner that ends up at each position, told by the index, colour and UV it carries.
std::vector<int> corner_order(const LegacyPolygon& p) {
    std::vector<int> order;
    for (std::size_t c = 0; c < p.corner_count(); ++c) {
        EXPECT_EQ(p.colors[c], 0xFF000000u + p.indices[c]);
        EXPECT_EQ(p.uvs[c].x, float(p.indices[c]));
        order.push_back(p.indices[c]);
    }
    return order;
}

// The caller passes the corner count because a frame holds four UVs whatever shape shows it.
std::vector<int> frame_order(const reader::TextureAnimFrame& frame, std::size_t corners) {
    std::vector<int> order;
    for (std::size_t c = 0; c < corners; ++c) order.push_back(static_cast<int>(frame.uvs[c].x));
    return order;
}

TEST(Mirror, PolygonsAndTheirAnimationFramesSwapTheSameCorners) {
    // A polygon's texture number picks its animation: the triangle uses entry 0, the quad entry 1,
    // and entry 2 has no user.
    MeshBlock mesh = mesh_of({corners(0x0200, 0), corners(0x0201, 1)});
    std::vector<reader::TextureAnimation> animations = {animation_of(2), animation_of(1), animation_of(1)};
    mirror_mesh(mesh);
    const std::vector<const MeshBlock*> meshes = {&mesh};
    auto [reporter, receiver] = make_reporter();
    mirror_texture_animations(animations, meshes, reporter);

    // Corner 0 stays first and the rest run backwards, which makes up for the winding flip a
    // reflection causes. A triangle swaps corners 1 and 2; a quad swaps 1 and 3 and leaves 2
    // alone.
    EXPECT_EQ(corner_order(mesh.polygons[0]), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(corner_order(mesh.polygons[1]), (std::vector<int>{0, 3, 2, 1}));
    // Each frame is reordered exactly like the polygons that show it.
    for (const auto& frame : animations[0].frames) EXPECT_EQ(frame_order(frame, 3), corner_order(mesh.polygons[0]));
    EXPECT_EQ(frame_order(animations[1].frames[0], 4), corner_order(mesh.polygons[1]));
    // An animation no polygon uses is taken as a quad's.
    EXPECT_EQ(frame_order(animations[2].frames[0], 4), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(mesh.vertices[2].position, glm::vec3(-3.0f, 2.0f, 3.0f));
    EXPECT_EQ(mesh.vertices[2].normal, glm::vec3(-0.6f, 0.8f, 0.0f));
    EXPECT_TRUE(testing::texts(testing::drain(receiver)).empty());
}

TEST(Mirror, AnAnimationSharedByQuadsAndTrianglesFollowsItsFirstUser) {
    // Polygons across two meshes; the out-of-range numbers change and count nothing.
    MeshBlock first = mesh_of({corners(0x0201, 0), corners(0x0200, 0), corners(0x0200, -1), corners(0x0200, 5)});
    // The 0x0200 triangle with texture 0 in the first mesh and the one here disagree with the quad
    // that came first, which gives the 2 in the warning. The 0x0000 triangle lacks the animation
    // bit 0x0200, so its texture 0 does not count as a use.
    MeshBlock second = mesh_of({corners(0x0200, 0), corners(0x0000, 0)});
    std::vector<reader::TextureAnimation> animations = {animation_of(1)};
    const std::vector<const MeshBlock*> meshes = {&first, &second};
    auto [reporter, receiver] = make_reporter();
    mirror_texture_animations(animations, meshes, reporter);

    EXPECT_EQ(frame_order(animations[0].frames[0], 4), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(testing::texts_of(testing::drain(receiver), MessageKind::Warning),
              (std::vector<std::string>{"  mirrored: 2 texture animated polygons share an animation with polygons of "
                                        "another corner count - their first frame is off"}));
    EXPECT_EQ(reporter.warnings(), 1u);
}

TEST(Mirror, InstancesLightsPlanesAndCollisionNegateX) {
    instances::InstanceFiles files;
    reader::InstanceRecord instance;
    instance.position = glm::vec3(5.0f, 6.0f, 7.0f);
    instance.matrix = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(7, 8, 9)};
    files.instances = {instance, instance};
    reader::CollisionFile collision;
    reader::CollisionPolygon wall;
    wall.plane = {glm::vec3(0.6f, 0.0f, 0.8f), 4.0f};
    wall.edges[3] = {glm::vec3(-1.0f, 0.0f, 0.0f), 2.0f};
    wall.bbox_min = glm::vec3(-2.0f, 0.0f, 1.0f);
    wall.bbox_max = glm::vec3(6.0f, 1.0f, 2.0f);
    collision.polygons = {wall};
    collision.grid = reader::CollisionGrid{4, 2, 0, -100.0f, 0.0f, 50.0f};
    // Two instances of one model: the model is mirrored once, not per instance.
    files.models.push_back({"post", mesh_of({corners(0x0000)}), collision});
    files.model_of = {std::size_t{0}, std::size_t{0}};
    mirror_instances(files);

    EXPECT_EQ(files.instances[1].position, glm::vec3(-5.0f, 6.0f, 7.0f));
    // The matrix is reflected on both sides, so an entry changes sign when exactly one of its row
    // and column is x. Entry (0, 0) is negated twice and stays 1, while 2 and 3 in row 0 and 4 and
    // 7 in column 0 flip.
    EXPECT_EQ(files.instances[1].matrix[0], glm::vec3(1, -2, -3));
    EXPECT_EQ(files.instances[1].matrix[1], glm::vec3(-4, 5, 6));
    EXPECT_EQ(files.instances[1].matrix[2], glm::vec3(-7, 8, 9));
    // Vertex 0 started at x = 1; a second pass for the second instance would have brought it back
    // there.
    EXPECT_EQ(files.models[0].mesh.vertices[0].position.x, -1.0f);
    const reader::CollisionPolygon& mirrored = files.models[0].collision->polygons[0];
    EXPECT_EQ(mirrored.plane.normal, glm::vec3(-0.6f, 0.0f, 0.8f));
    // The distance stays because normal and points are reflected together, which leaves their dot
    // product as it was.
    EXPECT_EQ(mirrored.plane.distance, 4.0f);
    EXPECT_EQ(mirrored.edges[3].normal, glm::vec3(1.0f, 0.0f, 0.0f));
    // Negating x swaps which end is smaller: the range -2 to 6 becomes -6 to 2, so the bounds
    // trade places as well as change sign.
    EXPECT_EQ(mirrored.bbox_min, glm::vec3(-6.0f, 0.0f, 1.0f));
    EXPECT_EQ(mirrored.bbox_max, glm::vec3(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(files.models[0].collision->grid->x_start, -100.0f);  // -(-100 + 4 × 50)

    std::vector<reader::LightRecord> lights(1);
    lights[0].position = glm::vec3(1, 2, 3);
    lights[0].axes = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(7, 8, 9)};
    mirror_lights(lights);
    EXPECT_EQ(lights[0].position, glm::vec3(-1, 2, 3));
    EXPECT_EQ(lights[0].axes[2], glm::vec3(-7, 8, 9));

    std::vector<reader::MirrorPlane> planes(1);
    planes[0].normal = glm::vec3(1, 0, 0);
    planes[0].corners = {glm::vec3(1, 0, 0), glm::vec3(2, 0, 0), glm::vec3(3, 0, 1), glm::vec3(4, 0, 1)};
    mirror_planes(planes);
    EXPECT_EQ(planes[0].normal, glm::vec3(-1, 0, 0));
    EXPECT_EQ(planes[0].corners[1], glm::vec3(-2, 0, 0));
}

TEST(Mirror, MirroringTwiceRestoresEveryRecord) {
    reader::WorldFile world;
    world.meshes.push_back({glm::vec3(3, 4, 5), 9.0f, mesh_of({corners(0x0201, 0), corners(0x0A00, 1)})});
    world.big_cubes.push_back({glm::vec3(-8, 1, 2), 20.0f, {0}});
    world.tex_anims = {animation_of(3), animation_of(2)};
    reader::CollisionFile collision;
    reader::CollisionPolygon floor;
    floor.plane = {glm::vec3(0.0f, -1.0f, 0.25f), 1.0f};
    floor.edges = {reader::Plane{glm::vec3(1, 0, 0), 1.0f}, reader::Plane{glm::vec3(-1, 0, 0), 2.0f},
                   reader::Plane{glm::vec3(0, 0, 1), 3.0f}, reader::Plane{glm::vec3(0.5f, 0, -1), 4.0f}};
    floor.bbox_min = glm::vec3(-1.5f, 0, 0);
    floor.bbox_max = glm::vec3(7.25f, 0, 0);
    collision.polygons = {floor};
    collision.grid = reader::CollisionGrid{8, 3, 5, -256.0f, 32.0f, 64.0f};
    std::vector<reader::MirrorPlane> planes(1);
    planes[0].normal = glm::vec3(0.5f, 0.5f, 0.0f);
    planes[0].corners = {glm::vec3(1, 2, 3), glm::vec3(-4, 5, 6), glm::vec3(7, -8, 9), glm::vec3(1, 1, 1)};
    std::vector<reader::LightRecord> lights(1);
    lights[0].position = glm::vec3(11, 12, 13);
    lights[0].axes = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(7, 8, 9)};

    // The copies have to be taken before the loop, because the passes change their arguments in
    // place.
    const auto original_world = world;
    const auto original_collision = collision;
    const auto original_planes = planes;
    const auto original_lights = lights;
    auto [reporter, receiver] = make_reporter();
    // Corner swaps and sign changes undo themselves, and negation is exact in floating point, so
    // plain equality can be asked for after two passes.
    for (int pass = 0; pass < 2; ++pass) {
        mirror_world(world);
        mirror_collision(collision);
        mirror_planes(planes);
        mirror_lights(lights);
        std::vector<const MeshBlock*> meshes = {&world.meshes[0].mesh};
        mirror_texture_animations(world.tex_anims, meshes, reporter);
    }

    const auto& mesh = world.meshes[0];
    EXPECT_EQ(mesh.center, original_world.meshes[0].center);
    for (std::size_t i = 0; i < mesh.mesh.polygons.size(); ++i) {
        EXPECT_EQ(mesh.mesh.polygons[i].indices, original_world.meshes[0].mesh.polygons[i].indices);
        EXPECT_EQ(mesh.mesh.polygons[i].colors, original_world.meshes[0].mesh.polygons[i].colors);
        EXPECT_EQ(mesh.mesh.polygons[i].uvs, original_world.meshes[0].mesh.polygons[i].uvs);
    }
    for (std::size_t i = 0; i < mesh.mesh.vertices.size(); ++i) {
        EXPECT_EQ(mesh.mesh.vertices[i].position, original_world.meshes[0].mesh.vertices[i].position);
        EXPECT_EQ(mesh.mesh.vertices[i].normal, original_world.meshes[0].mesh.vertices[i].normal);
    }
    EXPECT_EQ(world.big_cubes[0].center, original_world.big_cubes[0].center);
    for (std::size_t a = 0; a < world.tex_anims.size(); ++a) {
        for (std::size_t f = 0; f < world.tex_anims[a].frames.size(); ++f) {
            EXPECT_EQ(world.tex_anims[a].frames[f].uvs, original_world.tex_anims[a].frames[f].uvs);
        }
    }
    const auto& polygon = collision.polygons[0];
    EXPECT_EQ(polygon.plane.normal, original_collision.polygons[0].plane.normal);
    for (std::size_t e = 0; e < 4; ++e) EXPECT_EQ(polygon.edges[e].normal, original_collision.polygons[0].edges[e].normal);
    EXPECT_EQ(polygon.bbox_min, original_collision.polygons[0].bbox_min);
    EXPECT_EQ(polygon.bbox_max, original_collision.polygons[0].bbox_max);
    EXPECT_EQ(collision.grid->x_start, original_collision.grid->x_start);
    EXPECT_EQ(planes[0].corners, original_planes[0].corners);
    EXPECT_EQ(planes[0].normal, original_planes[0].normal);
    EXPECT_EQ(lights[0].position, original_lights[0].position);
    EXPECT_EQ(lights[0].axes, original_lights[0].axes);
}

}  // namespace
}  // namespace dravon_converter::mirror
