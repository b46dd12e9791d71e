// The piano of a level from a synthesised .tri file: its glb read back key by
// key, its scene entry and layout text, mirrored and plain.
#include "convert/piano.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/glb_test_support.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "helper/json/parse.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;
namespace json = tavik::json;

// The third axis has both an x and a z part, so a sign change in either shows in the expected
// rows. A size of 10, 20, 30 becomes half sizes of 0.1, 0.2, 0.3 m.
reader::Trigger trigger(std::int32_t id, glm::vec3 position) {
    reader::Trigger t;
    t.id = id;
    t.position = position;
    t.axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0.6f, 0, 0.8f)};
    t.size = glm::vec3(10, 20, 30);
    return t;
}

// Gives each test its own level folder and settings. A test first writes the trigger file or
// changes the settings, then calls run(), and then reads the glb at glb_path().
class Piano : public ::testing::Test {
protected:
    struct Run {
        // Starts as an error, so a Run that was never filled in cannot pass for a success.
        tavik::Result<std::optional<json::Object>> entry = tavik::Error("not run");
        std::vector<ReportMessage> messages;
    };

    // The default is a level that has a piano sound; passing nullopt stands for one that has none.
    Run run(std::optional<std::string> sound = std::string("ambience_1")) {
        Run out;
        auto [reporter, receiver] = make_reporter();
        out.entry = convert_piano(level, "Track3", sound, settings, reporter);
        out.messages = testing::drain(receiver);
        return out;
    }
    fs::path glb_path() const { return settings.level_dir("Track3") / "objects" / "piano.glb"; }
    void write_triggers(std::span<const reader::Trigger> triggers) {
        // The file name is in capitals here and in small letters in ABrokenTriggerFileIsTheError,
        // so the two together check that case does not matter in the search.
        testing::trigger_file(triggers).write(level / "TRACK3.TRI");
    }

    // Members are initialised in the order they are declared, and level and settings are both
    // built from dir, so dir has to stay first.
    fs::path dir = testing::scratch_dir();
    fs::path level = dir / "game" / "levels" / "track3";
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
    // Only triggers with id 0 belong to the piano. The one with id 5 comes first, so the tests
    // also show that others are skipped: two of the three are reported.
    const std::vector<reader::Trigger> keys = {trigger(5, {0, 0, 0}), trigger(0, {100, -200, 300}),
                                               trigger(0, {150, -200, 300})};
};

json::Value piano_text(const json::Object& entry) {
    // The layout is a JSON text stored as a string inside the extras, so it has to be parsed a
    // second time.
    return json::parse(*entry.find("extras")->as_object()->find(dravon_extras::piano)->as_string()).value();
}

std::vector<double> numbers(const json::Value& array) {
    std::vector<double> out;
    for (const auto& v : *array.as_array()) out.push_back(*v.as_f64());
    return out;
}

// The rows of three of a box's axes.
std::vector<std::vector<double>> rows(const json::Value& axes) {
    std::vector<std::vector<double>> out;
    for (const auto& row : *axes.as_array()) out.push_back(numbers(row));
    return out;
}

// The result has two levels: ok() says that nothing failed, and the optional inside says whether
// there is a piano. Both cases here are a success without one.
TEST_F(Piano, NoTriggerFileOrNoKeyZoneMeansNoPiano) {
    fs::create_directories(level);
    Run missing = run();
    ASSERT_TRUE(missing.entry.ok());
    EXPECT_FALSE(*missing.entry);
    // A valid file with a trigger of id 3 only, so there is no key zone. No message may be sent
    // for it.
    const std::vector<reader::Trigger> others = {trigger(3, {0, 0, 0})};
    write_triggers(others);
    Run none = run();
    ASSERT_TRUE(none.entry.ok());
    EXPECT_FALSE(*none.entry);
    EXPECT_TRUE(none.messages.empty());
    EXPECT_FALSE(fs::exists(glb_path()));
}

