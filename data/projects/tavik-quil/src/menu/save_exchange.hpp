#pragma once
// The menu's settings and the player's save, one into the other: after every
// menu step the menu's values go into the save (which is stored when they
// changed), and on entering the front end the menu takes the save's values.

#include <optional>

#include "menu/menu.hpp"
#include "save/multi.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::menu {

// Puts the player's name, the race settings, the split-screen set-up, the
// volumes and the video values into `save`; whether any of them changed.
bool apply_to_save(const Menu& menu, save::SaveData& save);

// The menu's name, race settings, volumes, video values (within the adapter's
// `max_msaa`; the defaults without a record) and split-screen set-up from
// `save`, and its copy of the save.
void load_from_save(Menu& menu, const save::SaveData& save);

// The split-screen set-up of a stored record: 2 to 8 players, at most 12 racers
// with the bots, the difficulty and each slot's device and handling by their
// words. The menu always holds eight slots: stored ones fill the first, more
// are dropped. Without a record the defaults (2 players, 4 bots, Medium).
SplitScreen multi_from_save(const std::optional<save::Multi>& stored);

}  // namespace tavik_quil::menu
