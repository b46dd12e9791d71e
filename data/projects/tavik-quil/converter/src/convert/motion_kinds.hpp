#pragma once
// The node trees and tracks of each kind of moving object, in the unmirrored
// legacy frame; writing them into the glb is the motion conversion's.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "convert/motion.hpp"

namespace dravon_converter::motion {

// The glTF mesh of a further model k (none when the type has fewer or it did
// not load), optionally with further model `morph` as its morph target.
using FurtherMesh = std::function<std::optional<std::uint32_t>(std::size_t k, std::optional<std::size_t> morph)>;

struct KindInput {
    std::span<const reader::ObjectRecord> objects;  // unmirrored
    std::size_t index = 0;
    Matrix3 orientation = identity_matrix;
    std::optional<std::uint32_t> main_mesh;
    FurtherMesh further_mesh;
    // Names of further models for messages ("none" when absent).
    std::function<std::string(std::size_t k)> further_name;
    float scale = 0.01f;
};

struct KindOutput {
    MotionNodes nodes;
    std::string message;
    tavik::json::Object extras;
    glm::vec3 position{0.0f};  // unmirrored legacy position
    bool keeps_rotation = false;
};

// None for a type that does not move.
std::optional<KindOutput> build_kind(const KindInput& input);

// The orientation matrix of an object (right = up × look, up, look); none when
// the vectors are not finite, vanish or are parallel.
std::optional<Matrix3> object_orientation(const reader::ObjectRecord& object);

}  // namespace dravon_converter::motion
