#include "cli/BatchRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "image/Image.h"
#include "run/PatchFiles.h"
#include "run/Pipeline.h"
#include "run/RunChecks.h"
#include "run/RunFiles.h"

namespace tessa {

namespace {

// Warnings that every seed of a batch would give alike, shown once.
class WarnOnce {
  public:
    explicit WarnOnce(std::ostream& err) : err_(err) {}
    void operator()(const std::string& message) {
        std::lock_guard lock(mutex_);
        if (shown_.insert(message).second) err_ << message << '\n' << std::flush;
    }

  private:
    std::ostream& err_;
    std::mutex mutex_;
    std::set<std::string> shown_;
};

BatchOutcome runOne(const Settings& base, const Bytes& image, const std::string& seed, bool check,
                    bool copyMapPictures, PatchCache& patches, WarnOnce& warn) {
    BatchOutcome outcome;
    try {
        Settings settings = base; // every run has its own settings and its own random source
        settings.setConfig(key::randomSeed, seed);
        RunPlan plan;
        plan.writeFiles = !check;
        plan.copyMapPictures = copyMapPictures;
        plan.mapPlace = RunPlan::MapPlace::BesideImage;
        plan.appendLog = false;  // the report appends the lines in seed order
        plan.checkInput = false; // checked once for the whole batch
        plan.patches = [&patches](const std::string& name) { return patches(name); };
        plan.warn = [&warn](const std::string& message) { warn(message); };
        RunResult result = performRun(settings, image, plan);
        outcome.ok = true;
        outcome.text = result.destination;
        outcome.logLine = std::move(result.logLine);
    } catch (const std::exception& e) {
        outcome.text = e.what();
        outcome.badSeed = dynamic_cast<const BadSeed*>(&e) != nullptr;
        outcome.refused = dynamic_cast<const GenerationError*>(&e) != nullptr;
    }
    return outcome;
}

} // namespace

int runBatch(const Settings& settings, const BatchOptions& options, std::ostream& out, std::ostream& err) {
    Bytes image;
    try {
        // Refused before the first run: a report line holds the seed, and each run of a bad
        // multiplier or a shared file name would fail or overwrite alike.
        if (options.count == 1) checkSeedText(options.singleSeed);
        checkMultipliers(settings);
        if (!options.check && options.count > 1 &&
            settings.getConfigText(key::destination).find("<SEED>") == std::string::npos)
            throw GenerationError(
                "--count writes every game to " + settings.getConfigText(key::destination) +
                ", each over the last: put <SEED> in --out (such as --out \"game_<SEED>.nes\"), "
                "or add --check to write nothing");
        image = readOriginalRom(settings);
        // What every seed would refuse alike, refused once: an image that is not the game, and
        // a destination that names one of our own files or a file that may not be replaced.
        (void)Image(image);
        if (!options.check) {
            Settings first = settings;
            first.setConfig(key::randomSeed,
                            options.count == 1 ? options.singleSeed : std::to_string(options.firstSeed));
            RunPlan plan;
            plan.mapPlace = RunPlan::MapPlace::BesideImage;
            const std::string destination = first.getFullDestination();
            checkDestination(first.getConfigText(key::originalRom), destination);
            checkOwnFiles(destination, filesNotToReplace(first, destination, plan),
                          runFilesBeside(destination, plan));
        }
    } catch (const GenerationError& e) {
        err << e.what() << '\n';
        return 1;
    }
    if (auto warning = imageWarning(image)) err << *warning << '\n';
    if (!options.check)
        for (const std::string& warning : destinationTagWarnings(settings.getConfigText(key::destination)))
            err << warning << '\n';

    PatchCache patches;
    WarnOnce warn(err);
    return reportBatch(
        options,
        [&](const std::string& seed) {
            return runOne(settings, image, seed, options.check, options.copyMapPictures, patches, warn);
        },
        out, err);
}

int reportBatch(const BatchOptions& options,
                const std::function<BatchOutcome(const std::string& seed)>& runSeed, std::ostream& out,
                std::ostream& err) {
    const auto seedOf = [&](unsigned i) {
        return options.count == 1 ? options.singleSeed : std::to_string(options.firstSeed + i);
    };

    // Outcome i waits in slot i % window until the report reaches it. A worker takes index i only
    // while i < reported + window, so the slot's previous outcome has been reported by then.
    const unsigned window = std::max(1u, options.window);
    std::vector<std::optional<BatchOutcome>> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    unsigned next = 0, reported = 0;
    // Once set, no further seed is handed out; the runs under way finish whole, so every game on
    // disk gets its map, its report line and its log line.
    bool stopping = false;
    const auto interrupted = [&] { return options.interrupt && options.interrupt->load() != 0; };

    auto worker = [&] {
        for (;;) {
            unsigned i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock,
                             [&] { return next >= options.count || stopping || next - reported < window; });
                if (next >= options.count || stopping || interrupted()) return;
                i = next++;
            }
            const auto start = std::chrono::steady_clock::now();
            BatchOutcome outcome;
            try {
                outcome = runSeed(seedOf(i));
            } catch (const std::exception& e) {
                outcome = BatchOutcome();
                outcome.text = e.what();
            }
            const auto elapsed = std::chrono::steady_clock::now() - start;
            outcome.micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
            {
                std::lock_guard lock(mutex);
                slots[i % window] = std::move(outcome);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const unsigned jobs = std::max(1u, std::min(options.jobs, options.count));
    for (unsigned j = 0; j < jobs; ++j)
        threads.emplace_back(worker);
    const auto stop = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    };

    // Log lines go out in seed order, a chunk at a time; after a failure no later chunk is tried,
    // so the log never has a gap in the middle.
    std::string logLines;
    std::optional<std::string> logFailure;
    std::optional<std::string> firstLoggedSeed;
    auto flushLog = [&] {
        if (logLines.empty() || logFailure) return;
        try {
            appendLogLines("Log.txt", logLines);
        } catch (const std::system_error& e) {
            logFailure = "The games were saved, but the log lines from seed " + *firstLoggedSeed +
                         " on could not be added to Log.txt (left as it was): " + e.code().message();
        }
        logLines.clear();
        firstLoggedSeed.reset();
    };

    unsigned succeeded = 0, logged = 0;
    int singleExit = 0; // the exit code when the batch is one seed
    bool outputFailed = false;
    std::map<std::string, unsigned> failures;
    for (unsigned i = 0; i < options.count; ++i) {
        BatchOutcome o;
        {
            std::unique_lock lock(mutex);
            // A signal handler cannot wake this wait, hence the poll; after a stop, a seed nobody
            // took will never come.
            bool none = false;
            while (!slots[i % window].has_value()) {
                if (interrupted() && !stopping) {
                    stopping = true;
                    changed.notify_all();
                }
                if (stopping && i >= next) {
                    none = true;
                    break;
                }
                changed.wait_for(lock, std::chrono::milliseconds(50));
            }
            if (none) break;
            o = std::move(*slots[i % window]);
            slots[i % window].reset();
            ++reported;
        }
        changed.notify_all();
        const std::string seed = seedOf(i);
        if (o.ok) {
            ++succeeded;
            if (!options.check && !o.logLine.empty()) {
                if (!firstLoggedSeed) firstLoggedSeed = seed;
                logLines += o.logLine;
                if (++logged % window == 0) flushLog();
            }
        } else {
            ++failures[o.text];
            singleExit = o.refused || o.badSeed ? 1 : 2;
        }
        if (outputFailed) continue; // the runs under way still get their log lines
        out << seed << '\t' << (o.ok ? "OK" : "FAIL") << '\t' << o.text;
        if (options.timing) out << '\t' << o.micros;
        out << '\n';
        if (!out) {
            outputFailed = true;
            stop();
        }
        if (interrupted() && !outputFailed) stop();
    }
    for (auto& t : threads)
        t.join();
    flushLog();

    const unsigned ran = succeeded + [&] {
        unsigned n = 0;
        for (const auto& entry : failures)
            n += entry.second;
        return n;
    }();
    if (!outputFailed) {
        out << ran << " runs: " << succeeded << " succeeded, " << ran - succeeded << " failed\n";
        for (const auto& [message, n] : failures)
            out << n << '\t' << message << '\n';
        if (interrupted())
            out << "Interrupted: the batch stopped after " << ran << " of " << options.count << " seeds\n";
        out << std::flush;
        outputFailed = !out;
    }
    if (outputFailed)
        err << "The report could not be written to standard output; the batch stopped after " << ran
            << " seeds\n";
    if (logFailure) err << *logFailure << '\n';
    if (outputFailed || logFailure) return 2;
    if (interrupted()) return 128 + options.interrupt->load();
    return options.count == 1 ? singleExit : 0;
}

} // namespace tessa
