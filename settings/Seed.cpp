/*
 * Decides whether a seed text counts as a number, warns about white space in it and draws fresh
 * seeds. The functions share no state; the generator belongs to generateSeed, with one copy for
 * each thread.
 */
#include "settings/Seed.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "base/Text.h"
#include "settings/JsonText.h"

namespace tessa {

std::optional<std::uint64_t> wholeNumberSeed(std::string_view seed) {
    // "0" passes, while "07" stops here because of its leading zero.
    if (seed.empty() || (seed[0] == '0' && seed.size() > 1)) return std::nullopt;
    if (seed.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    // Only digits are left by now, so the one failure is a number too large for 64 bits.
    const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    if (error != std::errc() || end != seed.data() + seed.size()) return std::nullopt; // past 2^64 - 1
    return value;
}

bool isWholeNumberSeed(const std::string& seed) {
    return wholeNumberSeed(seed).has_value();
}

std::vector<std::string> seedWarnings(std::string_view seed) {
    const std::u32string characters = codePointsOf(seed);
    std::vector<std::string> warnings;
    if (characters.empty()) return warnings;
    if (isWhiteSpace(characters.front()))
        warnings.emplace_back("the seed starts with a space; a friend who types it may get another game");
    if (isWhiteSpace(characters.back()))
        warnings.emplace_back("the seed ends with a space; a friend who types it may get another game");
    // Comes on top of the warnings above: " 7" gets two, " 7 " all three.
    if (std::any_of(characters.begin(), characters.end(), isWhiteSpace))
        warnings.emplace_back(
            "a seed with spaces cannot be passed on with Copy All; share the seed text or a link");
    return warnings;
}

std::uint32_t generateSeed() {
    // Only for fresh seeds; a run has its own generator. One engine per thread, so callers on
    // several threads need no lock.
    thread_local std::mt19937 engine = [] {
        std::random_device device;
        // A single 32-bit word would allow at most 2^32 starting states for the engine; eight
        // words spread it over far more.
        std::seed_seq seeds{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937(seeds);
    }();
    return static_cast<std::uint32_t>(engine()); // every output of MT19937 is uniform over 32 bits
}

} // namespace tessa
