/*
 * Builds the title, lines, warnings and progress that the setup screen shows, from the state of
 * the setup alone. The state supplies the base text first; an open folder dialog or folder entry
 * then replaces its lines, and the quit question replaces everything. Long messages are wrapped to
 * a fixed number of lines, and paths are shown with forward slashes. The setup is only read, so
 * the texts can be built anew for any frame.
 */
#include "setup/setup_texts.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/text.hpp"

namespace tavik_quil::setup {

namespace {

constexpr std::string_view help_line = "Arrows: select    Enter: OK    Backspace: quit";

std::string shown_folder(const std::filesystem::path& path) { return shown_path(path.string()); }

// Shared by the download and the conversion. The warnings line stays empty until something is
// counted; after that it names both numbers, as in "0 warnings, 2 errors".
void add_job(ScreenTexts& texts, const SetupJob& job) {
    if (job.warnings() + job.errors() > 0) texts.warnings = fmt::format("{} warnings, {} errors", job.warnings(), job.errors());
    texts.progress = job.progress();
    texts.step = job.step();
}

std::string download_line(const Setup& setup, std::uint64_t megabytes) {
    const auto& download = setup.download_settings();
    if (download.server_host.empty()) return "Download: no download server is set up for this game.";
    if (megabytes > 0)
        return fmt::format("{}: downloads the files of the Dravon community ({} MB).", download.site_name, megabytes);
    return fmt::format("{}: downloaded already.", download.site_name);
}

}  // namespace

// Counts characters, not bytes. The dots come on top of the limit, so a shortened message is three
// characters longer than error_message_chars.
std::string shortened_message(std::string_view message) {
    if (text::char_count(message) <= error_message_chars) return std::string(message);
    return text::first_chars(message, error_message_chars) + "...";
}

// Fills one line at a time and removes what it used from the front of the message. An empty
// message gives no lines.
std::vector<std::string> message_lines(std::string_view message) {
    std::vector<std::string> lines;
    while (!message.empty()) {
        // The last line allowed takes all that is left, cut with dots if it is too long, so the
        // result never exceeds error_message_lines.
        if (lines.size() + 1 == error_message_lines) {
            lines.push_back(shortened_message(message));
            break;
        }
        if (text::char_count(message) <= error_message_chars) {
            lines.emplace_back(message);
            break;
        }
        const std::string head = text::first_chars(message, error_message_chars);
        std::size_t cut = head.size();
        const std::size_t breaks = head.find_last_of(" /");
        // A break is used only if at least half a line stands before it, so an early one leaves no
        // stub. With a limit of 10, "abcdef/ghijkl" splits into "abcdef/" and "ghijkl";
        // "ab/cdefghijkl" is cut hard after ten characters, into "ab/cdefghi" and "jkl".
        if (breaks != std::string::npos && text::char_count(head.substr(0, breaks)) >= error_message_chars / 2)
            cut = breaks + 1;
        // The break character stays on this line, so a path keeps its slash and the next line does
        // not begin with the break; a space at the end is dropped.
        std::string line = head.substr(0, cut);
        while (line.ends_with(' ')) line.pop_back();
        lines.push_back(std::move(line));
        message.remove_prefix(cut);
    }
    return lines;
}

// For display only. It replaces each backslash in the text, which is why whole messages with a
// path inside can be passed through it too.
std::string shown_path(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The order of the steps matters: each later block overwrites or extends what the state has set. A
// state without a branch here, such as StartState or DoneState, leaves the texts empty.
ScreenTexts screen_texts(const Setup& setup) {
    ScreenTexts texts;
    const std::string site = setup.download_settings().site_name;
    const SetupState& state = setup.state();
    if (const auto* choose = std::get_if<ChooseSourceState>(&state)) {
        texts.title = "Dravon files";
        texts.lines = {"Tavik-Quil plays with the files of the original Dravon.",
                       choose->steam_folder ? "Steam files: found in " + shown_folder(*choose->steam_folder)
                                            : std::string("Steam files: not found - you choose the Dravon folder."),
                       download_line(setup, choose->download_mb), std::string(help_line)};
        if (!choose->came_back_for.empty()) {
            const std::vector<std::string> why = message_lines("Convert again: " + shown_path(choose->came_back_for));
            // Put above the usual lines, so the player reads why the files must be made again
            // before the choices.
            texts.lines.insert(texts.lines.begin(), why.begin(), why.end());
        }
    } else if (std::holds_alternative<DownloadNoticeState>(state)) {
        texts.title = "Before the download";
        texts.lines = {fmt::format("The files come from {}, the download site of the Dravon community.", site),
                       "Tavik-Quil only offers that download: it neither hosts, owns nor shares the files.",
                       "Tavik-Quil is not affiliated with that site or with the rights holders of Dravon.",
                       "It is not responsible for the files' contents or for their distribution.",
                       "You download and use them at your own risk and responsibility."};
    } else if (const auto* downloading = std::get_if<DownloadingState>(&state)) {
        texts.title = "Downloading Dravon";
        texts.lines = {fmt::format("From {}: the game files, the car boxes of ZORP and the soundtrack.", site),
                       "into " + shown_folder(downloading->job.folder())};
        add_job(texts, downloading->job);
    } else if (const auto* not_found = std::get_if<NotFoundState>(&state)) {
        texts.title = "Dravon not found";
        texts.lines = {"Dravon was not found in Steam.", "Choose its folder (the one with levels and cars).",
                       std::string(help_line)};
        if (!not_found->message.empty()) texts.lines.push_back(shown_path(not_found->message));
    } else if (const auto* converting = std::get_if<ConvertingState>(&state)) {
        texts.title = setup.converting_sample() ? "Converting the sample" : "Converting Dravon";
        texts.lines = {setup.reason(), "from " + shown_folder(converting->job.folder()),
                       "into " + (setup.output_folder() ? shown_folder(*setup.output_folder()) : std::string())};
        add_job(texts, converting->job);
    } else if (const auto* error = std::get_if<ErrorState>(&state)) {
        texts.title = "Can not start";
        texts.lines = message_lines(shown_path(error->message));
        // Tested on the message as stored, since wrapping may split its start over two lines. The
        // help follows only for the error check_start() builds with the same prefix.
        if (error->message.starts_with(write_error_start)) texts.lines.emplace_back(read_only_help);
        texts.lines.emplace_back(help_line);
    }
    if (setup.quit_asked()) {
        // Clears progress and warnings as well as lines, and returns so that no dialog or entry
        // prompt lands on the question.
        texts = {};
        texts.title = "Really Quit?";
        texts.lines = {"Arrows: select    Enter: OK    Backspace: back"};
        return texts;
    }
    if (setup.folder_dialog_open()) {
        texts.lines = {"Waiting for the folder dialog:", "choose the Dravon folder (the one with levels and cars) there."};
    }
    // Comes after the dialog's text, so the entry wins if both are open. Only the lines change;
    // the title of the state stays. The "_" stands for the cursor.
    if (const auto& entry = setup.folder_entry()) {
        texts.lines = {"Type the Dravon folder (the one with levels and cars):", shown_path(*entry) + "_",
                       "Enter: OK    Backspace: erase    Escape: cancel"};
    }
    // The folder is asked for because Steam had none (or the last one had no
    // files): the prompt says so above its own lines.
    const auto* not_found = std::get_if<NotFoundState>(&state);
    // Has to follow the two blocks above, because they assign the lines afresh and would wipe out
    // a line inserted earlier.
    if (not_found && (setup.folder_dialog_open() || setup.folder_entry())) {
        texts.lines.insert(texts.lines.begin(), not_found->message.empty() ? std::string("Dravon was not found in Steam.")
                                                                           : shown_path(not_found->message));
    }
    return texts;
}

}  // namespace tavik_quil::setup
