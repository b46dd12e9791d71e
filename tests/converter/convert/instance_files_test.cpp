/*
 * Checks two layers of instance loading against files built in a scratch folder. The lower one
 * parses a single .fin into records and names the byte where damaged input stops it. The upper one
 * finds the .fin of a level, matches the name in each record to a .prm and picks up the .ncp that
 * goes with it. Its model_of list runs parallel to instances and holds an index into models, or
 * nothing when no model could be loaded. Much of this behaviour shows up in log lines, so the read
 * helper returns them together with the result.
 */
#include "convert/instance_files.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::instances {
namespace {

using reader::InstanceRecord;
using testing::LegacyFileBuilder;

// color holds signed bytes: read as unsigned, -1 and -128 would come back as 255 and 128. 1.5 and
// the whole-number coordinates are exact in binary, which lets the round trip be compared with
// EXPECT_EQ.
InstanceRecord instance(std::string name, std::uint8_t flags = 0) {
    InstanceRecord r;
    r.name = std::move(name);
    r.color = {-1, 12, -128};
    r.env_color = 0x00AB12CDu;
    r.priority = 3;
    r.flags = flags;
    r.lod_bias = 1.5f;
    r.position = glm::vec3(100.0f, -20.0f, 300.0f);
    r.matrix = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    return r;
}

// A `.prm` with one triangle whose first vertex x tells the files apart.
void write_prm(const std::filesystem::path& path, float tag, int lods = 1) {
    // Vertex i lies at (tag, i, 0). lods repeats the same block, which gives a file with several
    // levels of detail.
    reader::MeshBlock block;
    reader::LegacyPolygon polygon;
    polygon.indices = {0, 1, 2, 0};
    block.polygons.push_back(polygon);
    for (int i = 0; i < 3; ++i) block.vertices.push_back({glm::vec3(tag, float(i), 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)});
    std::vector<reader::MeshBlock> blocks(static_cast<std::size_t>(lods), block);
    testing::model_file(blocks).write(path);
}

// files starts out as an error, so a run that was never filled in cannot pass for a success.
struct ReadRun {
    tavik::Result<InstanceFiles> files = tavik::Error("not run");
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
};

// The .fin is looked up in variant and the models in level; the two may be the same folder.
// Messages are drained after the call has returned, and the reporter's own warning count has to
// agree with the number received.
ReadRun read(const std::filesystem::path& level, const std::filesystem::path& variant, std::string_view name) {
    auto [reporter, receiver] = make_reporter();
    ReadRun run;
    run.files = read_instance_files(level, variant, name, reporter);
    const auto messages = testing::drain(receiver);
    run.infos = testing::texts_of(messages, MessageKind::Info);
    run.warnings = testing::texts_of(messages, MessageKind::Warning);
    EXPECT_EQ(reporter.warnings(), run.warnings.size());
    return run;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(InstanceFile, RecordsReadAsWrittenAndDamagedFilesFail) {
    const auto folder = testing::scratch_dir();
    const std::vector<InstanceRecord> written = {instance("ninechars", 0x62), instance("tree")};
    // This local hides the read helper above. The parser is called directly here, with no name
    // lookup and no log.
    auto read = reader::read_instances(testing::instance_file(written).write(folder / "a.fin"));
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    ASSERT_EQ(read->size(), 2u);
    const InstanceRecord& r = (*read)[0];
    EXPECT_EQ(r.name, "ninechars");  // nine bytes without a NUL are taken whole
    EXPECT_EQ(r.color, (std::array<std::int8_t, 3>{-1, 12, -128}));
    EXPECT_EQ(r.env_color, 0x00AB12CDu);
    EXPECT_EQ(r.priority, 3);
    EXPECT_EQ(r.flags, 0x62);
    EXPECT_EQ(r.lod_bias, 1.5f);
    EXPECT_EQ(r.position, glm::vec3(100.0f, -20.0f, 300.0f));
    EXPECT_EQ(r.matrix[2], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ((*read)[1].name, "tree");

    LegacyFileBuilder invalid;
    // A count of 1, then one 72-byte record: three name bytes and 69 of filler. 0xFF cannot occur
    // in UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD, and the NUL after it ends the
    // name.
    invalid.i32(1).u8('a').u8(0xFF).u8(0).fill(69);
    auto replaced = reader::read_instances(invalid.write(folder / "invalid.fin"));
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ((*replaced)[0].name, "a\xEF\xBF\xBD");

    // The cut file holds 4 + 72 + 30 = 106 bytes. Its second record starts at 76, and the value
    // beginning at byte 104 has just two bytes left, so the error gives the start of that value
    // and not the end of the file. A surplus byte is an error too, which would expose a wrong
    // record size.
    const struct {
        const char* name;
        LegacyFileBuilder file;
        std::string error;
    } failures[] = {
        {"empty", LegacyFileBuilder(), "unexpected end of file at byte 0"},
        {"negative count", LegacyFileBuilder().i32(-2), "negative count -2 at byte 0"},
        {"record cut", testing::instance_file(written).truncate(4 + 72 + 30), "unexpected end of file at byte 104"},
        {"byte after the last record", testing::instance_file(written).u8(0), "1 bytes left after parsing - format not fully understood"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        auto failed = reader::read_instances(c.file.write(folder / (std::string(c.name) + ".fin")));
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().to_string(), c.error);
    }
    // A count of zero is a valid file without instances, unlike the zero-byte file above, which
    // has no count to read.
    auto none = reader::read_instances(LegacyFileBuilder().i32(0).write(folder / "none.fin"));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(InstanceFiles, WithoutAFinThereAreNoInstances) {
    const auto level = testing::scratch_dir();
    // A missing .fin is not an error: the call succeeds and leaves a single info line.
    const ReadRun run = read(level, level, "Muse");
    ASSERT_TRUE(run.files.ok());
    EXPECT_TRUE(run.files->instances.empty());
    EXPECT_EQ(run.infos, (std::vector<std::string>{"  no .fin file - no instances"}));
}

TEST(InstanceFiles, NamesResolveIgnoringCaseByExactStemThenByTheCutPrefix) {
    const auto level = testing::scratch_dir();
    write_prm(level / "TREE.PRM", 1.0f);
    write_prm(level / "treetops.prm", 2.0f);  // also begins with "tree": the exact stem wins
    write_prm(level / "longname9.prm", 3.0f);
    write_prm(level / "Sign_abc1.prm", 4.0f);
    write_prm(level / "sign_abc2.prm", 5.0f);
    write_prm(level / "lamp.prm", 6.0f, 3);
    write_prm(level / "rock.prm", 7.0f);
    // One byte is too short for the first value, hence a failure at byte 0. The damage costs the
    // rock its collision but not its mesh.
    testing::write_file(level / "Rock.ncp", std::string("\x01", 1));  // damaged collision
    std::vector<InstanceRecord> placed;
    // Ten instances share one name, and the model must be stored once: model_of repeats index 0
    // and models does not grow.
    for (int i = 0; i < 10; ++i) placed.push_back(instance("Tree"));
    // No file has exactly this eight-character stem, so it counts as a cut name and longname9.prm
    // matches by prefix. sign_abc goes the same way, but there two files fit.
    placed.push_back(instance("longname"));
    placed.push_back(instance("sign_abc"));
    placed.push_back(instance("lamp"));
    placed.push_back(instance("gone"));
    placed.push_back(instance(""));
    placed.push_back(instance("rock"));
    // The level is asked for as muse below, so the .fin itself must also be found regardless of
    // case.
    testing::instance_file(placed).write(level / "Muse.FIN");

    const ReadRun run = read(level, level, "muse");
    ASSERT_TRUE(run.files.ok()) << run.files.error().to_string();
    const InstanceFiles& files = *run.files;
    // Seven .prm files exist, but no instance picks treetops or sign_abc2. Models come in order of
    // first use and keep the spelling of the file, not that of the record.
    ASSERT_EQ(files.models.size(), 5u);
    EXPECT_EQ(files.models[0].name, "TREE");
    EXPECT_EQ(files.models[0].mesh.vertices[0].position.x, 1.0f);
    EXPECT_EQ(files.models[1].name, "longname9");
    EXPECT_EQ(files.models[2].name, "Sign_abc1");  // first in path order
    EXPECT_EQ(files.models[3].name, "lamp");
    EXPECT_EQ(files.models[4].name, "rock");
    EXPECT_FALSE(files.models[4].collision.has_value());

    ASSERT_EQ(files.model_of.size(), placed.size());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(files.model_of[i], std::optional<std::size_t>(0));
    EXPECT_EQ(files.model_of[10], std::optional<std::size_t>(1));
    EXPECT_EQ(files.model_of[11], std::optional<std::size_t>(2));
    EXPECT_EQ(files.model_of[12], std::optional<std::size_t>(3));
    // Unresolved instances keep an empty slot. If they were dropped, rock would slide from slot 15
    // to 13 and model_of would no longer line up with instances.
    EXPECT_EQ(files.model_of[13], std::nullopt);
    EXPECT_EQ(files.model_of[14], std::nullopt);  // an empty name matches no model
    EXPECT_EQ(files.model_of[15], std::optional<std::size_t>(4));

    EXPECT_TRUE(contains(run.infos, "  longname --> longname9.prm (name cut to 8 characters in the .fin)"));
    EXPECT_TRUE(contains(run.infos, "  " + (level / "lamp.prm").string() + ": 3 levels of detail - the first one is used"));
    // The warnings follow the order of the instances. A cut name that fits a single file is
    // reported as info, while one that fits two files is a warning.
    ASSERT_EQ(run.warnings.size(), 4u);
    EXPECT_EQ(run.warnings[0], "  sign_abc is ambiguous (Sign_abc1.prm, sign_abc2.prm) - taking Sign_abc1.prm");
    EXPECT_EQ(run.warnings[1], "  gone: no .prm found");
    EXPECT_EQ(run.warnings[2], "  instance without a model name: no .prm found");
    EXPECT_EQ(run.warnings[3], "  " + (level / "Rock.ncp").string() + ": unexpected end of file at byte 0 - no collision");
}

TEST(InstanceFiles, TheReversedFinPlacesModelsOfTheLevelFolder) {
    const auto level = testing::scratch_dir();
    write_prm(level / "post.prm", 1.0f);
    // The explicit length keeps the NUL byte in the string. Both bytes are consumed before the
    // file runs out, so the error is at byte 2.
    testing::write_file(level / "bad.prm", std::string("\x05\x00", 2));
    reader::CollisionPolygon wall;
    wall.plane.normal = glm::vec3(1.0f, 0.0f, 0.0f);
    testing::collision_file(std::span(&wall, 1)).write(level / "POST.NCP");
    testing::instance_file(std::vector{instance("post")}).write(level / "muse.fin");
    // The two .fin files differ in length, so finding three instances proves that the one in the
    // variant folder was read.
    testing::instance_file(std::vector{instance("bad"), instance("post"), instance("post")}).write(level / "reversed" / "muse.fin");

    const ReadRun run = read(level, level / "reversed", "muse");
    ASSERT_TRUE(run.files.ok());
    ASSERT_EQ(run.files->instances.size(), 3u);
    // bad.prm fails to load and takes no place in models, so post gets index 0 although it comes
    // second in the .fin.
    ASSERT_EQ(run.files->models.size(), 1u);
    ASSERT_TRUE(run.files->models[0].collision.has_value());
    EXPECT_EQ(run.files->models[0].collision->polygons.size(), 1u);
    EXPECT_EQ(run.files->model_of,
              (std::vector<std::optional<std::size_t>>{std::nullopt, std::size_t{0}, std::size_t{0}}));
    EXPECT_EQ(run.warnings, (std::vector<std::string>{"  " + (level / "bad.prm").string() + ": unexpected end of file at byte 2"}));

    // A count of 1 with no record behind it. A damaged .fin fails the whole read, whereas a
    // damaged .prm or .ncp costs a warning and the rest still loads.
    testing::write_file(level / "reversed" / "muse.fin", std::string("\x01\x00\x00\x00", 4));
    const ReadRun damaged = read(level, level / "reversed", "muse");
    ASSERT_FALSE(damaged.files.ok());
    EXPECT_EQ(damaged.files.error().to_string(), (level / "reversed" / "muse.fin").string() + ": unexpected end of file at byte 4");
}

}  // namespace
}  // namespace dravon_converter::instances
