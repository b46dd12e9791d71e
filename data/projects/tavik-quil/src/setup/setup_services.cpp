#include "setup/setup_services.hpp"

#include "convert/converter.hpp"
#include "download/download_job.hpp"
#include "sample/sample_installation.hpp"
#include "steam/steam_lookup.hpp"

namespace tavik_quil::setup {

using namespace dravon_converter;

SetupServices standard_services() {
    SetupServices services;
    services.find_steam_game = [] { return find_steam_game(); };
    services.choose_folder = choose_folder_with_dialog;
    services.download = [](std::filesystem::path target, DownloadSettings settings, Reporter reporter) {
        download_packs(std::move(target), true, std::move(settings), std::move(reporter));
    };
    services.convert = [](ConvertSettings settings, ConversionLists lists, Reporter reporter) {
        Converter::run(std::move(settings), std::move(lists.levels), std::move(lists.cars), std::move(reporter));
    };
    services.write_sample = [] { return sample::write_temporary_installation(); };
    return services;
}

}  // namespace tavik_quil::setup
