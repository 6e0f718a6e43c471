// Command-line front end: a generation run with the program's settings, for scripts, races and
// seed hunting. It never writes the settings file.
#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <csignal>
#include <iostream>
#include <limits>
#include <thread>

#include "cli/BatchRun.h"
#include "engine/BadSeed.h"
#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "run/SeedFinder.h"
#include "run/SharedPatch.h"

namespace {

// The signal that asked a batch or a run to stop (SIGINT, SIGTERM, SIGHUP); 0 while none has.
std::atomic<int> interruptSignal{0};

extern "C" void noteInterrupt(int signal) {
    interruptSignal.store(signal);
}

// Instead of dying between two writes, a batch or a run finishes what is under way and stops.
void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Standard output that could not be written to (a full disk, a closed pipe) is a failure too.
struct OutputFailed {};

void checkOutput() {
    if (!std::cout) throw OutputFailed{};
}

// The first `count` seeds at or after `first` that work, one per line as each is found.
int findSeeds(const tessa::Settings& settings, const std::string& first, unsigned count) {
    tessa::SeedFinder finder(settings);
    std::string seed = first;
    for (unsigned found = 0; found < count; ++found) {
        const tessa::SeedSearch search = finder.nextWorking(seed);
        if (!search.seed) {
            const tessa::SeedFailure& failure = *search.lastFailure;
            if (failure.badSeed)
                std::cerr << "None of the " << search.tries << " seeds from " << seed
                          << " on works with flags " << settings.getFlagString()
                          << "; the last one failed with: " << failure.message << '\n';
            else
                std::cerr << failure.message << '\n';
            return 1;
        }
        std::cout << *search.seed << '\n' << std::flush;
        checkOutput();
        if (found + 1 == count) break;
        seed = tessa::nextWholeNumber(*search.seed);
        // Past the last whole-number seed the next text would be a text seed: stop instead.
        if (!tessa::isWholeNumberSeed(seed)) {
            std::cerr << "No whole-number seed comes after " << *search.seed << "; found " << found + 1
                      << " of " << count << '\n';
            return 2;
        }
    }
    return 0;
}

constexpr unsigned mostJobs = 256;

constexpr const char* helpFooter =
    R"(Examples:
  tessaquorbine-cli --rom metroid.nes --seed 42 --flags CGIWI
      writes Tessaquorbine_42_CGIWI.nes, Map.svg and a line of Log.txt
  tessaquorbine-cli --rom metroid.nes --flags CGIWI --seed 1000 --find --count 3
      lists the first three seeds from 1000 on that give a game with these flags

A flag string such as CGIWI stands for the ten options; the same image, seed text and flag string
give the same game to anyone with the same version. The check code printed after a run
("Check code: 1A2B-3C4D") is the start of the SHA-256 of the game without its header: two players
who see the same code have the same game.

Exit status: 0 done (a batch of many seeds that ran to its end, whatever its report says);
1 refused before any work (a bad seed in a single run, --check or --playthrough of one seed; no
image, an image that is not Metroid, a refused destination); 2 usage errors and failures after work
started (a write that failed); 130 and 143 after SIGINT and SIGTERM.)";

// A whole number from 1 to `most` in plain decimal digits; nothing otherwise.
std::optional<unsigned> wholeNumber(const std::string& text, unsigned most) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// What the command line asks for.
struct Request {
    std::string configFile = "Config.json";
    std::optional<std::string> rom, seed, flags, out, countText, jobsText;
    bool check = false;
    bool find = false;
    bool timing = false;
    bool showPlaythrough = false;
    bool mapPictures = false;
    // Race and share.
    bool race = false;
    std::optional<std::string> spoilerTo, spoilerJson, apply;
    std::optional<unsigned> count;
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, mostJobs);
};

