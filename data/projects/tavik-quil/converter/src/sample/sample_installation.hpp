#pragma once
// A small legacy installation of our own making, in the legacy formats the
// converter reads: the four short walled looping tracks of the first cup, each
// with its practice star (garden1 with a reversed variant and a sky box, toy1
// with toys, nhood1 with an object thrower), the battle arena with its stars,
// the stunt arena, the front end, the eight cars of the lowest rating and the
// wind-up car, the shared pictures, models, sounds and one music track. It lets the converter run on whole data where no legacy game is
// installed, and gives every mode of the game something to play.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter::sample {

struct SampleFile {
    std::string path;  // relative to the installation folder, '/' separated
    std::vector<std::uint8_t> bytes;
};

// Every file of the installation, in a fixed order; the same bytes on every run.
tavik::Result<std::vector<SampleFile>> installation_files();

// Writes the installation into `folder`, which must not be there yet; on a
// failure the folder is removed again.
tavik::Status write_installation(const std::filesystem::path& folder);

// Writes the installation into a new folder under the system's temporary
// folder and returns it; the caller removes it when done. The folders that
// killed runs left there are removed first.
tavik::Result<std::filesystem::path> write_temporary_installation();

}  // namespace dravon_converter::sample
