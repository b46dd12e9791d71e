/*
 * Checks the lookup of a Steam game's install folder from its smallest step to the whole. The
 * first tests feed literal text to the two parsers, one for quoted key and value lines and one for
 * registry output. The later ones build small Steam trees in scratch folders and expect either the
 * exact install path or nullopt. The last, left out on Windows, starts from the environment alone.
 */
#include "steam/steam_lookup.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "core/legacy_content.hpp"
#include "steam/vdf.hpp"

#include <cstdlib>

namespace dravon_converter::steam {
namespace {

using testing::scratch_dir;
using testing::write_file;

TEST(VdfValues, QuotedKeysOnlyAndBackslashesHalved) {
    const std::string text =
        "\"libraryfolders\"\r\n{\r\n"
        "\t\"0\"\n\t{\n"
        "\t\t\"path\"\t\t\"D:\\\\Games\\\\Steam\"\r\n"
        "\t\t\"paths\"\t\t\"E:\\\\Other\"\n"
        "\t\t\"Path\"\t\t\"F:\\\\Case\"\n"
        "\t\t\"path\"\n"
        "\t}\n}";
    // The C++ literal's four backslashes are two in the text and one in the result. "paths" and
    // "Path" give nothing, so the key must match whole and in case. The last "path" has no value
    // on its line and yields an empty string.
    EXPECT_EQ(vdf_values(text, "path"), (std::vector<std::string>{"D:\\Games\\Steam", ""}));
    EXPECT_TRUE(vdf_values(text, "missing").empty());
}

TEST(SteamPath, ReadFromTheRegistryOutput) {
    EXPECT_EQ(steam_path_from_reg_output("\r\nHKEY_CURRENT_USER\\Software\\Valve\\Steam\r\n"
                                         "    SteamPath    REG_SZ    c:/games/steam\r\n\r\n"),
              std::filesystem::path("c:/games/steam"));
    // A value that is present but empty gives an empty path, distinct from the nullopt of a wrong
    // type or a failed query.
    EXPECT_EQ(steam_path_from_reg_output("    SteamPath    REG_SZ    \r\n"), std::filesystem::path(""));
    EXPECT_EQ(steam_path_from_reg_output("    SteamPath    REG_DWORD    0x1\r\n"), std::nullopt);
    EXPECT_EQ(steam_path_from_reg_output("ERROR: The system was unable to find the key"), std::nullopt);
}

// A Steam folder whose game sits in a second library named by libraryfolders.vdf.
TEST(SteamLookup, FollowsTheLibrariesToTheInstallFolder) {
    const auto dir = scratch_dir();
    const auto steam = dir / "Steam";
    const auto library = dir / "Library";
    write_file(steam / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() + "\"\n\t}\n"
               "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() + "\"\n\t}\n}\n");
    write_file(library / "steamapps/appmanifest_77.acf",
               "\"AppState\"\n{\n\t\"installdir\"\t\t\"Legacy Game\"\n\t\"installdir\"\t\t\"Other\"\n}\n");
    std::filesystem::create_directories(library / "steamapps/common/Legacy Game");
    // Both named folders exist, so the result shows that the first installdir wins, not that the
    // second was missing.
    std::filesystem::create_directories(library / "steamapps/common/Other");

    EXPECT_EQ(find_game_in_steam_folder(steam, 77), library / "steamapps/common/Legacy Game");
    EXPECT_EQ(find_game_in_steam_folder(steam, 78), std::nullopt);
    EXPECT_EQ(find_game_in_steam_folder(dir / "missing", 77), std::nullopt);
}

TEST(SteamLookup, AnInstallDirMustBeOnePlainName) {
    const auto dir = scratch_dir();
    const auto steam = dir / "Steam";
    std::filesystem::create_directories(dir / "outside");
    std::filesystem::create_directories(steam / "steamapps/common/ok");
    // ".." and the absolute path lead to folders that exist, so their refusal cannot come from a
    // missing target.
    for (const std::string& bad : std::vector<std::string>{"../../outside", "..", "a/b", "C:\\Games", dir.string() + "/outside"}) {
        write_file(steam / "steamapps/appmanifest_5.acf", "\"installdir\" \"" + bad + "\"\n");
        EXPECT_EQ(find_game_in_steam_folder(steam, 5), std::nullopt) << bad;
    }
    write_file(steam / "steamapps/appmanifest_5.acf", "\"installdir\" \"ok\"\n");
    // No libraryfolders.vdf is written here: the Steam folder itself counts as a library.
    EXPECT_EQ(find_game_in_steam_folder(steam, 5), steam / "steamapps/common/ok");
}

#ifndef _WIN32
// The Steam client's folders of this system, found from the home folder.
TEST(SteamLookup, FindsTheGameFromTheHomeFolder) {
    const auto home = scratch_dir();
    const std::string manifest = "appmanifest_" + std::to_string(legacy_content::steam_app_id) + ".acf";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    // Must run before the manifest is written below, while the scratch home is still empty.
    EXPECT_EQ(find_steam_game(), std::nullopt);

    const auto steam = home / ".local/share/Steam";
    write_file(steam / "steamapps" / manifest, "\"installdir\"\t\t\"Legacy\"\n");
    std::filesystem::create_directories(steam / "steamapps/common/Legacy");
    EXPECT_EQ(find_steam_game(), steam / "steamapps/common/Legacy");
}
#endif

}  // namespace
}  // namespace dravon_converter::steam