void declareRaceOptions(CLI::App& app, Request& r) {
    app.add_option("--spoiler-json", r.spoilerJson,
                   "also write the spoiler log (JSON) of a single run here, also with --check");
    app.add_flag("--race", r.race,
                 "make a race game from a secret seed: the game (its title shows RACE, the flags and the "
                 "check code), its IPS patch beside it, and the spoiler only in --spoiler-to");
    app.add_option("--spoiler-to", r.spoilerTo, "with --race: the folder for Spoiler.json and Map.svg");
    app.add_option("--apply", r.apply,
                   "apply a race patch to the clean image of --rom and save the game as --out");
}

void declareOptions(CLI::App& app, Request& r) {
    app.add_option("--config", r.configFile, "settings file to start from (default: Config.json)");
    app.add_option("--rom", r.rom, "the original game image");
    app.add_option("--seed", r.seed, "seed text, used exactly as given");
    app.add_option("--flags", r.flags, "flag string of the ten options");
    app.add_option("--out", r.out, "destination path; may hold <SEED> and <FLAGS>");
    app.add_option(
        "--count", r.countText,
        "run this many seeds: S, S+1, ... from a whole-number seed S (with --find: find this many)");
    app.add_option("--jobs", r.jobsText, "threads for --count (default: the number of cores)");
    app.add_flag("--check", r.check, "generate in memory only and write nothing");
    app.add_flag("--playthrough", r.showPlaythrough,
                 "print the order in which a player can reach every powerup, in spheres; writes nothing");
    app.add_flag("--find", r.find,
                 "print the first seed at or after the whole-number --seed that works under the flags "
                 "(with --count, the first N), one per line; writes nothing")
        ->excludes(app.get_option("--check"));
    app.add_flag("--map-pictures", r.mapPictures,
                 "put copies of the spoiler map's pictures beside each map written (data/spoilermap/) "
                 "when they are not there");
    app.add_flag("--timing", r.timing,
                 "with --count or --check: each seed's run time in microseconds as a fourth column");
    declareRaceOptions(app, r);
}

// --count and --jobs as numbers in their ranges; false (with the message said) otherwise.
bool readNumbers(Request& r) {
    if (r.countText && !(r.count = wholeNumber(*r.countText, std::numeric_limits<unsigned>::max()))) {
        std::cerr << "--count must be a whole number from 1 to " << std::numeric_limits<unsigned>::max()
                  << ", not \"" << *r.countText << "\"\n";
        return false;
    }
    if (r.jobsText) {
        const std::optional<unsigned> asked = wholeNumber(*r.jobsText, mostJobs);
        if (!asked) {
            std::cerr << "--jobs must be a whole number from 1 to " << mostJobs << ", not \"" << *r.jobsText
                      << "\"\n";
            return false;
        }
        r.jobs = *asked;
    }
    return true;
}

// A run's messages; a failed write is found at the end, so that it never stops a run half-way.
void print(const std::string& message) {
    std::cout << message << '\n' << std::flush;
}

void warn(const std::string& message) {
    std::cerr << message << '\n' << std::flush;
}

// The settings file, then the options that override it.
tessa::Settings loadSettings(const Request& r) {
    tessa::Settings settings;
    // A batch report is meant for scripts: keep its standard output to the report alone. A settings
    // file the tool cannot use is left as it is: the tool never writes it.
    const bool quiet = r.count || r.check || r.find || r.showPlaythrough;
    settings.loadConfig(r.configFile, tessa::Settings::UnusableFile::Leave,
                        quiet ? tessa::MessageSink(warn) : tessa::MessageSink(print), warn);
    if (r.rom) settings.setConfig(tessa::key::originalRom, *r.rom);
    if (r.seed) settings.setConfig(tessa::key::randomSeed, *r.seed);
    if (r.flags)
        if (auto warning = settings.setFlagStringChecked(*r.flags)) warn(*warning);
    if (r.out) settings.setConfig(tessa::key::destination, *r.out);
    // A seed that only white space tells from another is shared wrongly; the run still goes on.
    for (const std::string& warning : tessa::seedWarnings(settings.getConfigText(tessa::key::randomSeed)))
        warn("Warning: " + warning);
    return settings;
}

