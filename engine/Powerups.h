#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessa {

// The ten powerups, in the order of the main pool before shuffling.
enum class Powerup : std::uint8_t {
    Bombs,
    MorphBall,
    HighJumpBoots,
    LongBeam,
    IceBeam,
    WaveBeam,
    VariaSuit,
    ScrewAttack,
    EnergyTank,
    Missiles,
};
constexpr int powerupCount = 10;

constexpr std::array<std::string_view, powerupCount> powerupNames = {
    "Bombs",     "Morph Ball", "High Jump Boots", "Long Beam",   "Ice Beam",
    "Wave Beam", "Varia Suit", "Screw Attack",    "Energy Tank", "Missiles",
};
constexpr std::string_view powerupName(Powerup p) {
    return powerupNames[static_cast<int>(p)];
}

// A set of powerup names as bits. Bit 15 stands for the catalogue's "High Jump", a name no powerup
// has, so a requirement that includes it can never be met.
using PowerupSet = std::uint16_t;
constexpr PowerupSet bit(Powerup p) {
    return static_cast<PowerupSet>(1u << static_cast<int>(p));
}
constexpr PowerupSet unmatchableHighJump = 0x8000;

} // namespace tessa
