// Loose physics bodies: hull collider nodes, the sphere stand-in, the body car's
// wheels, mirrored hulls and the body's physics extras.
#include "convert/bodies.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "converter/convert/car_fixture.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/glb_test_support.hpp"
#include "converter/test_support.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter::bodies {
namespace {

namespace fs = std::filesystem;
namespace json = tavik::json;

// Each test fills the scratch folder with the files it needs, calls run() and checks the returned
// children, extras and messages, or reads the written GLB back.
class Bodies : public ::testing::Test {
protected:
    struct Run {
        // Starts as an error, so a Run that was never converted cannot pass for a success.
        tavik::Result<std::vector<std::uint32_t>> children = tavik::Error("not run");
        json::Object extras;
        std::vector<ReportMessage> messages;
        fs::path glb_path;
    };

    // Converts one body and, if that succeeds, writes it to body.glb. The source is taken by value
    // because its visual mesh and game folder are replaced here. The scale 0.01 turns 100 legacy
    // units into 1 metre, which the expected lengths below rely on.
    Run run(BodySource source, const BodySettings& body, bool mirrored = false) {
        Run out;
        glb::GlbBuilder glb;
        glb::MeshBuilder meshes({}, {}, settings);
        // This empty mesh takes index 0, so the first collider mesh of a hull body is mesh 1.
        const std::uint32_t visual = glb.add_mesh("visual", json::Array{});
        source.visual_mesh = visual;
        source.game_dir = game;
        auto [reporter, receiver] = make_reporter();
        out.children = convert_bodies(glb, meshes, source, body, 0.01f, mirrored, out.extras, reporter);
        // Drained before write_glb gets the same reporter, so the messages hold only what the
        // conversion said.
        out.messages = testing::drain(receiver);
        if (out.children.ok()) {
            // The parent is added after its children, which is why "object" ends each expected
            // list of node names.
            json::Object root{{"name", "object"}, {"children", json::Array(out.children->begin(), out.children->end())}};
            const std::uint32_t roots[] = {glb.add_node(std::move(root))};
            out.glb_path = dir / "body.glb";
            EXPECT_TRUE(glb::write_glb(glb, out.glb_path, roots, reporter).ok());
        }
        return out;
    }

    // game is initialised from dir, so dir has to be declared first.
    fs::path dir = testing::scratch_dir();
    fs::path game = dir / "game";
    ConvertSettings settings;
    // A cube of 100 units a side, 1 m after scaling.
    reader::MeshBlock model = testing::box_model({-50, -100, -50}, {50, 0, 50}, -1);
};

// Names in the order of the GLB's node array, so the tests check order as well as presence. Every
// node must have a name, as the lookups are dereferenced unchecked.
std::vector<std::string> node_names(const testing::GlbFile& glb) {
    std::vector<std::string> names;
    for (const auto& node : *glb.top().find("nodes")->as_array()) names.push_back(*node.as_object()->find("name")->as_string());
    return names;
}

TEST_F(Bodies, BrokenHullsAreLeftOutAndTheOthersKeepTheirNumbers) {
    reader::HullFile hulls;
    hulls.hulls = {testing::cube_hull({0, 0, 0}, 10), testing::cube_hull({0, 0, 0}, 10), testing::cube_hull({30, 0, 0}, 10)};
    // Two kinds of damage: hull 0 gets a vertex that is not a number, hull 1 keeps just three
    // faces. Hull 2 stays whole, and its node must be called collision_hull_2, not
    // collision_hull_0.
    hulls.hulls[0].vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    hulls.hulls[1].faces.resize(3);
    // The hull file's own sphere yields no collider; it is only counted as "not used" in the info
    // line.
    hulls.spheres = {{{0, 0, 0}, 5}};
    testing::hull_file(hulls).write(dir / "models" / "crate.hul");
    const BodySource crate{"crate", 0, 30, &model, dir / "models" / "crate.m", {}};
    // Mass 5, friction 0.4, restitution 0.2. The flags false, true give hull colliders and a body
    // that waits for the first hit; the ball test passes them the other way round and gets a
    // sphere simulated from the start.
    Run out = run(crate, BodySettings{5.0f, 0.4f, 0.2f, false, true});
    ASSERT_TRUE(out.children.ok()) << out.children.error().to_string();
    EXPECT_EQ(node_names(testing::GlbFile(out.glb_path)),
              (std::vector<std::string>{"crate_mesh", "collision_hull_2", "object"}));
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Warning),
              std::vector<std::string>{"  crate: 2 hulls with broken values left out"});
    const std::string info = testing::texts_of(out.messages, MessageKind::Info).back();
    // The text stops after "62", so a density printed as 6249.9 passes as well as 6250; the value
    // itself is checked with a tolerance below.
    EXPECT_TRUE(info.starts_with("  crate: dynamic (waits for the first hit), 1 hulls (1 spheres not used), mass 5.00 × 10 "
                                 "kg, volume 0.00800 m³ --> density 62"))
        << info;
    EXPECT_TRUE(info.ends_with(", friction 0.4, restitution 0.2")) << info;
    // cube_hull takes half the side: 10 units give a side of 20, or 0.2 m, and 0.008 m³. The mass
    // 5 counts as 5 × 10 = 50 kg, so the density is 50 / 0.008 = 6250.
    const float volume = 0.2f * 0.2f * 0.2f;
    EXPECT_EQ(*out.extras.find("tavik_shape")->as_string(), "convex_hull");
    EXPECT_EQ(*out.extras.find("tavik_body_type")->as_string(), "dynamic");
    EXPECT_EQ(*out.extras.find("tavik_react_on_first_hit")->as_bool(), true);
    EXPECT_NEAR(*out.extras.find("tavik_density")->as_f64(), 5.0 * 10.0 / volume, 1.0);
}

