#pragma once
#include <optional>
#include <string>

#include "base/Files.h"
#include "base/MessageSink.h"
#include "image/Ips.h"
#include "run/FinishedRun.h"
#include "settings/Settings.h"
#include "spoiler/WorldMap.h"

namespace tessa {

// How one run of the pipeline goes: what it writes and where its messages go.
struct RunPlan {
    // Off: generate in memory only; nothing is written and the destination is not checked.
    bool writeFiles = true;
    // Where the side outputs (the spoiler map) go: in the working folder under their own names, or
    // beside the image with its name.
    enum class MapPlace { WorkingFolder, BesideImage } mapPlace = MapPlace::WorkingFolder;
    // Off: the log line is only returned, for a caller that appends many lines at once.
    bool appendLog = true;
    // Off for a caller that has made these checks once for many runs: the image warning, the flag
    // string warnings, the seed text and the multipliers.
    bool checkInput = true;
    PatchSource patches; // unset: the data folder
    MessageSink print;   // progress and success
    MessageSink warn;    // warnings that never stop the run
    // On: the result keeps the generated world as data, for a live map of the game.
    bool keepWorldMap = false;
    // Set: the side outputs go into this folder under their own names instead (a race's spoiler).
    std::optional<std::filesystem::path> sideFolder;
    // On: the map's pictures are copied beside it from the program's own data when missing there.
    bool copyMapPictures = false;
    // Set: the spoiler log is also written here, even when nothing else is.
    std::optional<std::filesystem::path> spoilerJsonFile;
};

struct RunResult {
    std::string destination;
    std::string logLine; // empty when nothing was written
    // The generated world as data, when the plan asked for it.
    std::optional<WorldMap> worldMap;
};

// The checks of the plan, then the generation: a finished run in memory, nothing written yet.
// Checks the image (and warns when it is not the known clean dump), the seed, the multipliers and,
// when files are to be written, the destination.
FinishedRun makeRun(const Settings& settings, Bytes image, const RunPlan& plan);
// The same with a race title, for a caller that draws the secret seed itself (the page, from the
// browser's entropy): one try of performRace, writing nothing.
FinishedRun makeRaceRun(const Settings& settings, Bytes image, const RunPlan& plan);

// The one run sequence that the window, the tool's single run and its batch share: makeRun, then
// the files (run/RunFiles.h) when the plan writes them, then success and the check code. Failures
// throw; nothing is written before generation is done, and a failure after the image is written
// says that the game was saved.
RunResult performRun(const Settings& settings, Bytes image, const RunPlan& plan);

// The image named by "Original ROM", read whole; a GenerationError names the path and the reason
// when it cannot be, or says how to choose one when none is.
Bytes readOriginalRom(const Settings& settings);

// A race game: a fresh secret seed from the system's entropy (another one after a bad seed, up to
// SeedFinder::maxTries), a race title, and the files of `writeRunFiles` with the patch from the
// original image beside the game and the spoiler only in `plan.sideFolder`, which must be set. The
// seed is shown nowhere: messages, file names and the log line carry "RACE-" and the check code.
RunResult performRace(const Settings& settings, Bytes image, const RunPlan& plan);

// One whole run of the image named by "Original ROM" (relative paths against the working
// directory) with the plain plan; returns the destination path. The tool and the window make
// their own plans (the map's pictures, the live map) and call performRun.
std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn = {});

} // namespace tessa
