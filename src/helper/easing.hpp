#pragma once
// Timing curves: map a progress t (0..1) onto an eased progress. Stored in
// files by variant name; the numeric order below is fixed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class Easing : std::uint8_t {
    None,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    InOutFast,
};

namespace easing {

inline constexpr std::size_t count = 32;

// The eased value of t. t is not clamped; the curves are meant for 0..1.
float apply(Easing easing, float t);

// Variant name, also its display name and its stored form.
std::string_view name(Easing easing);
std::vector<std::string> all_display_names();
std::optional<Easing> from_name(std::string_view name);

}  // namespace easing
}  // namespace tavik
