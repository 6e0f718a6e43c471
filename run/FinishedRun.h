#pragma once
#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Files.h"
#include "run/Run.h"
#include "settings/Settings.h"
#include "spoiler/WorldMap.h"

namespace tessa {

// A generated run and everything it gives, in memory. Each output is made when asked for, so a
// caller that writes nothing (a check, the seed finder) pays for the generation alone. Writers
// decide where the outputs go: files for the tool and the window (run/RunFiles.h), a download for
// the page (web/WebApi.cpp).
class FinishedRun {
  public:
    // Generates the run's world and makes its edits: the run is finished once this returns. A run
    // with a race title also gets its check code written on the title; `original` is then the
    // image it was made from, kept for the patch.
    explicit FinishedRun(std::unique_ptr<Run> run, std::optional<Bytes> original = std::nullopt);

    const Settings& settings() const { return run_->settings; }
    const Run& run() const { return *run_; }
    const Bytes& image() const { return run_->image.bytes; }
    // The destination setting with its tags filled in.
    const std::string& destination() const { return destination_; }
    // One line of "Log.txt", line end included.
    std::string logLine(std::time_t now) const;
    // "1A2B-3C4D", from the image's SHA-256; that digest costs more than the rest of the spoiler
    // log, so it is made once, on first use.
    const std::string& checkCode() const;
    // The spheres of a player's way through the world.
    std::string playthrough() const;
    // The same as data: the generation's own walk.
    const Playthrough& walked() const { return run_->walked; }
    bool race() const { return run_->raceTitle; }
    // The seed as the run shows it everywhere (title, file name, log line, spoiler): the seed text,
    // or for a race game "RACE-" and its check code, so that the secret seed is shown nowhere.
    const std::string& shownSeed() const { return shownSeed_; }
    // A race game's IPS patch from the image it was made from; nothing for other games.
    std::optional<Bytes> racePatch() const;
    // The world as data, for the maps, the spoiler log and a live map of the game; made once, on
    // first use.
    const WorldMap& worldMap() const;

  private:
    std::unique_ptr<Run> run_;
    std::optional<Bytes> original_;
    std::string shownSeed_;
    std::string destination_;
    mutable std::optional<std::string> checkCode_;
    mutable std::optional<WorldMap> worldMap_;
};

// An output written beside the game, apart from the image itself and the log line. Adding one is a
// row here: the writers (the files of a run, the page's download) go through this table.
struct SideOutput {
    std::string_view name;              // what the page calls it: "mapSvg"
    std::string_view fileName;          // in the working folder for a single run: "Map.svg"
    std::string_view extension;         // beside each image of a batch, with the image's name: ".svg"
    std::string_view title;             // in messages: "Spoiler Map" ("Generated Spoiler Map in Map.svg")
    std::string_view failure;           // what could not be written: "its spoiler map"
    std::string_view pictures;          // a data folder the file refers to, copied beside it when asked
    std::string_view picturesMissing;   // the note when they cannot be
    std::string_view picturesElsewhere; // the note when they are not beside it and not asked for
    // The output's text, or nothing when the settings ask for none.
    std::optional<std::string> (*make)(const FinishedRun& run);
};
extern const std::array<SideOutput, 2> sideOutputs;

// One line of "Log.txt" for a successful run, line end included; `seed` as the run shows it.
std::string makeLogLine(const Settings& settings, std::time_t now);
std::string makeLogLine(const Settings& settings, std::string_view seed, std::time_t now);

// The message of a finished run: "Randomization successful! Saving as " and the destination.
std::string successMessage(const std::string& destination);

} // namespace tessa
