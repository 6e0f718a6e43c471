#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessa {

// The one rule for a whole-number seed, in every mode: "0", or a digit 1 to 9 followed by digits, at
// most 18446744073709551615. Any other text ("007", "+7", " 7", "18446744073709551616") is a text
// seed, a seed of its own rather than a number: "007" and "7" give different games.
std::optional<std::uint64_t> wholeNumberSeed(std::string_view seed);
bool isWholeNumberSeed(const std::string& seed);

// What to tell whoever shares `seed` when white space makes it look like another seed: " 7", "7 "
// and "7" are three games, and Copy All's line is split at spaces. Empty for any other seed.
std::vector<std::string> seedWarnings(std::string_view seed);

// A fresh seed, uniform over 0 to 4294967295, from a source of its own seeded by the system; never
// the run's random source.
std::uint32_t generateSeed();

} // namespace tessa
