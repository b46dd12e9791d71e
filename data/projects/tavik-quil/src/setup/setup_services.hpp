#pragma once
// What the setup reaches outside the game, each as a function so that tests
// script it: the Steam lookup, the folder dialog, the two worker bodies (pack
// download and converter, run on the worker thread and owning its reporter)
// and the writer of the sample installation.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "convert/legacy_scan.hpp"
#include "core/report.hpp"
#include "core/settings.hpp"
#include "download/packs.hpp"
#include "helper/result.hpp"
#include "setup/folder_dialog.hpp"

namespace tavik_quil::setup {

struct SetupServices {
    std::function<std::optional<std::filesystem::path>()> find_steam_game;
    std::function<FolderChoice(std::string_view title)> choose_folder;
    std::function<void(std::filesystem::path target, dravon_converter::DownloadSettings settings,
                       dravon_converter::Reporter reporter)>
        download;
    std::function<void(dravon_converter::ConvertSettings settings, dravon_converter::ConversionLists lists,
                       dravon_converter::Reporter reporter)>
        convert;
    // A new folder holding the sample installation; the setup removes it after its conversion.
    std::function<tavik::Result<std::filesystem::path>()> write_sample;
    // The download site's name and server; without a server the download is not offered.
    dravon_converter::DownloadSettings download_settings;
};

// Where the user names the download server: the environment variable, else
// this key of the document "settings" (settings.json) in the game's user data
// folder. Either holds a host with an optional port ("files.example:8443"),
// reached over HTTPS only; no server is built in.
inline constexpr std::string_view download_server_variable = "TAVIK_QUIL_DOWNLOAD_SERVER";
inline constexpr std::string_view download_server_key = "download_server";

// The host the user named, an "https://" before it and a "/" after it dropped;
// empty when none is named, and with a warning when what is named is not a
// host to reach over HTTPS.
std::string download_server_host();

// The real ones: the Steam client's library folders, the system's folder
// dialog, the community packs on the user's download server, the converter job
// and the sample installation.
SetupServices standard_services();

}  // namespace tavik_quil::setup
