#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/Files.h"
#include "run/PatchFiles.h"
#include "settings/Seed.h"
#include "settings/Settings.h"

namespace tessa {

// Why a seed does not work: the run's own failure message. `badSeed` marks the "Bad seed!"
// family, which depends on the seed; any other failure (an unreadable image, a missing patch file,
// a typed option that is not one of its choices) would stop every seed alike.
struct SeedFailure {
    std::string message;
    bool badSeed = false;
    // What the seed's status shows: a bad seed's description ("Not enough room to spawn Kraid's
    // boss room"), or the message.
    std::string reason;

    static SeedFailure of(const std::exception& error);
};

// The outcome of a search: the seed found, or the failure of the last seed tried.
struct SeedSearch {
    std::optional<std::string> seed;
    std::optional<SeedFailure> lastFailure;
    int tries = 0;
};

// Tries seeds under fixed settings and one image in memory, exactly as a run would generate and
// patch, but writing nothing and logging nothing. The image is read once and the patch files once
// each, whatever the number of tries. Not for sharing between threads: give each its own.
class SeedFinder {
  public:
    static constexpr int maxTries = 1000;

    // The settings are copied: the caller may change its own meanwhile.
    SeedFinder(Settings settings, Bytes image);
    // Reads the image named by "Original ROM"; an unreadable one makes every seed fail with the
    // run's own message.
    explicit SeedFinder(const Settings& settings);

    // Nothing when the seed works.
    std::optional<SeedFailure> check(const std::string& seed);
    bool works(const std::string& seed) { return !check(seed); }

    // The first whole-number seed at or after `first` that works, trying at most `tries` seeds.
    SeedSearch nextWorking(const std::string& first, int tries = maxTries);
    // Fresh seeds from `draw` (a new whole number each call) until one works.
    SeedSearch freshWorking(const std::function<std::uint32_t()>& draw = generateSeed, int tries = maxTries);
    // For a seed that failed: the next whole number upward for a whole-number seed, a fresh one for
    // any other text.
    SeedSearch suggestFor(const std::string& failedSeed,
                          const std::function<std::uint32_t()>& draw = generateSeed);

    const Settings& settings() const { return settings_; }

  private:
    // Tries the seeds `nextSeed` gives until one works, one fails in a way no seed can mend, or
    // `tries` are used up.
    SeedSearch search(const std::function<std::string()>& nextSeed, int tries);

    Settings settings_;
    std::optional<Bytes> image_;
    std::optional<SeedFailure> imageFailure_;
    PatchCache patches_;
};

// The decimal text one above a whole-number seed, however long.
std::string nextWholeNumber(std::string seed);

// The second line of a failed run: "Seed 1236 works with flags CGIWI".
std::string workingSeedLine(const std::string& seed, const Settings& settings);

} // namespace tessa
