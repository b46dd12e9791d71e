// tavik-quil-convert: runs the converter job headless. The report lines go to
// the terminal under a progress bar; the exit status is non-zero when the job
// reported errors.

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "convert/converter.hpp"
#include "convert/legacy_scan.hpp"
#include "convert/project_file.hpp"
#include "core/command_line.hpp"
#include "core/settings.hpp"
#include "helper/checked.hpp"
#include "helper/concurrency/thread.hpp"
#include "helper/user_storage.hpp"
#include "sample/sample_installation.hpp"

namespace {

using namespace dravon_converter;

std::optional<CommandLine> parse_arguments(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    auto arguments = parse_command_line(words);
    if (!arguments) return std::nullopt;
    if (arguments->out.empty()) {
        // The same place the game reads its converted assets from.
        auto data = tavik::user_storage::user_data_folder("tavik-quil");
        if (!data) return std::nullopt;
        arguments->out = *data;
    }
    return arguments;
}

bool stdout_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

class Terminal {
public:
    Terminal() : bar_(stdout_is_terminal()) {}

    void line(const ReportLine& line) {
        clear_bar();
        const char* prefix = line.kind == MessageKind::Warning ? "warning: " : line.kind == MessageKind::Error ? "error: " : "";
        if (line.kind == MessageKind::Warning) ++warnings_;
        if (line.kind == MessageKind::Error) ++errors_;
        fmt::print("{}{}\n", prefix, line.text);
        draw_bar();
    }

    void progress(float fraction) {
        fraction_ = fraction;
        draw_bar();
    }

    void finish() {
        clear_bar();
        fmt::print("{} warning(s), {} error(s)\n", warnings_, errors_);
        std::fflush(stdout);
    }

    unsigned errors() const { return errors_; }

private:
    void draw_bar() {
        if (!bar_) return;
        constexpr int width = 40;
        const float clamped = tavik::checked::clamp(fraction_, 0.0f, 1.0f);
        const int filled = static_cast<int>(clamped * width);
        fmt::print("\r[{}{}] {:3.0f}%", std::string(filled, '#'), std::string(width - filled, '.'), clamped * 100.0f);
        std::fflush(stdout);
        shown_ = true;
    }
    void clear_bar() {
        if (!shown_) return;
        fmt::print("\r{}\r", std::string(50, ' '));
        shown_ = false;
    }

    bool bar_;
    bool shown_ = false;
    float fraction_ = 0.0f;
    unsigned warnings_ = 0;
    unsigned errors_ = 0;
};

// The sample installation's temporary folder, removed when the run ends.
class SampleFolder {
public:
    explicit SampleFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~SampleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        if (ec) fmt::print(stderr, "convert: could not remove {}: {}\n", folder_.string(), ec.message());
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past the file size limit (ulimit -f) a write then fails with EFBIG, which the
    // report names with its file, instead of the signal ending the run unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        std::fputs(command_line_usage.data(), stderr);
        return 2;
    }
    std::optional<SampleFolder> sample_folder;
    if (arguments->sample) {
        auto folder = sample::write_temporary_installation();
        if (!folder) {
            fmt::print(stderr, "convert: the sample installation could not be written: {}\n", folder.error().message());
            return 1;
        }
        fmt::print("sample installation in {}\n", folder->string());
        arguments->legacy = *folder;
        sample_folder.emplace(*folder);
    }
    // One scan both checks the folder and lists the work (it reads every car's parameters).
    auto lists = legacy::scan_for_conversion(arguments->legacy);
    if (lists.levels.empty() || lists.cars.empty()) {
        fmt::print(stderr, "convert: {} holds no legacy game (no level or no car found)\n", arguments->legacy.string());
        return 2;
    }

    auto [reporter, receiver] = make_reporter();
    // A folder without a project file (a first run's per-user folder) gets the scenes unregistered,
    // as the game's setup converts: a project that exists and cannot be updated stays an error.
    auto settings = project::output_settings(arguments->legacy, arguments->out, reporter);
    if (arguments->start_car) settings.start_car = *arguments->start_car;
    std::thread job = tavik::concurrency::start_thread(
        "converter job", [settings = std::move(settings), lists = std::move(lists), reporter = std::move(reporter)]() mutable {
            Converter::run(std::move(settings), std::move(lists.levels), std::move(lists.cars), std::move(reporter));
        });

    Terminal terminal;
    while (auto message = receiver.receive()) {
        if (const auto* line = std::get_if<ReportLine>(&*message)) terminal.line(*line);
        if (const auto* progress = std::get_if<ReportProgress>(&*message)) terminal.progress(progress->fraction);
        if (std::holds_alternative<ReportFinished>(*message)) break;
    }
    job.join();
    terminal.finish();
    return terminal.errors() > 0 ? 1 : 0;
}