TEST_F(Bodies, AMirroredHullIsTheMirrorImageAndStillWindsOutward) {
    reader::HullFile hulls;
    reader::ConvexHull wedge = testing::cube_hull({40, 0, 0}, 10);
    wedge.vertices[1].x += 15;  // lean one corner out so the mirror image differs
    hulls.hulls = {wedge};
    testing::hull_file(hulls).write(dir / "models" / "crate.hul");
    const BodySource crate{"crate", 0, 30, &model, dir / "models" / "crate.m", {}};
    Run out = run(crate, BodySettings{}, true);
    ASSERT_TRUE(out.children.ok()) << out.children.error().to_string();
    const testing::GlbFile glb(out.glb_path);
    // Mesh 0 is the empty visual mesh from run(), mesh 1 the hull.
    const json::Object& primitive = *(*glb.at("meshes", 1).find("primitives")->as_array())[0].as_object();
    const auto p = glb.floats(*primitive.find("attributes")->as_object()->find("POSITION")->as_u64());
    const auto indices = glb.values<std::uint32_t>(*primitive.find("indices")->as_u64());
    const auto at = [&](std::uint32_t k) { return glm::vec3(p[k * 3], p[k * 3 + 1], p[k * 3 + 2]); };
    EXPECT_FLOAT_EQ(at(1).x, -0.65f);  // (40 + 10 + 15) legacy units to the left
    // The mean of the eight corners lies inside a convex hull, so it can tell inward from outward.
    glm::vec3 centre(0.0f);
    for (std::uint32_t k = 0; k < 8; ++k) centre += at(k) / 8.0f;
    // Without this an empty index list would skip the loop and pass.
    ASSERT_FALSE(indices.empty());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const glm::vec3 a = at(indices[t]);
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise, the front in glTF. Mirroring one axis reverses the winding, so
        // mirrored corners with unchanged indices would turn this normal around and make the dot
        // product below negative.
        const glm::vec3 n = glm::cross(at(indices[t + 1]) - a, at(indices[t + 2]) - a);
        EXPECT_GT(glm::dot(n, (a + at(indices[t + 1]) + at(indices[t + 2])) / 3.0f - centre), 0.0f) << t / 3;
    }
}

