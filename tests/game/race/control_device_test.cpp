// The key words of the input devices, as the split-screen slots store them.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "race/control_device.hpp"

namespace tavik_quil::pad {
namespace {

// Reads device words into control devices and writes them back. A pad number may carry one plus
// sign or leading zeros and may reach 18446744073709551615, the largest unsigned 64-bit value; one
// more gives nothing instead of wrapping round. Capitals, spaces and trailing letters are refused
// too.
TEST(ControlDeviceNames, KeyWordsReadBackAndOddOnesGiveNothing) {
    struct Case {
        std::string_view word;
        std::optional<ControlDevice> device;
    };
    const std::vector<Case> cases = {
        {"keyboard", Keyboard{}},
        {"wasd", Wasd{}},
        {"arrows", Arrows{}},
        {"pad0", Gamepad{0}},
        {"pad+7", Gamepad{7}},
        {"pad007", Gamepad{7}},
        {"pad18446744073709551615", Gamepad{18446744073709551615u}},
        {"pad18446744073709551616", std::nullopt},
        {"pad-7", std::nullopt},
        {"pad", std::nullopt},
        {"pad+", std::nullopt},
        {"pad+-7", std::nullopt},
        {"pad++7", std::nullopt},
        {"pad7x", std::nullopt},
        {"pad 7", std::nullopt},
        {"Pad7", std::nullopt},
        {"Keyboard", std::nullopt},
        {"pa", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(scheme_from_name(c.word), c.device) << c.word;
    // Each kind of device has to survive being written and read back, since a stored slot depends
    // on both directions agreeing.
    for (const ControlDevice& device :
         {ControlDevice(Keyboard{}), ControlDevice(Wasd{}), ControlDevice(Arrows{}), ControlDevice(Gamepad{12})}) {
        EXPECT_EQ(scheme_from_name(scheme_name(device)), device) << scheme_name(device);
    }
    // Several spellings read as the same pad, but only the plain one is written.
    EXPECT_EQ(scheme_name(Gamepad{12}), "pad12");
}

}  // namespace
}  // namespace tavik_quil::pad
