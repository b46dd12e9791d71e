/*
 * Turns instance lists built in memory into .glb models and JSON entries, then checks both along
 * with the log. model_of ties instances to models by index; hidden instances, instances without a
 * model and models without polygons yield no entry. Positions go from game units with y down to
 * metres as (x, -y, -z) / 100, and raw .fin values are carried in the extras. One case runs the
 * light step first: it changes the same InstanceFiles that the instance step then reads, so their
 * order matters.
 */
#include "convert/instances.hpp"

#include <gtest/gtest.h>

#include "convert/lights.hpp"
#include "convert/motion_values.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"

namespace dravon_converter::instances {
namespace {

namespace json = tavik::json;
using reader::InstanceRecord;

// A flat 100 by 100 square at y = 0. Its normals point along -y, which is up in the game's axes.
reader::MeshBlock square() {
    reader::MeshBlock mesh;
    reader::LegacyPolygon polygon;
    polygon.flags = 0x0001;
    polygon.indices = {0, 1, 2, 3};
    polygon.colors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    mesh.polygons.push_back(polygon);
    mesh.vertices = {{glm::vec3(0, 0, 0), glm::vec3(0, -1, 0)},
                     {glm::vec3(100, 0, 0), glm::vec3(0, -1, 0)},
                     {glm::vec3(100, 0, 100), glm::vec3(0, -1, 0)},
                     {glm::vec3(0, 0, 100), glm::vec3(0, -1, 0)}};
    return mesh;
}

// Collision that covers the same area as square(). The edge planes face outwards: with normal ·
// point + distance, the point (50, 0, 50) gives -50 for all four and is inside, while (150, 0, 50)
// gives 150 - 100 = 50 for the third and is outside. The box reaches one unit above and below, as
// the floor itself has no thickness.
reader::CollisionFile floor_collision() {
    reader::CollisionPolygon floor;
    floor.flags = reader::collision_flags::quad;
    floor.plane = {glm::vec3(0, -1, 0), 0.0f};
    floor.edges = {reader::Plane{glm::vec3(-1, 0, 0), 0.0f}, reader::Plane{glm::vec3(0, 0, -1), 0.0f},
                   reader::Plane{glm::vec3(1, 0, 0), -100.0f}, reader::Plane{glm::vec3(0, 0, 1), -100.0f}};
    floor.bbox_min = glm::vec3(0, -1, 0);
    floor.bbox_max = glm::vec3(100, 1, 100);
    return reader::CollisionFile{{floor}, std::nullopt};
}

// The matrix is a quarter turn about y, so an orientation that got lost would show as an identity
// quaternion. The colour includes a negative value and the largest signed byte, and the leading
// zero byte of env_color checks that its hex text is padded.
InstanceRecord placed(std::string name, glm::vec3 position, std::uint8_t flags = 0) {
    InstanceRecord r;
    r.name = std::move(name);
    r.position = position;
    r.flags = flags;
    r.matrix = {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)};
    r.color = {-1, 0, 127};
    r.env_color = 0x00C0FFEEu;
    r.priority = 2;
    r.lod_bias = 0.5f;
    return r;
}

struct Converted {
    tavik::Result<json::Array> entries = tavik::Error("not run");
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    std::vector<float> progress;
};

// The level name is fixed, so the models land under settings.level_dir("Muse"). The lambda writes
// into out by reference, which collects the progress values in the order they were reported.
Converted convert(const InstanceFiles& files, const ConvertSettings& settings) {
    auto [reporter, receiver] = make_reporter();
    Converted out;
    out.entries = convert_instances(files, "Muse", {}, {}, settings, reporter, [&](float f) { out.progress.push_back(f); });
    const auto messages = testing::drain(receiver);
    out.infos = testing::texts_of(messages, MessageKind::Info);
    out.warnings = testing::texts_of(messages, MessageKind::Warning);
    return out;
}

// A missing key is recorded as a test failure and a null value is returned in its place. That
// value is static because the caller receives a reference that must outlive this call.
const json::Value& member(const json::Value& object, std::string_view key) {
    const json::Value* value = object.as_object()->find(key);
    EXPECT_NE(value, nullptr) << key;
    static const json::Value missing;
    return value != nullptr ? *value : missing;
}

// A value of another type becomes a text that matches no expected string, so the comparison fails
// instead of dereferencing nothing.
std::string text_of(const json::Value& value) { return value.as_string() ? *value.as_string() : "(not a text)"; }

ConvertSettings settings_in(const std::filesystem::path& folder) {
    return ConvertSettings::from_game(folder / "game", folder / "project");
}

TEST(InstanceModels, OneGlbPerShownModelAndOneEntryPerPlacedInstance) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = settings_in(folder);
    InstanceFiles files;
    // The fourth field of a lit copy is the index of the model it was made from, here 0 for post.
    // An absent collision and a present one without polygons are different inputs: ghost has the
    // first, bare the second.
    files.models.push_back({"post", square(), floor_collision()});
    files.models.push_back({"ghost", square(), std::nullopt});          // only hidden instances
    files.models.push_back({"empty", reader::MeshBlock{}, std::nullopt});  // no polygons
    files.models.push_back({"post_lit003", square(), floor_collision(), std::size_t{0}});
    files.models.push_back({"bare", square(), reader::CollisionFile{}});
    // Eight instances go in and four entries come out: two are hidden, gone has no model and empty
    // has no polygons.
    files.instances = {placed("post", glm::vec3(100, 200, 300)),
                       placed("post", glm::vec3(0, 0, 0), reader::instance_flags::no_object_collision),
                       placed("ghost", glm::vec3(0), reader::instance_flags::hide),
                       placed("gone", glm::vec3(0)),
                       placed("post", glm::vec3(0, 0, 0), reader::instance_flags::hide),
                       placed("empty", glm::vec3(0)),
                       placed("post", glm::vec3(5, 5, 5), reader::instance_flags::no_camera_collision),
                       placed("bare", glm::vec3(0))};
    // The index decides, not the name in the record: the seventh instance is called post but
    // points at model 3, so it is placed as post_lit003.
    files.model_of = {std::size_t{0}, std::size_t{0}, std::size_t{1}, std::nullopt,
                      std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{4}};
    const Converted out = convert(files, settings);
    ASSERT_TRUE(out.entries.ok()) << out.entries.error().to_string();