TEST_F(Bodies, ASphereStandsInForTheModelAndAFlatOneHasTheLeastVolume) {
    const BodySource ball{"ball", 0, 20, &model, dir / "ball.m", {}};
    // No hull file exists for the ball, and the conversion still succeeds. The radius comes from
    // the model: the box reaches 50 units from its middle along each axis, hence 0.500 m.
    Run out = run(ball, BodySettings{2.0f, 0.5f, 0.8f, true, false});
    ASSERT_TRUE(out.children.ok());
    EXPECT_EQ(node_names(testing::GlbFile(out.glb_path)), (std::vector<std::string>{"ball_mesh", "collision_sphere", "object"}));
    EXPECT_NE(testing::texts_of(out.messages, MessageKind::Info).back().find("simulated from the start), sphere r 0.500 m"),
              std::string::npos);
    EXPECT_EQ(*out.extras.find("tavik_shape")->as_string(), "sphere");

    // A single vertex has no extent, so its volume would be 0 and the density infinite. The least
    // volume of 1e-6 m³ keeps it finite: 2 × 10 / 1e-6 = 2e7.
    reader::MeshBlock point;
    point.vertices = {{{5, 5, 5}, {0, -1, 0}}};
    const BodySource dot{"dot", 0, 20, &point, dir / "dot.m", {}};
    Run flat = run(dot, BodySettings{2.0f, 0.5f, 0.8f, true, false});
    ASSERT_TRUE(flat.children.ok());
    EXPECT_FLOAT_EQ(static_cast<float>(*flat.extras.find("tavik_density")->as_f64()), 2.0f * 10.0f / 1e-6f);
}

TEST_F(Bodies, TheBodyCarGivesMassWheelsAndHulls) {
    const BodySource cart{"cart", 0, 7, &model, dir / "cart.m", {}};
    // The three runs get one step further each: no parameter file, then no hull file, then a
    // complete folder.
    Run missing = run(cart, BodySettings{});
    ASSERT_FALSE(missing.children.ok());
    EXPECT_EQ(missing.children.error().to_string(), "cars/trolley/parameters.txt missing");

    // The folder and file names differ in letter case from the paths in the messages and
    // parameters, so the lookup has to ignore case.
    const fs::path folder = game / "Cars" / "TROLLEY";
    testing::write_file(folder / "Parameters.txt",
                        "MODEL 1 cars\\trolley\\wheel.m\n"
                        "BODY\n{\n  Mass 20\n}\n"
                        "WHEEL 0\n{\n  IsPresent true\n  ModelNum 1\n  Offset1 -30 10 40\n  Radius 12\n  Mass 1.5\n  IsTurnable true\n}\n"
                        "WHEEL 1\n{\n  IsPresent true\n  ModelNum 1\n  Offset1 30 10 40\n  Radius 12\n  Mass 1.5\n}\n"
                        "WHEEL 2\n{\n  IsPresent false\n}\n"
                        "WHEEL 3\n{\n  IsPresent true\n  ModelNum 1e30\n}\n");  // no such model: no mesh
    testing::write_model(folder / "Wheel.m", testing::box_model({-5, -12, -12}, {5, 12, 12}, -1));
    Run no_hull = run(cart, BodySettings{});
    ASSERT_FALSE(no_hull.children.ok());
    EXPECT_EQ(no_hull.children.error().to_string(), "cart: cars/trolley/trolley.hul missing");

    reader::HullFile hulls;
    hulls.hulls = {testing::cube_hull({0, -50, 0}, 50)};
    testing::hull_file(hulls).write(folder / "trolley.hul");
    Run out = run(cart, BodySettings{});
    ASSERT_TRUE(out.children.ok()) << out.children.error().to_string();
    const testing::GlbFile glb(out.glb_path);
    EXPECT_EQ(node_names(glb),
              (std::vector<std::string>{"cart_mesh", "wheel_0", "wheel_1", "wheel_3", "collision_hull_0", "object"}));
    // Nodes 1 to 3 are wheels 0, 1 and 3: the absent wheel 2 gets no node and the others keep
    // their numbers. ModelNum 1e30 fits no model entry, so wheel 3 is a node without a mesh.
    EXPECT_EQ(glb.at("nodes", 3).find("mesh"), nullptr);
    const json::Object& wheel = glb.at("nodes", 1);
    EXPECT_EQ(*wheel.find("mesh")->as_u64(), *glb.at("nodes", 2).find("mesh")->as_u64());  // one mesh per model file
    const auto& extras = *wheel.find("extras")->as_object();
    EXPECT_EQ(*extras.find("dravon_wheel_turnable")->as_bool(), true);
    EXPECT_FLOAT_EQ(static_cast<float>(*extras.find("dravon_wheel_radius")->as_f64()), 0.12f);
    EXPECT_FLOAT_EQ(static_cast<float>(*(*wheel.find("translation")->as_array())[0].as_f64()), -0.3f);
    // Body 20 plus two wheels of 1.5 each makes 23; wheel 3 states no mass and adds nothing.
    EXPECT_FLOAT_EQ(static_cast<float>(*out.extras.find("dravon_mass")->as_f64()), 23.0f);
    EXPECT_NE(testing::texts_of(out.messages, MessageKind::Info).back().find("1 hulls (0 spheres not used) + 3 wheels"),
              std::string::npos);
}

