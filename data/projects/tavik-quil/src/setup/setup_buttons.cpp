/*
 * Turns the setup's state into its row of buttons and moves the highlighted index along such a
 * row. Neither function keeps anything between calls: the caller holds the state and the selection
 * and passes them in.
 */
#include "setup/setup_state.hpp"

namespace tavik_quil::setup {

// A state without a branch here, such as the converting one, gets an empty row, for which
// move_selection answers 0.
std::vector<SetupButton> buttons_for(const SetupState& state, const ButtonContext& context) {
    const SetupButton quit{"Quit", SetupAction::Quit};
    const SetupButton back{"Back", SetupAction::Back};
    const SetupButton choose_folder{"Choose folder...", SetupAction::ChooseFolder};
    const SetupButton sample{"Play the sample", SetupAction::PlaySample};
    if (const auto* choose = std::get_if<ChooseSourceState>(&state)) {
        std::vector<SetupButton> buttons{{"Steam files", SetupAction::SteamFiles},
                                         {"Download", SetupAction::Download, context.download_possible}};
        if (!choose->steam_folder) buttons.push_back(sample);
        buttons.push_back(quit);
        return buttons;
    }
    if (std::holds_alternative<DownloadNoticeState>(state)) return {{"I agree, download", SetupAction::AgreeDownload}, back};
    if (std::holds_alternative<NotFoundState>(state)) return {choose_folder, sample, back, quit};
    if (std::holds_alternative<ErrorState>(state)) return {{"Try again", SetupAction::TryAgain}, choose_folder, back, quit};
    return {};
}

// Only the sign of `step` counts. Disabled buttons are skipped and the ends do not wrap: with
// Download disabled between Steam files and Quit, a step of 1 from 0 gives 2, and another stays at
// 2.
std::size_t move_selection(const std::vector<SetupButton>& buttons, std::size_t selected, int step) {
    if (buttons.empty()) return 0;
    for (std::size_t candidate = selected;;) {
        if (step < 0 && candidate == 0) return selected;
        if (step > 0 && candidate + 1 >= buttons.size()) return selected;
        candidate = step < 0 ? candidate - 1 : candidate + 1;
        if (buttons[candidate].enabled) return candidate;
    }
}

}  // namespace tavik_quil::setup
