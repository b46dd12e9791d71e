// tavik-quil-convert: runs the converter job headless. The report lines go to
// the terminal under a progress bar; the exit status is non-zero when the job
// reported errors. A console that takes no more output (a full disk, a file
// size limit, a closed pipe) loses the lines, never the conversion: the report
// file (assets/convert.json) is written all the same.

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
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
#include "core/game_folder.hpp"
#include "core/settings.hpp"
#include "helper/checked.hpp"
#include "helper/concurrency/thread.hpp"
#include "sample/sample_installation.hpp"

namespace {

using namespace dravon_converter;

// Writes to a console stream that may fail: a failed write is said once on
// standard error (which may fail too) and ends the output to that stream only.
class ConsoleStream {
public:
    explicit ConsoleStream(std::FILE* stream) : stream_(stream) {}

    void write(std::string_view text) {
        if (failed_) return;
        if (std::fwrite(text.data(), 1, text.size(), stream_) == text.size() && std::fflush(stream_) == 0) return;
        failed_ = true;
        const int error = errno;
        if (stream_ != stderr) {
            const std::string said = fmt::format(
                "convert: standard output takes no more lines ({}); the conversion goes on and its report is "
                "written to its folder's assets/convert.json\n", std::strerror(error));
            std::fwrite(said.data(), 1, said.size(), stderr);
        }
    }

private:
    std::FILE* stream_;
    bool failed_ = false;
};

ConsoleStream& out() {
    static ConsoleStream stream(stdout);
    return stream;
}
ConsoleStream& err() {
    static ConsoleStream stream(stderr);
    return stream;
}

// The arguments, with the default output folder filled in: the one the game reads the
// shipped project's converted files from, its own font put in place from the
// shipped project as the game's setup does.
std::optional<CommandLine> parse_arguments(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    auto arguments = parse_command_line(words);
    if (!arguments || arguments->help || arguments->version) return arguments;
    if (arguments->out.empty()) {
        auto folder = game_folder::user_project_folder();
        if (!folder) {
            err().write("convert: no per-user data folder (neither XDG_DATA_HOME nor HOME is set): name one with --out\n");
            return std::nullopt;
        }
        arguments->out = *folder;
    }
    return arguments;
}

// The project whose own pictures (the HUD font) the conversion takes: the output
// folder when it is a project with its own font, else the game's shipped project.
std::filesystem::path source_project(const std::filesystem::path& out) {
    std::error_code error;
    if (std::filesystem::is_regular_file(out / "ui" / "font.png", error)) return out;
    if (const auto game = game_folder::find()) return *game / game_folder::project_folder;
    return out;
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
        out().write(fmt::format("{}{}\n", prefix, line.text));
        draw_bar();
    }

    void progress(float fraction) {
        fraction_ = fraction;
        draw_bar();
    }

    void finish() {
        clear_bar();
        out().write(fmt::format("{} warning(s), {} error(s)\n", warnings_, errors_));
    }

    unsigned errors() const { return errors_; }

private:
    void draw_bar() {
        if (!bar_) return;
        constexpr int width = 40;
        const float clamped = tavik::checked::clamp(fraction_, 0.0f, 1.0f);
        const int filled = static_cast<int>(clamped * width);
        out().write(fmt::format("\r[{}{}] {:3.0f}%", std::string(filled, '#'), std::string(width - filled, '.'),
                                clamped * 100.0f));
        shown_ = true;
    }
    void clear_bar() {
        if (!shown_) return;
        out().write(fmt::format("\r{}\r", std::string(50, ' ')));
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
        if (ec) err().write(fmt::format("convert: could not remove {}: {}\n", folder_.string(), ec.message()));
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
#ifdef SIGPIPE
    // A closed pipe fails the console's write (EPIPE) instead of ending the run.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        err().write(command_line_usage);
        return 2;
    }
    if (arguments->help) {
        out().write(command_line_usage);
        return 0;
    }
    if (arguments->version) {
        out().write("tavik-quil-convert " TAVIK_VERSION "\n");
        return 0;
    }
    std::optional<SampleFolder> sample_folder;
    if (arguments->sample) {
        auto folder = sample::write_temporary_installation();
        if (!folder) {
            err().write(fmt::format("convert: the sample installation could not be written: {}\n",
                                    folder.error().message()));
            return 1;
        }
        out().write(fmt::format("sample installation in {}\n", folder->string()));
        arguments->legacy = *folder;
        sample_folder.emplace(*folder);
    }
    // One scan both checks the folder and lists the work (it reads every car's parameters).
    auto lists = legacy::scan_for_conversion(arguments->legacy);
    if (lists.levels.empty() || lists.cars.empty()) {
        err().write(fmt::format("convert: {} holds no legacy game (no level or no car found)\n",
                                arguments->legacy.string()));
        return 2;
    }

    auto [reporter, receiver] = make_reporter();
    // A folder without a project file (a first run's per-user folder) gets the scenes unregistered,
    // as the game's setup converts: a project that exists and cannot be updated stays an error.
    auto settings = project::output_settings(arguments->legacy, arguments->out, reporter);
    if (arguments->start_car) settings.start_car = *arguments->start_car;
    settings.source_project_dir = source_project(arguments->out);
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