int showPlaythrough(const tessa::Settings& settings) {
    tessa::Run run(settings, tessa::readOriginalRom(settings));
    // The route gives the whole game away: the first line says so before anything else.
    std::cout << "Spoiler: the way through seed " << settings.getConfigText(tessa::key::randomSeed)
              << " with flags " << settings.getFlagString() << " follows.\n";
    if (auto warning = tessa::imageWarning(run.image.bytes)) warn(*warning);
    const tessa::Playthrough walked = tessa::playthrough(run);
    std::cout << walked.text() << std::flush;
    checkOutput();
    // A world that cannot be finished is a bad seed, as in a run.
    return walked.finishable() ? 0 : 1;
}

int findWorkingSeeds(const tessa::Settings& settings, const Request& r) {
    const std::string first = settings.getConfigText(tessa::key::randomSeed);
    if (!tessa::isWholeNumberSeed(first)) {
        std::cerr << "--find needs a whole-number seed, not \"" << first << "\"\n";
        return 2;
    }
    return findSeeds(settings, first, r.count.value_or(1));
}

int batch(const tessa::Settings& settings, const Request& r) {
    tessa::BatchOptions options;
    options.count = r.count.value_or(1);
    options.jobs = r.jobs;
    options.check = r.check;
    options.timing = r.timing;
    options.copyMapPictures = r.mapPictures;
    options.singleSeed = settings.getConfigText(tessa::key::randomSeed);
    if (options.count > 1) {
        const std::optional<std::uint64_t> first = tessa::wholeNumberSeed(options.singleSeed);
        if (!first) {
            std::cerr << "--count needs a whole-number seed, not \"" << options.singleSeed << "\"\n";
            return 2;
        }
        // The batch's seeds must all be whole numbers: S + N - 1 may not pass the last one.
        if (options.count - 1 > std::numeric_limits<std::uint64_t>::max() - *first) {
            std::cerr << "--count " << options.count << " from seed " << options.singleSeed
                      << " runs past the last whole-number seed, "
                      << std::numeric_limits<std::uint64_t>::max() << "; lower --count or the seed\n";
            return 2;
        }
        options.firstSeed = *first;
    }
    options.interrupt = &interruptSignal;
    return tessa::runBatch(settings, options, std::cout, std::cerr);
}

int race(const tessa::Settings& settings, const Request& r) {
    if (!r.spoilerTo) {
        std::cerr << "--race needs --spoiler-to FOLDER: the spoiler is never written beside the game\n";
        return 2;
    }
    tessa::RunPlan plan;
    plan.print = print;
    plan.warn = warn;
    plan.sideFolder = *r.spoilerTo;
    plan.copyMapPictures = true; // a folder named for the spoiler
    tessa::performRace(settings, tessa::readOriginalRom(settings), plan);
    return 0;
}

// Reads a file the user named; a GenerationError names it and the reason otherwise.
tessa::Bytes readNamed(const std::string& what, const std::string& path) {
    std::optional<tessa::Bytes> data;
    try {
        data = tessa::loadBin(path);
    } catch (const std::system_error& error) {
        throw tessa::GenerationError("The " + what + " " + path +
                                     " could not be read: " + error.code().message());
    }
    if (!data) throw tessa::GenerationError("The " + what + " " + path + " does not exist");
    return std::move(*data);
}

int applyPatch(const Request& r) {
    if (!r.rom || !r.out) {
        std::cerr << "--apply needs --rom IMAGE (your clean image) and --out GAME\n";
        return 2;
    }
    const tessa::Bytes patch = readNamed("patch", *r.apply);
    const tessa::Bytes image = readNamed("image", *r.rom);
    tessa::checkDestination(*r.rom, *r.out);
    const tessa::SharedGame game = tessa::applySharedPatch(patch, *r.apply, image);
    tessa::writeFileAtomically(*r.out, game.image);
    print("Applied " + *r.apply + ": saved as " + *r.out);
    print("Check code: " + game.checkCode);
    return 0;
}