    const auto models = settings.level_dir("Muse") / "models";
    EXPECT_TRUE(std::filesystem::exists(models / "post.glb"));
    EXPECT_TRUE(std::filesystem::exists(models / "post_lit003.glb"));
    EXPECT_TRUE(std::filesystem::exists(models / "bare.glb"));
    EXPECT_FALSE(std::filesystem::exists(models / "ghost.glb"));
    EXPECT_FALSE(std::filesystem::exists(models / "empty.glb"));

    const json::Array& entries = *out.entries;
    ASSERT_EQ(entries.size(), 4u);
    // The number restarts at 000 for each model and is appended to the model's name.
    const char* names[] = {"post_000", "post_001", "post_lit003_000", "bare_000"};
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(text_of(member(entries[i], "name")), names[i]);
    // A value that is no boolean reads as false; a key that is absent is already reported by
    // member.
    const auto settings_of = [&](std::size_t i, std::string_view key) {
        return member(member(member(entries[i], "options"), "settings"), key).as_bool().value_or(false);
    };
    EXPECT_TRUE(settings_of(0, "collision"));
    EXPECT_TRUE(settings_of(0, "camera_collision"));
    EXPECT_FALSE(settings_of(1, "collision"));  // the glb still holds its collision nodes
    EXPECT_TRUE(settings_of(1, "camera_collision"));
    EXPECT_TRUE(settings_of(2, "collision"));
    EXPECT_FALSE(settings_of(2, "camera_collision"));
    EXPECT_FALSE(settings_of(3, "collision"));  // an empty .ncp is no collision
    EXPECT_EQ(text_of(member(entries[0], "source")), "assets/levels/muse/models/post.glb");

