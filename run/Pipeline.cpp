#include "run/Pipeline.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/DataFiles.h"
#include "base/Errors.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "spoiler/MapSpoiler.h"

namespace tessa {

namespace fs = std::filesystem;

Bytes readOriginalRom(const Settings& settings) {
    const std::string path = settings.getConfigText(key::originalRom);
    std::optional<Bytes> data = path.empty() ? std::nullopt : loadBin(path);
    if (!data || data->empty()) throw GenerationError("Original Metroid ROM could not be read!");
    return std::move(*data);
}

namespace {

fs::path mapFile(RunPlan::MapPlace place, const std::string& destination) {
    if (place == RunPlan::MapPlace::WorkingFolder) return "Map.svg";
    return fs::path(destination).replace_extension(".svg");
}

} // namespace

RunResult performRun(const Settings& settings, Bytes image, const RunPlan& plan) {
    Run run(settings, std::move(image), plan.patches);
    if (plan.warn)
        if (auto warning = imageWarning(run.image.bytes)) plan.warn(*warning);
    if (plan.warn)
        for (const std::string& warning : settings.flagStringWarnings())
            plan.warn(warning);

    RunResult result;
    result.destination = settings.getFullDestination();
    if (plan.writeFiles)
        checkDestinationIsNotOriginal(settings.getConfigText(key::originalRom), result.destination);
    run.generate();

    if (plan.writeFiles) {
        writeFileAtomically(result.destination, run.image.bytes);
        const std::string spoilerMap = settings.getConfigText(key::spoilerMap);
        if (spoilerMap != "None") {
            const fs::path file = mapFile(plan.mapPlace, result.destination);
            writeFileAtomically(file, drawMapSpoiler(run.world, spoilerMap));
            if (plan.print) plan.print("Generated Spoiler Map in " + file.string());
            // The map names its pictures by paths relative to its own folder; a map written where no
            // pictures are gets copies of the program's own. The map itself is already written.
            if (auto failure = provideDataBeside(file.parent_path(), "spoilermap"); failure && plan.print)
                plan.print("The spoiler map's pictures are missing beside it: " + *failure);
        }
        result.logLine = makeLogLine(settings, std::time(nullptr));
        if (plan.appendLog) appendLogLines("Log.txt", result.logLine);
    }
    if (plan.print) {
        plan.print("Randomization successful! Saving as " + result.destination);
        plan.print("Check code: " + checkCode(run.image.bytes));
    }
    return result;
}

std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn) {
    RunPlan plan;
    plan.print = print;
    plan.warn = warn;
    return performRun(settings, readOriginalRom(settings), plan).destination;
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    return Settings::getVersion() + " seed " + settings.getConfigText(key::randomSeed) + " flags " +
           settings.getFlagString() + " on " + logTimestamp(now) + "\n";
}

void appendLogLines(const fs::path& file, const std::string& lines) {
    std::ofstream log(file, std::ios::app | std::ios::binary);
    log << lines;
    log.flush();
    if (!log) throw std::system_error(errno ? errno : EIO, std::generic_category(), file.string());
}

} // namespace tessa
