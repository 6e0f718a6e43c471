/*
 * Takes settings and an original image through the checks, the generation, the writing of files
 * and the closing messages. Ordinary and race runs share makeFinishedRun, which checks the input
 * and generates in memory, and finish, which writes and reports. makeRun and makeRaceRun stop
 * between the two, for callers that handle the outputs themselves. performRace wraps both in a
 * loop that draws a new seed after a bad one.
 */
#include "run/Pipeline.h"

#include <cerrno>
#include <system_error>

#include "base/Errors.h"
#include "base/SecretSeed.h"
#include "engine/BadSeed.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "run/RunFiles.h"
#include "run/SeedFinder.h"
#include "run/SpoilerJson.h"

#include <unistd.h>

namespace tessa {

// A Metroid dump is 128 KiB plus at most a 16-byte header: anything far larger is no image of it,
// and is refused before it is read.
constexpr std::uintmax_t maxImageSize = 1u << 20;

Bytes readOriginalRom(const Settings& settings) {
    const std::string cannotRead = "Original Metroid ROM could not be read! ";
    // Fetched as raw JSON so that a value of another type gets the same "no image is chosen"
    // message as an empty path.
    const Settings::Json value = settings.getConfig(key::originalRom);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw GenerationError(cannotRead +
                              "No image is chosen: give its path with --rom, or choose it with Browse beside "
                              "\"Original ROM:\".");
    const std::string& path = value.get_ref<const std::string&>();
    // System calls end a path at its first NUL, so the text "a", NUL, "b" would open the file "a".
    if (path.find('\0') != std::string::npos)
        throw GenerationError(cannotRead + "\"Original ROM\" holds a NUL character, which no file name "
                                           "can; choose the image again");
    std::optional<Bytes> data;
    try {
        // The limit is 1 << 20 = 1048576 bytes, the 1 MiB that the message below names; change the
        // two together.
        data = loadBin(path, maxImageSize);
    } catch (const std::system_error& error) {
        if (error.code() == FileFault::TooLarge)
            throw GenerationError(cannotRead + path +
                                  " is larger than 1 MiB; a Metroid image is 128 KiB "
                                  "and a 16-byte header. Choose the game's image.");
        if (error.code() == FileFault::NotRegularFile)
            throw GenerationError(cannotRead + path +
                                  " is not a regular file; choose the game's image file.");
        throw GenerationError(cannotRead + path + ": " + error.code().message());
    }
    // A missing file comes back as nothing instead of an exception, so the system's text for
    // ENOENT is looked up here to match the other failures.
    if (!data) throw GenerationError(cannotRead + path + ": " + std::generic_category().message(ENOENT));
    if (data->empty()) throw GenerationError(cannotRead + path + " is empty.");
    return std::move(*data);
}

namespace {

// The destination must name a file that is neither the original image nor one of the program's
// own files (the settings in use, Log.txt, the map and the other files the run writes).
void checkOwnDestination(const Settings& settings, const std::string& destination, const RunPlan& plan) {
    // The destination is a parameter because a race's name holds its check code and is known only
    // after generation.
    checkDestination(settings.getConfigText(key::originalRom), destination);
    checkOwnFiles(destination, filesNotToReplace(settings, destination, plan),
                  runFilesBeside(destination, plan));
}

FinishedRun makeFinishedRun(const Settings& settings, Bytes image, const RunPlan& plan, bool race) {
    std::optional<Bytes> original;
    // Copied before the next statement moves the image into the run, which then edits it;
    // racePatch needs the bytes as they were.
    if (race) original = image;
    auto run = std::make_unique<Run>(settings, std::move(image), plan.patches);
    // Set before FinishedRun is built, since its constructor generates at once and picks the title
    // by this flag.
    run->raceTitle = race;
    run->warn = plan.warn;
    if (plan.checkInput) {
        if (plan.warn) {
            if (auto warning = imageWarning(run->image.bytes)) plan.warn(*warning);
            for (const std::string& warning : settings.flagStringWarnings())
                plan.warn(warning);
            // With no files to write, the destination's tags do not matter.
            if (plan.writeFiles)
                for (const std::string& warning :
                     destinationTagWarnings(settings.getConfigText(key::destination)))
                    plan.warn(warning);
        }
        // These two run even when the plan has no sink for warnings.
        checkSeedText(settings.getConfigText(key::randomSeed));
        checkMultipliers(settings);
    }
    // A race is left out because its final name does not exist yet; performRace makes this check
    // once the code is known.
    if (plan.writeFiles && !race) checkOwnDestination(settings, settings.getFullDestination(), plan);
    return FinishedRun(std::move(run), std::move(original));
}

// The folder must take files before a race is made: a race game without its spoiler is lost.
void checkSideFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories, so the rights are asked for
    // separately: adding a file needs both write and search permission. When only that test fails,
    // ec is empty and the message gives no reason.
    if (ec || !std::filesystem::is_directory(folder) || access(folder.c_str(), W_OK | X_OK) != 0)
        throw GenerationError("The spoiler folder " + folder.string() + " cannot be written" +
                              (ec ? ": " + ec.message() : std::string()) + "; choose another one");
}

// The caller fills in result.destination beforehand, as the success message reads it. Success is
// printed last, so a write that throws is never followed by it.
void finish(const FinishedRun& run, const RunPlan& plan, RunResult& result) {
    if (plan.keepWorldMap) result.worldMap = run.worldMap();
    if (plan.writeFiles) result.logLine = writeRunFiles(run, plan);
    // Stands apart from writeFiles, so a run kept in memory can still leave its spoiler log.
    if (plan.spoilerJsonFile) {
        writeFileAtomically(*plan.spoilerJsonFile, spoilerJson(run));
        if (plan.print) plan.print("Generated Spoiler Log in " + plan.spoilerJsonFile->string());
    }
    if (plan.print) {
        plan.print(successMessage(result.destination));
        plan.print("Check code: " + run.checkCode());
    }
}

} // namespace