// parameters.txt names files by game-relative paths; one that is absolute or
// steps out with ".." is refused even where a file of that name exists.
TEST_F(Bodies, TheBodyCarRefusesPathsOutOfTheGameFolder) {
    const BodySource cart{"cart", 0, 7, &model, dir / "cart.m", {}};
    const fs::path folder = game / "cars" / "trolley";
    // Three forms of refused path: rooted, with ".." in the middle, and with a drive letter. The
    // second would end up inside the game folder again and is refused all the same. The warnings
    // show backslashes already turned into slashes.
    testing::write_file(folder / "parameters.txt",
                        "MODEL 1 /cars/trolley/wheel.m\n"
                        "MODEL 2 cars\\..\\cars\\trolley\\wheel.m\n"
                        "MODEL 3 C:\\cars\\trolley\\wheel.m\n"
                        "COLL /cars/trolley/other.hul\n"
                        "WHEEL 0\n{\n  IsPresent true\n  ModelNum 1\n}\n"
                        "WHEEL 1\n{\n  IsPresent true\n  ModelNum 2\n}\n"
                        "WHEEL 2\n{\n  IsPresent true\n  ModelNum 3\n}\n");
    // The wheel model does exist, so a missing mesh can only come from the refused path.
    testing::write_model(folder / "wheel.m", testing::box_model({-5, -12, -12}, {5, 12, 12}, -1));
    reader::HullFile one;
    one.hulls = {testing::cube_hull({0, -50, 0}, 50)};
    testing::hull_file(one).write(folder / "trolley.hul");
    reader::HullFile two;
    // Two hulls here against one in trolley.hul: a single collision_hull_0 in the result proves
    // which file was read.
    two.hulls = {testing::cube_hull({0, -50, 0}, 50), testing::cube_hull({0, -150, 0}, 50)};
    testing::hull_file(two).write(folder / "other.hul");

    Run out = run(cart, BodySettings{});
    ASSERT_TRUE(out.children.ok()) << out.children.error().to_string();
    // The whole list is compared, so any further warning fails the test, and so does a changed
    // order: wheels first, then COLL.
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Warning),
              (std::vector<std::string>{
                  "  wheel 0: /cars/trolley/wheel.m: absolute or leaving the game folder - no wheel mesh",
                  "  wheel 1: cars/../cars/trolley/wheel.m: absolute or leaving the game folder - no wheel mesh",
                  "  wheel 2: C:/cars/trolley/wheel.m: absolute or leaving the game folder - no wheel mesh",
                  "  COLL /cars/trolley/other.hul: absolute or leaving the game folder - cars/trolley/trolley.hul is "
                  "used instead",
              }));
    const testing::GlbFile glb(out.glb_path);
    EXPECT_EQ(node_names(glb),
              (std::vector<std::string>{"cart_mesh", "wheel_0", "wheel_1", "wheel_2", "collision_hull_0", "object"}));
    // A refused path costs a wheel its mesh but not its node; node 0 is the cart's own mesh.
    for (int wheel = 1; wheel <= 3; ++wheel) EXPECT_EQ(glb.at("nodes", wheel).find("mesh"), nullptr);
}

TEST_F(Bodies, AnObjectWithoutItsHullFileFails) {
    const BodySource crate{"crate", 0, 30, &model, dir / "models" / "crate.m", {}};
    Run out = run(crate, BodySettings{});
    ASSERT_FALSE(out.children.ok());
    EXPECT_EQ(out.children.error().to_string(), "crate: crate.hul missing");
    // An empty file in other letter case is found, so the error changes from "missing" to "empty
    // file".
    testing::write_file(dir / "models" / "CRATE.HUL", "");
    Run empty = run(crate, BodySettings{});
    ASSERT_FALSE(empty.children.ok());
    EXPECT_EQ(empty.children.error().to_string(), "crate: crate.hul: empty file");
}

}  // namespace
}  // namespace dravon_converter::bodies
