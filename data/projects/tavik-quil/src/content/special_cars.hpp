#pragma once
// The cars the game treats apart: the hover car that flies instead of rolling,
// the clockwork car, and the cars whose spinners turn their own way. The hover
// and clockwork folders and their engine sounds are the converter's names.

#include <string_view>

#include <glm/vec3.hpp>

#include "core/legacy_content.hpp"

namespace tavik_quil::content {

inline constexpr std::string_view hover_car_folder = dravon_converter::legacy_content::saucer_car_folder;
inline constexpr std::string_view hover_car_engine_sound = dravon_converter::legacy_content::saucer_engine_sound;

inline constexpr std::string_view clockwork_car_folder = dravon_converter::legacy_content::clockwork_car_folder;
inline constexpr std::string_view clockwork_engine_sound = dravon_converter::legacy_content::clockwork_engine_sound;

// Where the clockwork toy car of the front end starts (metres, a hand above
// the floor) and the way it faces: our choice, on the floor before the
// counter, to be checked against the legacy front end.
inline constexpr glm::vec3 clockwork_frontend_start{2.0f, 0.3f, -2.0f};
inline constexpr glm::vec3 clockwork_frontend_heading{0.0f, 0.0f, -1.0f};

// Its spinner turns about the car's up axis with the steering.
inline constexpr std::string_view steered_spinner_car_folder = "rally";
// Cars whose folder begins with this spin their spinners at 4 radians a second.
inline constexpr std::string_view fast_spinner_folder_prefix = "rocket";

}  // namespace tavik_quil::content
