#pragma once
// The countdown's models, drawn as digits of lit segments: an amber 3, 2 and
// 1 and a green GO, each a flat untextured model facing the camera.

#include <vector>

#include "sample/sample_installation.hpp"

namespace dravon_converter::sample {

// "models/go3.m", "models/go2.m", "models/go1.m" and "models/gogo.m".
std::vector<SampleFile> countdown_files();

}  // namespace dravon_converter::sample