TEST_F(Piano, ABrokenTriggerFileIsTheError) {
    const auto bytes = testing::trigger_file(keys).bytes();
    fs::create_directories(level);
    // Drops the last byte, so the header and the first two records are whole and only the third is
    // cut.
    testing::write_file(level / "track3.tri", std::string(bytes.begin(), bytes.end() - 1));
    Run cut = run();
    ASSERT_FALSE(cut.entry.ok());
    // The offset is that of the value that could not be read: 4 bytes of header, two records of 68
    // bytes, and 64 bytes into the third, which makes 204. Only three of the last four bytes are
    // left there.
    EXPECT_EQ(cut.entry.error().to_string(), fmt::format("unexpected end of file at byte {}", 4 + 68 * 2 + 64));
    EXPECT_FALSE(fs::exists(glb_path()));
}

TEST_F(Piano, TheKeyboardItsEntryAndItsLayout) {
    write_triggers(keys);
    Run out = run();
    ASSERT_TRUE(out.entry.ok()) << out.entry.error().to_string();
    ASSERT_TRUE(*out.entry);
    // The width is that of the white keys: 32 × 0.7140625 m = 22.85 m. The position is shown with
    // two decimals, so 3.425 appears as 3.42.
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Info).back(),
              "  piano: 2 triggers, 32 white + 23 black keys, 22.85 m wide at (10.40, 3.42, 65.25) m, sound ambience_1");
    const json::Object& entry = **out.entry;
    EXPECT_EQ(*entry.find("source")->as_string(), "assets/levels/track3/objects/piano.glb");
    // Positions in the entry are floats widened to double, so the expected values need the f
    // suffix. The layout below holds short decimals and is compared with plain doubles.
    EXPECT_EQ(numbers(*entry.find("position")), (std::vector<double>{10.4f, 3.425f, 65.25f}));
    EXPECT_EQ(*entry.find("extras")->as_object()->find(dravon_extras::sound_piano)->as_string(), "ambience_1");

    const json::Value layout = piano_text(entry);
    const json::Object& piano = *layout.as_object();
    EXPECT_EQ(*piano.find("x0")->as_f64(), 10.4);
    EXPECT_EQ(*piano.find("y")->as_f64(), 3.425);
    EXPECT_EQ(*piano.find("z0")->as_f64(), 65.25);
    // The key width 0.7140625 is written rounded to five decimals.
    EXPECT_EQ(*piano.find("key_width")->as_f64(), 0.71406);
    EXPECT_EQ(*piano.find("depth")->as_f64(), 2.5);
    EXPECT_EQ(*piano.find("black_from")->as_f64(), 1.125);
    EXPECT_EQ(*piano.find("mirrored")->as_bool(), false);
    const auto& boxes = *piano.find("triggers")->as_array();
    ASSERT_EQ(boxes.size(), 2u);
    // From the trigger at (100, -200, 300): scaled by 0.01, with Y and Z negated. The axes get the
    // same signs but no scaling, and the half sizes are scaled but keep their signs.
    EXPECT_EQ(numbers(*boxes[0].as_object()->find("center")), (std::vector<double>{1.0, 2.0, -3.0}));
    EXPECT_EQ(rows(*boxes[0].as_object()->find("axes")),
              (std::vector<std::vector<double>>{{1, 0, 0}, {0, -1, 0}, {0.6, 0, -0.8}}));
    EXPECT_EQ(numbers(*boxes[0].as_object()->find("half_size")), (std::vector<double>{0.1, 0.2, 0.3}));

    const testing::GlbFile glb(glb_path());
    const auto& nodes = *glb.top().find("nodes")->as_array();
    // There are 32 white keys, 23 black keys and the root, which is written last and so has index
    // 55.
    ASSERT_EQ(nodes.size(), 56u);
    const json::Object& root = *nodes[55].as_object();
    EXPECT_EQ(*root.find("name")->as_string(), "piano");
    EXPECT_EQ(numbers(*root.find("translation")), (std::vector<double>{0.0, 0.005f, 0.0}));
    const auto& children = *root.find("children")->as_array();
    ASSERT_EQ(children.size(), 55u);
    for (std::size_t i = 0; i < 55; ++i) {
        const json::Object& key = *nodes[*children[i].as_u64()].as_object();
        EXPECT_EQ(*key.find("name")->as_string(), i < 32 ? fmt::format("white_{:02}", i) : fmt::format("black_{:02}", i - 32));
        // Every key starts out hidden in the glb.
        EXPECT_EQ(*key.find("extras")->as_object()->find("tavik_visible")->as_bool(), false);
    }
    // Black keys take their colour from their index: red, green, blue, red.
    EXPECT_GT(*(*glb.at("materials", 35).find("emissiveFactor")->as_array())[0].as_f64(), 0.9);
    // Materials follow the order of the keys, so 33 is black key 1, whose green part is checked,
    // and 35 above is black key 3, where the colours start again with red.
    EXPECT_GT(*(*glb.at("materials", 33).find("emissiveFactor")->as_array())[1].as_f64(), 0.9);
}

