/*
 * Tests seeds by carrying out whole runs in memory and sorting the exceptions they throw. check
 * makes one run for a seed, and search repeats it until a seed works, a failure is not of the
 * bad-seed kind, or the tries run out. nextWorking and freshWorking differ in the seeds they feed
 * to search, and suggestFor chooses between them. A check that gets as far as a run leaves its
 * seed in settings_.
 */
#include "run/SeedFinder.h"

#include <limits>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "run/PatchFiles.h"
#include "run/Pipeline.h"
#include "run/Run.h"

namespace tessa {

SeedFailure SeedFailure::of(const std::exception& error) {
    if (const auto* bad = dynamic_cast<const BadSeed*>(&error))
        return {error.what(), true, bad->description()};
    return {error.what(), false, error.what()};
}

// Carries on the text itself, so no integer limit applies: "1299" turns its nines to zeros and
// raises the 2, giving "1300", while "999" runs out of digits and becomes "1000".
std::string nextWholeNumber(std::string seed) {
    for (auto digit = seed.rbegin(); digit != seed.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return seed;
        }
        *digit = '0';
    }
    return '1' + seed;
}

std::string workingSeedLine(const std::string& seed, const Settings& settings) {
    return "Seed " + seed + " works with flags " + settings.getFlagString();
}

SeedFinder::SeedFinder(Settings settings, Bytes image)
    : settings_(std::move(settings)), image_(std::move(image)) {}

SeedFinder::SeedFinder(const Settings& settings) : settings_(settings) {
    try {
        image_ = readOriginalRom(settings_);
    } catch (const std::exception& error) {
        // Kept instead of thrown, so that construction succeeds and check answers every seed with
        // this failure.
        imageFailure_ = SeedFailure::of(error);
    }
}

std::optional<SeedFailure> SeedFinder::check(const std::string& seed) {
    if (imageFailure_) return imageFailure_;
    settings_.setConfig(key::randomSeed, seed);
    // The run's own steps, with its input taken as it stands and nothing written.
    RunPlan plan;
    plan.writeFiles = false;
    plan.checkInput = false;
    plan.patches = [this](const std::string& name) { return patches_(name); };
    try {
        (void)makeRun(settings_, *image_, plan);
        return std::nullopt;
    } catch (const std::exception& error) {
        return SeedFailure::of(error);
    }
}

SeedSearch SeedFinder::search(const std::function<std::string()>& nextSeed, int tries) {
    SeedSearch search;
    while (search.tries < tries) {
        const std::string seed = nextSeed();
        ++search.tries;
        search.lastFailure = check(seed);
        if (!search.lastFailure) {
            search.seed = seed;
            break;
        }
        // Only a bad seed is worth passing over; any other failure stops every seed.
        if (!search.lastFailure->badSeed) break;
    }
    return search;
}

// The limit is tested by subtraction, which cannot overflow. If first is two below the largest
// 64-bit number and tries is 1000, the distance 2 is less than 999, so tries becomes 3: first and
// the two seeds after it.
SeedSearch SeedFinder::nextWorking(const std::string& first, int tries) {
    // Never past the last whole number: the text after it would be a text seed.
    if (const std::optional<std::uint64_t> n = wholeNumberSeed(first);
        n && std::numeric_limits<std::uint64_t>::max() - *n < static_cast<std::uint64_t>(tries - 1))
        tries = static_cast<int>(std::numeric_limits<std::uint64_t>::max() - *n) + 1;
    std::string seed = first;
    bool firstTry = true;
    return search(
        [&] {
            if (!firstTry) seed = nextWholeNumber(std::move(seed));
            firstTry = false;
            return seed;
        },
        tries);
}

SeedSearch SeedFinder::freshWorking(const std::function<std::uint32_t()>& draw, int tries) {
    return search([&] { return std::to_string(draw()); }, tries);
}

SeedSearch SeedFinder::suggestFor(const std::string& failedSeed, const std::function<std::uint32_t()>& draw) {
    // The largest whole-number seed has no whole-number successor, so it gets a fresh seed too.
    if (isWholeNumberSeed(failedSeed) && isWholeNumberSeed(nextWholeNumber(failedSeed)))
        return nextWorking(nextWholeNumber(failedSeed));
    return freshWorking(draw);
}

} // namespace tessa
