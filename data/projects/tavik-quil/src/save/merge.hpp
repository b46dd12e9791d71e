#pragma once
// Two instances of the game on one user folder each keep the save they read and
// store it whole. Before each store the save on disk is merged in, so that what
// the other instance stored since is kept: records and progress are joined (the
// faster time, every star found, every won track), and each choice of the menus
// (the name, the settings, the split-screen set-up) is this instance's when it
// changed it since its last read or store, else the one on disk.

#include "save/save_data.hpp"

namespace tavik_quil::save {

// `ours` is this instance's record, `base` what it last read or stored (none:
// every choice is ours), `theirs` the save on disk now.
SaveData merge(const SaveData* base, const SaveData& ours, const SaveData& theirs);

}  // namespace tavik_quil::save
