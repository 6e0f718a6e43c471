#pragma once

// The settings file's keys as named constants, so that the core's use of a key is checked by the
// compiler; the texts are the file's own.
namespace tessa::key {

inline constexpr char originalRom[] = "Original ROM";
inline constexpr char randomSeed[] = "Random Seed";
inline constexpr char destination[] = "Destination";
inline constexpr char version[] = "Tessaquorbine Version";
inline constexpr char randomizePalettes[] = "Randomize Palettes";
inline constexpr char minimalistStatusBar[] = "Minimalist Status Bar";
inline constexpr char noPowerupDelay[] = "No Powerup Delay";
inline constexpr char iceOverridesWave[] = "Ice Overrides Wave";
inline constexpr char gameBoyStyleReset[] = "Game Boy Style Reset";
inline constexpr char spoilerMap[] = "Spoiler Map";
inline constexpr char mapComplexity[] = "Map Complexity";
inline constexpr char damageMultiplier[] = "Damage Multiplier";
inline constexpr char recoveryMultiplier[] = "Recovery Multiplier";
inline constexpr char startingHealth[] = "Starting Health";
inline constexpr char emulator[] = "Emulator";

} // namespace tessa::key
