/*
 * Asks for a folder through one of two implementations chosen at compile time. Both return
 * NoDialog when no dialog could be started, Cancelled when one was started but gave no folder, and
 * Chosen with the path otherwise. The second runs zenity as a child process and reads the answer
 * from a pipe; there the order of spawning, closing the write end, reading to the end and waiting
 * matters.
 */
#include "setup/folder_dialog.hpp"

#include <string>

#ifdef _WIN32
#include <windows.h>
#include <shobjidl.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// Passed on to the child, which needs the session's variables to reach the display.
extern char** environ;
#endif

namespace tavik_quil::setup {

#ifdef _WIN32

FolderChoice choose_folder_with_dialog(std::string_view title) {
    // The shell's dialog needs COM on the calling thread, in a single-threaded apartment.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    FolderChoice choice;
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&dialog)))) {
        DWORD options = 0;
        dialog->GetOptions(&options);
        // Adds to the default options instead of replacing them. FOS_FORCEFILESYSTEM limits the
        // choice to items with a file system path, which SIGDN_FILESYSPATH asks for below.
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
        const std::wstring wide_title = std::filesystem::path(std::u8string(title.begin(), title.end())).wstring();
        dialog->SetTitle(wide_title.c_str());
        // From here on a dialog exists, so a later failure reads as Cancelled, not as NoDialog.
        choice.kind = FolderChoice::Kind::Cancelled;
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&item))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                choice = {FolderChoice::Kind::Chosen, std::filesystem::path(path)};
                // The shell allocated this text, so it is freed here, after the path has taken its
                // copy.
                CoTaskMemFree(path);
            }
            item->Release();
        }
        dialog->Release();
    }
    // Balances a successful CoInitializeEx only; S_FALSE, for a thread already initialised, counts
    // as success and needs this call too.
    if (SUCCEEDED(initialised)) CoUninitialize();
    return choice;
}

#else

namespace {

// The program's full path from PATH, or empty.
std::filesystem::path find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string_view folders(path);
    while (!folders.empty()) {
        const std::size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        // Empty entries are skipped: "/usr/bin::/bin" tries just the two named folders.
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string_view::npos) break;
        folders.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace

FolderChoice choose_folder_with_dialog(std::string_view title) {
    const std::filesystem::path zenity = find_program("zenity");
    if (zenity.empty()) return {};
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    std::vector<std::string> arguments{zenity.string(), "--file-selection", "--directory",
                                       "--title=" + std::string(title)};
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn has returned. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before the loop reads: read() reports the end only
    // once no write end is open, so the loop would otherwise never finish.
    close(pipe_ends[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(got));
    }
    close(pipe_ends[0]);
    if (spawned != 0) return {};
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {FolderChoice::Kind::Cancelled, {}};
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // zenity exits with a non-zero status when the player cancels. Testing for empty output as
    // well means that Chosen comes with a non-empty path.
    if (WEXITSTATUS(status) != 0 || output.empty()) return {FolderChoice::Kind::Cancelled, {}};
    return {FolderChoice::Kind::Chosen, std::filesystem::path(output)};
}

#endif

}  // namespace tavik_quil::setup