    const json::Value& position = member(entries[0], "position");
    // Game position (100, 200, 300) becomes (1, -2, -3). The fallback of -999 cannot be mistaken
    // for any expected value.
    EXPECT_FLOAT_EQ(position.as_array()->at(0).as_f64().value_or(-999.0), 1.0);
    EXPECT_FLOAT_EQ(position.as_array()->at(1).as_f64().value_or(-999.0), -2.0);
    EXPECT_FLOAT_EQ(position.as_array()->at(2).as_f64().value_or(-999.0), -3.0);
    // These are the same nine matrix numbers that placed() sets. The entry stores x, y, z, w, so
    // indexes 1 and 3 are y and w, the two parts that are not zero for a turn about y.
    const glm::quat q = motion::quat_from_matrix({0, 0, -1, 0, 1, 0, 1, 0, 0});
    const json::Array& quat = *member(entries[0], "rotation_quat").as_array();
    EXPECT_FLOAT_EQ(quat[1].as_f64().value_or(-999.0), q.y);
    EXPECT_FLOAT_EQ(quat[3].as_f64().value_or(-999.0), q.w);

    const json::Value& extras = member(entries[1], "extras");
    EXPECT_EQ(text_of(member(extras, dravon_extras::env_color)), "00c0ffee");
    EXPECT_EQ(member(extras, "dravon_color_r").as_i64().value_or(-999), -1);
    EXPECT_EQ(member(extras, "dravon_color_b").as_i64().value_or(-999), 127);
    // The flag byte is passed on unchanged as well as being evaluated: 32 is the
    // no_object_collision bit that switched off collision for this entry.
    EXPECT_EQ(member(extras, dravon_extras::fin_flags).as_i64().value_or(-999), 32);
    EXPECT_EQ(member(extras, "dravon_priority").as_i64().value_or(-999), 2);
    EXPECT_DOUBLE_EQ(member(extras, "dravon_lod_bias").as_f64().value_or(-999.0), 0.5);

    // The instance without a model gives an info line here and no warning; read_instance_files has
    // already warned when it could not find the .prm.
    EXPECT_EQ(out.warnings, (std::vector<std::string>{"  empty: no polygons"}));
    const auto has = [&](const std::string& line) { return std::find(out.infos.begin(), out.infos.end(), line) != out.infos.end(); };
    EXPECT_TRUE(has("  ghost        skipped - only hidden instances"));
    // The first number counts the instances that are placed. post has three, one of them hidden,
    // so it says 2.
    EXPECT_TRUE(has("  post                 2         1         2  yes (post.ncp, 1 polygons --> 2 triangles)"));
    // A lit copy's collision came from its model's file.
    EXPECT_TRUE(has("  post_lit003          1         1         2  yes (post.ncp, 1 polygons --> 2 triangles)"));
    EXPECT_TRUE(has("  bare                 1         1         2  no (bare.ncp is empty)"));
    EXPECT_TRUE(has("  1 instances skipped - their .prm was not found"));
    // One hidden instance belongs to ghost and the other to post, so the count spans all models,
    // including those that get no file.
    EXPECT_TRUE(has("  2 hidden instances left out (fin flag hide)"));
    // The two are post_000 and the lit copy. post_001 has it switched off by its flag and bare has
    // no polygons; switching off camera collision does not lower the count.
    EXPECT_TRUE(has("  4 instances · collision on 2 of them (.ncp of the model, not switched off by the fin flags) · the "
                    ".fin values in the extras of every instance"));
    // The minus signs on zero are expected: y and z are negated, and a negated floating-point zero
    // prints as -0.00. The 0.707 is the sine and cosine of 45 degrees, half of the quarter turn.
    EXPECT_TRUE(has("  post_001       (0, 0, 0) --> (0.00, -0.00, -0.00) m  quat (0.000, -0.707, 0.000, 0.707)  collision no  "
                    "flags 32 (no object collision)  color [-1, 0, 127]"));
    EXPECT_EQ(out.progress.back(), 1.0f);

    // The model glb: its visible mesh and the hidden collision nodes beside it.
    const auto parsed = testing::parse_glb([&] {
        // The bytes are kept in a named string so that begin and end refer to the same object.
        const std::string bytes = testing::read_file(models / "post.glb");
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }());
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_GE(parsed.model.meshes.size(), 2u);
    EXPECT_EQ(parsed.model.meshes[0].name, "post_mesh");
    // Starting from false makes a .glb without any collision_ node fail too. The check asks
    // whether the node carries the tavik_visible key, not what its value is.
    bool hidden_collision = false;
    for (const auto& node : parsed.model.nodes) {
        if (node.name.rfind("collision_", 0) == 0) hidden_collision = node.extras.Has("tavik_visible");
    }
    EXPECT_TRUE(hidden_collision);
}

