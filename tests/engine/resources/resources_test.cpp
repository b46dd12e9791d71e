/*
 * Checks how resource names turn into files: lookup through the registered folders, refusal of
 * names that leave them, text decoding, and the way back from a path to a name. The tests write
 * real files into scratch folders and register those. Registered folders are shared by the whole
 * process and not every test removes its own, so the checks rely on the newest folder being
 * searched first and allow for others further back.
 */
#include "resources/resources.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {
namespace fs = std::filesystem;
using testing_support::scratch_folder;
using testing_support::write_file;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Resources, NewestRegisteredFolderWins) {
    const fs::path root = scratch_folder();
    // Both folders hold models/car.glb with different contents, so the text read back tells which
    // folder was used. only_here.txt exists in the older folder alone and shows that the search
    // goes on when the newest has no such file.
    const fs::path program = root / "program", converted = root / "converted";
    write_file(program / "models/car.glb", "program");
    write_file(converted / "models/car.glb", "converted");
    write_file(program / "only_here.txt", "program only");

    resources::add_folder(program.string());
    resources::add_folder(converted.string());
    EXPECT_EQ(*resources::resolve_path("models/car.glb"), (converted / "models/car.glb").string());
    EXPECT_EQ(text_of(*resources::read_file("models/car.glb")), "converted");
    EXPECT_EQ(*resources::read_text("only_here.txt"), "program only");
    EXPECT_TRUE(resources::exists("models"));  // folders count too

    // Registering the first folder again keeps one entry in its old place.
    resources::add_folder(program.string());
    EXPECT_EQ(text_of(*resources::read_file("models/car.glb")), "converted");
}

TEST(Resources, UnknownNamesResolveUnderTheWorkingDirectory) {
    const std::string name = "no_such_folder_4711/file.bin";
    EXPECT_EQ(*resources::resolve_path(name), (fs::current_path() / name).string());
    EXPECT_FALSE(resources::exists(name));
    // The error names the name and every folder it was looked for in, not a path
    // under the working folder as if that were the file read.
    const fs::path registered = scratch_folder();
    resources::add_folder(registered.string());
    const auto bytes = resources::read_file(name);
    // Removed before the first ASSERT, which would otherwise leave the test with the folder still
    // registered.
    resources::remove_folder(registered.string());
    ASSERT_FALSE(bytes.ok());
    const std::string error = bytes.error().to_string();
    // rfind with position 0 can match only at the start, so this is a prefix check: the newest
    // folder is named first. The line after next checks that the working directory is named last.
    // Folders registered by earlier tests may stand between the two, which is why the whole text
    // is not compared.
    EXPECT_EQ(error.rfind("resources: " + name + ": in none of the folders " + registered.string() + ", ", 0), 0u)
        << error;
    EXPECT_TRUE(error.ends_with(", " + fs::current_path().string())) << error;
}

TEST(Resources, NamesNeverLeaveTheirFolder) {
    const fs::path root = scratch_folder();
    write_file(root / "assets/inner.txt", "inner");
    write_file(root / "secret.txt", "secret");
    resources::add_folder((root / "assets").string());

    // The names cover absolute paths, ".." alone and behind a folder, the same with backslashes,
    // drive letters with and without a separator, and a network share. The expectations are the
    // same on every platform, so backslashes and drive letters count even where the system itself
    // would take them as plain characters. In "models/../../secret.txt" the first ".." only undoes
    // "models"; the second one leaves the folder.
    const std::vector<std::string> rejected = {
        (root / "secret.txt").string(), "/etc/passwd", "../secret.txt", "models/../../secret.txt",
        "..",                           "..\\secret.txt", "a\\..\\..\\secret.txt", "C:\\Windows\\win.ini",
        "c:secret.txt",                 "\\\\server\\share\\file",
    };
    for (const std::string& name : rejected) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(resources::resolve_path(name).ok());
        EXPECT_FALSE(resources::exists(name));
        EXPECT_FALSE(resources::read_file(name).ok());
    }
    // A full path inside a resource folder is used unchanged, even when missing;
    // leaving the folder through ".." is still refused.
    EXPECT_EQ(*resources::resolve_path((root / "assets/inner.txt").string()), (root / "assets/inner.txt").string());
    EXPECT_EQ(*resources::resolve_path((root / "assets/not_yet.txt").string()),
              (root / "assets/not_yet.txt").string());
    // A doubled slash and a "." component do not lead out of the folder, so a full path may
    // contain them.
    EXPECT_EQ(*resources::read_text((root / "assets//./inner.txt").string()), "inner");
    EXPECT_FALSE(resources::resolve_path((root / "assets/../secret.txt").string()).ok());
    // "assets_sibling" begins with the same letters as the registered "assets", so a check that
    // compared text instead of whole path components would let it through.
    EXPECT_FALSE(resources::resolve_path((root / "assets_sibling/x.txt").string()).ok());
    // Dots inside a component are an ordinary name.
    write_file(root / "assets/a..b/x.txt", "dots");
    EXPECT_EQ(*resources::read_text("a..b/x.txt"), "dots");
    EXPECT_EQ(*resources::read_text("./inner.txt"), "inner");
}

