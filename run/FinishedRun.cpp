#include "run/FinishedRun.h"

#include "engine/Solver.h"
#include "run/RunChecks.h"
#include "spoiler/MapSpoiler.h"

namespace tessa {

namespace {

std::optional<std::string> spoilerMap(const FinishedRun& run) {
    const std::string level = run.settings().getConfigText(key::spoilerMap);
    if (level == "None") return std::nullopt;
    return drawMapSpoiler(run.run().world, level);
}

} // namespace

// clang-format off
const std::array<SideOutput, 1> sideOutputs{{
    {.name = "mapSvg", .fileName = "Map.svg", .extension = ".svg", .title = "Spoiler Map",
     .failure = "its spoiler map", .pictures = "spoilermap",
     .picturesMissing = "The spoiler map's pictures are missing beside it: ", .make = spoilerMap},
}};
// clang-format on

FinishedRun::FinishedRun(std::unique_ptr<Run> run)
    : run_(std::move(run)), destination_(run_->settings.getFullDestination()) {
    run_->generate();
}

std::string FinishedRun::logLine(std::time_t now) const {
    return makeLogLine(settings(), now);
}

std::string FinishedRun::checkCode() const {
    return tessa::checkCode(image());
}

std::string FinishedRun::playthrough() const {
    // A finished run passed both checks: the walk and, on the clean dump, the rooms' verdict.
    std::optional<RoomVerdict> rooms;
    if (run_->gameRooms) rooms = judgeRooms(run_->world, *run_->gameRooms);
    return playthroughText(solveWorld(run_->world, run_->pools), rooms ? &*rooms : nullptr);
}

WorldMap FinishedRun::worldMap() const {
    return worldMapOf(run_->world);
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    return Settings::getVersion() + " seed " + settings.getConfigText(key::randomSeed) + " flags " +
           settings.getFlagString() + " on " + logTimestamp(now) + "\n";
}

std::string successMessage(const std::string& destination) {
    return "Randomization successful! Saving as " + destination;
}

} // namespace tessa
