#pragma once
// The setup's states, stored by number, with what each one holds, and the
// buttons each state offers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "setup/setup_job.hpp"

namespace tavik_quil::setup {

struct StartState {};
struct ChooseSourceState {
    std::optional<std::filesystem::path> steam_folder;  // checked to hold the legacy files
    std::uint64_t download_mb = 0;                      // still to download
    // Why files converted before must be made again (a damaged model, a scene that
    // does not read); empty on a first start and when the player came back here.
    std::string came_back_for;
};
struct DownloadNoticeState {};
struct DownloadingState {
    SetupJob job;
};
struct NotFoundState {
    std::string message;  // may be empty
};
struct ConvertingState {
    SetupJob job;
};
struct ErrorState {
    std::string message;
};
struct DoneState {};

using SetupState = std::variant<StartState, ChooseSourceState, DownloadNoticeState, DownloadingState, NotFoundState,
                                ConvertingState, ErrorState, DoneState>;

enum class SetupAction : std::uint8_t {
    SteamFiles = 0,
    Download = 1,
    AgreeDownload = 2,
    ChooseFolder = 3,
    TryAgain = 4,
    Back = 5,
    Quit = 6,
    // Converts the game's own small sample installation, where no legacy game is found.
    PlaySample = 7,
    None = 255,
};

struct SetupButton {
    std::string label;
    SetupAction action = SetupAction::None;
    bool enabled = true;
};

// What the button list depends on besides the state.
struct ButtonContext {
    bool download_possible = true;  // a download server is set
};

std::vector<SetupButton> buttons_for(const SetupState& state, const ButtonContext& context);

// The selection moved one back or on, over disabled buttons, never past either end.
std::size_t move_selection(const std::vector<SetupButton>& buttons, std::size_t selected, int step);

}  // namespace tavik_quil::setup