// One bad number in a trigger does not cost the level its piano: the value becomes null, the rest
// of the box is kept, and one warning gives the count.
TEST_F(Piano, ATriggerValueThatIsNoNumberIsWrittenAsNullWithAWarning) {
    std::vector<reader::Trigger> broken = keys;
    // Index 1 is the first key zone, since index 0 has another id. It therefore appears as box 0
    // in the layout.
    broken[1].axes[2].z = std::numeric_limits<float>::quiet_NaN();
    // JSON can hold neither infinity nor NaN, so both are written as null and both count towards
    // the 2 in the warning.
    broken[1].size.x = std::numeric_limits<float>::infinity();
    write_triggers(broken);
    Run out = run();
    ASSERT_TRUE(out.entry.ok() && *out.entry);
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Warning),
              std::vector<std::string>{"  piano: 2 trigger values that are not numbers written as null"});
    const json::Value layout = piano_text(**out.entry);
    const json::Object& box = *(*layout.as_object()->find("triggers")->as_array())[0].as_object();
    const json::Array& last_axis = *(*box.find("axes")->as_array())[2].as_array();
    EXPECT_EQ(*last_axis[0].as_f64(), 0.6);
    EXPECT_TRUE(last_axis[2].is_null());
    EXPECT_TRUE((*box.find("half_size")->as_array())[0].is_null());
}

// The back part's x extent of white key j, in world metres along the keyboard.
std::pair<float, float> back_part(const testing::GlbFile& glb, std::size_t j) {
    // The white keys are the first 32 nodes, so the node index is also the number of the white
    // key.
    const json::Object& node = glb.at("nodes", j);
    const json::Object& primitive = *(*glb.at("meshes", *node.find("mesh")->as_u64()).find("primitives")->as_array())[0].as_object();
    // There are three floats to a vertex, so the x values of vertices 4 and 5 are at 12 and 15.
    // They are sorted below because mirroring swaps which of them is smaller.
    const auto positions = glb.floats(*primitive.find("attributes")->as_object()->find("POSITION")->as_u64());
    // The vertices are relative to the key's own node, so its translation has to be added to
    // compare keys along the keyboard.
    const float tx = static_cast<float>(*(*node.find("translation")->as_array())[0].as_f64());
    // Vertices 4 and 5 are the back part's corners.
    return {std::min(positions[12], positions[15]) + tx, std::max(positions[12], positions[15]) + tx};
}

