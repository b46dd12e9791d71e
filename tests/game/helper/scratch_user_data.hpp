#pragma once
// The per-user storage of one test in a scratch folder: TAVIK_USER_DATA_DIR
// points there while the guard lives, and is given back after.

#include <filesystem>
#include <string>

#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"

namespace tavik_quil::testing {

class ScratchUserData {
public:
    explicit ScratchUserData(const std::string& name)
        : folder_(tavik::testing_support::scratch_folder(name)), variable_("TAVIK_USER_DATA_DIR", folder_.c_str()) {}

private:
    std::filesystem::path folder_;
    tavik::testing_support::ScopedEnvironment variable_;
};

}  // namespace tavik_quil::testing
