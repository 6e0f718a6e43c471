#include "run/Pipeline.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "base/DataFiles.h"
#include "base/Errors.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "spoiler/MapSpoiler.h"

namespace tessa {

namespace fs = std::filesystem;

Bytes readOriginalRom(const Settings& settings) {
    const std::string cannotRead = "Original Metroid ROM could not be read! ";
    const Settings::Json value = settings.getConfig(key::originalRom);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw GenerationError(cannotRead +
                              "No image is chosen: give its path with --rom, or choose it with Browse beside "
                              "\"Original ROM:\".");
    const std::string& path = value.get_ref<const std::string&>();
    std::optional<Bytes> data;
    try {
        data = loadBin(path);
    } catch (const std::system_error& error) {
        throw GenerationError(cannotRead + path + ": " + error.code().message());
    }
    if (!data) throw GenerationError(cannotRead + path + ": " + std::generic_category().message(ENOENT));
    if (data->empty()) throw GenerationError(cannotRead + path + " is empty.");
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
    run.warn = plan.warn;
    if (plan.checkInput) {
        if (plan.warn) {
            if (auto warning = imageWarning(run.image.bytes)) plan.warn(*warning);
            for (const std::string& warning : settings.flagStringWarnings())
                plan.warn(warning);
        }
        checkSeedText(settings.getConfigText(key::randomSeed));
        checkMultipliers(settings);
    }

    RunResult result;
    result.destination = settings.getFullDestination();
    if (plan.writeFiles) checkDestination(settings.getConfigText(key::originalRom), result.destination);
    run.generate();
    if (plan.keepWorldMap) result.worldMap = worldMapOf(run.world);

    if (plan.writeFiles) {
        writeFileAtomically(result.destination, run.image.bytes);
        // From here on the game is on disk: a failure says so, so that nobody runs the seed again.
        auto savedBut = [&](const std::string& what, const std::system_error& error) {
            return std::runtime_error("The game was saved as " + result.destination + ", but " + what + ": " +
                                      error.code().message());
        };
        const std::string spoilerMap = settings.getConfigText(key::spoilerMap);
        if (spoilerMap != "None") {
            const fs::path file = mapFile(plan.mapPlace, result.destination);
            try {
                writeFileAtomically(file, drawMapSpoiler(run.world, spoilerMap));
            } catch (const std::system_error& error) {
                throw savedBut("its spoiler map could not be written to " + file.string(), error);
            }
            if (plan.print) plan.print("Generated Spoiler Map in " + file.string());
            // The map names its pictures by paths relative to its own folder; a map written where no
            // pictures are gets copies of the program's own. The map itself is already written.
            if (auto failure = provideDataBeside(file.parent_path(), "spoilermap"); failure && plan.print)
                plan.print("The spoiler map's pictures are missing beside it: " + *failure);
        }
        result.logLine = makeLogLine(settings, std::time(nullptr));
        if (plan.appendLog) {
            try {
                appendLogLines("Log.txt", result.logLine);
            } catch (const std::system_error& error) {
                throw savedBut("its line could not be added to Log.txt (left as it was)", error);
            }
        }
    }
    if (plan.print) {
        plan.print("Randomization successful! Saving as " + result.destination);
        plan.print("Check code: " + checkCode(run.image.bytes));
    }
    return result;
}

std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn,
                      std::optional<WorldMap>* worldMap) {
    RunPlan plan;
    plan.print = print;
    plan.warn = warn;
    plan.keepWorldMap = worldMap != nullptr;
    RunResult result = performRun(settings, readOriginalRom(settings), plan);
    if (worldMap) *worldMap = std::move(result.worldMap);
    return result.destination;
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    return Settings::getVersion() + " seed " + settings.getConfigText(key::randomSeed) + " flags " +
           settings.getFlagString() + " on " + logTimestamp(now) + "\n";
}

void appendLogLines(const fs::path& file, const std::string& lines) {
    // All or nothing: whatever part of the lines reached the file is cut off again on a failure,
    // so that a full disk never leaves half a line for the next run's line to join.
    std::error_code ignored;
    const bool existed = fs::exists(file, ignored);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    // Another run appending at the same moment must not have its line cut off with ours.
    ::flock(fd, LOCK_EX);
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int statError = errno;
        ::close(fd);
        throw std::system_error(statError, std::generic_category(), file.string());
    }
    int error = 0;
    for (std::size_t done = 0; !error && done < lines.size();) {
        const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    const auto cutBack = [&] { fs::resize_file(file, static_cast<std::uintmax_t>(before.st_size), ignored); };
    if (error) cutBack();
    if (::close(fd) != 0 && !error) {
        error = errno; // some file systems report a failed write only here
        cutBack();
    }
    if (error && !existed) fs::remove(file, ignored);
    if (error) throw std::system_error(error, std::generic_category(), file.string());
}

} // namespace tessa
