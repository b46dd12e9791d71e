#pragma once
// The sample's cars: each a box body on four box wheels, in its own paint,
// with parameters in the legacy game's text format.

#include <span>
#include <string>
#include <vector>

#include "sample/sample_canvas.hpp"
#include "sample/sample_installation.hpp"

namespace dravon_converter::sample {

struct CarLayout {
    std::string folder;
    std::string name;
    int car_class;
    float half_width;
    float half_length;
    float top_end;  // legacy units a second
    Pixel tint;
};

// The sample's cars in the order of their car numbers: the eight cars of the
// lowest rating, so that a full field has no two alike, and the wind-up car.
std::span<const CarLayout> sample_cars();

// The files of a car under cars/<folder>/: its parameters, body and wheel
// models, paint page and hull.
std::vector<SampleFile> car_files(const CarLayout& car);

}  // namespace dravon_converter::sample
