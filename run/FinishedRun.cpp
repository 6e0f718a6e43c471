/*
 * Finishes a generated run and makes what is handed out from it: the check code, the shown seed,
 * the destination, the log line, a race's patch and the side outputs. The constructor generates
 * first and, for a race, also writes the code on the title, so what is asked for later comes from
 * the final image. The check code and the world map are filled in on first request inside const
 * getters, which is why their fields are mutable. Each sideOutputs row ties an output's names to
 * the function that makes its text.
 */
#include "run/FinishedRun.h"

#include "engine/Solver.h"
#include "image/CleanDump.h"
#include "image/Ips.h"
#include "image/OptionEdits.h"
#include "run/RunChecks.h"
#include "run/SpoilerJson.h"
#include "spoiler/MapSpoiler.h"

namespace tessa {

namespace {

std::optional<std::string> spoilerMap(const FinishedRun& run) {
    const std::string level = run.settings().getConfigText(key::spoilerMap);
    if (level == "None") return std::nullopt;
    return drawMap(&run.worldMap(), MapDrawing{level});
}

// Written whenever the map is.
std::optional<std::string> spoilerLog(const FinishedRun& run) {
    if (run.settings().getConfigText(key::spoilerMap) == "None") return std::nullopt;
    return spoilerJson(run);
}

} // namespace

// clang-format off
const std::array<SideOutput, 2> sideOutputs{{
    {.name = "mapSvg", .fileName = "Map.svg", .extension = ".svg", .title = "Spoiler Map",
     .failure = "its spoiler map", .pictures = "spoilermap",
     .picturesMissing = "The spoiler map's pictures are missing beside it: ",
     .picturesElsewhere = "The spoiler map's pictures are not beside it; the program's own are in ",
     .make = spoilerMap},
    {.name = "spoilerJson", .fileName = "Spoiler.json", .extension = ".json", .title = "Spoiler Log",
     .failure = "its spoiler log", .pictures = "", .picturesMissing = "", .picturesElsewhere = "",
     .make = spoilerLog},
}};
// clang-format on

FinishedRun::FinishedRun(std::unique_ptr<Run> run, std::optional<Bytes> original)
    : run_(std::move(run)), original_(std::move(original)) {
    // Must come first: the check code below is computed from the image with its edits made.
    run_->generate();
    // An ordinary game shows its real seed, and checkCode_ stays empty until somebody asks for it.
    if (!run_->raceTitle) {
        shownSeed_ = run_->settings.getConfigText(key::randomSeed);
        destination_ = run_->settings.getFullDestination();
        return;
    }
    // The code is computed with the field blank, so writing it there leaves the code as it is.
    const std::string code = tessa::checkCode(image(), GameTitle::Race);
    writeTitleCode(run_->image, code);
    checkCode_ = code;
    shownSeed_ = "RACE-" + code;
    // Only this copy gets the shown seed, so a code "1A2B-3C4D" puts "RACE-1A2B-3C4D" into the
    // destination's tags while the run keeps its secret seed.
    Settings shown = run_->settings;
    shown.setConfig(key::randomSeed, shownSeed_);
    destination_ = shown.getFullDestination();
}

std::string FinishedRun::logLine(std::time_t now) const {
    return makeLogLine(settings(), shownSeed_, now);
}

const std::string& FinishedRun::checkCode() const {
    if (!checkCode_) checkCode_ = tessa::checkCode(image(), race() ? GameTitle::Race : GameTitle::Seed);
    return *checkCode_;
}

std::string FinishedRun::playthrough() const {
    // A finished run passed both checks: the walk and, on the clean dump, the rooms' verdict.
    return run_->walked.text();
}

std::optional<Bytes> FinishedRun::racePatch() const {
    if (!original_) return std::nullopt;
    // Each image is cut at its own body offset, so the patch's positions count from the body and
    // not from the start of the file.
    const std::span<const std::uint8_t> from(*original_), to(image());
    return makeIps(from.subspan(bodyOffset(*original_)), to.subspan(bodyOffset(image())));
}

const WorldMap& FinishedRun::worldMap() const {
    if (!worldMap_) worldMap_ = worldMapOf(run_->world);
    return *worldMap_;
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    // Takes the seed as set, so a race must use the overload with a seed, as logLine does, or its
    // secret seed would reach the log.
    return makeLogLine(settings, settings.getConfigText(key::randomSeed), now);
}

std::string makeLogLine(const Settings& settings, std::string_view seed, std::time_t now) {
    return Settings::getVersion() + " seed " + std::string(seed) + " flags " + settings.getFlagString() +
           " on " + logTimestamp(now) + "\n";
}

std::string successMessage(const std::string& destination) {
    return "Randomization successful! Saving as " + destination;
}

} // namespace tessa
