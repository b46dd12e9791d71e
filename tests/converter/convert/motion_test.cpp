// Keyframe motion of moving level objects: the rotation and value generators,
// every kind's node tree and tracks, what a written glb holds, and the scene entry.
#include "convert/motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "convert/motion_kinds.hpp"
#include "convert/object_scene_entry.hpp"
#include "converter/convert/motion_fixture.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"

namespace dravon_converter::motion {
namespace {

namespace json = tavik::json;

// Compares the sign too, which matters where a track must stay on one side of the q and -q pair.
// Arguments come in x, y, z, w order, whereas the glm::quat constructor used below takes w first.
void expect_quat(const glm::quat& q, float x, float y, float z, float w, const std::string& what) {
    EXPECT_NEAR(q.x, x, 1e-6f) << what;
    EXPECT_NEAR(q.y, y, 1e-6f) << what;
    EXPECT_NEAR(q.z, z, 1e-6f) << what;
    EXPECT_NEAR(q.w, w, 1e-6f) << what;
}

// q and -q are the same rotation.
void expect_rotation(const glm::quat& q, float x, float y, float z, float w, const std::string& what) {
    // Two unit quaternions describe the same rotation exactly when their dot product is 1 or -1,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(q, glm::quat(w, x, y, z))), 1.0f, 1e-6f) << what;
}

TEST(MotionRotations, MatricesBecomeEngineQuaternions) {
    struct Case {
        const char* what;
        Matrix3 matrix;
        std::array<float, 4> quat;
    };
    // The three half turns have a trace of -1, which makes w zero. A formula that divides by w
    // cannot serve them, so they exercise the other branches named in the labels.
    const Case cases[] = {
        {"identity", identity_matrix, {0, 0, 0, 1}},
        {"quarter turn about x", {1, 0, 0, 0, 0, -1, 0, 1, 0}, {-0.7071068f, 0, 0, 0.7071068f}},
        {"half turn about y (third case)", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {"half turn about x (second case)", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"half turn about z (fourth case)", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) expect_quat(quat_from_matrix(c.matrix), c.quat[0], c.quat[1], c.quat[2], c.quat[3], c.what);

    // X(f), Y(f), Z(f) in the engine's axes, y and z flipped.
    for (const float f : {0.1f, 0.25f, 0.4f}) {
        // f is a fraction of a full turn and a quaternion holds half the angle, hence pi * f: at f
        // = 0.25 both s and c are 0.7071. The x component comes out negated, while y and z keep
        // the sign of the sine.
        const float s = std::sin(pi * f);
        const float c = std::cos(pi * f);
        expect_rotation(quat_from_matrix(rotation_about_x(f)), -s, 0, 0, c, "X");
        expect_rotation(quat_from_matrix(rotation_about_y(f)), 0, s, 0, c, "Y");
        expect_rotation(quat_from_matrix(rotation_about_z(f)), 0, 0, s, c, "Z");
    }
    // Pins down the order of the product: Y·X would have (0, 1, 0) as row 0 and 0 in both places
    // checked here.
    const Matrix3 both = multiply(rotation_about_x(0.25f), rotation_about_y(0.25f));
    EXPECT_NEAR(both[2], 1.0f, 1e-6f);  // row 0 of X·Y is (c, 0, s) for c = 0
    EXPECT_NEAR(both[3], 1.0f, 1e-6f);
}

TEST(MotionValues, KeyTimesMouthCirclesAndGltfValues) {
    // Both end indices are included, so 0 to 4 gives five keys, each at index × 2 / 4 seconds. A
    // first index past the last yields no keys.
    const auto times = key_times(0, 4, 2.0f, 4);
    EXPECT_EQ(times, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_TRUE(key_times(3, 2, 1.0f, 4).empty());

    const std::vector<float> at = {0.0f, 1.0f, 2.0f, 2.1f, 3.0f, 4.0f, 5.0f, 6.0f, 6.1f, 7.0f};
    const auto weights = mouth_weights(at);
    // The weight rises by 0.5 a second to reach 1 at 2 s, and falls from 4 s on to reach 0 at 6 s.
    // In the holds it strays a little outside 0 to 1, as 1.03 at 2.1 s and -0.03 at 6.1 s show, so
    // clamping it would break this check.
    const std::vector<float> expected = {0.0f, 0.5f, 1.0f, 1.03f, 1.0f, 1.0f, 0.5f, 0.0f, -0.03f, 0.0f};
    ASSERT_EQ(weights.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(weights[i], expected[i], 1e-5f) << at[i];

    const std::vector<float> quarter = {0.0f, 0.25f};
    // A quarter of the 1 s period carries the point from the first axis to the second, here from
    // (2, 0, 0) to (0, 0, 2) at radius 2.
    const auto circle = circle_positions(quarter, 1.0f, 2.0f, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1));
    EXPECT_NEAR(circle[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(circle[1].x, 0.0f, 1e-6f);
    EXPECT_NEAR(circle[1].z, 2.0f, 1e-6f);

    const glm::vec3 key(1, 2, 3);
    // Writing scales the key and negates y and z; a mirrored level negates x as well.
    EXPECT_EQ(translation_values({&key, 1}, 0.5f, false), (std::vector<float>{0.5f, -1.0f, -1.5f}));
    EXPECT_EQ(translation_values({&key, 1}, 0.5f, true), (std::vector<float>{-0.5f, -1.0f, -1.5f}));
    // The constructor takes w first, but the written order is x, y, z, w, so 0.9 moves to the end.
    // Mirroring in x reverses turns about y and z and keeps those about x.
    const glm::quat q(0.9f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(rotation_values({&q, 1}, true), (std::vector<float>{0.1f, -0.2f, -0.3f, 0.9f}));
    EXPECT_EQ(rotation_values({&q, 1}, false), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.9f}));
}

TEST(MotionValues, SpinTracksCloseTheLoopAndStopBelowTheLeast) {
    EXPECT_FALSE(spin_track(0.00009f, rotation_about_x));
    const auto spin = spin_track(-0.5f, rotation_about_y);
    ASSERT_TRUE(spin);
    // Half a turn per second closes in 2 s whatever its direction. The 64 steps need 65 keys, as
    // the last repeats the first pose.
    ASSERT_EQ(spin->times.size(), 65u);
    EXPECT_FLOAT_EQ(spin->times.back(), 2.0f);
    expect_quat(spin->rotations.front(), 0, 0, 0, 1, "first");
    // A whole turn ends at w = cos(pi) = -1, the same rotation as the start with the opposite
    // sign. Resetting it to 1 would make the last two keys jump between signs, so expect_quat is
    // used and not expect_rotation.
    expect_quat(spin->rotations.back(), 0, 0, 0, -1, "last");
}

reader::ObjectRecord object(std::int32_t type, std::array<std::int32_t, 4> flags = {},
                            glm::vec3 position = glm::vec3(0.0f)) {
    reader::ObjectRecord record;
    record.object_type = type;
    record.flags = flags;
    record.position = position;
    record.orientation = {glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)};
    return record;
}

// The kinds with every model present: meshes numbered 100 + model, 200 + model with a morph target.
KindOutput kind_of(std::span<const reader::ObjectRecord> objects, std::size_t index, float scale = 0.01f) {
    KindInput input;
    input.objects = objects;
    input.index = index;
    // Dereferenced without a check, so records passed in need axes that give an orientation, as
    // those set by object() do.
    input.orientation = *object_orientation(objects[index]);
    input.main_mesh = 99;
    input.further_mesh = [](std::size_t k, std::optional<std::size_t> morph) -> std::optional<std::uint32_t> {
        return static_cast<std::uint32_t>((morph ? 200 : 100) + k);
    };
    input.further_name = [](std::size_t k) { return fmt::format("model{}", k); };
    input.scale = scale;
    auto out = build_kind(input);
    if (!out) throw std::runtime_error("no motion");
    return std::move(*out);
}

// Returns a reference into out, which must not be kept past the life of that output. Calls on a
// temporary kind_of result therefore read what they need within the same expression.
const MotionNode& named(const KindOutput& out, std::string_view name) {
    for (const MotionNode& node : out.nodes.entries()) {
        if (node.name == name) return node;
    }
    throw std::runtime_error("no node " + std::string(name));
}

TEST(MotionKinds, EveryKindHasStrictlyRisingTimesAndContinuousRotations) {
    std::vector<reader::ObjectRecord> objects;
    for (const std::uint32_t type : motion_types) {
        objects.push_back(object(static_cast<std::int32_t>(type), {300, 500, 700, 900}, glm::vec3(10, -20, 30)));
    }
    // For a planet, flags[0] is its own number and flags[1] the one it orbits, so this planet 500
    // and the loop's planet 300 orbit each other.
    objects.push_back(object(2, {500, 300, 700, 900}, glm::vec3(400, 0, 0)));  // the planet's centre
    objects.push_back(object(13, {}, glm::vec3(0, 0, -20000)));                 // trains past either end
    objects.push_back(object(13, {}, glm::vec3(0, 0, 5000)));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const KindOutput out = kind_of(objects, i);
        EXPECT_FALSE(out.message.empty());
        EXPECT_EQ(out.nodes.entries()[0].name, "motion");
        std::size_t tracks = 0;
        for (const MotionNode& node : out.nodes.entries()) {
            if (!node.track) continue;
            ++tracks;
            const MotionTrack& t = *node.track;
            const std::string what = fmt::format("type {} node {}", objects[i].object_type, node.name);
            ASSERT_GE(t.times.size(), 2u) << what;
            EXPECT_EQ(t.times.front(), 0.0f) << what;
            // glTF demands strictly increasing key times, so equal neighbours have to fail as
            // well.
            for (std::size_t k = 1; k < t.times.size(); ++k) EXPECT_LT(t.times[k - 1], t.times[k]) << what << " key " << k;
            for (std::size_t k = 1; k < t.rotations.size(); ++k) {
                // A negative dot product would mean that two neighbours lie on opposite sides of
                // the q and -q pair, and plain interpolation between them would go the long way
                // round.
                EXPECT_GE(glm::dot(t.rotations[k - 1], t.rotations[k]), 0.0f) << what << " key " << k;
            }
            // A track may leave a channel empty, but one it uses needs exactly one value per key
            // time.
            for (const std::size_t keys : {t.translations.size(), t.rotations.size(), t.weights.size()}) {
                EXPECT_TRUE(keys == 0 || keys == t.times.size()) << what;
            }
        }
        EXPECT_GT(tracks, 0u) << "type " << objects[i].object_type;
    }
}

TEST(MotionKinds, TheKindsEdgeCases) {
    {  // a still barrel
        const std::vector<reader::ObjectRecord> level = {object(0)};
        const KindOutput out = kind_of(level, 0);
        EXPECT_FALSE(named(out, "barrel").track);
        EXPECT_NE(out.message.find("spins about X, 0.00 turns/s"), std::string::npos) << out.message;
    }
    {  // a planet orbiting itself, and two orbiting each other
        // The first planet names itself as its centre, so its chain is empty and it keeps its own
        // position. Planets 6 and 7 name each other, and the walk along the centres stops after 7
        // instead of going round without end.
        const std::vector<reader::ObjectRecord> level = {object(2, {5, 5, 100, 0}, glm::vec3(1, 2, 3)),
                                                         object(2, {6, 7, 100, 0}), object(2, {7, 6, 100, 0})};
        const KindOutput alone = kind_of(level, 0);
        EXPECT_EQ(alone.message, "planet 5: orbits 5 (chain of 0), spins 0.000 turns/s");
        EXPECT_EQ(alone.position, glm::vec3(1, 2, 3));
        const KindOutput pair = kind_of(level, 1);
        EXPECT_EQ(pair.message, "planet 6: orbits 7 (chain of 1), spins 0.000 turns/s");
        EXPECT_EQ(named(pair, "orbit_6").track->times.size(), 65u);
    }
    {  // a chain never exceeds 8 planets
        std::vector<reader::ObjectRecord> level;
        // Planet k sits at x = 100k and orbits k + 1. Seven centres followed from planet 0 make
        // eight planets and end at planet 7, x = 700, though the level holds twelve.
        for (std::int32_t k = 0; k < 12; ++k) level.push_back(object(2, {k, k + 1, 0, 0}, glm::vec3(k * 100, 0, 0)));
        const KindOutput out = kind_of(level, 0);
        EXPECT_NE(out.message.find("(chain of 7)"), std::string::npos) << out.message;
        EXPECT_EQ(out.position, glm::vec3(700, 0, 0));  // the outermost centre
    }
    {  // a still plane faces the other way
        const std::vector<reader::ObjectRecord> level = {object(3, {0, 1000, 0, 0})};
        const KindOutput out = kind_of(level, 0);
        EXPECT_FALSE(named(out, "orbit").track);
        // The radius of 1000 units at scale 0.01 gives the 10.0 m, and a plane that stands still
        // reports a huge but finite period.
        EXPECT_EQ(out.message, "circles 10.0 m around the start in 1000000.0 s, propeller 2 turns/s");
        expect_rotation(quat_from_matrix(named(out, "plane").rotation), 0, std::sin(0.75f * pi), 0, std::cos(0.75f * pi),
                    "three quarters about y");
    }
    {  // trains start their run at the far end, or after it
        const std::vector<reader::ObjectRecord> level = {object(13, {}, glm::vec3(0, 0, -12000)),
                                                         object(13, {}, glm::vec3(0, 0, 1000))};
        // With the train already at the far end, the first leg takes 0.001 s and not zero, which
        // keeps the key times strictly rising.
        EXPECT_NEAR(named(kind_of(level, 0), "drive").track->times[1], 0.001f, 1e-7f);
        EXPECT_FLOAT_EQ(named(kind_of(level, 1), "drive").track->times[1], 55.498f);
        EXPECT_FLOAT_EQ(named(kind_of(level, 1), "drive").track->translations[2].z, -1400.0f);
    }
    {  // the creature's head morphs between its two models; the slider moves by its flag
        const std::vector<reader::ObjectRecord> level = {object(5), object(56, {0, 0, 0, 0}), object(56, {1, 0, 0, 0})};
        const KindOutput creature = kind_of(level, 0);
        EXPECT_EQ(named(creature, "head").mesh, 200u);
        // Over the 8 s cycle, 241 keys are 30 per second plus one that closes it. Mesh 200 above
        // is model 0 requested with a morph target; without one it would be 100.
        EXPECT_EQ(named(creature, "head").track->times.size(), 241u);
        EXPECT_EQ(creature.message, "head opens and closes every 8 s (morph model0 -> model1)");
        EXPECT_EQ(kind_of(level, 1).message, "slides -400 units along X and back in 3 s");
        EXPECT_FLOAT_EQ(named(kind_of(level, 2), "slide").track->translations[1].x, 400.0f);
    }
}

// Real conversions into glb files, read back.
class MotionGlb : public ::testing::Test {
protected:
    // The numbers are indices into loaded: 0 is the body, 1 the jaw and 2 its opened copy. gtest
    // builds a new fixture for each test, so a test that changes models does not affect the
    // others.
    MotionGlb() {
        loaded = testing::motion_models("jaw");
        models.main = 0;
        models.loaded = loaded;
        models.further = {1, 2};
    }

    struct Converted {
        std::optional<MotionResult> result;
        std::vector<ReportMessage> messages;
        json::Value document;
        glb::GlbBuilder glb;
    };

    Converted convert(std::span<const reader::ObjectRecord> objects, std::size_t index, bool mirrored) {
        Converted out;
        glb::MeshBuilder builder({}, {}, settings);
        auto [reporter, receiver] = make_reporter();
        out.result = convert_motion(out.glb, builder, objects, index, models, 0.01f, mirrored, reporter);
        out.messages = testing::drain(receiver);
        // Without a result there is no root node, and index 0 is passed so that the document can
        // still be built and inspected.
        const std::uint32_t roots[] = {out.result ? out.result->root : 0u};
        out.document = out.glb.document(roots);
        return out;
    }

    ConvertSettings settings;
    std::vector<LoadedModel> loaded;
    ObjectModels models;
};

const json::Object& node_named(const json::Value& document, std::string_view name) {
    for (const auto& node : *document.as_object()->find("nodes")->as_array()) {
        if (*node.as_object()->find("name")->as_string() == name) return *node.as_object();
    }
    throw std::runtime_error("no node " + std::string(name));
}

std::vector<double> numbers(const json::Object& object, std::string_view key) {
    std::vector<double> out;
    for (const auto& v : *object.find(key)->as_array()) out.push_back(*v.as_f64());
    return out;
}

TEST_F(MotionGlb, ARockerBecomesItsNodeTreeWithItsAnimation) {
    const std::vector<reader::ObjectRecord> level = {object(12, {}, glm::vec3(100, -200, 300))};
    Converted out = convert(level, 0, false);
    ASSERT_TRUE(out.result);
    EXPECT_EQ(out.result->message, "rocks ±7.2° (1.57 s)");
    EXPECT_TRUE(out.result->extras.contains(dravon_extras::phase));
    const json::Object& root = node_named(out.document, "motion");
    EXPECT_EQ(*root.find("extras")->as_object()->find("tavik_body_type")->as_string(), "kinematic");
    const json::Object& rock = node_named(out.document, "rock");
    const auto& nodes = *out.document.as_object()->find("nodes")->as_array();
    // Children are indices into the document's node array, as glTF defines them, so the child's
    // name takes a second lookup. The mesh sits on this child and not on rock itself.
    ASSERT_EQ(rock.find("children")->as_array()->size(), 1u);
    EXPECT_EQ(*nodes[*(*rock.find("children")->as_array())[0].as_u64()].as_object()->find("name")->as_string(),
              "rock_mesh");
    const auto& animations = *out.document.as_object()->find("animations")->as_array();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(*animations[0].as_object()->find("name")->as_string(), "rock");
}

TEST_F(MotionGlb, AMirroredLevelNegatesAtWriteTime) {
    // The level's mirror step has negated x already; the plane's orbit is worked out unmirrored.
    std::vector<reader::ObjectRecord> level = {object(3, {100, 1000, 64, 0}, glm::vec3(250, -20, 30))};
    Converted plain = convert(level, 0, false);
    for (auto& o : level) {
        o.position.x = -o.position.x;
        for (auto& axis : o.orientation) axis.x = -axis.x;
    }
    Converted mirrored = convert(level, 0, true);
    ASSERT_TRUE(plain.result && mirrored.result);
    // This position is still in legacy units and in the mirrored level: x is -250, with neither
    // the scale nor the y and z flip applied.
    EXPECT_EQ(mirrored.result->position, glm::vec3(-250, -20, 30));
    for (const char* name : {"plane", "propeller"}) {
        const auto t0 = numbers(node_named(plain.document, name), "translation");
        const auto t1 = numbers(node_named(mirrored.document, name), "translation");
        const auto r0 = numbers(node_named(plain.document, name), "rotation");
        const auto r1 = numbers(node_named(mirrored.document, name), "rotation");
        EXPECT_EQ(t1, (std::vector<double>{-t0[0], t0[1], t0[2]})) << name;
        // In x, y, z, w order, a reflection in x keeps x and w and negates y and z. Exact equality
        // can be asked for because both runs work from the same unmirrored numbers and differ in
        // signs alone.
        EXPECT_EQ(r1, (std::vector<double>{r0[0], -r0[1], -r0[2], r0[3]})) << name;
    }
}

TEST_F(MotionGlb, BrokenPlacementsAreLeftOutOrKeptUpright) {
    std::vector<reader::ObjectRecord> level = {object(10, {}, glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0)),
                                               object(12), object(7)};
    // The second axis is twice the first, so no rotation follows from them. The object is kept
    // with the identity and one warning, unlike the NaN position, which drops it.
    level[1].orientation = {glm::vec3(0, -1, 0), glm::vec3(0, -2, 0)};  // parallel: no rotation
    Converted broken = convert(level, 0, false);
    EXPECT_FALSE(broken.result);
    EXPECT_TRUE(broken.glb.nodes().empty());
    EXPECT_EQ(testing::texts_of(broken.messages, MessageKind::Warning),
              std::vector<std::string>{"  object 0 (type 10): its position is not a number - left out"});

    Converted upright = convert(level, 1, false);
    ASSERT_TRUE(upright.result);
    EXPECT_EQ(numbers(node_named(upright.document, "rotation"), "rotation"), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(testing::texts_of(upright.messages, MessageKind::Warning).size(), 1u);

    Converted still = convert(level, 2, false);  // type 7 does not move
    EXPECT_FALSE(still.result);
    EXPECT_TRUE(still.glb.nodes().empty());
}

TEST_F(MotionGlb, TheCreaturesHeadMorphsOnlyWithATarget) {
    const std::vector<reader::ObjectRecord> level = {object(5)};
    Converted both = convert(level, 0, false);
    const auto& channels =
        *(*both.document.as_object()->find("animations")->as_array())[0].as_object()->find("channels")->as_array();
    // The channel targets head_mesh, the node that carries the mesh, because morph weights act on
    // a node's own mesh and not on that of a child.
    const auto target = *channels[0].as_object()->find("target")->as_object();
    EXPECT_EQ(*target.find("path")->as_string(), "weights");
    const auto& nodes = *both.document.as_object()->find("nodes")->as_array();
    EXPECT_EQ(*nodes[*target.find("node")->as_u64()].as_object()->find("name")->as_string(), "head_mesh");

    // Leaves out the opened copy. The head is still converted, but with nothing to morph to, the
    // document has no animations entry at all.
    models.further = {1};
    Converted one = convert(level, 0, false);
    EXPECT_EQ(one.document.as_object()->find("animations"), nullptr);
    EXPECT_NE(one.result->message.find("(morph jaw -> none)"), std::string::npos) << one.result->message;
}

TEST(ObjectSceneEntry, CompletesTheEntry) {
    MotionResult result;
    result.position = glm::vec3(100, -200, 300);
    result.extras.set(dravon_extras::phase, 1.5);
    json::Object entry{{"rotation_quat", json::Array{0.5, 0.5, 0.5, 0.5}},
                       {"tags", json::Array{dravon_extras::object}},
                       {"extras", json::Object{{dravon_extras::phase, 0.0}, {dravon_extras::object_type, 12}}}};
    object_scene_entry(entry, result, "levels/a/objects/o.glb", 0.01f);
    EXPECT_EQ(*entry.find("source")->as_string(), "levels/a/objects/o.glb");
    EXPECT_EQ(numbers(entry, "position"), (std::vector<double>{1.0f, 2.0f, -3.0f}));
    // The entry's own rotation is replaced by the identity, because the glb's node tree already
    // holds the object's orientation and keeping both would turn it twice.
    EXPECT_EQ(numbers(entry, "rotation_quat"), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(entry.find("tags")->as_array()->back(), json::Value(dravon_extras::animated));
    const json::Object& extras = *entry.find("extras")->as_object();
    // Extras are merged by key: phase is overwritten, scale is added and object_type is kept.
    EXPECT_EQ(*extras.find(dravon_extras::phase)->as_f64(), 1.5);
    // The scale is a float widened to double, which is not the same number as the double 0.01,
    // hence the cast.
    EXPECT_EQ(*extras.find(dravon_extras::scale)->as_f64(), static_cast<double>(0.01f));
    EXPECT_EQ(*extras.find(dravon_extras::object_type)->as_i64(), 12);
    EXPECT_EQ(*entry.find("options")->as_object()->find("settings")->as_object()->find("collision")->as_bool(), true);

    // The copter keeps its own rotation; tags that are no array get no tag.
    result.keeps_rotation = true;
    json::Object copter{{"rotation_quat", json::Array{0.5, 0.5, 0.5, 0.5}}, {"tags", "odd"},
                        {"options", json::Object{{"settings", json::Object{{"collision", false}, {"x", 1}}}}}};
    object_scene_entry(copter, result, "c.glb", 0.01f);
    EXPECT_EQ(numbers(copter, "rotation_quat"), (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(*copter.find("tags")->as_string(), "odd");
    const auto& kept = *copter.find("options")->as_object()->find("settings")->as_object();
    // The given false is overwritten while the unrelated x survives, so existing settings are
    // merged into and not replaced.
    EXPECT_EQ(*kept.find("collision")->as_bool(), true);
    EXPECT_EQ(*kept.find("x")->as_i64(), 1);
}

}  // namespace
}  // namespace dravon_converter::motion