TEST_F(Piano, WhiteKeysNarrowBesideBlackKeys) {
    write_triggers(keys);
    ASSERT_TRUE(run().entry.ok());
    const testing::GlbFile glb(glb_path());
    const float kw = 71.40625f * 0.01f;
    struct Case {
        std::size_t key;
        bool left, right;
    };
    // The flags say on which sides a black key cuts into the white one. The pattern is that of a
    // keyboard starting on F: key 3 is a B and key 4 a C, with no black key between them.
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{3, true, false}, Case{4, false, true},
                         Case{31, true, false}}) {
        const auto [lo, hi] = back_part(glb, c.key);
        // A black key takes a quarter of the width from each side it touches. Key 1 has one on
        // both sides, so it runs from 0.7141 + 0.1785 = 0.8926 to 1.4281 - 0.1785 = 1.2496.
        EXPECT_NEAR(lo, static_cast<float>(c.key) * kw + (c.left ? kw / 4 : 0.0f), 1e-5f) << c.key;
        EXPECT_NEAR(hi, static_cast<float>(c.key + 1) * kw - (c.right ? kw / 4 : 0.0f), 1e-5f) << c.key;
    }
}

TEST_F(Piano, AMirroredPianoIsTheMirrorImageFacingUp) {
    // Has to be set before run(), since it changes both the geometry and the output folder, which
    // becomes track3_mirrored.
    settings.mirrored = true;
    write_triggers(keys);
    Run out = run(std::nullopt);
    ASSERT_TRUE(out.entry.ok() && *out.entry);
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Warning),
              std::vector<std::string>{"  piano: no piano sound in the sound block of the level"});
    EXPECT_TRUE(testing::texts_of(out.messages, MessageKind::Info).back().ends_with("sound -"));
    const json::Object& entry = **out.entry;
    // Without a sound the key is left out altogether instead of being written empty. The piano
    // itself is still made.
    EXPECT_EQ(entry.find("extras")->as_object()->find(dravon_extras::sound_piano), nullptr);
    EXPECT_EQ(*entry.find("source")->as_string(), "assets/levels/track3_mirrored/objects/piano.glb");
    EXPECT_EQ(*(*entry.find("position")->as_array())[0].as_f64(), static_cast<double>(-10.4f));
    const json::Value layout = piano_text(entry);
    EXPECT_EQ(*layout.as_object()->find("mirrored")->as_bool(), true);
    EXPECT_EQ(*layout.as_object()->find("x0")->as_f64(), -10.4);
    const json::Object& box = *(*layout.as_object()->find("triggers")->as_array())[0].as_object();
    EXPECT_EQ(numbers(*box.find("center")), (std::vector<double>{-1.0, 2.0, -3.0}));
    // Mirroring negates x, which turns 0.6 into -0.6. The first axis would become (-1, 0, 0) but
    // is written as (1, 0, 0): a box is the same with an axis reversed, and this keeps the axes
    // from changing handedness.
    EXPECT_EQ(rows(*box.find("axes")), (std::vector<std::vector<double>>{{1, 0, 0}, {0, -1, 0}, {-0.6, 0, -0.8}}));

    const testing::GlbFile glb(settings.level_dir("Track3") / "objects" / "piano.glb");
    const auto [lo, hi] = back_part(glb, 0);
    EXPECT_NEAR(hi, 0.0f, 1e-6f);  // white key 0 reaches toward -x from the origin
    EXPECT_LT(lo, hi);
    for (std::size_t key = 0; key < 55; ++key) {
        const json::Object& primitive =
            *(*glb.at("meshes", *glb.at("nodes", key).find("mesh")->as_u64()).find("primitives")->as_array())[0].as_object();
        const auto p = glb.floats(*primitive.find("attributes")->as_object()->find("POSITION")->as_u64());
        const auto i = glb.values<std::uint32_t>(*primitive.find("indices")->as_u64());
        const auto corner = [&](std::uint32_t k) { return glm::vec3(p[k * 3], p[k * 3 + 1], p[k * 3 + 2]); };
        for (std::size_t t = 0; t < i.size(); t += 3) {
            // The cross product follows the order of the corners. Negating x alone would reverse
            // that order and turn the faces down, so a positive y shows that the winding was
            // turned round as well.
            const glm::vec3 n = glm::cross(corner(i[t + 1]) - corner(i[t]), corner(i[t + 2]) - corner(i[t]));
            EXPECT_GT(n.y, 0.0f) << "key " << key << " triangle " << t / 3;
        }
    }
}

}  // namespace
}  // namespace dravon_converter
