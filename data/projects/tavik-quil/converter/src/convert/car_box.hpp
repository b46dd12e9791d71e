#pragma once
// The front end's car boxes: one box model per car, its picture polygon showing
// that car's picture from the box pages.

#include <cstdint>
#include <optional>

#include "dravon/model.hpp"

namespace dravon_converter::frontend {

inline constexpr std::int32_t car_box_type = 46;

// A copy of `model` whose picture polygon (the first one marked with the
// environment flag, which the box model uses for it) shows the picture of
// `car_id`; none when the model has no such polygon.
std::optional<reader::MeshBlock> car_box_picture(const reader::MeshBlock& model, std::int32_t car_id);

}  // namespace dravon_converter::frontend
