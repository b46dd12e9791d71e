#pragma once
// The kinds of legacy level objects, by their legacy type number. The numbers
// 18 to 29, 31, 34, 35, 51 and 62 name no kind.

#include <cstdint>
#include <optional>

namespace tavik_quil {

enum class ObjectType : std::uint8_t {
    SpinningBarrel = 0,
    Beachball = 1,
    Planet = 2,
    Plane = 3,
    Copter = 4,
    Creature = 5,
    Water = 6,
    PushCart = 7,
    Boat = 8,
    Speedup = 9,
    Radar = 10,
    Balloon = 11,
    Horse = 12,
    Train = 13,
    Strobe = 14,
    Football = 15,
    SparkGenerator = 16,
    SpaceMan = 17,
    Pickup = 30,
    Flappage = 32,
    Laser = 33,
    WobblyCone = 36,
    VorlenLogo = 37,
    Clouds = 38,
    NameEntry = 39,
    Sprinkler = 40,
    SprinklerHose = 41,
    ObjectThrower = 42,
    BasketBall = 43,
    TrackScreen = 44,
    Clock = 45,
    CarBox = 46,
    Stream = 47,
    Cup = 48,
    Sound3d = 49,
    Star = 50,
    Tumbleweed = 52,
    SmallScreen = 53,
    Lantern = 54,
    Skybox = 55,
    Slider = 56,
    Bottle = 57,
    Bucket = 58,
    Cone = 59,
    Can = 60,
    Lilo = 61,
    Rain = 63,
    Lightning = 64,
    ShipLight = 65,
    Packet = 66,
    AbcBlock = 67,
    WaterBox = 68,
    WaterRipples = 69,
    TumoFlag = 70,
    Dolphin = 71,
    GardenFog = 72,
    FogBox = 73,
};

namespace object_type {
// The kind with that number; none for a number without one (negative ones included).
std::optional<ObjectType> from_id(std::int64_t id);
}  // namespace object_type

}  // namespace tavik_quil
