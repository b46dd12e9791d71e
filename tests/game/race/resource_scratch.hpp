#pragma once
// A scratch folder registered as a resource folder for the test's length: the
// readers of scene files and glb files read only inside those.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::testing {

struct ResourceScratch : ::testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        folder = tavik::testing_support::scratch_folder("game");
        tavik::resources::add_folder(folder.string());
    }
    void TearDown() override { tavik::resources::remove_folder(folder.string()); }
};

}  // namespace tavik_quil::testing