TEST(Resources, ReadTextRejectsInvalidUtf8) {
    const fs::path root = scratch_folder();
    // The good file has sequences of two and four bytes. The others each break one rule: bytes
    // above 0x7F that do not form a sequence, a two-byte form for a character that fits in one,
    // and a three-byte sequence cut off after its second byte.
    write_file(root / "good.txt", "gr\xc3\xbc\xc3\x9f \xf0\x9f\x9a\x97");
    write_file(root / "latin1.txt", "gr\xfc\xdf");
    write_file(root / "overlong.txt", "\xc0\xaf");
    write_file(root / "truncated.txt", "ab\xe2\x82");
    resources::add_folder(root.string());
    EXPECT_TRUE(resources::read_text("good.txt").ok());
    for (const char* name : {"latin1.txt", "overlong.txt", "truncated.txt"}) {
        SCOPED_TRACE(name);
        const auto text = resources::read_text(name);
        ASSERT_FALSE(text.ok());
        EXPECT_NE(text.error().to_string().find("stream did not contain valid UTF-8"), std::string::npos);
        EXPECT_TRUE(resources::read_file(name).ok());  // the bytes themselves are readable
    }
}

TEST(Resources, DefaultFoldersExist) {
    for (const fs::path& folder : resources::default_folders()) EXPECT_TRUE(fs::is_directory(folder)) << folder;
    const fs::path build_resources = fs::path(TAVIK_SOURCE_DIR) / "resources";
    // The build's resources folder may be absent; only when it is there must it be among the
    // defaults.
    if (fs::is_directory(build_resources)) {
        const auto& folders = resources::default_folders();
        EXPECT_NE(std::find(folders.begin(), folders.end(), build_resources), folders.end());
    }
}

// Any file of the build's resources folder, or none while it holds no file.
std::optional<fs::path> some_build_resource() {
    const fs::path base = fs::path(TAVIK_SOURCE_DIR) / "resources";
    std::error_code error;
    // With the error_code overloads a missing folder gives an end iterator and a set error instead
    // of an exception, so the loop does not run and the answer is nullopt.
    for (auto it = fs::recursive_directory_iterator(base, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file()) return fs::relative(it->path(), base);
    }
    return std::nullopt;
}

TEST(Resources, RelativePathBackIntoTheBuildResources) {
    const auto file = some_build_resource();
    if (!file) GTEST_SKIP() << "the build's resources folder holds no file yet";
    // generic_string uses forward slashes on every platform, which is the form relative_path is
    // expected to answer in.
    const std::string name = file->generic_string();
    EXPECT_EQ(resources::relative_path(name), name);
    EXPECT_EQ(resources::relative_path("resources/" + name), name);
    // The replace also turns the slashes inside the name, so the whole path is written with
    // backslashes.
    std::string backslashed = "resources\\" + name;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(resources::relative_path(backslashed), name);
    const fs::path absolute = fs::path(TAVIK_SOURCE_DIR) / "resources" / *file;
    EXPECT_EQ(resources::relative_path(absolute.string()), name);
}

TEST(Resources, RelativePathOfFilesElsewhereIsNothing) {
    const fs::path root = scratch_folder();
    write_file(root / "elsewhere.txt", "x");
    EXPECT_EQ(resources::relative_path((root / "elsewhere.txt").string()), std::nullopt);
    // A name that fits the form but has no file behind it gives nothing either, with or without
    // the "resources/" prefix.
    EXPECT_EQ(resources::relative_path("no/such/resource.txt"), std::nullopt);
    EXPECT_EQ(resources::relative_path("resources/no/such/resource.txt"), std::nullopt);
    EXPECT_EQ(resources::relative_path((root / "missing.txt").string()), std::nullopt);
    // Lexically under the folder but leaving it again.
    const fs::path sneaky = fs::path(TAVIK_SOURCE_DIR) / "resources" / ".." / "CMakeLists.txt";
    EXPECT_EQ(resources::relative_path(sneaky.string()), std::nullopt);
}

}  // namespace
}  // namespace tavik
