#pragma once
// A game fixture's keys: a key tapped through the fixture's own frame, and a
// row of the front end's menu picked by its label with such taps.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/app.hpp"
#include "game/menu/menu_script.hpp"
#include "input/input_state.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::testing {

// The key down for one run of `frame` and up for the next; `frame` is the
// fixture's frame: the App's update and whatever the fixture steps with it.
template <typename Frame>
void tap_key(tavik::Engine& engine, tavik::input::Key key, Frame&& frame) {
    engine.input()->keyboard.set_key(key, true, std::nullopt);
    frame();
    engine.input()->keyboard.set_key(key, false, std::nullopt);
    frame();
}

// Down with `tap` to the front end's row labelled `label`, then Enter; fails
// the test when the page has no such row.
template <typename Tap>
void pick_row(const app::App& game, std::string_view label, Tap&& tap) {
    const auto at_cursor = [&] { return menu::testing::row_at_cursor(game.screens.frontend->menu); };
    ASSERT_TRUE(menu::testing::move_to_row(label, game.screens.frontend->menu.entries().size(), at_cursor,
                                           [&] { tap(tavik::input::Key::ArrowDown); }))
        << label;
    tap(tavik::input::Key::Enter);
}

}  // namespace tavik_quil::testing
