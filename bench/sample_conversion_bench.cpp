// Converting the sample installation against only reading every file it holds
// and writing every file the conversion gives, both in one run; once as it is
// and once grown to eight level folders, which convert side by side. Goal: the
// whole conversion takes at most 3x the plain reads and writes (`ratio`).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "convert/converter.hpp"
#include "convert/legacy_scan.hpp"
#include "helper/atomic_file.hpp"
#include "helper/console_log.hpp"
#include "sample/sample_installation.hpp"

#include <fmt/format.h>
#include "bench_timing.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravon_converter;

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using tavik::bench::median;

// One whole conversion into a fresh project folder.
double convert_once(const fs::path& legacy, const fs::path& project) {
    fs::remove_all(project);
    fs::create_directories(project);
    std::ofstream(project / "sample.project") << R"({"scenes": []})";
    const auto start = std::chrono::steady_clock::now();
    auto lists = legacy::scan_for_conversion(legacy);
    auto [reporter, receiver] = make_reporter();
    Converter::run(ConvertSettings::from_game(legacy, project), std::move(lists.levels), std::move(lists.cars),
                   std::move(reporter));
    const double seconds = seconds_since(start);
    while (receiver.try_receive()) {
    }
    return seconds;
}

// Every input read and every output (as the conversion wrote it) written by the atomic writer.
double copy_once(const std::vector<fs::path>& inputs, const std::vector<std::pair<fs::path, std::string>>& outputs,
                 const fs::path& target) {
    fs::remove_all(target);
    const auto start = std::chrono::steady_clock::now();
    std::size_t read = 0;
    for (const fs::path& input : inputs) read += read_whole(input).size();
    benchmark::DoNotOptimize(read);
    for (const auto& [relative, bytes] : outputs) {
        fs::create_directories((target / relative).parent_path());
        if (!tavik::atomic_file::write(target / relative, bytes)) std::abort();
    }
    return seconds_since(start);
}

// A copy of a level folder under a new name: every file named after the level is renamed with it.
void copy_level(const fs::path& levels, const std::string& from, const std::string& to) {
    fs::copy(levels / from, levels / to, fs::copy_options::recursive);
    for (const fs::path& file : files_under(levels / to)) {
        if (file.stem() == from) fs::rename(file, file.parent_path() / (to + file.extension().string()));
    }
}

void conversion_against_reads_and_writes(benchmark::State& state, bool eight_levels) {
    tavik::console_log::set_console_enabled(false);
    const fs::path root = fs::temp_directory_path() / "tavik_bench_sample_conversion";
    fs::remove_all(root);
    const fs::path legacy = root / "legacy";
    if (!sample::write_installation(legacy)) {
        state.SkipWithError("the sample installation could not be written");
        return;
    }
    if (eight_levels) {
        // The sample's four tracks and its front end, and three copies of two of the tracks.
        for (const int n : {2, 3}) copy_level(legacy / "levels", "garden1", fmt::format("garden{}", n));
        copy_level(legacy / "levels", "toy1", "toy2");
    }
    const fs::path project = root / "project";
    convert_once(legacy, project);
    const std::vector<fs::path> inputs = files_under(legacy);
    std::vector<std::pair<fs::path, std::string>> outputs;
    for (const fs::path& output : files_under(project)) outputs.emplace_back(fs::relative(output, project), read_whole(output));

    std::vector<double> conversions;
    std::vector<double> copies;
    for (auto _ : state) {
        conversions.push_back(convert_once(legacy, project));
        copies.push_back(copy_once(inputs, outputs, root / "copy"));
    }
    const double conversion = median(conversions);
    const double copy = median(copies);
    state.counters["conversion_ms"] = conversion * 1000.0;
    state.counters["reads_and_writes_ms"] = copy * 1000.0;
    state.counters["ratio"] = conversion / copy;
    state.counters["inputs"] = static_cast<double>(inputs.size());
    state.counters["outputs"] = static_cast<double>(outputs.size());
    fs::remove_all(root);
}
void BM_SampleConversionAgainstPlainReadsAndWrites(benchmark::State& state) {
    conversion_against_reads_and_writes(state, false);
}
BENCHMARK(BM_SampleConversionAgainstPlainReadsAndWrites)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EightLevelConversionAgainstPlainReadsAndWrites(benchmark::State& state) {
    conversion_against_reads_and_writes(state, true);
}
BENCHMARK(BM_EightLevelConversionAgainstPlainReadsAndWrites)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
