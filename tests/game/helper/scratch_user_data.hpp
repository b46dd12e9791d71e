#pragma once
// The per-user storage of one test in a scratch folder: TAVIK_USER_DATA_DIR
// points there while the guard lives, and is given back after.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/helper/scratch_folder.hpp"

namespace tavik_quil::testing {

class ScratchUserData {
public:
    explicit ScratchUserData(const std::string& name) : folder_(tavik::testing_support::scratch_folder(name)) {
        if (const char* old = std::getenv(variable)) old_ = old;
        setenv(variable, folder_.c_str(), 1);
    }
    ~ScratchUserData() {
        if (old_) {
            setenv(variable, old_->c_str(), 1);
        } else {
            unsetenv(variable);
        }
    }
    ScratchUserData(const ScratchUserData&) = delete;
    ScratchUserData& operator=(const ScratchUserData&) = delete;

private:
    static constexpr const char* variable = "TAVIK_USER_DATA_DIR";
    std::filesystem::path folder_;
    std::optional<std::string> old_;
};

}  // namespace tavik_quil::testing