// One seed's run, as the window's Randomize; with --check (only together with --spoiler-json)
// nothing but the spoiler log is written.
void singleRun(const tessa::Settings& settings, const Request& r) {
    tessa::RunPlan plan;
    plan.print = print;
    plan.warn = warn;
    plan.writeFiles = !r.check;
    plan.copyMapPictures = r.mapPictures;
    if (r.spoilerJson) plan.spoilerJsonFile = *r.spoilerJson;
    tessa::performRun(settings, tessa::readOriginalRom(settings), plan);
}

// Options that would be silently ignored together: refused, with the reason; nothing otherwise.
const char* unhonoured(const Request& r) {
    if (r.showPlaythrough && (r.count || r.check || r.find))
        return "--playthrough shows one seed's way through and cannot be combined with --count, --check or "
               "--find";
    if (r.timing && !(r.count || r.check))
        return "--timing adds a column to the report of --count or --check; add one of them";
    if ((r.timing || r.jobsText) && r.find) return "--timing and --jobs cannot be combined with --find";
    if (r.jobsText && !(r.count || r.check))
        return "--jobs sets the threads of --count or --check; add one of them";
    return nullptr;
}

// After a bad seed: a seed that works with the same flags, so the user knows what to try next.
void suggestSeed(const tessa::Settings& settings) {
    const std::string failed = settings.getConfigText(tessa::key::randomSeed);
    tessa::SeedFinder finder(settings);
    if (auto search = finder.suggestFor(failed); search.seed)
        std::cerr << tessa::workingSeedLine(*search.seed, settings) << '\n';
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails a write with a message, as a full disk does, instead of killing
    // the tool between two writes.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app{"Tessaquorbine " + tessa::Settings::getVersion() +
                 ": builds a randomized Metroid image from a seed and a flag string."};
    app.set_version_flag("--version", "tessaquorbine-cli " + tessa::Settings::getVersion());
    app.footer(helpFooter);
    Request request;
    declareOptions(app, request);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!readNumbers(request)) return 2;
    if (request.showPlaythrough && request.count.value_or(1) > 1) {
        std::cerr << "--playthrough shows the way through one seed; run it once for each seed instead of "
                     "with --count\n";
        return 2;
    }
    if (const char* clash = unhonoured(request)) {
        std::cerr << clash << '\n';
        return 2;
    }
    // A closed pipe then fails the write, which is reported, rather than killing the tool.
    std::signal(SIGPIPE, SIG_IGN);
    if (!request.find && !request.showPlaythrough) catchInterrupts();

    tessa::Settings settings;
    try {
        settings = loadSettings(request);
        if (request.apply) return applyPatch(request);
        if (request.race) return race(settings, request);
        if (request.spoilerJson && !request.count) {
            singleRun(settings, request);
            return 0;
        }
        if (request.showPlaythrough) return showPlaythrough(settings);
        if (request.find) return findWorkingSeeds(settings, request);
        if (request.count || request.check) return batch(settings, request);
        singleRun(settings, request);
        if (const int signal = interruptSignal.load()) return 128 + signal; // the run itself finished whole
    } catch (const OutputFailed&) {
        std::cerr << "Standard output could not be written to; stopped there\n";
        return 2;
    } catch (const tessa::GenerationError& e) {
        std::cerr << e.what() << '\n';
        // A race's seed is secret: no other seed is suggested for it.
        if (dynamic_cast<const tessa::BadSeed*>(&e) && !request.race) suggestSeed(settings);
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        // A race or a shared patch whose files cannot be written is bad input: it exits as one.
        return request.race || request.apply ? 1 : 2;
    }
    std::cout << std::flush;
    if (!std::cout) {
        std::cerr << "Standard output could not be written to\n";
        return 2;
    }
    return 0;
}