FinishedRun makeRun(const Settings& settings, Bytes image, const RunPlan& plan) {
    return makeFinishedRun(settings, std::move(image), plan, false);
}

FinishedRun makeRaceRun(const Settings& settings, Bytes image, const RunPlan& plan) {
    return makeFinishedRun(settings, std::move(image), plan, true);
}

RunResult performRace(const Settings& settings, Bytes image, const RunPlan& plan) {
    // A mistake in the calling code and not in the user's input, hence logic_error instead of
    // GenerationError.
    if (!plan.sideFolder) throw std::logic_error("a race needs a folder for its spoiler");
    checkSideFolder(*plan.sideFolder);
    RunPlan quiet = plan;
    // Counts from 1, so exactly SeedFinder::maxTries bad seeds are drawn before the last one's
    // exception goes out. Other exceptions leave the loop at once.
    for (int tries = 1;; ++tries) {
        // The run keeps a reference to its settings: this copy outlives it.
        Settings secret = settings;
        secret.setConfig(key::randomSeed, secretSeed());
        try {
            // The image is passed as a copy, because a further try needs the original bytes again.
            const FinishedRun run = makeFinishedRun(secret, image, quiet, true);
            // Comes before finish, so a refused destination stops the race with no game written.
            if (plan.writeFiles) checkOwnDestination(settings, run.destination(), plan);
            RunResult result{run.destination(), {}, {}};
            finish(run, plan, result);
            return result;
        } catch (const BadSeed&) {
            // The message names no seed; after many, the flags are the likely cause.
            if (tries >= SeedFinder::maxTries) throw;
        }
        // Warnings about the input were given with the first try.
        quiet.warn = {};
    }
}

RunResult performRun(const Settings& settings, Bytes image, const RunPlan& plan) {
    // The run refers to these settings without copying them, so they must live until finish is
    // done.
    const FinishedRun run = makeRun(settings, std::move(image), plan);
    RunResult result{run.destination(), {}, {}};
    finish(run, plan, result);
    return result;
}

std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn) {
    RunPlan plan;
    plan.print = print;
    plan.warn = warn;
    return performRun(settings, readOriginalRom(settings), plan).destination;
}

} // namespace tessa