TEST(InstanceModels, AnOrientationThatIsNoRotationPlacesTheInstanceUnrotated) {
    const auto folder = testing::scratch_dir();
    InstanceFiles files;
    files.models.push_back({"post", square(), std::nullopt});
    files.instances = {placed("post", glm::vec3(0))};
    // Replaces the quarter turn with a zero matrix, which has no direction to derive a quaternion
    // from. The instance must still be placed, with w = 1 and a warning that names it.
    files.instances[0].matrix = {glm::vec3(0), glm::vec3(0), glm::vec3(0)};
    files.model_of = {std::size_t{0}};
    const Converted out = convert(files, settings_in(folder));
    ASSERT_TRUE(out.entries.ok());
    const json::Array& quat = *member((*out.entries)[0], "rotation_quat").as_array();
    EXPECT_EQ(quat[3].as_f64().value_or(-999.0), 1.0);
    EXPECT_EQ(out.warnings, (std::vector<std::string>{"  post_000: the .fin orientation is no rotation - placed unrotated"}));
}

TEST(InstanceModels, AModelWhoseOnlyInstanceWasLitSaysSoAndItsCopyNamesTheModelsFiles) {
    const auto folder = testing::scratch_dir();
    InstanceFiles files;
    files.models.push_back({"lamp", square(), floor_collision()});
    files.instances = {placed("lamp", glm::vec3(0))};
    files.instances[0].matrix = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    files.model_of = {std::size_t{0}};
    reader::LightRecord light;
    // The light lies about 71 units from each corner of the square, sqrt(50² + 10² + 50²), well
    // within its reach of 200, so the instance does get lit.
    light.position = glm::vec3(50, 10, 50);
    light.reach = 200.0f;
    light.color = {100.0f, 0.0f, 0.0f};
    std::vector<reader::WorldMesh> no_world;
    objects::LevelObjects no_objects;
    // This call changes files: the lit instance moves to a new model, lamp_lit000, and nothing
    // placed is left on lamp itself. The checks below rest on that, hence the ASSERT on the count.
    const auto baked = lights::convert_lights(no_world, files, no_objects, false, {light}, "", make_reporter().first);
    ASSERT_EQ(baked.instances, 1u);

    const Converted out = convert(files, settings_in(folder));
    ASSERT_TRUE(out.entries.ok()) << out.entries.error().to_string();
    const auto has = [&](const std::string& line) { return std::find(out.infos.begin(), out.infos.end(), line) != out.infos.end(); };
    // lamp gets no .glb of its own, and the line must name the lit copy as the reason, since no
    // instance here is hidden. The copy still reports lamp.ncp, the file its collision was read
    // from.
    EXPECT_TRUE(has("  lamp         skipped - its instances are lit copies (1) or hidden"));
    EXPECT_TRUE(has("  lamp_lit000          1         1         2  yes (lamp.ncp, 1 polygons --> 2 triangles)"));
    EXPECT_FALSE(has("  lamp         skipped - only hidden instances"));
    EXPECT_TRUE(out.warnings.empty());
}

TEST(InstanceModels, AGlbThatCannotBeWrittenFailsTheStep) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = settings_in(folder);
    // A plain file already holds the name of the output folder, so the folder cannot be created
    // and the write fails whatever the access rights are.
    testing::write_file(settings.level_dir("Muse") / "models", "a file where the folder belongs");
    InstanceFiles files;
    files.models.push_back({"post", square(), std::nullopt});
    files.instances = {placed("post", glm::vec3(0))};
    files.model_of = {std::size_t{0}};
    const Converted out = convert(files, settings);
    // The failure has to reach the caller as an error; a level whose entries point at models that
    // were never written would be of no use.
    EXPECT_FALSE(out.entries.ok());
}

}  // namespace
}  // namespace dravon_converter::instances
