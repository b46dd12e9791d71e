#pragma once
// The system's folder dialog: on Windows the shell's folder picker, elsewhere
// zenity when it is installed. Where there is none the setup screen asks for
// the path in an entry field instead.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tavik_quil::setup {

struct FolderChoice {
    enum class Kind : std::uint8_t { Chosen = 0, Cancelled = 1, NoDialog = 2 };
    Kind kind = Kind::NoDialog;
    std::filesystem::path folder;  // when chosen
};

// Blocks until the player has chosen or cancelled: the setup runs it on a
// thread of its own.
FolderChoice choose_folder_with_dialog(std::string_view title);

}  // namespace tavik_quil::setup
