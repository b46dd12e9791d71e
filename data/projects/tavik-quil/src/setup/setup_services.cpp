/*
 * Finds the host of the download server and fills the set of services the setup runs with. The
 * name comes from the environment or the settings document, is reduced to a bare host and checked,
 * and ends up in the download settings. An unreadable setting or a refused name costs a warning
 * and leaves the host empty; the other services are set regardless.
 */
#include "setup/setup_services.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "convert/converter.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "helper/user_storage.hpp"
#include "setup/setup.hpp"
#include "setup/setup_job.hpp"
#include "download/download_job.hpp"
#include "sample/sample_installation.hpp"
#include "steam/steam_lookup.hpp"

namespace tavik_quil::setup {

using namespace dravon_converter;

namespace {

std::string named_server() {
    // An empty variable counts as unset, so the settings are still read. The view is copied into a
    // string because getenv needs a terminated name.
    if (const char* value = std::getenv(std::string(download_server_variable).c_str()); value && *value) return value;
    auto document = tavik::user_storage::load_json(user_data_name, "settings");
    if (!document) {
        tavik::log_warning(log_target, "setup: settings - {}", document.error().to_string());
        return {};
    }
    const tavik::json::Object* settings = *document ? (*document)->as_object() : nullptr;
    const tavik::json::Value* server = settings ? settings->find(download_server_key) : nullptr;
    const std::string* text = server ? server->as_string() : nullptr;
    if (server && !text) tavik::log_warning(log_target, "setup: settings - {} is not a text", download_server_key);
    return text ? *text : std::string();
}

bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

}  // namespace

std::string download_server_host() {
    std::string host = tavik::ascii::trimmed(named_server());
    if (host.empty()) return {};
    const std::string named = host;
    if (tavik::ascii::to_lower(host).starts_with("https://")) host.erase(0, 8);
    if (host.ends_with('/')) host.pop_back();
    if (host.empty() || !std::all_of(host.begin(), host.end(), is_host_character)) {
        tavik::log_warning(log_target, "setup: download server '{}' refused - name a host (and port) to reach over https",
                           named);
        return {};
    }
    return host;
}

SetupServices standard_services() {
    SetupServices services;
    services.find_steam_game = [] { return find_steam_game(); };
    services.choose_folder = choose_folder_with_dialog;
    services.download = [](std::filesystem::path target, DownloadSettings settings, Reporter reporter) {
        download_packs(std::move(target), true, std::move(settings), std::move(reporter));
    };
    // The worker bodies take their arguments by value and move them on, so the running job owns
    // its settings, lists and reporter.
    services.convert = [](ConvertSettings settings, ConversionLists lists, Reporter reporter) {
        Converter::run(std::move(settings), std::move(lists.levels), std::move(lists.cars), std::move(reporter));
    };
    services.write_sample = [] { return sample::write_temporary_installation(); };
    // Read once, when the services are built; a setting changed later is not seen by this set.
    services.download_settings.server_host = download_server_host();
    return services;
}

}  // namespace tavik_quil::setup
